/*
 * Widens the book's best size to that of its tool bar, and moves the selection to the nearest
 * enabled page in either direction.
 */
#include "ui/wxMyToolbook.h"

#include <wx/toolbar.h>

#include <algorithm>

wxSize wxMyToolbook::DoGetBestSize() const
{
    wxSize best = wxToolbook::DoGetBestSize();
    if (const wxToolBarBase* tools = GetToolBar())
        best.IncTo(wxSize(tools->GetBestSize().x, 0));
    return best;
}

void wxMyToolbook::AdvanceToEnabledPage(bool forward)
{
    const int count = static_cast<int>(GetPageCount());
    const wxToolBarBase* tools = GetToolBar();
    if (count == 0 || !tools)
        return;
    const int current = std::max(0, GetSelection());
    // The tool bar holds one button per page, in the pages' order.
    for (int step = 1; step < count; ++step) {
        // Going back adds count - step, which keeps the sum from turning negative: from page 0 of
        // 5, step 1 gives page 4.
        const int page = (current + (forward ? step : count - step)) % count;
        if (tools->GetToolByPos(page)->IsEnabled()) {
            SetSelection(page);
            return;
        }
    }
}
