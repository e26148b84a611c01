#include "calibrator/wxMyThread.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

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

class Receiver : public wxEvtHandler
{
public:
    Receiver() { Bind(TEST_NOTIFY, &Receiver::OnNotify, this); }

    Sender* sender = nullptr;
    bool acknowledge = true;
    std::vector<int> numbers;
    std::vector<bool> waiting;

private:
    void OnNotify(wxCommandEvent& event)
    {
        numbers.push_back(*static_cast<int*>(event.GetClientData()));
        waiting.push_back(sender->IsWaiting());
        if (acknowledge)
            sender->Acknowledge();
    }
};

// Processes posted events until done() or 10 s.
template <typename Done>
bool Pump(Done done)
{
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < limit) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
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
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    wxTheApp->ProcessPendingEvents();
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
    ASSERT_TRUE(Pump([&] { return sender.sent == 1; }));
    // Nobody processes the event; Delete must still return.
    sender.Delete(nullptr, wxTHREAD_WAIT_BLOCK);
    EXPECT_EQ(sender.sent, 1);
    EXPECT_EQ(sender.acknowledged, 0);
    EXPECT_TRUE(sender.stopped);
    EXPECT_FALSE(sender.IsWaiting());
    receiver.DeletePendingEvents();
}

} // namespace
