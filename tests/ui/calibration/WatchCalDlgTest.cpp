/*
 * Takes the two-point calibration dialog for the monitoring sensor through its steps against a
 * simulated calibrator. Reading the tolerance enables Start; a humidity close enough to the set
 * point then starts a stabilisation countdown, and when that has run out SET writes the point and
 * moves to the next step. Tests supply readings and timer ticks themselves, so none has to sit
 * through a real stabilisation time. With the chamber unit in use the dialog also requests and
 * releases each set point, while under --no-auto the operator's readings alone drive it.
 */
#include "CalDlgFixture.h"

#include "ui/calibration/WatchCalDlg.h"

#include "ScreenWait.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace {

constexpr int kSetpointCommand = 0x91;
constexpr int kMonitorSetpointCommand = 0x66;
constexpr char kCancelQuestion[] = "Laufenden Vorgang abbrechen?";

class WatchCalDlgTest : public CalDlgFixture
{
protected:
    // Start stays disabled until the tolerance has been read, so the click has to wait for it. The
    // dialog comes back in the step for the first point, with the countdown not yet started.
    std::unique_ptr<WatchCalDlg> OpenAndStart()
    {
        std::unique_ptr<WatchCalDlg> dialog;
        NIMBO_TEST_NO_DIALOG(dialog = Open<WatchCalDlg>());
        EXPECT_TRUE(WaitFor([&] { return IsEnabled(*dialog, WatchCalDlg::ID_START); }));
        NIMBO_TEST_NO_DIALOG(Click(*dialog, WatchCalDlg::ID_START));
        return dialog;
    }

    // Presses the step's set button and waits until the calibrator has the point.
    void Set(WatchCalDlg& dialog, int id)
    {
        // Noted before the click, because the step moves on only when the calibrator has accepted
        // the point. A failed ASSERT leaves just this helper; the calling test carries on.
        const int step = dialog.GetStep();
        ASSERT_TRUE(IsEnabled(dialog, id));
        NIMBO_TEST_NO_DIALOG(Click(dialog, id));
        ASSERT_TRUE(WaitFor([&] { return dialog.GetStep() == step + 1; }));
    }

    // The number byte after the set point of each 0x66 frame.
    std::vector<int> PointNumbers()
    {
        std::vector<int> numbers;
        for (const std::string& frame : sim->Frames(kMonitorSetpointCommand))
            numbers.push_back(std::stoi(frame.substr(14, 2), nullptr, 16));
        return numbers;
    }
};

TEST_F(WatchCalDlgTest, WithTheUnitEachPointIsRequestedWrittenAndReleased)
{
    // With no stabilisation time, SET becomes available as soon as a fitting reading is in,
    // without any countdown ticks.
    appSettings.WatchCalDefaultStabtime = 0;
    Connect();
    std::unique_ptr<WatchCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<WatchCalDlg>());
    EXPECT_EQ(dialog->GetTitle(), "Ueberwachungssensor-Kalibration");
    EXPECT_EQ(dialog->FindWindow(WatchCalDlg::ID_SETPOINT1_LABEL)->GetLabel(), "Soll: 30% RH (+/- 5% RH)");
    EXPECT_EQ(dialog->FindWindow(WatchCalDlg::ID_SETPOINT2_LABEL)->GetLabel(), "Soll: 75% RH (+/- 5% RH)");
    EXPECT_TRUE(IsEnabled(*dialog, WatchCalDlg::ID_USE_AUTO));
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_START)) << "until the tolerance is read";
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(*dialog, WatchCalDlg::ID_START); }));
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_STEP1_BOX));

    NIMBO_TEST_NO_DIALOG(Click(*dialog, WatchCalDlg::ID_START));
    EXPECT_EQ(dialog->GetStep(), WatchCalDlg::STEP_POINT1);
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_USE_AUTO));
    EXPECT_TRUE(IsEnabled(*dialog, WatchCalDlg::ID_STEP1_BOX));
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_STEP2_BOX));
    EXPECT_EQ(dialog->GetInstruction(), "* Naechster Kalibrationspunkt wird automatisch eingestellt\n"
                                        "* Warten, bis Stabilisierungszeit abgelaufen ist\n"
                                        "* Anschliessend SET 1 druecken");
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_SET1)) << "until the chamber is there";
    ASSERT_TRUE(WaitForFrames(kSetpointCommand, 1));
    ReadHumidity();
    EXPECT_EQ(dialog->FindWindow(WatchCalDlg::ID_READING1)->GetLabel(), "Nimbo: 30.0% RH");
    Set(*dialog, WatchCalDlg::ID_SET1);
    EXPECT_TRUE(IsEnabled(*dialog, WatchCalDlg::ID_STEP2_BOX));

    // The third frame is the request for 75, after the request for 30 and the release of the first
    // point. Reading the humidity earlier could still return the value for the first point.
    ASSERT_TRUE(WaitForFrames(kSetpointCommand, 3));
    ReadHumidity();
    Set(*dialog, WatchCalDlg::ID_SET2);
    EXPECT_EQ(dialog->GetInstruction(), "* SPEICHERN druecken, um Kalibrationsdaten an Nimbo zu uebertragen");
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    // The dialog is destroyed before the frames are compared, so that whatever it sends on closing
    // is counted as well.
    NIMBO_TEST_NO_DIALOG(dialog.reset());
    Settle();

    // The order matters: each point is requested and then released by a frame with 121 before the
    // next one begins.
    EXPECT_EQ(FloatsOf(kSetpointCommand), (std::vector<std::vector<double>>{{30}, {121}, {75}, {121}}));
    EXPECT_EQ(FloatsOf(kMonitorSetpointCommand, 1), (std::vector<std::vector<double>>{{30}, {75}}));
    EXPECT_EQ(PointNumbers(), (std::vector<int>{1, 2}));
}

struct ArrivalCase
{
    double reading;
    bool counts;
};

class WatchCalDlgArrivalTest : public WatchCalDlgTest, public testing::WithParamInterface<ArrivalCase>
{
};

// The five percent are points of relative humidity, not a share of the set point: around 30 they
// allow 25.0 to 35.0, both ends included, where a share would allow only 28.5 to 31.5. Waiting and
// counting exclude each other here.
TEST_P(WatchCalDlgArrivalTest, CountdownStartsWithinFivePercentOfTheSetpoint)
{
    Connect({"--no-auto"});
    std::unique_ptr<WatchCalDlg> dialog = OpenAndStart();
    SetHumidity(GetParam().reading);
    EXPECT_EQ(dialog->GetCountdown().IsCounting(), GetParam().counts);
    EXPECT_EQ(dialog->GetCountdown().IsWaiting(), !GetParam().counts);
    // In seconds: 30 * 60 = 1800. This relies on WatchCalDefaultStabtime having its default, so a
    // value set by another test must not carry over.
    EXPECT_EQ(dialog->GetCountdown().GetRemaining(), GetParam().counts ? 30 * 60 : 0) << "the default 30 minutes";
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_SET1));
    EXPECT_EQ(sim->Count(kSetpointCommand), 0) << "the unit is not there";
    // Once started, cancelling needs a confirmation, unlike before the start.
    wxTEST_DIALOG(Click(*dialog, wxID_CANCEL), ExpectMessage::Confirmation(kCancelQuestion, wxID_YES));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Readings, WatchCalDlgArrivalTest,
                         testing::Values(ArrivalCase{25.0, true}, ArrivalCase{35.0, true}, ArrivalCase{24.9, false},
                                         ArrivalCase{35.1, false}));

TEST_F(WatchCalDlgTest, SetFollowsTheRunOutCountdown)
{
    // 0.05 minutes: three ticks.
    appSettings.WatchCalDefaultStabtime = 0.05;
    Connect({"--no-auto"});
    std::unique_ptr<WatchCalDlg> dialog = OpenAndStart();
    // 31.0 is off the set point but within the tolerance, so the countdown starts with 0.05 * 60 =
    // 3 seconds.
    SetHumidity(31.0);
    auto* gauge = static_cast<wxGauge*>(dialog->FindWindow(WatchCalDlg::ID_GAUGE1));
    auto* text = dialog->FindWindow(WatchCalDlg::ID_COUNTDOWN1);
    EXPECT_EQ(text->GetLabel(), "00:03 Rest");
    EXPECT_EQ(gauge->GetValue(), 0);
    Tick(*dialog, WatchCalDlg::TIMER_COUNTDOWN);
    EXPECT_EQ(text->GetLabel(), "00:02 Rest");
    // One of three seconds is 33.3 percent, and the gauge shows 34: the share is rounded up, where
    // cutting off the fraction would give 33.
    EXPECT_EQ(gauge->GetValue(), 34);
    Tick(*dialog, WatchCalDlg::TIMER_COUNTDOWN);
    // One second is still left after the second tick, so SET must not be available yet.
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_SET1));
    Tick(*dialog, WatchCalDlg::TIMER_COUNTDOWN);
    EXPECT_EQ(text->GetLabel(), "00:00 Rest");
    EXPECT_EQ(gauge->GetValue(), 100);
    EXPECT_TRUE(IsEnabled(*dialog, WatchCalDlg::ID_SET1));
    // Readings while counting or after leave the countdown alone.
    SetHumidity(30.0);
    EXPECT_EQ(text->GetLabel(), "00:00 Rest");
    Tick(*dialog, WatchCalDlg::TIMER_POLL);
    EXPECT_TRUE(WaitForFrames(0x41, 3)) << "the poll reads the humidity";
    wxTEST_DIALOG(Click(*dialog, wxID_CANCEL), ExpectMessage::Confirmation(kCancelQuestion, wxID_NO));
    EXPECT_EQ(dialog->GetReturnCode(), 0);
}

TEST_F(WatchCalDlgTest, RefusedPointIsShownAndTheStepStays)
{
    appSettings.WatchCalDefaultStabtime = 0;
    // Only the first 0x66 write is refused, so the same button succeeds on the second press.
    Connect({"--no-auto", "--fault", "nak E0 cmd=66"});
    std::unique_ptr<WatchCalDlg> dialog = OpenAndStart();
    SetHumidity(30.0);
    wxTEST_DIALOG(
        {
            Click(*dialog, WatchCalDlg::ID_SET1);
            EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_SET1)) << "while the calibrator writes";
            ASSERT_TRUE(WaitFor([&] { return !dialog->IsWriting(); }));
        },
        ExpectMessage::Error("FEHLER beim Schreiben des Ueberwachungssensor-Sollwerts!\n\n"
                             "Falscher Kalibrations-Modus (Werk bzw. Kunde)\n\n"
                             "Der Kalibrationspunkt wurde nicht gespeichert; SET versucht es erneut."));
    EXPECT_EQ(dialog->GetStep(), WatchCalDlg::STEP_POINT1);
    // Set first asserts that the button is enabled, which shows that a refusal calls for no new
    // reading or countdown.
    Set(*dialog, WatchCalDlg::ID_SET1);
    // Both frames carry number 1: the refused attempt reached the simulator too, and the repeat
    // did not move on to point 2.
    EXPECT_EQ(PointNumbers(), (std::vector<int>{1, 1}));
}

TEST_F(WatchCalDlgTest, MissingToleranceIsAskedForAgainAfterThePause)
{
    Connect({"--no-auto", "--fault", "nak FC cmd=48"});
    std::unique_ptr<WatchCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<WatchCalDlg>());
    ASSERT_TRUE(WaitForFrames(0x48, 1));
    // Only the first tolerance read is refused. A repeat made at once would succeed during these
    // waits and enable Start, which the next check would notice.
    Settle();
    Settle();
    EXPECT_FALSE(IsEnabled(*dialog, WatchCalDlg::ID_START));
    Tick(*dialog, CalibrationDialogBase::TIMER_RETRY);
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(*dialog, WatchCalDlg::ID_START); }));
    EXPECT_EQ(sim->Count(0x48), 2);
}

TEST_F(WatchCalDlgTest, CancelBeforeStartAsksNothingAndRequestsNothing)
{
    // The chamber unit stays in use here. With --no-auto no set point would be requested anyway,
    // and the count of zero would prove nothing.
    Connect();
    std::unique_ptr<WatchCalDlg> dialog;
    // Opening, cancelling and destroying all run inside the check, so a message box from any of
    // the three fails the test.
    NIMBO_TEST_NO_DIALOG(dialog = Open<WatchCalDlg>(); Click(*dialog, wxID_CANCEL); dialog.reset());
    Settle();
    EXPECT_EQ(sim->Count(kSetpointCommand), 0);
}

} // namespace

namespace {

// "St&art" and "&Abbrechen" share their mnemonic; once the tolerance is in,
// "St&art" has the focus, so Enter and Space reach it.
TEST_F(WatchCalDlgTest, StartTakesTheFocusOnceItCanStart)
{
    Connect({"--no-auto"});
    std::unique_ptr<WatchCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<WatchCalDlg>());
    // Keyboard focus needs a visible, active window, so this test has to show the dialog on the
    // screen.
    dialog->Show();
    ASSERT_TRUE(ScreenWait::Activate(*dialog));
    ASSERT_TRUE(WaitFor([&] { return dialog->FindWindow(WatchCalDlg::ID_START)->IsEnabled(); }));
    ScreenWait::Settle();
    EXPECT_EQ(wxWindow::FindFocus(), dialog->FindWindow(WatchCalDlg::ID_START));
    // GetLabel returns the text with its mnemonic marker, so a changed or dropped ampersand would
    // be noticed.
    EXPECT_EQ(static_cast<wxButton*>(dialog->FindWindow(WatchCalDlg::ID_START))->GetLabel(), "St&art")
        << "the text stays";
    dialog->Hide();
}

} // namespace
