#include "base/wxMyINIConfig.h"

#include "base/TextFiles.h"
#include "base/ArchiveEntries.h"
#include "util/AtomicFile.h"
#include "util/TextEncoding.h"
#include "util/wxMyString.h"

#include <wx/app.h>
#include <wx/mstream.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

constexpr long kStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS;

// Reading side of the file encoding, handed to wxFileConfig: decodes the
// whole file at once (BOM, UTF-8, else code page 1252) and never fails, so a
// damaged file still yields its readable keys instead of nothing. NUL bytes
// in the file (damage, zero-filled blocks) are dropped: the parser and the
// saver of wxFileConfig treat a NUL as the end of a line's text, which would
// lose what follows it on the next save.
class FileTextConv : public wxMBConv
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const override
    {
        const bool terminated = srcLen == wxNO_LEN;
        std::string bytes(src, terminated ? std::strlen(src) : srcLen);
        std::erase(bytes, '\0');
        std::wstring wide = TextEncoding::Decode(bytes).ToStdWstring();
        if (terminated)
            wide.push_back(L'\0');
        if (dst) {
            if (dstLen < wide.size())
                return wxCONV_FAILED;
            std::wmemcpy(dst, wide.data(), wide.size());
        }
        return wide.size();
    }

    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen) const override
    {
        if (srcLen == wxNO_LEN)
            srcLen = std::wcslen(src) + 1;
        const std::string bytes = TextEncoding::ToCp1252(wxString(src, srcLen));
        if (dst) {
            if (dstLen < bytes.size())
                return wxCONV_FAILED;
            std::memcpy(dst, bytes.data(), bytes.size());
        }
        return bytes.size();
    }

    wxMBConv* Clone() const override { return new FileTextConv; }
};

wxString AppName()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppName() : wxString();
}

wxString VendorName()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetVendorName() : wxString();
}

} // namespace

wxMyINIConfig::Source wxMyINIConfig::Open(const wxString& path, bool archive)
{
    Source source;
    source.localPath = path;
    // On failure the path stays the literal archive path, which names no
    // file: every read gives its default, and nothing may be written there.
    if (archive && !ArchiveEntries::Extract(source.localPath, source.entry, kMaxFileSize, &source.tooLarge)) {
        source.writable = false;
        return source;
    }
    wxFileOffset length = 0;
    if (!source.entry && TextFiles::GetFileLength(path, length) && length > kMaxFileSize) {
        source.tooLarge = true;
        source.writable = false;
    }
    return source;
}

wxMyINIConfig::wxMyINIConfig(const wxString& path)
    : wxMyINIConfig(AppName(), VendorName(), Open(path, true), wxString(), kStyle)
{
}

wxMyINIConfig::wxMyINIConfig(const wxString& appName, const wxString& vendorName, const wxString& localFile,
                             const wxString& globalFile, long style)
    : wxMyINIConfig(appName, vendorName, Open(localFile, false), globalFile, style)
{
}

// A file too large is not handed to the base class, which would read it
// whole; without a local file it makes up no name of its own either.
wxMyINIConfig::wxMyINIConfig(const wxString& appName, const wxString& vendorName, Source source,
                             const wxString& globalFile, long style)
    : wxFileConfig(appName, vendorName, source.tooLarge ? wxString() : source.localPath, globalFile,
                   source.tooLarge ? style & ~wxCONFIG_USE_LOCAL_FILE : style, FileTextConv())
    , m_localPath(source.localPath)
    , m_writable(source.writable)
    , m_tooLarge(source.tooLarge)
    , m_entry(std::move(source.entry))
{
    SetExpandEnvVars(false);
}

wxMyINIConfig::~wxMyINIConfig()
{
    Flush();
    // What could not be saved is lost either way. Saving into a sink marks the
    // lines as saved, so the base class does not try again behind our back
    // (it would write another encoding, or recreate a deleted temporary file).
    wxMemoryOutputStream sink;
    Save(sink, wxConvUTF8);
    if (m_entry)
        ArchiveEntries::WriteBack(m_entry);
}

bool wxMyINIConfig::Flush(bool)
{
    if (!m_dirty || m_localPath.empty())
        return true;
    if (!m_writable)
        return false;

    wxMemoryOutputStream lines;
    if (!Save(lines, wxConvUTF8))
        return false;
    const size_t size = lines.GetSize();
    std::string utf8(size, '\0');
    lines.CopyTo(utf8.data(), size);
    const std::string bytes = TextEncoding::EncodeFile(wxString::FromUTF8(utf8));

    if (!WriteFileAtomically(m_localPath, bytes))
        return false;
    m_dirty = false;
    return true;
}

void wxMyINIConfig::SelectSection(const wxString& section)
{
    SetPath(section.StartsWith("/") ? section : "/" + section);
}

bool wxMyINIConfig::ReadString(wxString* out, const wxString& section, const wxString& key,
                               const wxString& defaultValue)
{
    if (!out)
        return false;
    SelectSection(section);
    return Read(key, out, defaultValue);
}

bool wxMyINIConfig::WriteString(const wxString& value, const wxString& section, const wxString& key)
{
    SelectSection(section);
    return Write(key, value);
}

bool wxMyINIConfig::WriteLong(long value, const wxString& section, const wxString& key)
{
    SelectSection(section);
    return Write(key, value);
}

bool wxMyINIConfig::DoReadLong(const wxString& key, long* value) const
{
    wxString text;
    if (!DoReadString(key, &text))
        return false;
    text.Trim(true);
    return text.ToLong(value, 10);
}

bool wxMyINIConfig::DoReadDouble(const wxString& key, double* value) const
{
    wxString text;
    if (!DoReadString(key, &text))
        return false;
    wxMyString number(text);
    return number.ToDouble(*value, true);
}

bool wxMyINIConfig::MarkChanged(bool changed)
{
    m_dirty = m_dirty || changed;
    return changed;
}

bool wxMyINIConfig::DoWriteString(const wxString& key, const wxString& value)
{
    return MarkChanged(wxFileConfig::DoWriteString(key, value));
}

bool wxMyINIConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    return MarkChanged(wxFileConfig::DoWriteBinary(key, buf));
}

bool wxMyINIConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return MarkChanged(wxFileConfig::RenameEntry(oldName, newName));
}

bool wxMyINIConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return MarkChanged(wxFileConfig::RenameGroup(oldName, newName));
}

bool wxMyINIConfig::DeleteEntry(const wxString& key, bool groupIfEmptyAlso)
{
    return MarkChanged(wxFileConfig::DeleteEntry(key, groupIfEmptyAlso));
}

bool wxMyINIConfig::DeleteGroup(const wxString& key)
{
    return MarkChanged(wxFileConfig::DeleteGroup(key));
}

bool wxMyINIConfig::DoWriteLong(const wxString& key, long value)
{
    return DoWriteString(key, wxString::Format("%ld", value));
}

bool wxMyINIConfig::DoWriteBool(const wxString& key, bool value)
{
    return DoWriteLong(key, value ? 1 : 0);
}
