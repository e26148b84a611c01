/*
 * Keeps the list of running modal dialogs through wxWidgets' modal hook, so that they can be ended
 * from outside.
 */
#include "app/OpenDialogs.h"

#include <wx/dialog.h>

#include <algorithm>

OpenDialogs::OpenDialogs(std::function<void()> onClosed) : m_onClosed(std::move(onClosed))
{
    Register();
}

void OpenDialogs::CancelAll()
{
    // The innermost first: it returns first.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        if ((*it)->IsModal())
            (*it)->EndModal(wxID_CANCEL);
    }
}

int OpenDialogs::Enter(wxDialog* dialog)
{
    m_dialogs.push_back(dialog);
    // wxID_NONE lets the dialog run; another value would become the result of ShowModal without
    // showing it.
    return wxID_NONE;
}

void OpenDialogs::Exit(wxDialog* dialog)
{
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
    if (m_onClosed)
        m_onClosed();
}
