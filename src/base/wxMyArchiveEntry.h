#pragma once
#include <wx/string.h>

// Between an archive's path and the name of an entry in it:
// "Data.stg#zip:Factory.ini".
inline constexpr char kArchiveMarker[] = "#zip:";

// An archive entry in use through a temporary file: what
// ArchiveEntries::Extract produced and ArchiveEntries::WriteBack needs.
struct wxMyArchiveEntry
{
    wxString tempPath;    // the extracted copy
    wxString archivePath; // the ZIP archive it came from
    wxString entryName;   // the entry's name as stored in the archive
    wxString digest;      // MD5 of the extracted copy, to detect changes
};
