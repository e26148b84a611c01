#pragma once
#include <wx/valnum.h>

// The port number field of the COM port dialog. Like the integer validator
// it takes only numbers within its range; a number it cannot take (empty,
// not a number, out of range) is refused with an error box, and the dialog
// stays open.
class ComPortNumberValidator : public wxIntegerValidator<int>
{
public:
    ComPortNumberValidator(int& value, int min, int max);

    wxObject* Clone() const override { return new ComPortNumberValidator(*this); }
    bool Validate(wxWindow* parent) override;
};
