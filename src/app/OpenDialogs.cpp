#include "app/OpenDialogs.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

// A message box of the toolkit runs the toolkit's own loop, which EndModal
// cannot end; the toolkit's answer "Cancel" ends it as its button does.
bool EndNativeBox(wxDialog& dialog)
{
#ifdef __WXGTK__
    // GTK's headers are not part of the build; the library is loaded with
    // wxWidgets.
    using Respond = void (*)(void* gtkDialog, int responseId);
    static const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    constexpr int kGtkResponseCancel = -6;
    if (!respond || !dynamic_cast<wxMessageDialog*>(&dialog) || !dialog.GetHandle())
        return false;
    respond(dialog.GetHandle(), kGtkResponseCancel);
    return true;
#else
    (void)dialog;
    return false;
#endif
}

} // namespace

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
        else
            EndNativeBox(**it);
    }
}

int OpenDialogs::Enter(wxDialog* dialog)
{
    if (m_refuseNew)
        return wxID_CANCEL;
    m_dialogs.push_back(dialog);
    return wxID_NONE;
}

void OpenDialogs::Exit(wxDialog* dialog)
{
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
    if (m_onClosed)
        m_onClosed();
}
