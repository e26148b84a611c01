#pragma once
#include <wx/toolbook.h>

// A wxToolbook that asks for the width of its whole tool bar: the library's
// book adds only the tool bar's height to its pages' size, so a narrow
// window hides the last page buttons behind an overflow arrow.
class wxMyToolbook : public wxToolbook
{
public:
    using wxToolbook::wxToolbook;

    // Selects the next (or previous) page whose button is enabled, round
    // the end: the tool bar itself takes no keyboard focus.
    void AdvanceToEnabledPage(bool forward);

protected:
    wxSize DoGetBestSize() const override;
};
