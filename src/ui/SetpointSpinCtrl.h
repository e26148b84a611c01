#pragma once
#include <wx/spinctrl.h>

// The set point field of the page "Fixwert RH": a spin control with a font
// several times the window's. The toolkit measures it with that font only
// once the window is shown; before, the control asks for room for its
// largest value and its two buttons in that font, so that it is never laid
// out smaller than it draws.
class SetpointSpinCtrl : public wxSpinCtrl
{
public:
    SetpointSpinCtrl(wxWindow* parent, wxWindowID id, int min, int max, int initial, int fontFactor);

protected:
    wxSize DoGetBestSize() const override;
};
