#include "util/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Temporary files are created private; the replacement keeps the old file's
// permissions, or gets the usual ones for a new file.
void CopyPermissions(const wxString& from, const wxString& to)
{
    struct stat old;
    const mode_t mode = ::stat(from.fn_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::chmod(to.fn_str(), mode);
}

} // namespace

AtomicFile::AtomicFile(const wxString& path)
    : m_path(path)
{
    const wxCharBuffer pattern = (path + ".XXXXXX").fn_str();
    std::vector<char> name(pattern.data(), pattern.data() + pattern.length() + 1);
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0) {
        Fail(errno);
        return;
    }
    m_tempPath = wxString(name.data(), wxConvFile);
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Fail(int error)
{
    if (m_error == 0)
        m_error = error ? error : EIO;
    Discard();
    return false;
}

void AtomicFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.fn_str());
    m_tempPath.clear();
}

bool AtomicFile::Write(const char* data, size_t size)
{
    if (m_error)
        return false;
    // A full disk may take part of a piece before it refuses the rest.
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (m_error)
        return false;
    // The data must be on the disk before the rename makes them count.
    if (::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    // A read-only file stays as it is, although its folder would allow the rename.
    if (::access(m_path.fn_str(), F_OK) == 0 && ::access(m_path.fn_str(), W_OK) != 0)
        return Fail(EACCES);
    CopyPermissions(m_path, m_tempPath);
    if (std::rename(m_tempPath.fn_str(), m_path.fn_str()) != 0)
        return Fail(errno);
    m_tempPath.clear();
    return true;
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes)
{
    AtomicFile file(path);
    return file.Write(bytes) && file.Commit();
}
