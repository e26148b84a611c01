#include "ui/SetpointSpinCtrl.h"

namespace {

// Around the digits inside the field.
constexpr int kTextPadding = 12;

} // namespace

SetpointSpinCtrl::SetpointSpinCtrl(wxWindow* parent, wxWindowID id, int min, int max, int initial, int fontFactor)
    : wxSpinCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max,
                 initial)
{
    wxFont big = parent->GetFont();
    big.SetPointSize(big.GetPointSize() * fontFactor);
    SetFont(big);
}

wxSize SetpointSpinCtrl::DoGetBestSize() const
{
    // The two buttons are about as wide as the text is high.
    const wxSize digits = GetTextExtent(wxString::Format("%d", GetMax()));
    wxSize best = wxSpinCtrl::DoGetBestSize();
    best.IncTo(wxSize(digits.x + 2 * digits.y, digits.y + kTextPadding));
    return best;
}
