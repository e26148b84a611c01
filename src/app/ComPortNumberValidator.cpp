#include "app/ComPortNumberValidator.h"

#include "base/ErrorBox.h"

#include <wx/intl.h>

ComPortNumberValidator::ComPortNumberValidator(int& value, int min, int max)
    : wxIntegerValidator<int>(&value)
{
    SetRange(min, max);
}

bool ComPortNumberValidator::Validate(wxWindow* parent)
{
    // The transfer is the test of what the field can give; the value itself
    // changes only when the dialog's data are taken over.
    const int kept = *m_value;
    const bool ok = TransferFromWindow();
    *m_value = kept;
    if (!ok)
        ErrorBox::Show(_("Bitte eine gueltige COM Port Nummer eingeben!"), parent);
    return ok;
}
