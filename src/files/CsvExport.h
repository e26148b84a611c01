#pragma once
#include "files/MeasDocument.h"

#include <wx/string.h>

#include <functional>
#include <vector>

// The CSV form of a measurement file for spreadsheet programs: ";"-separated,
// numbers with the decimal separator of the current numeric locale. The
// texts are the file's own, whatever language the program shows.
class CsvExport
{
public:
    // Shows a finished CSV file to the operator; the result is not looked at,
    // since a missing association is no error of the export.
    using Opener = std::function<void(const wxString& csvPath)>;

    // Opens the file with the program associated with its type.
    static void OpenExportedFile(const wxString& csvPath);

    // Reads the measurement file, writes its CSV next to it and opens that.
    // Returns what the operator must be told: empty on success, else the
    // refusal of a newer file or the CSV that could not be written and why;
    // then an older CSV stays as it was and nothing is opened.
    static wxString Export(const wxString& measPath, const Opener& open = OpenExportedFile);

    // The measurement file's path with ".csv" for its extension.
    static wxString CsvPath(const wxString& measPath);

    // The lines of the file without their line ends; the warnings block is
    // one entry whose own line feeds start new lines.
    static std::vector<wxString> Lines(const MeasDocument& document);

    // Replaces the file atomically with the lines, each ended by a line feed;
    // code page 1252, or UTF-8 with BOM when a text needs it. On failure the
    // old file stays as it was and `reason` says why.
    static bool Write(const wxString& csvPath, const MeasDocument& document, wxString& reason);
};
