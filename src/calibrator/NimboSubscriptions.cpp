/*
 * Keeps one handler list per event type and queues a copy of each posted event for the handlers
 * listed under its type; a handler subscribed twice gets two copies and needs two removals.
 */
#include "calibrator/NimboSubscriptions.h"

#include "calibrator/NimboEvents.h"

#include <algorithm>

namespace {

void RemoveFirst(std::vector<wxEvtHandler*>& list, wxEvtHandler* handler)
{
    const auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end())
        list.erase(found);
}

} // namespace

void NimboSubscriptions::Subscribe(wxEvtHandler* handler, wxEventType type)
{
    m_table[type].push_back(handler);
}

void NimboSubscriptions::Unsubscribe(wxEvtHandler* handler, wxEventType type)
{
    if (type == wxEVT_NIMBO_ANY) {
        for (auto& entry : m_table)
            RemoveFirst(entry.second, handler);
        return;
    }
    const auto found = m_table.find(type);
    if (found != m_table.end())
        RemoveFirst(found->second, handler);
}

void NimboSubscriptions::ClearSubscriptions()
{
    m_table.clear();
}

void NimboSubscriptions::PostToSubscribers(const wxEvent& event) const
{
    const auto found = m_table.find(event.GetEventType());
    if (found == m_table.end())
        return;
    // AddPendingEvent only queues, so no handler runs here that could change the list during the
    // loop.
    for (wxEvtHandler* handler : found->second)
        handler->AddPendingEvent(event);
}
