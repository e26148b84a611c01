#pragma once
#include <wx/string.h>

#include <string>
#include <unordered_map>

// Reads text in wxMyINIConfig's layout by the rules of its parser: "[name]"
// starts a section, "key=value" sets a key (blanks around the key and before
// the value dropped, "\" escaping the next character of a name), ";" and
// "#" start comments, a later key replaces an earlier one, and names compare
// without letter case. Unlike that parser it takes damaged files in silence
// (lines it cannot read are skipped, where the framework would assert) and
// finds every key in constant time, so files from anywhere, of any size,
// are read quickly and safely.
class IniReader
{
public:
    explicit IniReader(const wxString& text);
    // A file that is missing or cannot be read is empty.
    static IniReader FromFile(const wxString& path);

    // Empty when the file has no such key.
    wxString Get(const wxString& section, const wxString& key) const;

private:
    static std::wstring Name(const wxString& section, const wxString& key);

    std::unordered_map<std::wstring, wxString> m_values;
};
