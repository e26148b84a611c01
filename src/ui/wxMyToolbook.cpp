#include "ui/wxMyToolbook.h"

#include <wx/toolbar.h>

wxSize wxMyToolbook::DoGetBestSize() const
{
    wxSize best = wxToolbook::DoGetBestSize();
    if (const wxToolBarBase* tools = GetToolBar())
        best.IncTo(wxSize(tools->GetBestSize().x, 0));
    return best;
}
