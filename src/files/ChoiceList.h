#pragma once
#include <wx/string.h>

#include <span>

// One of the fixed code lists of the candidates (output kind, analogue
// range): display texts, untranslated, and their codes in list order. The
// grid shows the translated texts; files keep the codes.
class ChoiceList
{
public:
    struct Entry
    {
        int code;
        const char* text;
    };

    constexpr explicit ChoiceList(std::span<const Entry> entries)
        : m_entries(entries)
    {
    }

    std::span<const Entry> Entries() const { return m_entries; }
    // The untranslated text of the code; empty when the list has no such code.
    wxString TextOf(int code) const;

private:
    std::span<const Entry> m_entries;
};
