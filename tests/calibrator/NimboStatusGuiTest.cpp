/*
 * Plays the main window and the user for a worker that talks to a simulated calibrator, and checks
 * which questions come up and what each answer sends. A test starts the simulator and the worker,
 * then waits with WaitForDeviceRead and Barrier before it counts anything. Dialogs are caught by a
 * modal hook: ExpectQuestion answers one and notes it in a ShownQuestion, while WithoutDialogs
 * turns any dialog into a failure. MainWindow records the events and commands that reach it, and
 * the simulator's frames and the host's log show what followed.
 */
#include "WorkerFixture.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboThread.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <thread>

// Dialog expectations that fail the test instead of raising an assertion.
class GtestModalHook : public wxTestingModalHook
{
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    // ADD_FAILURE does not end the test, so the code that opened the dialog still runs on.
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};
#undef wxTEST_DIALOG_HOOK_CLASS
// wxTEST_DIALOG creates its hook from this macro, so the new definition must stand before the
// first use.
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook

namespace {

using namespace std::chrono_literals;

// Runs code during which any dialog fails the test.
template <typename Code>
void WithoutDialogs(Code code)
{
    // The hook is active until the end of this scope, so it covers everything the code does,
    // including events it pumps.
    GtestModalHook hook(__FILE__, __LINE__, "WithoutDialogs");
    code();
}

// A message box as it was shown, answered with a given button.
struct ShownQuestion
{
    std::string message;
    std::string caption;
    long style = 0;
    int count = 0;
};

// Records through a reference because OnInvoked is const and the caller needs the result after the
// expectation is gone. The ShownQuestion must outlive the dialog call.
class ExpectQuestion : public wxExpectModal<wxMessageDialog>
{
public:
    ExpectQuestion(int answer, ShownQuestion& shown) : wxExpectModal<wxMessageDialog>(answer), m_shown(shown) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // The texts are copied now, as the dialog belongs to the code that opened it and may be
        // gone once that returns.
        m_shown.message = dialog->GetMessage().utf8_string();
        m_shown.caption = dialog->GetCaption().utf8_string();
        m_shown.style = dialog->GetMessageDialogStyle();
        ++m_shown.count;
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    ShownQuestion& m_shown;
};

// The main window as far as the calibrator side talks to it.
class MainWindow : public wxFrame
{
public:
    MainWindow() : wxFrame(nullptr, 10000, "NimboCal")
    {
        // Needed by the test that reads the status text back from the window.
        CreateStatusBar();
        // The event's integer tells what changed: 0 for the device data, 1 for the messages.
        Bind(wxEVT_NIMBO_DEVICE_CHANGED, [this](wxNotifyEvent& event) { changes.push_back(event.GetInt()); });
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++pressureAdjustCommands; },
             NimboStatus::kPressureAdjustCommand);
    }

    std::vector<int> changes;
    int pressureAdjustCommands = 0;
};

class NimboStatusGuiTest : public WorkerFixture
{
protected:
    void SetUp() override
    {
        WorkerFixture::SetUp();
        window = new MainWindow;
        host.mainWindow = window;
    }
    void TearDown() override
    {
        // The fixture is taken down while the window still exists; the host's pointer is cleared
        // before the window goes. Destroy is the wxWidgets way to delete a frame, which may still
        // have events pending.
        WorkerFixture::TearDown();
        host.mainWindow = nullptr;
        window->Destroy();
    }

    // Starts with the unit's clock set by a control command (skew or
    // deadclock) and waits for the device read and whatever it posts.
    void StartWithClock(const std::string& control)
    {
        // The clock is set between the two starts, so the worker's first device read already finds
        // it changed.
        StartSimulator();
        // A failed assertion returns from this helper only; the calling test carries on with its
        // own checks.
        ASSERT_EQ(sim->Control(control), "OK");
        StartWorker();
        ASSERT_TRUE(WaitForDeviceRead());
        ASSERT_TRUE(Barrier());
    }
    void StartWithSkew(int skewS) { StartWithClock("skew " + std::to_string(skewS)); }

    MainWindow* window = nullptr;
};

TEST_F(NimboStatusGuiTest, UnitClockBehindAsksOnceAndYesSetsIt)
{
    ShownQuestion shown;
    // The question comes up while the helper waits for the device read, so the whole start has to
    // run inside the expectation.
    wxTEST_DIALOG(StartWithSkew(-40), ExpectQuestion(wxID_YES, shown));
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, "Bestaetigung noetig");
    EXPECT_EQ(shown.message.rfind("Auto-Nimbo-Uhrzeit weicht von Systemzeit ab, soll synchronisiert werden?\n\n"
                                  "Auto-Nimbo: ",
                                  0),
              0u)
        << shown.message;
    // Only the tens digit is compared: the difference starts at 40 s and may grow by a few seconds
    // before it is shown.
    EXPECT_NE(shown.message.find("\n\nDifferenz: 0 Tage 00 Stunden 00 Minuten 4"), std::string::npos);
    // wxNO_DEFAULT puts the focus on No, so that pressing Return alone does not change the unit's
    // clock.
    EXPECT_TRUE(shown.style & wxNO_DEFAULT);
    EXPECT_TRUE(shown.style & wxCANCEL);
    EXPECT_TRUE(shown.style & wxICON_WARNING);

    // The answer only queues the job. The barrier lets it finish before its frame is counted, and
    // no second question may come up meanwhile.
    WithoutDialogs([&] { EXPECT_TRUE(Barrier()); });
    EXPECT_EQ(sim->Count(0x97), 1);
    const std::vector<std::string> log = host.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("info: Auto-Nimbo Uhrzeit synchronisiert (Abw.: 0 Tage 00 Stunden 00 Minuten 4", 0) == 0;
    }));
}

TEST_F(NimboStatusGuiTest, NoLeavesTheUnitClockAlone)
{
    ShownQuestion shown;
    wxTEST_DIALOG(StartWithSkew(-40), ExpectQuestion(wxID_NO, shown));
    EXPECT_EQ(shown.count, 1);
    // Without this wait a count of 0 could merely mean that a command had not gone out yet.
    WithoutDialogs([&] { EXPECT_TRUE(Barrier()); });
    EXPECT_EQ(sim->Count(0x97), 0);
}

TEST_F(NimboStatusGuiTest, UnitClockThatLostItsTimeIsNoReadFailureAndIsOfferedToBeSet)
{
    ShownQuestion shown;
    wxTEST_DIALOG(StartWithClock("deadclock"), ExpectQuestion(wxID_YES, shown));
    EXPECT_EQ(shown.count, 1);
    // No unit time to show, so no times and no difference either.
    EXPECT_EQ(shown.message, "Auto-Nimbo-Uhrzeit weicht von Systemzeit ab, soll synchronisiert werden?\n\n"
                             "Auto-Nimbo: \nSystemzeit: \n\nDifferenz: \n");
    // A clock without a date must not make the device read count as failed, so the read's error
    // text may not appear among the statuses.
    EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(), Error(NimboJob::DeviceData)), 0);
    EXPECT_EQ(sim->Count(0x80), 1) << "the message list is read";
    EXPECT_EQ(sim->Count(0x90), 1);
    DeviceInfo info = Info();
    EXPECT_TRUE(info.ClockLost());
    EXPECT_EQ(info.autoDevSerNr, "AN-24005");
    const std::vector<std::string> log = host.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "line: Auto-Nimbo clock holds no valid date (clock battery dead?)"),
              log.end());

    // Yes set the clock: the next read finds it running and asks nothing.
    WithoutDialogs([&] {
        ASSERT_TRUE(Barrier());
        EXPECT_EQ(sim->Count(0x97), 1);
        ASSERT_TRUE(nimbo.Request(Job::DeviceData(0)));
        ASSERT_TRUE(WaitForDeviceRead());
        ASSERT_TRUE(Barrier());
    });
    // The record held here is a copy from before the clock was set and has to be fetched again.
    info = Info();
    EXPECT_TRUE(info.HasClockReading());
    EXPECT_FALSE(info.ClockWantsSetting(NimboStatus::kClockLagLimitS));
}

TEST_F(NimboStatusGuiTest, UnitClockAheadAsksNothing)
{
    WithoutDialogs([&] { StartWithSkew(40); });
    EXPECT_EQ(sim->Count(0x96), 1);
    EXPECT_EQ(sim->Count(0x97), 0);
}

TEST_F(NimboStatusGuiTest, DeviceDataAndMessagesTellTheMainWindow)
{
    WithoutDialogs([&] {
        Start();
        ASSERT_TRUE(WaitForDeviceRead());
        ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
        ASSERT_TRUE(Barrier());
    });
    // One entry for the device read, then one for the requested messages, in that order.
    EXPECT_EQ(window->changes, (std::vector<int>{0, 1}));
    EXPECT_EQ(window->pressureAdjustCommands, 0);
    EXPECT_EQ(window->GetStatusBar()->GetStatusText(0), "Bereit");
}

TEST_F(NimboStatusGuiTest, AutomaticPressureAdjustmentOpensAfterTheFirstDeviceRead)
{
    // Set before the start, because the first device read is what triggers the command.
    host.autoPressureAdjust = true;
    WithoutDialogs([&] {
        Start({"--no-auto"});
        ASSERT_TRUE(WaitForDeviceRead());
        ASSERT_TRUE(Barrier());
    });
    EXPECT_EQ(window->pressureAdjustCommands, 1);
    EXPECT_EQ(window->changes, std::vector<int>{0});
}

TEST_F(NimboStatusGuiTest, ReleaseAsksFirstWhenToldAndRestoresTheAir)
{
    WithoutDialogs([&] { StartWithSkew(0); });
    // Drops the frames of the start, so that the counts below belong to the releases alone.
    sim->ClearFrames();

    ShownQuestion shown;
    // The first argument asks for the question, the second chooses what is sent: true restores the
    // air, false releases the set point.
    wxTEST_DIALOG(nimbo.ReleaseAutoNimbo(true, true), ExpectQuestion(wxID_CANCEL, shown));
    EXPECT_EQ(shown.message, "Nimbo-Wassereinlassoeffnung schliessen!\n"
                             "Druckluft wird nach Klick auf OK wieder durchgeschaltet.");
    EXPECT_TRUE(shown.style & wxCANCEL);
    // Gives a job queued despite Cancel the time to show up in the count.
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(sim->Count(0x99), 0);

    wxTEST_DIALOG(nimbo.ReleaseAutoNimbo(true, true), ExpectQuestion(wxID_OK, shown));
    ASSERT_TRUE(Barrier());
    // Compares the complete list, so a second frame of this command would fail as well as a wrong
    // one.
    EXPECT_EQ(sim->Frames(0x99), std::vector<std::string>{"99060000CDCCCCBDC1"});
    EXPECT_EQ(sim->Count(0x91), 0);

    // With false as first argument the same call must go through without a question.
    WithoutDialogs([&] {
        nimbo.ReleaseAutoNimbo(false, false);
        ASSERT_TRUE(Barrier());
    });
    EXPECT_EQ(sim->Frames(0x91), std::vector<std::string>{"91040000F242C9"});
}

} // namespace
