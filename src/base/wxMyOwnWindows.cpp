/*
 * Walks a window tree depth first, handing each window to a callback before its children.
 */
#include "base/wxMyOwnWindows.h"

#include <wx/window.h>

void wxMyOwnWindows::ForEach(wxWindow& top, const std::function<void(wxWindow&)>& visit)
{
    visit(top);
    for (wxWindow* child : top.GetChildren()) {
        if (!child->IsTopLevel())
            ForEach(*child, visit);
    }
}
