#include "files/IniReader.h"

#include "app/wxMyApp.h"

#include <cwctype>
#include <string_view>

namespace {

// Between a section and a key in the map's names; no name holds a line end.
constexpr wchar_t kNameSep = L'\n';

bool IsBlank(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

// The text up to the unescaped `end` character; `pos` moves onto it, or to
// the end of the line when there is none.
std::wstring NameUpTo(std::wstring_view line, size_t& pos, wchar_t end)
{
    std::wstring name;
    for (; pos < line.size() && line[pos] != end; ++pos) {
        if (line[pos] == L'\\' && ++pos == line.size())
            break;
        name += line[pos];
    }
    return name;
}

void Lower(std::wstring& text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

} // namespace

IniReader::IniReader(const wxString& text)
{
    const std::wstring_view all(text.wc_str(), text.length());
    std::wstring section;
    size_t start = 0;
    while (start < all.size()) {
        // Lines end with "\n", "\r\n" or a lone "\r".
        size_t end = all.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos)
            end = all.size();
        std::wstring_view line = all.substr(start, end - start);
        start = end + (all.compare(end, 2, L"\r\n") == 0 ? 2 : 1);

        size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == L';' || line[pos] == L'#')
            continue;

        if (line[pos] == L'[') {
            ++pos;
            std::wstring name = NameUpTo(line, pos, L']');
            if (pos < line.size()) {
                Lower(name);
                section = name;
            }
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
        Lower(key);
        m_values[section + kNameSep + key] = wxString(line.data() + pos, line.size() - pos);
    }
}

IniReader IniReader::FromFile(const wxString& path)
{
    wxString text;
    if (!wxMyApp::ReadTextFile(path, text, "rb"))
        text.clear();
    return IniReader(text);
}

std::wstring IniReader::Name(const wxString& section, const wxString& key)
{
    std::wstring name = section.ToStdWstring() + kNameSep + key.ToStdWstring();
    Lower(name);
    return name;
}

wxString IniReader::Get(const wxString& section, const wxString& key) const
{
    const auto found = m_values.find(Name(section, key));
    return found == m_values.end() ? wxString() : found->second;
}
