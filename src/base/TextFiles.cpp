/*
 * Creates folders and reads, appends to and measures files, with the outcome in the return value.
 * CreateDirectoryTree, AppendTextToFile and ReadTextFile each hold a static mutex, which
 * serialises calls of the same function but not of different ones. Appending expands the date
 * placeholders before it looks at the disk, and then picks an encoding that fits what the file
 * already holds.
 */
#include "base/TextFiles.h"

#include "base/PathNames.h"
#include "util/TextEncoding.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxExpandedPath = 65536;

using Guard = std::lock_guard<std::mutex>;

bool CanReadWrite(const wxString& path)
{
    return ::access(path.fn_str(), R_OK | W_OK) == 0;
}

bool StartsWithBom(const wxString& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.fn_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char head[3];
    const size_t count = std::fread(head, 1, sizeof head, file.get());
    return TextEncoding::HasUtf8Bom(std::string(head, count));
}

} // namespace

bool TextFiles::CreateDirectoryTree(const wxString& path)
{
    static std::mutex lock;
    const Guard guard(lock);
    wxString normal = PathNames::NormalizeSeparators(path);
    const bool absolute = normal.StartsWith("/");
    while (!normal.empty() && (normal.Last() == '/' || normal.Last() == ' '))
        normal.RemoveLast();
    // Only slashes and blanks were given: "/" yields true, "" yields false.
    if (normal.empty())
        return absolute; // the root exists and is never created

    wxString folder = absolute ? wxString("/") : wxString();
    for (const wxString& part : wxSplit(normal, '/', '\0')) {
        if (part.empty())
            continue;
        folder = folder.empty() ? part : PathNames::Join(folder, part);
        if (wxDirExists(folder))
            continue;
        // Another process may create the folder between the test and mkdir; EEXIST then counts as
        // success if it is a folder.
        if (::mkdir(folder.fn_str(), 0777) != 0 && !(errno == EEXIST && wxDirExists(folder)))
            return false;
    }
    return true;
}

bool TextFiles::ExpandDatePlaceholders(wxString& path)
{
    if (path.Find('%') == wxNOT_FOUND)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return false;
    // strftime gives 0 both for a buffer that is too small and for an empty result.
    for (size_t size = path.length() * 4 + 64; size <= kMaxExpandedPath; size *= 2) {
        // For a path of 20 characters the sizes tried are 144, 288, 576 and so on up to 36864; the
        // next doubling exceeds the limit. A format whose result is really empty ends there too,
        // with false and the path unchanged.
        std::vector<wchar_t> buffer(size);
        const size_t length = std::wcsftime(buffer.data(), buffer.size(), path.wc_str(), &local);
        if (length > 0) {
            path = wxString(buffer.data(), length);
            return true;
        }
    }
    return false;
}

bool TextFiles::FileExists(const wxString& path)
{
    return wxFileName::FileExists(PathNames::NormalizeSeparators(path));
}

bool TextFiles::AppendTextToFile(const wxString& path, const wxString& text, const char* mode,
                               const wxString& header)
{
    static std::mutex lock;
    const Guard guard(lock);
    wxLogNull noLog;
    if (!mode)
        mode = "a";

    wxString file = PathNames::NormalizeSeparators(path);
    // Done before the existence test, since the date decides which file is meant. False also means
    // there was no "%", so the result is not needed.
    ExpandDatePlaceholders(file);
    const bool exists = FileExists(file);
    if (exists) {
        if (!CanReadWrite(file))
            return false;
    } else {
        wxString folder = PathNames::GetDirOfPath(file);
        if (folder.empty())
            folder = ".";
        if (!wxDirExists(folder) || !CanReadWrite(folder))
            return false;
    }

    const wxString content = exists ? text : header + text;
    // A file that is replaced ("w") takes the encoding its new text needs.
    const bool keepsContent = exists && mode[0] != 'w';
    std::string bytes;
    // Text added to existing content has to match its encoding, or the file would mix two.
    if (keepsContent)
        bytes = StartsWithBom(file) ? content.utf8_string() : TextEncoding::ToCp1252(content);
    else
        bytes = TextEncoding::EncodeFile(content);

    FILE* out = std::fopen(file.fn_str(), mode);
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose runs first, so the file is closed even after a short write. Buffered bytes are handed
    // over there, and a full disk may show only now.
    return std::fclose(out) == 0 && written;
}

bool TextFiles::ReadTextFile(const wxString& path, wxString& text, const char* mode)
{
    static std::mutex lock;
    const Guard guard(lock);
    if (!mode)
        mode = "r";
    const wxString file = PathNames::NormalizeSeparators(path);
    // Also turns folders away, which fopen can open for reading on Linux.
    if (!FileExists(file))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.fn_str(), mode), &std::fclose);
    if (!in)
        return false;

    std::string bytes;
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, in.get())) > 0)
        bytes.append(block, count);
    // fread returns 0 for the end and for an error alike; the caller's text is left untouched on
    // an error.
    if (std::ferror(in.get()))
        return false;

    text = TextEncoding::Decode(bytes);
    if (!std::strchr(mode, 'b'))
        text.Replace("\r\n", "\n");
    return true;
}

bool TextFiles::GetFileLength(const wxString& path, wxFileOffset& length)
{
    struct stat status;
    if (::stat(PathNames::NormalizeSeparators(path).fn_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    length = static_cast<wxFileOffset>(status.st_size);
    return true;
}
