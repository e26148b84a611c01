#pragma once
#include <wx/event.h>

#include <unordered_map>
#include <vector>

// Which windows receive which of the application's calibrator events.
// GUI thread only. A handler may be listed more than once; windows
// unsubscribe (with wxEVT_NIMBO_ANY) before they are destroyed.
class NimboSubscriptions
{
public:
    void Subscribe(wxEvtHandler* handler, wxEventType type);
    // Removes the first occurrence from the type's list; wxEVT_NIMBO_ANY
    // removes one occurrence from every list.
    void Unsubscribe(wxEvtHandler* handler, wxEventType type);
    void ClearSubscriptions();
    // Posts a copy to every handler of the event's type, in list order.
    void PostToSubscribers(const wxEvent& event) const;

private:
    std::unordered_map<wxEventType, std::vector<wxEvtHandler*>> m_table;
};
