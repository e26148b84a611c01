/*
 * Searches the entries in list order; the first matching code wins.
 */
#include "files/ChoiceList.h"

wxString ChoiceList::TextOf(int code) const
{
    for (const Entry& entry : m_entries) {
        if (entry.code == code)
            return wxString::FromUTF8(entry.text);
    }
    return wxString();
}
