#include "calibrator/wxMyThread.h"

#include "ThreadSwitches.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

wxDEFINE_EVENT(TEST_NOTIFY, wxCommandEvent);

// Sends `count` notifications, each carrying its number, and notes how far
// it got.
class Sender : public wxMyThread
{
public:
    Sender(wxEvtHandler& target, int count) : wxMyThread(target), m_count(count) {}

    std::atomic<int> sent{0};
    std::atomic<int> acknowledged{0};
    std::atomic<bool> stopped{false};

protected:
    ExitCode Entry() override
    {
        for (int i = 0; i < m_count && !m_stop; ++i) {
            int number = i;
            wxCommandEvent event(TEST_NOTIFY);
            event.SetClientData(&number);
            sent = i + 1;
            if (SendNotification(event))
                acknowledged = i + 1;
        }
        stopped = m_stop;
        return 0;
    }

private:
    int m_count;
};

// Handles the notifications as the application does: the number is read and
// the sender acknowledged only while it waits for that very notification.
class Receiver : public wxEvtHandler
{
public:
    Receiver() { Bind(TEST_NOTIFY, &Receiver::OnNotify, this); }

    wxMyThread* sender = nullptr;
    bool acknowledge = true;
    std::vector<int> numbers;
    // Whether the sender still waited for each event as it arrived.
    std::vector<bool> waiting;

private:
    void OnNotify(wxCommandEvent& event)
    {
        const bool current = sender->IsWaitingFor(event);
        waiting.push_back(current);
        // A stale event's number is gone with the sender's stack.
        numbers.push_back(current ? *static_cast<int*>(event.GetClientData()) : -1);
        if (acknowledge && current)
            sender->Acknowledge();
    }
};

// Waits in WaitUntil until released, for timeoutMs (negative: no limit),
// and notes its thread, the result and how long the wait took.
class Waiter : public wxMyThread
{
public:
    Waiter(wxEvtHandler& target, long timeoutMs) : wxMyThread(target), m_timeoutMs(timeoutMs) {}

    void Release()
    {
        released = true;
        Wake();
    }

    std::atomic<pid_t> thread{0};
    std::atomic<bool> released{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> result{false};
    std::atomic<bool> stopped{false};
    std::atomic<long> waitedMs{-1};
    // Times the thread woke during the wait.
    std::atomic<long> wakeups{-1};

protected:
    ExitCode Entry() override
    {
        const pid_t self = ThreadSwitches::CurrentThread();
        const long switchesBefore = ThreadSwitches::Voluntary(self);
        thread = self;
        const Clock::time_point start = Clock::now();
        result = WaitUntil([this] { return released.load(); }, m_timeoutMs);
        waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        wakeups = ThreadSwitches::Voluntary(self) - switchesBefore;
        stopped = m_stop;
        finished = true;
        return 0;
    }

private:
    long m_timeoutMs;
};

// Processes posted events until done() or 10 s.
template <typename Done>
bool Pump(Done done)
{
    const auto limit = Clock::now() + 10s;
    while (!done() && Clock::now() < limit) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// Waits without processing events.
template <typename Done>
bool WaitFor(Done done)
{
    const auto limit = Clock::now() + 10s;
    while (!done() && Clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    return done();
}

// Deletes the thread on a helper thread; false when Delete took longer than
// limit. A Delete that hangs is helped out with rescue() until it returns,
// so the test fails instead of hanging.
bool DeletesWithin(wxThread& thread, Clock::duration limit, const std::function<void()>& rescue)
{
    std::atomic<bool> done{false};
    std::thread deleter([&] {
        thread.Delete(nullptr, wxTHREAD_WAIT_BLOCK);
        done = true;
    });
    const Clock::time_point end = Clock::now() + limit;
    while (!done && Clock::now() < end)
        std::this_thread::sleep_for(1ms);
    const bool inTime = done;
    while (!done) {
        rescue();
        std::this_thread::sleep_for(1ms);
    }
    deleter.join();
    return inTime;
}

TEST(wxMyThread, EachNotificationWaitsForItsAcknowledgement)
{
    Receiver receiver;
    Sender sender(receiver, 3);
    receiver.sender = &sender;
    receiver.acknowledge = false;
    ASSERT_EQ(sender.Run(), wxTHREAD_NO_ERROR);

    ASSERT_TRUE(Pump([&] { return receiver.numbers.size() == 1; }));
    // Unacknowledged, the sender does not go on.
    std::this_thread::sleep_for(200ms);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_EQ(sender.sent, 1);
    EXPECT_EQ(sender.acknowledged, 0);
    EXPECT_TRUE(sender.IsWaiting());

    receiver.acknowledge = true;
    sender.Acknowledge();
    ASSERT_TRUE(Pump([&] { return sender.acknowledged == 3; }));
    sender.Wait();
    EXPECT_EQ(receiver.numbers, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(receiver.waiting, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(sender.IsWaiting());
    EXPECT_FALSE(sender.stopped);
}

TEST(wxMyThread, DeleteEndsAWaitThatIsNeverAcknowledged)
{
    Receiver receiver;
    Sender sender(receiver, 3);
    receiver.sender = &sender;
    ASSERT_EQ(sender.Run(), wxTHREAD_NO_ERROR);
    // Nobody processes the event, so nobody acknowledges it.
    ASSERT_TRUE(WaitFor([&] { return sender.IsWaiting(); }));
    EXPECT_TRUE(DeletesWithin(sender, 2s, [&] { sender.Acknowledge(); }));
    EXPECT_EQ(sender.sent, 1);
    EXPECT_EQ(sender.acknowledged, 0);
    EXPECT_TRUE(sender.stopped);
    EXPECT_FALSE(sender.IsWaiting());

    // The event arrives after the sender gave up: it is known as stale.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_EQ(receiver.waiting, std::vector<bool>{false});
}

TEST(wxMyThread, ANotificationOfAnEarlierThreadAtTheSameAddressIsStale)
{
    Receiver receiver;
    receiver.acknowledge = false;
    std::optional<Sender> slot;
    slot.emplace(receiver, 1);
    Sender* const first = &*slot;
    receiver.sender = first;
    ASSERT_EQ(slot->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(WaitFor([&] { return slot->IsWaiting(); }));
    ASSERT_TRUE(DeletesWithin(*slot, 2s, [&] { slot->Acknowledge(); }));
    slot.reset();

    // Its successor lives where it lived and waits for its own notification.
    slot.emplace(receiver, 1);
    ASSERT_EQ(&*slot, first);
    ASSERT_EQ(slot->Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(WaitFor([&] { return slot->IsWaiting(); }));
    receiver.acknowledge = true;
    ASSERT_TRUE(Pump([&] { return slot->acknowledged == 1; }));
    slot->Wait();
    EXPECT_EQ(receiver.waiting, (std::vector<bool>{false, true}));
    EXPECT_EQ(receiver.numbers, (std::vector<int>{-1, 0}));
}

TEST(wxMyThread, AnIdleWaitDoesNotWakeAndDeleteEndsItAtOnce)
{
    wxEvtHandler target;
    Waiter waiter(target, -1);
    ASSERT_EQ(waiter.Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(WaitFor([&] { return waiter.thread != 0; }));
    std::this_thread::sleep_for(50ms);

    const long before = ThreadSwitches::Voluntary(waiter.thread);
    std::this_thread::sleep_for(1s);
    const long after = ThreadSwitches::Voluntary(waiter.thread);
    ASSERT_GE(before, 0);
    // Polling every 10 ms would be about 100.
    EXPECT_LE(after - before, 3);

    EXPECT_TRUE(DeletesWithin(waiter, 2s, [&] { waiter.Release(); }));
    EXPECT_TRUE(waiter.finished);
    EXPECT_FALSE(waiter.result);
    EXPECT_TRUE(waiter.stopped);
}

TEST(wxMyThread, WakeEndsAWaitWhoseConditionHolds)
{
    wxEvtHandler target;
    Waiter waiter(target, -1);
    ASSERT_EQ(waiter.Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(WaitFor([&] { return waiter.thread != 0; }));
    std::this_thread::sleep_for(50ms);
    waiter.Release();
    ASSERT_TRUE(WaitFor([&] { return waiter.finished.load(); }));
    waiter.Wait();
    EXPECT_TRUE(waiter.result);
    EXPECT_FALSE(waiter.stopped);
}

TEST(wxMyThread, ATimedWaitEndsAtItsTimeOutWithoutWakingBefore)
{
    wxEvtHandler target;
    Waiter waiter(target, 500);
    ASSERT_EQ(waiter.Run(), wxTHREAD_NO_ERROR);
    ASSERT_TRUE(WaitFor([&] { return waiter.finished.load(); }));
    waiter.Wait();
    EXPECT_FALSE(waiter.result);
    EXPECT_FALSE(waiter.stopped);
    EXPECT_GE(waiter.waitedMs, 500);
    EXPECT_LT(waiter.waitedMs, 5000);
    EXPECT_GE(waiter.wakeups, 0);
    // Polling every 10 ms would be about 50.
    EXPECT_LE(waiter.wakeups, 3);
}

} // namespace
