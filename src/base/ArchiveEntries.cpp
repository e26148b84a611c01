/*
 * Lets a caller work on a ZIP entry as an ordinary file. Extract unpacks the entry and stores its
 * digest in the record; WriteBack compares that digest with the file's present one and updates the
 * archive only when they differ. The record carries the archive path, entry name and temporary
 * path between the two calls, so it must be kept until WriteBack.
 */
#include "base/ArchiveEntries.h"

#include "base/PathNames.h"
#include "base/TextFiles.h"
#include "base/wxMyVersionInfo.h"
#include "base/wxMyZIPFile.h"

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <unistd.h>

#include <mutex>
#include <string>

namespace {

using Guard = std::lock_guard<std::mutex>;

void RemoveFile(const wxString& path)
{
    ::unlink(path.fn_str());
}

} // namespace

bool ArchiveEntries::Extract(wxString& path, std::unique_ptr<wxMyArchiveEntry>& record, wxFileOffset maxSize,
                                  bool* tooLarge)
{
    static std::mutex lock;
    const Guard guard(lock);
    record.reset();
    const size_t marker = path.find(kArchiveMarker);
    if (marker == wxString::npos)
        return true;

    auto entry = std::make_unique<wxMyArchiveEntry>();
    entry->archivePath = PathNames::NormalizeSeparators(path.Left(marker));
    const wxString wanted = path.Mid(marker + std::char_traits<char>::length(kArchiveMarker));

    wxLogNull noLog;
    entry->tempPath = wxFileName::CreateTempFileName(PathNames::Join(wxFileName::GetTempDir(), "nimbo"));
    if (entry->tempPath.empty())
        return false;
    if (!wxMyZIPFile::ExtractEntry(entry->archivePath, wanted, entry->tempPath, entry->entryName, maxSize, tooLarge)) {
        RemoveFile(entry->tempPath);
        return false;
    }
    // Taken before the caller gets the file, since it is the baseline for detecting changes.
    entry->digest = wxMyVersionInfo::GetFileDigest(entry->tempPath);
    // The caller's path changes only after extraction succeeded, which keeps it intact on failure.
    path = entry->tempPath;
    record = std::move(entry);
    return true;
}

bool ArchiveEntries::WriteBack(std::unique_ptr<wxMyArchiveEntry>& record)
{
    static std::mutex lock;
    const Guard guard(lock);
    if (!record)
        return true;

    bool ok = true;
    if (TextFiles::FileExists(record->tempPath)
        && wxMyVersionInfo::GetFileDigest(record->tempPath) != record->digest) {
        wxMyZIPFile zip;
        ok = zip.OpenForUpdate(record->archivePath, wxArrayString(1, &record->entryName)) == 0
             && zip.AddFile(record->tempPath, record->entryName, 0) == 0;
        // Close stands first so that it runs even when adding failed; either failure makes the
        // result false.
        ok = zip.Close() == 0 && ok;
    }
    RemoveFile(record->tempPath);
    record.reset();
    return ok;
}
