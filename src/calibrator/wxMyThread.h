#pragma once
#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <functional>

// A joinable thread that reports to the GUI thread by posting an event and
// waiting until the GUI thread has acknowledged it, so the GUI thread may
// read the thread's data through the event without a lock.
//
// Waits block on a condition until what they wait for happens or the thread
// is asked to end; nothing polls. Delete() asks first (OnDelete), so it ends
// any wait at once.
class wxMyThread : public wxThread
{
public:
    // target receives the notifications (wxEvtHandler::QueueEvent).
    explicit wxMyThread(wxEvtHandler& target);

    // Worker thread: posts a copy of the event, its extra long value naming
    // this notification, and waits until Acknowledge or a stop request
    // (which sets the stop flag). True when acknowledged.
    bool SendNotification(wxCommandEvent& event);
    // GUI thread: ends the wait of the pending notification.
    void Acknowledge();
    // True while a notification is posted and not yet acknowledged.
    bool IsWaiting() const { return m_pendingId != 0; }
    // True while event is the notification this thread waits for: a stale
    // one (from a wait given up, or from an earlier thread) never is.
    bool IsWaitingFor(const wxCommandEvent& event) const;

protected:
    // The deleting thread: the stop request; sets the flag that every wait and
    // StopRequested look at and wakes the wait in progress.
    void OnDelete() override;

    // Worker thread: waits until ready() holds (tested with the wake lock
    // held), timeoutMs passes (negative: no limit) or the thread is asked to
    // end; then sets the stop flag. Returns ready()'s last result.
    bool WaitUntil(const std::function<bool()>& ready, long timeoutMs);
    // Any thread: makes a waiting WaitUntil test its condition again.
    void Wake();
    // Worker thread: true, and the stop flag set, once the thread is asked to end.
    bool StopRequested();

    // Set when the thread learns that it must end. Worker thread only.
    bool m_stop = false;
    // Result of the last port open. Worker thread only.
    bool m_connected = false;

private:
    wxEvtHandler& m_target;
    // The extra long value of the notification waited for; 0 while none.
    std::atomic<long> m_pendingId{0};
    std::atomic<bool> m_acknowledged{false};
    std::atomic<bool> m_stopRequested{false};
    wxMutex m_wakeLock;
    wxCondition m_wakeUp{m_wakeLock};
};
