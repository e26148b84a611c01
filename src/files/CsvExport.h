#pragma once
#include "files/MeasDocument.h"

#include <wx/string.h>

#include <vector>

// The CSV form of a measurement file for spreadsheet programs: ";"-separated,
// numbers with the decimal separator of the current numeric locale. The
// texts are the file's own, whatever language the program shows.
class CsvExport
{
public:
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
