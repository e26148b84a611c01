#include "util/AtomicFile.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files are created private; the replacement keeps the old file's
// permissions, or gets the usual ones for a new file.
void CopyPermissions(const wxString& from, const wxString& to)
{
    struct stat old;
    const mode_t mode = ::stat(from.fn_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::chmod(to.fn_str(), mode);
}

// Renames a finished, synced temporary file over `path` in one step;
// removes the temporary file when that fails.
bool CommitTemporaryFile(const wxString& tempPath, const wxString& path)
{
    // A read-only file stays as it is, although its folder would allow the rename.
    if (::access(path.fn_str(), F_OK) == 0 && ::access(path.fn_str(), W_OK) != 0) {
        wxRemoveFile(tempPath);
        return false;
    }
    CopyPermissions(path, tempPath);
    if (std::rename(tempPath.fn_str(), path.fn_str()) == 0)
        return true;
    wxRemoveFile(tempPath);
    return false;
}

} // namespace

bool WriteFileAtomically(const wxString& path, const std::string& bytes)
{
    wxLogNull quiet;
    wxFile file;
    const wxString tempPath = wxFileName::CreateTempFileName(path + ".", &file);
    if (tempPath.empty())
        return false;
    // wxFile::Flush syncs the data to the disk before the rename makes them count.
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush();
    const bool closed = file.Close();
    if (!written || !closed) {
        wxRemoveFile(tempPath);
        return false;
    }
    return CommitTemporaryFile(tempPath, path);
}
