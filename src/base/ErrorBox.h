#pragma once
#include <wx/string.h>

class wxWindow;

// The program's error message box: caption "Fehler", an OK button and the
// error icon. The windows of every layer show their faults through it, so
// that the caption is translated in one place.
namespace ErrorBox {

void Show(const wxString& message, wxWindow* parent);

} // namespace ErrorBox
