#include "base/wxMyUpdateUI.h"

#include <wx/event.h>
#include <wx/window.h>

void wxMyUpdateUI::ProcessSpecifiedOnly()
{
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

void wxMyUpdateUI::RequestForHandled(wxWindow& top)
{
    wxUpdateUIEvent event(top.GetId());
    event.SetEventObject(&top);
    if (top.GetEventHandler()->ProcessEvent(event))
        top.SetExtraStyle(top.GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    for (wxWindow* child : top.GetChildren()) {
        if (!child->IsTopLevel())
            RequestForHandled(*child);
    }
}
