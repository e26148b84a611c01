#include "base/wxMyEraseBackground.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/window.h>

namespace {

bool EraseIsHandled(wxWindow& window)
{
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    wxEraseEvent event(window.GetId(), &dc);
    event.SetEventObject(&window);
    return window.GetEventHandler()->ProcessEvent(event);
}

} // namespace

void wxMyEraseBackground::DrawThemeForUnhandled(wxWindow& top)
{
    if (top.GetBackgroundStyle() == wxBG_STYLE_ERASE && !EraseIsHandled(top))
        top.SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    for (wxWindow* child : top.GetChildren()) {
        if (!child->IsTopLevel())
            DrawThemeForUnhandled(*child);
    }
}
