/*
 * Parses INI text once, in the constructor, into a hash table from a joined section and key name
 * to a view of the value. The views point into m_text, so that string is filled first and not
 * changed afterwards. The look-ups fold and join their arguments with the functions the parser
 * uses; a change to either must serve both sides.
 */
#include "files/IniReader.h"

#include "base/TextFiles.h"

#include <algorithm>
#include <cwctype>

namespace {

bool IsBlank(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

wchar_t LowerChar(wchar_t c)
{
    // ASCII letters are folded by arithmetic, so they come out the same in any locale; the rest
    // follows the locale through towlower.
    if (c < 0x80)
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

std::wstring Lower(const wxString& name)
{
    std::wstring lower = name.ToStdWstring();
    for (wchar_t& c : lower)
        c = LowerChar(c);
    return lower;
}

// The lower-cased name up to the unescaped `end` character; `pos` moves onto
// it, or to the end of the line when there is none.
std::wstring NameUpTo(std::wstring_view line, size_t& pos, wchar_t end)
{
    std::wstring name;
    for (; pos < line.size() && line[pos] != end; ++pos) {
        // The backslash is dropped and the next character taken even if it is `end`: `a\=b=1`
        // gives the name "a=b". A backslash that ends the line adds nothing.
        if (line[pos] == L'\\' && ++pos == line.size())
            break;
        name += LowerChar(line[pos]);
    }
    return name;
}

} // namespace

IniReader::IniReader(const wxString& text)
    : m_text(text.ToStdWstring())
{
    const std::wstring_view all(m_text);
    // At most a key a line: the table is not rebuilt as it fills.
    m_values.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), L'\n')) + 1);
    std::wstring section;
    size_t start = 0;
    while (start < all.size()) {
        // Lines end with "\n", "\r\n" or a lone "\r".
        size_t end = all.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos)
            end = all.size();
        const std::wstring_view line = all.substr(start, end - start);
        // Without a further break `end` is all.size(), which compare still accepts; `start` then
        // passes the size and the loop ends.
        start = end + (all.compare(end, 2, L"\r\n") == 0 ? 2 : 1);

        size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == L';' || line[pos] == L'#')
            continue;

        if (line[pos] == L'[') {
            ++pos;
            std::wstring name = NameUpTo(line, pos, L']');
            // A heading without "]" is ignored, so the keys below it still go to the section
            // before.
            if (pos < line.size())
                section = std::move(name);
            continue;
        }

        std::wstring key = NameUpTo(line, pos, L'=');
        while (!key.empty() && IsBlank(key.back()))
            key.pop_back();
        if (pos == line.size() || key.empty())
            continue;
        ++pos;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        m_values.insert_or_assign(Name(section, key), line.substr(pos));
    }
}

IniReader IniReader::FromFile(const wxString& path)
{
    wxString text;
    if (!TextFiles::ReadTextFile(path, text, "rb"))
        text.clear();
    return IniReader(text);
}

std::wstring IniReader::Name(const std::wstring& section, const std::wstring& key)
{
    // The separator keeps "ab" + "c" apart from "a" + "bc".
    std::wstring name;
    name.reserve(section.size() + 1 + key.size());
    return name.append(section).append(1, L'\n').append(key);
}

wxString IniReader::Get(const wxString& section, const wxString& key) const
{
    const auto found = m_values.find(Name(Lower(section), Lower(key)));
    return found == m_values.end() ? wxString() : wxString(found->second.data(), found->second.size());
}


bool IniReader::Find(const wxString& section, const wxString& key, wxString& value) const
{
    const auto found = m_values.find(Name(Lower(section), Lower(key)));
    if (found == m_values.end())
        return false;
    value.assign(found->second.data(), found->second.size());
    return true;
}
