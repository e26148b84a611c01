#include "files/IniReader.h"

#include "app/wxMyApp.h"

#include <cwctype>

namespace {

bool IsBlank(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

wchar_t LowerChar(wchar_t c)
{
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
    Keys* section = &m_sections[std::wstring()];
    size_t start = 0;
    while (start < all.size()) {
        // Lines end with "\n", "\r\n" or a lone "\r".
        size_t end = all.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos)
            end = all.size();
        const std::wstring_view line = all.substr(start, end - start);
        start = end + (all.compare(end, 2, L"\r\n") == 0 ? 2 : 1);

        size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == L';' || line[pos] == L'#')
            continue;

        if (line[pos] == L'[') {
            ++pos;
            std::wstring name = NameUpTo(line, pos, L']');
            if (pos < line.size())
                section = &m_sections[std::move(name)];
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
        section->emplace_back(std::move(key), line.substr(pos));
    }
}

IniReader IniReader::FromFile(const wxString& path)
{
    wxString text;
    if (!wxMyApp::ReadTextFile(path, text, "rb"))
        text.clear();
    return IniReader(text);
}

wxString IniReader::Get(const wxString& section, const wxString& key) const
{
    const auto found = m_sections.find(Lower(section));
    if (found == m_sections.end())
        return wxString();
    const std::wstring name = Lower(key);
    // The last one counts.
    for (auto entry = found->second.rbegin(); entry != found->second.rend(); ++entry) {
        if (entry->first == name)
            return wxString(entry->second.data(), entry->second.size());
    }
    return wxString();
}
