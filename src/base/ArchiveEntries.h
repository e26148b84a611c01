#pragma once
#include "base/wxMyArchiveEntry.h"

#include <wx/filefn.h>
#include <wx/string.h>

#include <memory>

// An entry of a ZIP archive worked on as a temporary file. Every call may be
// made from any thread and holds a lock of its own while it runs.
class ArchiveEntries
{
public:
    // For a path archive"#zip:"entry: extracts the entry into a new temporary
    // file, points path at it and fills record. A path without "#zip:" stays
    // as it is, without record. On failure path is unchanged, record empty.
    // An entry larger than maxSize is refused (wxMyZIPFile::ExtractEntry).
    static bool Extract(wxString& path, std::unique_ptr<wxMyArchiveEntry>& record,
                        wxFileOffset maxSize = wxInvalidOffset, bool* tooLarge = nullptr);
    // Puts a changed temporary file back into its archive (atomically), then
    // deletes the temporary file and the record; false when writing failed.
    static bool WriteBack(std::unique_ptr<wxMyArchiveEntry>& record);
};
