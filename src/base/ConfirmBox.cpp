/*
 * Turns the button choice into a message box style and the answer into a bool.
 */
#include "base/ConfirmBox.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace ConfirmBox {

bool Ask(const wxString& question, wxWindow* parent, Buttons buttons)
{
    long style = wxICON_WARNING;
    switch (buttons) {
    case Buttons::YesNoCancel:
        style |= wxYES_NO | wxCANCEL | wxNO_DEFAULT;
        break;
    case Buttons::YesNo:
        style |= wxYES_NO | wxNO_DEFAULT;
        break;
    case Buttons::OkCancel:
        style |= wxOK | wxCANCEL;
        break;
    }
    const int answer = wxMessageBox(question, _("Bestaetigung noetig"), style, parent);
    // wxYES can come only from the two Yes/No sets and wxOK from OkCancel; No and Cancel both give
    // false.
    return answer == wxYES || answer == wxOK;
}

} // namespace ConfirmBox
