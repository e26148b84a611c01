/*
 * Sends a trial erase event to windows of the erase style and gives those leaving it unhandled the
 * system style.
 */
#include "base/wxMyEraseBackground.h"

#include "base/wxMyOwnWindows.h"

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
    // A handler that calls Skip() leaves this false, as if there were none.
    return window.GetEventHandler()->ProcessEvent(event);
}

} // namespace

void wxMyEraseBackground::DrawThemeForUnhandled(wxWindow& top)
{
    wxMyOwnWindows::ForEach(top, [](wxWindow& window) {
        // The style test comes first, so a window already switched gets no second trial event.
        if (window.GetBackgroundStyle() == wxBG_STYLE_ERASE && !EraseIsHandled(window))
            window.SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    });
}
