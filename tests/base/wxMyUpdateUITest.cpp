#include "base/wxMyUpdateUI.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

enum { kEarly = wxID_HIGHEST + 1, kLate };

// Enables what it is told once it is ready; before that it leaves the
// event to others.
class LateHandler : public wxEvtHandler
{
public:
    void OnUpdate(wxUpdateUIEvent& event)
    {
        if (ready)
            event.Enable(enable);
        else
            event.Skip();
    }
    bool ready = false;
    bool enable = false;
};

// Lets the toolkit make the windows and the idle time update them until
// the condition holds; false after two seconds.
bool IdleUntil(const std::function<bool()>& condition)
{
    for (int round = 0; round < 200; ++round) {
        wxTheApp->Yield();
        wxTheApp->ProcessIdle();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(wxMyUpdateUITest, TheTestsRunInTheProgramsMode)
{
    EXPECT_EQ(wxUpdateUIEvent::GetMode(), wxUPDATE_UI_PROCESS_SPECIFIED);
}

TEST(wxMyUpdateUITest, AControlMadeAfterTheBindingAndAHandlerNotReadyWhenShownAreUpdated)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Update");
    auto* early = new wxButton(frame, kEarly, "Early");
    LateHandler handler;
    wxMyUpdateUI::Bind(*frame, kEarly, &LateHandler::OnUpdate, &handler);
    wxMyUpdateUI::Bind(*frame, kLate, &LateHandler::OnUpdate, &handler);
    frame->Show();
    // What the program asks of every window it shows.
    wxMyUpdateUI::RequestForHandled(*frame);
    auto* late = new wxButton(frame, kLate, "Late", wxPoint(0, 40));

    handler.ready = true;
    EXPECT_TRUE(IdleUntil([&] { return !early->IsEnabled() && !late->IsEnabled(); }))
        << "early " << early->IsEnabled() << ", late " << late->IsEnabled();
    handler.enable = true;
    EXPECT_TRUE(IdleUntil([&] { return early->IsEnabled() && late->IsEnabled(); }));
    frame->Destroy();
}

} // namespace
