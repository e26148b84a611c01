#pragma once
#include <wx/string.h>

#include <cstddef>
#include <string>

// Replaces a file's content so that a crash or a full disk never leaves a
// half-written file in place of a good one: the bytes go to a temporary file
// in the same folder, are synced, and the temporary file is renamed over the
// old one. On failure the old file is untouched and no temporary file stays.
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
