#include "util/AtomicFile.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SyncFile(const wxString& path)
{
    const int fd = ::open(path.fn_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Temporary files are created private; the replacement keeps the old file's
// permissions, or gets the usual ones for a new file.
void CopyPermissions(const wxString& from, const wxString& to)
{
    struct stat old;
    const mode_t mode = ::stat(from.fn_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::chmod(to.fn_str(), mode);
}

} // namespace

bool CommitTemporaryFile(const wxString& tempPath, const wxString& path)
{
    // A read-only file stays as it is, although its folder would allow the rename.
    if (::access(path.fn_str(), F_OK) == 0 && ::access(path.fn_str(), W_OK) != 0) {
        wxRemoveFile(tempPath);
        return false;
    }
    CopyPermissions(path, tempPath);
    if (SyncFile(tempPath) && std::rename(tempPath.fn_str(), path.fn_str()) == 0)
        return true;
    wxRemoveFile(tempPath);
    return false;
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes)
{
    wxLogNull quiet;
    wxFile file;
    const wxString tempPath = wxFileName::CreateTempFileName(path + ".", &file);
    if (tempPath.empty())
        return false;
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    const bool closed = file.Close();
    if (!written || !closed) {
        wxRemoveFile(tempPath);
        return false;
    }
    return CommitTemporaryFile(tempPath, path);
}
