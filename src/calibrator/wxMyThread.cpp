/*
 * Hands a worker's event to its target handler and blocks the worker until the event is answered
 * or a stop is requested. SendNotification posts a numbered clone and sleeps in WaitUntil;
 * Acknowledge and OnDelete each set an atomic flag first and then call Wake, so the sleeper finds
 * the new state when it tests again.
 */
#include "calibrator/wxMyThread.h"

#include <chrono>

namespace {

// Process-wide, so that no two notifications, of one thread or of threads
// that followed each other at one address, carry the same value. Never 0.
long NextNotificationId()
{
    static std::atomic<unsigned long> counter{0};
    unsigned long id;
    do
        id = ++counter;
    while (static_cast<long>(id) == 0);
    return static_cast<long>(id);
}

} // namespace

wxMyThread::wxMyThread(wxEvtHandler& target) : wxThread(wxTHREAD_JOINABLE), m_target(target)
{
}

bool wxMyThread::SendNotification(wxCommandEvent& event)
{
    const long id = NextNotificationId();
    // Both values must be set before the event is queued: the target may acknowledge at once, and
    // a later reset would erase that answer.
    m_acknowledged = false;
    m_pendingId = id;
    event.SetExtraLong(id);
    m_target.QueueEvent(event.Clone());
    const bool acknowledged = WaitUntil([this] { return m_acknowledged.load(); }, -1);
    m_pendingId = 0;
    return acknowledged;
}

void wxMyThread::Acknowledge()
{
    m_acknowledged = true;
    Wake();
}

bool wxMyThread::IsWaitingFor(const wxCommandEvent& event) const
{
    const long id = m_pendingId;
    return id != 0 && event.GetExtraLong() == id;
}

void wxMyThread::OnDelete()
{
    m_stopRequested = true;
    Wake();
}

bool wxMyThread::StopRequested()
{
    if (m_stopRequested)
        m_stop = true;
    return m_stop;
}

bool wxMyThread::WaitUntil(const std::function<bool()>& ready, long timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    wxMutexLocker lock(m_wakeLock);
    for (;;) {
        // Tested before the stop request, so an acknowledgement that arrives together with a stop
        // still counts.
        if (ready())
            return true;
        if (StopRequested())
            return false;
        if (timeoutMs < 0) {
            m_wakeUp.Wait();
            continue;
        }
        // Rounded up, so 0.4 ms left waits 1 ms instead of ending early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        m_wakeUp.WaitTimeout(static_cast<unsigned long>(left));
    }
}

void wxMyThread::Wake()
{
    // Without the lock, the broadcast could fall between a waiter's test and its wait and be lost.
    wxMutexLocker lock(m_wakeLock);
    m_wakeUp.Broadcast();
}
