/*
 * Turns version text into four numbers and back into display text, and computes MD5 digests of
 * files. Reading a file picks its version line out of the first lines and passes the rest of that
 * line to the same parser the text constructor uses. The short and long texts go through one step
 * that marks them while the version is not qualified. The digest is independent of the version
 * fields and keeps no result between calls.
 */
#include "base/wxMyVersionInfo.h"

#include "base/TextFiles.h"
#include "base/PathNames.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr size_t kVersionLines = 10;
constexpr size_t kDigestBlock = 4096;
constexpr size_t kDigestChars = 32;

// The first lines of a text; a line ends at "\n" unless it is inside double quotes.
wxArrayString FirstLines(const wxString& text, size_t count)
{
    wxArrayString lines;
    wxString line;
    bool quoted = false;
    for (wxUniChar ch : text) {
        if (ch == '"')
            quoted = !quoted;
        if (ch == '\n' && !quoted) {
            lines.Add(line);
            line.clear();
            if (lines.size() == count)
                return lines;
        } else {
            line += ch;
        }
    }
    if (!line.empty())
        lines.Add(line);
    return lines;
}

wxString StripLeading(const wxString& text, const wxString& chars)
{
    size_t pos = 0;
    while (pos < text.length() && chars.Find(text[pos]) != wxNOT_FOUND)
        ++pos;
    return text.Mid(pos);
}

} // namespace

wxMyVersionInfo::wxMyVersionInfo() = default;

wxMyVersionInfo::wxMyVersionInfo(const wxString& text)
{
    Parse(text);
}

// The prefix and suffix for unqualified versions are left as they are.
void wxMyVersionInfo::Reset()
{
    m_build = m_release = m_minor = m_major = 0;
    m_productName.clear();
    m_companyName.clear();
    m_legalCopyright.clear();
    m_sourcePath.clear();
    m_determined = false;
    m_qualified = false;
}

// Skips to the first ASCII digit; without one, no field changes. Only dots lead to the next field:
// "V1.02.003 (Build 0004)" sets 1, 2 and 3, then finds no further dot and leaves the build number
// untouched. Base 10 keeps leading zeros from meaning octal.
void wxMyVersionInfo::Parse(const wxString& text)
{
    size_t start = 0;
    while (start < text.length() && !(text[start] >= '0' && text[start] <= '9'))
        ++start;
    if (start == text.length())
        return;

    const std::string digits = text.Mid(start).utf8_string();
    unsigned short* const fields[] = {&m_major, &m_minor, &m_release, &m_build};
    const char* pos = digits.c_str();
    for (unsigned short* field : fields) {
        *field = static_cast<unsigned short>(std::strtol(pos, nullptr, 10));
        const char* dot = std::strchr(pos, '.');
        if (!dot)
            break;
        pos = dot + 1;
    }
}

bool wxMyVersionInfo::Read(const wxString& path)
{
    wxString text;
    if (!TextFiles::ReadTextFile(path, text, "r"))
        return false;

    for (wxString line : FirstLines(text, kVersionLines)) {
        line.Trim(true).Trim(false);
        line = StripLeading(line, " -/;");
        if (!line.Left(7).IsSameAs("Version", false))
            continue;
        Parse(StripLeading(line.Mid(7), " :=\t"));
        // Names left from an earlier source must not stay beside the new numbers.
        m_productName.clear();
        m_companyName.clear();
        m_legalCopyright.clear();
        m_sourcePath = path;
        return true;
    }
    return false;
}

void wxMyVersionInfo::SetQualified(bool qualified)
{
    m_determined = true;
    m_qualified = qualified;
}

wxString wxMyVersionInfo::GetNumericText() const
{
    return wxString::Format("%d.%d.%d.%d", m_major, m_minor, m_release, m_build);
}

// The widths are minimums: 1, 2, 3, 4 gives "V1.02.003.0004", while a minor number of 123 is
// printed in full.
wxString wxMyVersionInfo::GetShortText(bool withBuild) const
{
    if (withBuild)
        return Qualify(wxString::Format("V%d.%02d.%03d.%04d", m_major, m_minor, m_release, m_build));
    return Qualify(wxString::Format("V%d.%02d.%03d", m_major, m_minor, m_release));
}

wxString wxMyVersionInfo::GetLongText() const
{
    return Qualify(wxString::Format("V%d.%02d.%03d (Build %04d)", m_major, m_minor, m_release, m_build));
}

wxString wxMyVersionInfo::Qualify(const wxString& text) const
{
    return m_qualified ? text : m_unqualifiedPrefix + text + m_unqualifiedSuffix;
}

// Stricter than Compare: two objects with the same numbers but different names, source path or
// qualification are unequal, though Compare returns 0.
bool wxMyVersionInfo::operator==(const wxMyVersionInfo& other) const
{
    return Compare(other) == 0 && m_qualified == other.m_qualified && m_productName == other.m_productName &&
           m_companyName == other.m_companyName && m_legalCopyright == other.m_legalCopyright &&
           m_sourcePath == other.m_sourcePath;
}

int wxMyVersionInfo::Compare(const wxMyVersionInfo& other) const
{
    const unsigned short mine[] = {m_major, m_minor, m_release, m_build};
    const unsigned short theirs[] = {other.m_major, other.m_minor, other.m_release, other.m_build};
    for (size_t i = 0; i < 4; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

wxString wxMyVersionInfo::GetFileDigest(const wxString& path)
{
    // Shared by all callers, so digests are computed one at a time across threads.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);

    // Every failure returns this text of 32 zeros, the same length as a real digest, so callers
    // need no separate error result.
    const wxString unreadable(wxUniChar('0'), kDigestChars);
    std::unique_ptr<FILE, int (*)(FILE*)> file(
        std::fopen(PathNames::NormalizeSeparators(path).fn_str(), "rb"), &std::fclose);
    if (!file)
        return unreadable;

    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return unreadable;

    unsigned char block[kDigestBlock];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file.get())) > 0) {
        if (EVP_DigestUpdate(context.get(), block, count) != 1)
            return unreadable;
    }
    // A digest of half a file would pass for a different, valid content.
    if (std::ferror(file.get()))
        return unreadable;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return unreadable;

    // Two upper-case digits per byte, so the 16 bytes of MD5 give 32 characters; byte 10 becomes
    // "0A".
    wxString text;
    for (unsigned int i = 0; i < length; ++i)
        text += wxString::Format("%02X", digest[i]);
    return text;
}
