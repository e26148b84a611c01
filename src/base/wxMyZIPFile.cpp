/*
 * Builds an updated ZIP archive beside the old one and swaps it in by rename, and also extracts
 * single entries and clears away abandoned temporary files. An update runs as OpenForUpdate, any
 * number of AddFile calls, then Close. The zip stream writes through ArchiveOutput to one file
 * descriptor, and a non-null m_zip is what marks an update as open. A failed AddFile leaves
 * m_failed set, which turns the later Close into a Discard. ExtractEntry and RemoveLeftovers are
 * static and share no state with an update.
 */
#include "base/wxMyZIPFile.h"

#include "base/PathNames.h"
#include "util/AtomicFile.h"

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr size_t kCopyBlock = 4096;
constexpr int kTempNameAttempts = 100;
// The new archive's name: the archive's, this and eight hexadecimal digits.
constexpr char kTempInfix[] = ".tmp";
constexpr size_t kTempDigits = 8;

// Entry names compare with letter case ignored and "/" equal to "\".
wxString NameKey(const wxString& name)
{
    return PathNames::NormalizeSeparators(name).Lower();
}

// An empty pattern list matches nothing, so every entry is kept. The false passed to wxMatchWild
// gives a leading dot no special meaning, so "*" also matches ".x".
bool MatchesAny(const wxString& name, const wxArrayString& patterns)
{
    const wxString key = NameKey(name);
    for (const wxString& pattern : patterns) {
        if (wxMatchWild(NameKey(pattern), key, false))
            return true;
    }
    return false;
}

// A symbolic link stays a link to the archive it names.
wxString ResolvedPath(const wxString& path)
{
    // realpath fails for an archive that does not exist yet, and the path is then used as given.
    // On success it allocates the buffer, which has to be freed here once the text is copied.
    char* real = ::realpath(path.fn_str(), nullptr);
    if (!real)
        return path;
    const wxString resolved = wxString(real, *wxConvFileName);
    std::free(real);
    return resolved;
}

// A new file next to the archive, created exclusively. The mode 0666 lets the
// umask apply as for any new file; an existing archive's mode is copied.
int CreateTempFile(const wxString& archivePath, wxString& tempPath)
{
    struct stat old;
    const bool hasOld = ::stat(archivePath.fn_str(), &old) == 0;
    std::random_device random;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        // The padding to eight digits matters, because RemoveLeftovers recognises the files by it:
        // the random value 0xab12 gives "a.zip.tmp0000ab12".
        const wxString candidate = archivePath + kTempInfix + wxString::Format("%08x", random());
        const int fd = ::open(candidate.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a name already taken is worth another try; any other error, such as a folder
            // without write permission, would come back for each name.
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // fchmod is not subject to the umask, so an archive of mode 0664 stays 0664 even under
        // umask 022, where open alone would give 0644.
        if (hasOld && ::fchmod(fd, old.st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(candidate.fn_str());
            return -1;
        }
        tempPath = candidate;
        return fd;
    }
    return -1;
}

// The new archive's file. Unlike wxFile it never takes a short write (a full
// disk, a file size limit) for success: it writes on and so gets the error.
class ArchiveOutput : public wxOutputStream
{
public:
    // The descriptor is borrowed: the stream never closes it, so that Close can still sync it
    // after the stream is gone.
    explicit ArchiveOutput(int fd)
        : m_fd(fd)
    {
    }
    // Being seekable lets the zip stream go back and complete an entry's header once its sizes and
    // CRC are known.
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        const char* bytes = static_cast<const char*>(buffer);
        size_t done = 0;
        while (done < size) {
            const ssize_t count = ::write(m_fd, bytes + done, size - done);
            if (count < 0 && errno == EINTR)
                continue;
            // A count of 0 is treated as an error too, as the loop might otherwise never end.
            if (count <= 0) {
                m_lasterror = wxSTREAM_WRITE_ERROR;
                break;
            }
            done += static_cast<size_t>(count);
        }
        return done;
    }

    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override
    {
        const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
        const off_t result = ::lseek(m_fd, static_cast<off_t>(pos), whence);
        return result < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(result);
    }

    wxFileOffset OnSysTell() const override
    {
        // Moving by 0 from the current position only reports the offset.
        const off_t result = ::lseek(m_fd, 0, SEEK_CUR);
        return result < 0 ? wxInvalidOffset : static_cast<wxFileOffset>(result);
    }

private:
    int m_fd;
};

} // namespace

wxMyZIPFile::wxMyZIPFile()
    : m_conv(wxFONTENCODING_CP1252)
{
}

wxMyZIPFile::~wxMyZIPFile()
{
    // Going out of scope therefore commits a healthy update just as an explicit Close does; only a
    // failed one is dropped.
    if (m_zip)
        Close();
}

int wxMyZIPFile::OpenForUpdate(const wxString& archivePath, const wxArrayString& namesToDrop)
{
    // An update already open is refused and stays untouched.
    if (m_zip)
        return -1;
    wxLogNull noLog;

    m_archivePath = ResolvedPath(PathNames::NormalizeSeparators(archivePath));
    const bool exists = wxFileExists(m_archivePath);
    // rename() would replace a read-only archive all the same; it must not.
    if (exists && ::access(m_archivePath.fn_str(), R_OK | W_OK) != 0)
        return -1;

    // CreateTempFile sets m_tempPath only on success, and m_fd stays -1 until there is a
    // descriptor to own.
    const int fd = CreateTempFile(m_archivePath, m_tempPath);
    if (fd < 0)
        return -1;
    m_fd = fd;
    m_output = std::make_unique<ArchiveOutput>(m_fd);
    m_zip = std::make_unique<wxZipOutputStream>(*m_output, -1, wxConvUTF8);
    m_failed = false;

    if (exists && !CopyEntries(namesToDrop)) {
        Discard();
        return -1;
    }
    return 0;
}

bool wxMyZIPFile::CopyEntries(const wxArrayString& namesToDrop)
{
    wxFFileInputStream input(m_archivePath);
    if (!input.IsOk())
        return false;
    // m_conv decodes the old names, while the new archive is written with wxConvUTF8.
    wxZipInputStream zip(input, m_conv);
    for (;;) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        if (MatchesAny(entry->GetInternalName(), namesToDrop))
            continue;
        // CopyEntry takes ownership of the entry and transfers its data without unpacking and
        // compressing it again.
        if (!m_zip->CopyEntry(entry.release(), zip))
            return false;
    }
    // The end of the entries, not a read error and not a file that is no ZIP.
    if (zip.GetLastError() != wxSTREAM_EOF)
        return false;
    return m_zip->CopyArchiveMetaData(zip);
}

int wxMyZIPFile::AddFile(const wxString& sourcePath, const wxString& entryName, time_t time)
{
    if (!m_zip || m_failed)
        return -1;
    wxLogNull noLog;

    // Set in advance so that each early return below leaves the update doomed without having to
    // say so.
    m_failed = true; // until the entry is complete
    std::unique_ptr<FILE, int (*)(FILE*)> source(
        std::fopen(PathNames::NormalizeSeparators(sourcePath).fn_str(), "rb"), &std::fclose);
    // The status is taken from the open file, so size and time belong to the very file being read.
    // Folders and pipes are refused.
    struct stat status;
    if (!source || ::fstat(::fileno(source.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    if (time == 0)
        time = status.st_mtime;

    // PutNextEntry takes ownership of the entry, so it is not deleted here on failure.
    auto* entry = new wxZipEntry(PathNames::NormalizeSeparators(entryName), wxDateTime(time),
                                 static_cast<wxFileOffset>(status.st_size));
    if (!m_zip->PutNextEntry(entry))
        return -1;
    char block[kCopyBlock];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, source.get())) > 0) {
        if (!m_zip->WriteAll(block, count))
            return -1;
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    if (std::ferror(source.get()) || !m_zip->CloseEntry())
        return -1;

    m_failed = false;
    return 0;
}

int wxMyZIPFile::Close()
{
    if (!m_zip)
        return -1;
    if (m_failed) {
        Discard();
        return -1;
    }
    wxLogNull noLog;

    // Closing the zip stream writes the central directory, without which the file is no complete
    // archive. The streams go before the descriptor they write to.
    bool ok = m_zip->Close() && m_output->IsOk();
    m_zip.reset();
    m_output.reset();
    // The data must reach the disk before the rename, or a crash could leave the archive's name on
    // an incomplete file.
    ok = ok && ::fsync(m_fd) == 0;
    // close stands on the left of && so that it runs even after an earlier failure; fsync and
    // rename are skipped in that case.
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    ok = ok && ::rename(m_tempPath.fn_str(), m_archivePath.fn_str()) == 0;
    if (ok)
        SyncFolderOf(m_archivePath);
    else
        ::unlink(m_tempPath.fn_str());
    m_tempPath.clear();
    return ok ? 0 : -1;
}

void wxMyZIPFile::Discard()
{
    wxLogNull noLog;
    // The zip stream refers to m_output and may still write while it is destroyed, so it goes
    // first, then the output, and the descriptor last.
    m_zip.reset();
    m_output.reset();
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_tempPath.fn_str());
    m_tempPath.clear();
    // With m_zip empty and this cleared, the object can start another update.
    m_failed = false;
}

// tooLarge is only ever set to true, so the caller has to initialise it. storedName is assigned on
// success alone.
bool wxMyZIPFile::ExtractEntry(const wxString& archivePath, const wxString& entryName, const wxString& targetPath,
                               wxString& storedName, wxFileOffset maxSize, bool* tooLarge)
{
    wxLogNull noLog;
    wxFFileInputStream input(PathNames::NormalizeSeparators(archivePath));
    if (!input.IsOk())
        return false;
    wxCSConv conv(wxFONTENCODING_CP1252);
    wxZipInputStream zip(input, conv);

    const wxString wanted = NameKey(entryName);
    std::unique_ptr<wxZipEntry> entry;
    for (entry.reset(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        if (!entry->IsDir() && NameKey(entry->GetInternalName()) == wanted)
            break;
    }
    if (!entry)
        return false;
    const bool limited = maxSize != wxInvalidOffset;
    // This check comes before the target is opened, so an entry refused by its stated size does
    // not truncate an existing file. A size that is not known is left to the count in the loop.
    if (limited && entry->GetSize() != wxInvalidOffset && entry->GetSize() > maxSize) {
        if (tooLarge)
            *tooLarge = true;
        return false;
    }

    std::unique_ptr<FILE, int (*)(FILE*)> target(
        std::fopen(PathNames::NormalizeSeparators(targetPath).fn_str(), "wb"), &std::fclose);
    if (!target)
        return false;
    char block[kCopyBlock];
    // The stated size may lie; what the entry unpacks to counts.
    wxFileOffset written = 0;
    for (;;) {
        zip.Read(block, sizeof block);
        const size_t count = zip.LastRead();
        written += static_cast<wxFileOffset>(count);
        // Checked before writing: with a maxSize of 10000 the totals run 4096, 8192, 12288, and
        // the third block is refused with 8192 bytes written.
        if (limited && written > maxSize) {
            if (tooLarge)
                *tooLarge = true;
            return false;
        }
        if (count > 0 && std::fwrite(block, 1, count, target.get()) != count)
            return false;
        if (zip.Eof())
            break;
        // The CRC is checked at the end of the entry and reported as a read error.
        if (!zip.IsOk() || count == 0)
            return false;
    }
    // fclose flushes the last buffered bytes, so a full disk may show only here. release keeps the
    // pointer from closing the file a second time.
    if (std::fclose(target.release()) != 0)
        return false;
    storedName = entry->GetInternalName();
    return true;
}

// Must not run while an update of the same archive is open, since that update's file has just such
// a name.
int wxMyZIPFile::RemoveLeftovers(const wxString& archivePath)
{
    const wxString path = PathNames::NormalizeSeparators(archivePath);
    const wxString folder = PathNames::GetDirOfPath(path);
    const wxString prefix = PathNames::GetFileName(path) + kTempInfix;
    wxLogNull quiet;
    wxDir dir(folder.empty() ? wxString(".") : folder);
    if (!dir.IsOpened())
        return 0;
    // Names are collected first, so the folder does not change while it is being listed.
    std::vector<wxString> leftovers;
    wxString name;
    for (bool more = dir.GetFirst(&name, prefix + "*", wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name)) {
        const wxString digits = name.Mid(prefix.length());
        // "a.zip.tmp0000ab12" passes; "a.zip.tmpfile" has only four characters after the prefix
        // and stays.
        if (digits.length() == kTempDigits && digits.find_first_not_of("0123456789abcdef") == wxString::npos)
            leftovers.push_back(folder.empty() ? name : folder + "/" + name);
    }
    int removed = 0;
    for (const wxString& leftover : leftovers) {
        struct stat st;
        // lstat does not follow links, so a symbolic link of a matching name is not a regular file
        // here and is left alone.
        if (::lstat(leftover.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(leftover.fn_str()) == 0)
            ++removed;
    }
    return removed;
}
