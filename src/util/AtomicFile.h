#pragma once
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// Replaces a file's content so that a crash or a full disk never leaves a
// half-written file in place of a good one: the bytes go to a temporary file
// in the same folder, are synced, the temporary file is renamed over the old
// one and the folder is synced, so that the rename itself is on the disk. On
// failure the old file is untouched and no temporary file stays.
//
// The temporary file is named after the file it is for: its path, "." and
// six letters or digits (mkstemp's). The replacement keeps an existing file's
// permissions; a new file gets those the umask leaves.
//
// The content may be written in pieces; the first piece that fails ends the
// file, and GetError tells the system's reason (an errno value).
class AtomicFile
{
public:
    explicit AtomicFile(const wxString& path);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Write(const char* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Syncs the temporary file and renames it over the path; false when
    // anything failed before or now.
    bool Commit();

    // 0 while nothing failed.
    int GetError() const { return m_error; }

    // Deletes the temporary files that a killed process left in the folder
    // for files with one of the extensions (without "."; letter case
    // ignored); nothing else, and no subfolder. Returns how many went.
    static int RemoveLeftovers(const wxString& folder, const std::vector<wxString>& extensions);
    // Whether the name is such a temporary file's for one of the extensions.
    static bool IsLeftoverName(const wxString& name, const std::vector<wxString>& extensions);

private:
    bool Fail(int error);
    void Discard();

    wxString m_path;
    wxString m_tempPath;
    int m_fd = -1;
    int m_error = 0;
};

// The whole content in one piece.
bool WriteFileAtomically(const wxString& path, const std::string& bytes);

// The permissions a new file gets from this process: 0666 less the umask.
mode_t NewFileMode();
// Syncs the folder that holds the path, so that a rename into it or a new
// entry survives a crash; false when the folder cannot be synced.
bool SyncFolderOf(const wxString& path);
