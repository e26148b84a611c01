#pragma once
#include <wx/string.h>

#include <string>
#include <string_view>
#include <unordered_map>

// Reads text in wxMyINIConfig's layout by the rules of its parser: "[name]"
// starts a section, "key=value" sets a key (blanks around the key and before
// the value dropped, "\" escaping the next character of a name), ";" and
// "#" start comments, a later key replaces an earlier one, a section that
// comes again goes on, and names compare without letter case. Unlike that
// parser it takes damaged files in silence (lines it cannot read are
// skipped, where the framework would assert) and finds a key in constant
// time, so files from anywhere, of any size, are read quickly and safely.
class IniReader
{
public:
    explicit IniReader(const wxString& text);
    // A file that is missing or cannot be read is empty.
    static IniReader FromFile(const wxString& path);

    // The values point into the object's own copy of the text.
    IniReader(const IniReader&) = delete;
    IniReader& operator=(const IniReader&) = delete;

    // Empty when the file has no such key.
    wxString Get(const wxString& section, const wxString& key) const;
    // Whether the file has the key, whatever its value, which goes into
    // `value` (left alone without the key): one look-up for both.
    bool Find(const wxString& section, const wxString& key, wxString& value) const;

private:
    // The lower-case section name, a line feed (which no name holds) and
    // the lower-case key: a single look-up per key.
    static std::wstring Name(const std::wstring& section, const std::wstring& key);

    std::wstring m_text;
    // The values as they stand, inside m_text.
    std::unordered_map<std::wstring, std::wstring_view> m_values;
};
