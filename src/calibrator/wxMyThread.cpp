#include "calibrator/wxMyThread.h"

#include <chrono>
#include <cstdint>

namespace {

// How often a wait looks at TestDestroy.
constexpr long kStopPollMs = 10;

} // namespace

wxMyThread::wxMyThread(wxEvtHandler& target) : wxThread(wxTHREAD_JOINABLE), m_target(target)
{
}

bool wxMyThread::SendNotification(wxCommandEvent& event)
{
    m_acknowledged = false;
    m_waiting = true;
    event.SetExtraLong(static_cast<long>(reinterpret_cast<std::intptr_t>(this)));
    m_target.QueueEvent(event.Clone());
    const bool acknowledged = WaitUntil([this] { return m_acknowledged.load(); }, -1);
    m_waiting = false;
    return acknowledged;
}

void wxMyThread::Acknowledge()
{
    m_acknowledged = true;
    Wake();
}

bool wxMyThread::WaitUntil(const std::function<bool()>& ready, long timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    wxMutexLocker lock(m_wakeLock);
    for (;;) {
        if (ready())
            return true;
        if (TestDestroy()) {
            m_stop = true;
            return false;
        }
        long step = kStopPollMs;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            if (left < step)
                step = static_cast<long>(left);
        }
        m_wakeUp.WaitTimeout(step);
    }
}

void wxMyThread::Wake()
{
    wxMutexLocker lock(m_wakeLock);
    m_wakeUp.Broadcast();
}
