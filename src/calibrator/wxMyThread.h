#pragma once
#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <functional>

// A joinable thread that reports to the GUI thread by posting an event and
// waiting until the GUI thread has acknowledged it, so the GUI thread may
// read the thread's data through the event without a lock.
//
// Waits block on a condition instead of sleeping; the thread still checks
// TestDestroy at least every 10 ms, so Delete() ends any wait promptly.
class wxMyThread : public wxThread
{
public:
    // target receives the notifications (wxEvtHandler::QueueEvent).
    explicit wxMyThread(wxEvtHandler& target);

    // Worker thread: posts a copy of the event with this thread in its extra
    // long value and waits until Acknowledge or a stop request (which sets
    // the stop flag). True when acknowledged.
    bool SendNotification(wxCommandEvent& event);
    // GUI thread: ends the wait of the pending notification.
    void Acknowledge();
    // True while a notification is posted and not yet acknowledged.
    bool IsWaiting() const { return m_waiting; }

protected:
    // Worker thread: waits until ready() holds (tested with the wake lock
    // held), timeoutMs passes (negative: no limit) or the thread is asked to
    // end; then sets the stop flag. Returns ready()'s last result.
    bool WaitUntil(const std::function<bool()>& ready, long timeoutMs);
    // Any thread: makes a waiting WaitUntil test its condition again.
    void Wake();

    // Set when the thread learns that it must end. Worker thread only.
    bool m_stop = false;
    // Result of the last port open. Worker thread only.
    bool m_connected = false;

private:
    wxEvtHandler& m_target;
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_acknowledged{false};
    wxMutex m_wakeLock;
    wxCondition m_wakeUp{m_wakeLock};
};
