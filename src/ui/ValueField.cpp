/*
 * A read-only text field whose best width comes from a fixed list of sample texts, not from the
 * text it holds at the moment.
 */
#include "ui/ValueField.h"

#include <wx/valtext.h>

#include <algorithm>

namespace {

const wxColour kBackground(212, 208, 200);
const wxColour kText(0, 0, 0);

} // namespace

ValueField::ValueField(wxWindow* parent, wxWindowID id, wxString* value, const wxArrayString& samples)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                 wxTextValidator(wxFILTER_NONE, value)),
      m_samples(samples)
{
    SetBackgroundColour(kBackground);
    SetForegroundColour(kText);
    // The base class measured itself while it was being constructed.
    InvalidateBestSize();
}

wxSize ValueField::DoGetBestSize() const
{
    int widest = 0;
    for (const wxString& sample : m_samples)
        widest = std::max(widest, GetTextExtent(sample).x);
    wxSize best = wxTextCtrl::DoGetBestSize();
    // Adds the control's own margins to the text width; the samples can only widen the toolkit's
    // best size, never narrow it.
    best.x = std::max(best.x, GetSizeFromTextSize(widest).x);
    return best;
}
