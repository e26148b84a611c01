#pragma once
#include <wx/string.h>

// An archive entry in use through a temporary file: what
// wxMyApp::ExtractArchiveEntry produced and WriteBackArchiveEntry needs.
struct wxMyArchiveEntry
{
    wxString tempPath;    // the extracted copy
    wxString archivePath; // the ZIP archive it came from
    wxString entryName;   // the entry's name as stored in the archive
    wxString digest;      // MD5 of the extracted copy, to detect changes
};
