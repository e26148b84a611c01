#include "base/wxMyUpdateUI.h"

#include "base/wxMyOwnWindows.h"

#include <wx/event.h>
#include <wx/window.h>

void wxMyUpdateUI::ProcessSpecifiedOnly()
{
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

namespace {

void Ask(wxWindow& window)
{
    window.SetExtraStyle(window.GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
}

} // namespace

void wxMyUpdateUI::Request(wxWindow& owner, int id)
{
    if (wxWindow* window = owner.FindWindow(id))
        Ask(*window);
    // The creation event carries no id of its own; it comes up from the
    // window the toolkit has just made.
    owner.Bind(wxEVT_CREATE, [id](wxWindowCreateEvent& event) {
        if (wxWindow* window = event.GetWindow(); window && window->GetId() == id)
            Ask(*window);
        event.Skip();
    });
}

void wxMyUpdateUI::RequestForHandled(wxWindow& top)
{
    wxMyOwnWindows::ForEach(top, [](wxWindow& window) {
        wxUpdateUIEvent event(window.GetId());
        event.SetEventObject(&window);
        if (window.GetEventHandler()->ProcessEvent(event))
            Ask(window);
    });
}
