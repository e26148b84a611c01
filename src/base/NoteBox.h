#pragma once
#include <wx/string.h>

class wxWindow;

// The program's note box: caption "Hinweis" and an OK button, beside
// ErrorBox and ConfirmBox; the information icon, or the error icon for a
// note that something the operator asked for is not there.
namespace NoteBox {

void Show(const wxString& text, wxWindow* parent);
void ShowMissing(const wxString& text, wxWindow* parent);

} // namespace NoteBox
