#pragma once
#include <wx/string.h>

#include <functional>

// Shows a finished CSV file to the operator; the result is not looked at,
// since a missing association is no error of the export.
using CsvOpener = std::function<void(const wxString& csvPath)>;

// Opens the file with the program associated with its type.
void OpenExportedFile(const wxString& csvPath);

// Reads the measurement file, writes its CSV next to it and opens that.
// Returns what the operator must be told: empty on success, else the refusal
// of a newer file or the CSV that could not be written and why; then an
// older CSV stays as it was and nothing is opened.
wxString ExportCsv(const wxString& measPath, const CsvOpener& open = OpenExportedFile);
