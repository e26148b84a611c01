/*
 * Checks how a subscription table passes a posted event on to the handlers subscribed to its type.
 * Two recorders write into one shared log, so the log shows who received an event and in which
 * order. The posting helper also runs the application's pending events, so a test can read the log
 * as soon as the helper returns. Expected entries are built in the same text form as the recorded
 * ones and compared as whole lists.
 */
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboSubscriptions.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>
#include <vector>

namespace {

// Records the events it receives, in the order they arrive.
class Recorder : public wxEvtHandler
{
public:
    Recorder(const std::string& name, std::vector<std::string>& log) : m_name(name), m_log(log)
    {
        // The types come from a variable, so each is wrapped in a typed tag from which Bind learns
        // the event class.
        for (wxEventType type : {wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_PRESSURE, wxEVT_NIMBO_CANDIDATE_VALUE})
            Bind(wxEventTypeTag<wxNotifyEvent>(type), &Recorder::OnEvent, this);
    }

private:
    void OnEvent(wxNotifyEvent& event)
    {
        // The integer is written in decimal: a value of 0x32 ends the entry with ":50".
        m_log.push_back(m_name + ":" + std::to_string(event.GetEventType()) + ":" +
                        event.GetString().utf8_string() + ":" + std::to_string(event.GetInt()));
    }

    std::string m_name;
    std::vector<std::string>& m_log;
};

class NimboSubscriptionsTest : public testing::Test
{
protected:
    void Post(wxEventType type, const wxString& text = wxString(), int value = 0)
    {
        wxNotifyEvent event(type, 0);
        event.SetString(text);
        event.SetInt(value);
        table.PostToSubscribers(event);
        wxTheApp->ProcessPendingEvents();
    }

    std::string Entry(const char* name, wxEventType type, const char* text = "", int value = 0)
    {
        return std::string(name) + ":" + std::to_string(type) + ":" + text + ":" + std::to_string(value);
    }

    // Declared before the recorders because they keep a reference to it; members are destroyed in
    // reverse order, so the log outlives them.
    std::vector<std::string> log;
    Recorder a{"a", log};
    Recorder b{"b", log};
    NimboSubscriptions table;
};

TEST_F(NimboSubscriptionsTest, PostsCopiesToTheSubscribersOfTheTypeInOrder)
{
    // Handler b subscribes first, so the expected order is that of subscribing and not of
    // construction.
    table.Subscribe(&b, wxEVT_NIMBO_CANDIDATE_VALUE);
    table.Subscribe(&a, wxEVT_NIMBO_CANDIDATE_VALUE);
    table.Subscribe(&a, wxEVT_NIMBO_HUMIDITY);
    Post(wxEVT_NIMBO_CANDIDATE_VALUE, "1;0;7", 0x32);
    // No handler subscribed to this type, so it must add nothing to the log.
    Post(wxEVT_NIMBO_PRESSURE);
    EXPECT_EQ(log, (std::vector<std::string>{Entry("b", wxEVT_NIMBO_CANDIDATE_VALUE, "1;0;7", 0x32),
                                             Entry("a", wxEVT_NIMBO_CANDIDATE_VALUE, "1;0;7", 0x32)}));
}

TEST_F(NimboSubscriptionsTest, DuplicateSubscriptionsReceiveTwiceAndUnsubscribeRemovesOne)
{
    table.Subscribe(&a, wxEVT_NIMBO_HUMIDITY);
    table.Subscribe(&a, wxEVT_NIMBO_HUMIDITY);
    Post(wxEVT_NIMBO_HUMIDITY);
    EXPECT_EQ(log.size(), 2u);
    // Two equal entries exist here; removing one leaves the other, hence a single entry below.
    table.Unsubscribe(&a, wxEVT_NIMBO_HUMIDITY);
    log.clear();
    Post(wxEVT_NIMBO_HUMIDITY);
    EXPECT_EQ(log, (std::vector<std::string>{Entry("a", wxEVT_NIMBO_HUMIDITY)}));
}

TEST_F(NimboSubscriptionsTest, WildcardRemovesTheHandlerFromEveryType)
{
    for (wxEventType type : {wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_PRESSURE, wxEVT_NIMBO_CANDIDATE_VALUE}) {
        table.Subscribe(&a, type);
        table.Subscribe(&b, type);
    }
    table.Unsubscribe(&a, wxEVT_NIMBO_ANY);
    for (wxEventType type : {wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_PRESSURE, wxEVT_NIMBO_CANDIDATE_VALUE})
        Post(type);
    EXPECT_EQ(log, (std::vector<std::string>{Entry("b", wxEVT_NIMBO_HUMIDITY),
                                             Entry("b", wxEVT_NIMBO_PRESSURE),
                                             Entry("b", wxEVT_NIMBO_CANDIDATE_VALUE)}));
}

TEST_F(NimboSubscriptionsTest, ClearEmptiesTheTable)
{
    table.Subscribe(&a, wxEVT_NIMBO_HUMIDITY);
    table.ClearSubscriptions();
    Post(wxEVT_NIMBO_HUMIDITY);
    EXPECT_TRUE(log.empty());
}

} // namespace
