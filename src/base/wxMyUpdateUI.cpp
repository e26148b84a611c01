/*
 * Limits idle-time update-UI events to windows that ask, and marks those whose probe event gets
 * handled.
 */
#include "base/wxMyUpdateUI.h"

#include "base/wxMyOwnWindows.h"

#include <wx/event.h>
#include <wx/window.h>

void wxMyUpdateUI::ProcessSpecifiedOnly()
{
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

void wxMyUpdateUI::RequestForHandled(wxWindow& top)
{
    wxMyOwnWindows::ForEach(top, [](wxWindow& window) {
        wxUpdateUIEvent event(window.GetId());
        event.SetEventObject(&window);
        // The event climbs to parent windows, so a dialog's handler for a child's id marks the
        // child.
        if (window.GetEventHandler()->ProcessEvent(event))
            window.SetExtraStyle(window.GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    });
}
