#pragma once
#include <wx/string.h>

class wxWindow;

// The program's question box: caption "Bestaetigung noetig" and the warning
// icon, beside ErrorBox and NoteBox.
namespace ConfirmBox {

enum class Buttons {
    // Yes, No and Cancel; No is the default.
    YesNoCancel,
    // Yes and No; No is the default.
    YesNo,
    // OK and Cancel; OK is the default.
    OkCancel,
};

// True when the answer is Yes (or OK).
bool Ask(const wxString& question, wxWindow* parent, Buttons buttons = Buttons::YesNoCancel);

} // namespace ConfirmBox
