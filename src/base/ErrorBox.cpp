/*
 * Shows a modal error box whose caption is translated at each call.
 */
#include "base/ErrorBox.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace ErrorBox {

void Show(const wxString& message, wxWindow* parent)
{
    wxMessageBox(message, _("Fehler"), wxOK | wxICON_ERROR, parent);
}

} // namespace ErrorBox
