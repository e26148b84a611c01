#include "base/wxMyFitToContents.h"

#include "base/wxMyOwnWindows.h"

#include <wx/sizer.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>

namespace {

// Best sizes cached before the toolkit styled the controls are stale. A
// text field is the exception for its height: the toolkit reports it from
// the height the field was last given, so it keeps the height the framework
// measured from its font.
void ForgetBestSizes(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel())
            continue;
        ForgetBestSizes(*child);
        const wxSize before = child->GetBestSize();
        child->InvalidateBestSize();
        if (dynamic_cast<wxTextEntry*>(child))
            child->CacheBestSize(wxSize(child->GetBestSize().x, before.y));
    }
}

// A window whose size stays keeps its old layout; the new best sizes must
// reach the controls all the same.
void LayoutAll(wxWindow& window)
{
    wxMyOwnWindows::ForEach(window, [](wxWindow& each) { each.Layout(); });
}

} // namespace

wxSize wxMyFitToContents::Needed(wxTopLevelWindow& window)
{
    ForgetBestSizes(window);
    wxSizer* sizer = window.GetSizer();
    return sizer ? sizer->ComputeFittingWindowSize(&window) : window.GetBestSize();
}

void wxMyFitToContents::Install(wxTopLevelWindow& window, const wxSize& least)
{
    const auto fit = [&window, least] {
        wxSize size = Needed(window);
        size.IncTo(least);
        window.SetMinSize(size);
        window.SetSize(size);
    };
    fit();
    window.Bind(wxEVT_SHOW, [&window, fit, fitted = false](wxShowEvent& event) mutable {
        event.Skip();
        if (!event.IsShown() || fitted)
            return;
        fitted = true;
        fit();
        LayoutAll(window);
        window.Centre();
    });
}

void wxMyFitToContents::Grow(wxTopLevelWindow& window)
{
    wxSize needed = Needed(window);
    needed.IncTo(window.GetMinSize());
    window.SetMinSize(needed);
    wxSize size = window.GetSize();
    if (size.x < needed.x || size.y < needed.y) {
        size.IncTo(needed);
        window.SetSize(size);
    }
    LayoutAll(window);
}
