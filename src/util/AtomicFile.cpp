#include "util/AtomicFile.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkstemp replaces these by letters and digits.
constexpr char kTempSuffix[] = ".XXXXXX";
constexpr size_t kTempSuffixLength = sizeof kTempSuffix - 1;

// Temporary files are created private; the replacement keeps the old file's
// permissions, or gets those of a new file.
bool CopyPermissions(int fd, const wxString& from)
{
    struct stat old;
    const mode_t mode = ::stat(from.fn_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    return ::fchmod(fd, mode) == 0;
}

// Read without changing it: setting the umask to read it would race with
// the files other threads create meanwhile.
bool ReadUmask(mode_t& mask)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            found = true;
        }
    }
    std::fclose(status);
    return found;
}

bool IsTempChar(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

mode_t NewFileMode()
{
    mode_t mask = 0;
    if (!ReadUmask(mask)) {
        mask = ::umask(022);
        ::umask(mask);
    }
    return 0666 & ~mask;
}

bool SyncFolderOf(const wxString& path)
{
    const size_t slash = path.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString(".") : slash == 0 ? wxString("/") : path.Left(slash);
    const int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

AtomicFile::AtomicFile(const wxString& path)
    : m_path(path)
{
    const wxCharBuffer pattern = (path + kTempSuffix).fn_str();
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
    // A read-only file stays as it is, although its folder would allow the rename.
    if (::access(m_path.fn_str(), F_OK) == 0 && ::access(m_path.fn_str(), W_OK) != 0)
        return Fail(EACCES);
    // The data must be on the disk before the rename makes them count.
    if (!CopyPermissions(m_fd, m_path) || ::fsync(m_fd) != 0)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (std::rename(m_tempPath.fn_str(), m_path.fn_str()) != 0)
        return Fail(errno);
    m_tempPath.clear();
    SyncFolderOf(m_path);
    return true;
}

bool AtomicFile::IsLeftoverName(const wxString& name, const std::vector<wxString>& extensions)
{
    if (name.length() <= kTempSuffixLength || name[name.length() - kTempSuffixLength] != '.')
        return false;
    for (size_t i = name.length() - kTempSuffixLength + 1; i < name.length(); ++i) {
        if (!IsTempChar(name[i]))
            return false;
    }
    const wxString target = name.Left(name.length() - kTempSuffixLength);
    const size_t dot = target.rfind('.');
    if (dot == wxString::npos || dot == 0)
        return false;
    const wxString extension = target.Mid(dot + 1);
    for (const wxString& wanted : extensions) {
        if (extension.IsSameAs(wanted, false))
            return true;
    }
    return false;
}

int AtomicFile::RemoveLeftovers(const wxString& folder, const std::vector<wxString>& extensions)
{
    wxLogNull quiet;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return 0;
    std::vector<wxString> leftovers;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name)) {
        if (IsLeftoverName(name, extensions))
            leftovers.push_back(folder + "/" + name);
    }
    int removed = 0;
    for (const wxString& path : leftovers) {
        struct stat st;
        // A link or anything but a plain file was not made by mkstemp.
        if (::lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.fn_str()) == 0)
            ++removed;
    }
    return removed;
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes)
{
    AtomicFile file(path);
    return file.Write(bytes) && file.Commit();
}
