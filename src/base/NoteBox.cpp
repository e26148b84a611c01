/*
 * Shows a note and waits for the operator to close it; the two functions differ only in the icon.
 */
#include "base/NoteBox.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace NoteBox {

void Show(const wxString& text, wxWindow* parent)
{
    wxMessageBox(text, _("Hinweis"), wxOK | wxICON_INFORMATION, parent);
}

void ShowMissing(const wxString& text, wxWindow* parent)
{
    wxMessageBox(text, _("Hinweis"), wxOK | wxICON_ERROR, parent);
}

} // namespace NoteBox
