/*
 * Drives the pressure adjustment dialog against the simulated calibrator and checks what the
 * operator reads, what goes over the wire and how the dialog ends. Most tests connect with their
 * options, build the dialog unshown and wait for the first pressure, because OK stays disabled
 * until it arrives. Outcomes are then read from the dialog's texts and return code and from the
 * simulator's frames. Clicks and the dialog's destruction run inside a macro that either forbids
 * message boxes or expects one with an exact text, since both steps can raise one.
 */
#include "CalDlgFixture.h"

#include "ui/calibration/BaseCalDlg.h"

#include <wx/textctrl.h>

namespace {

using BaseCalDlgTest = CalDlgFixture;

// The calibrator's automatic adjustment.
constexpr int kAdjustCommand = 0x79;
// Two data bytes precede the float in this command, hence the 2 passed to FloatsOf.
constexpr int kDacCommand = 0x99;
constexpr int kPressureP2Command = 0x4B;

TEST_F(BaseCalDlgTest, SaveWaitsForTheFirstPressureAndPressureIsPolled)
{
    Connect({"--no-auto"});
    std::unique_ptr<BaseCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<BaseCalDlg>());
    EXPECT_EQ(dialog->GetTitle(), "Drucktransmitter-Abgleich");
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    // The text is empty until the first answer has been pumped in, so a non-empty text marks the
    // first reading.
    ASSERT_TRUE(WaitFor([&] { return !dialog->GetP2Text().empty(); }));
    EXPECT_EQ(dialog->GetP2Text(), "1013.25");
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));

    // The simulator counts frames cumulatively, so the count before the tick is the base: one more
    // frame shows that the tick asked for a pressure.
    const int reads = sim->Count(kPressureP2Command);
    Tick(*dialog, BaseCalDlg::TIMER_POLL);
    EXPECT_TRUE(WaitForFrames(kPressureP2Command, reads + 1));
    NIMBO_TEST_NO_DIALOG(dialog.reset());
    // The count runs from the ClearFrames in Connect, so it covers opening the dialog as well as
    // polling.
    EXPECT_EQ(sim->Count(kDacCommand), 0) << "without the unit the air is left alone";
}

struct FirmwareCase
{
    const char* firmware;
    bool adjusts;
};

class BaseCalDlgFirmwareTest : public CalDlgFixture, public testing::WithParamInterface<FirmwareCase>
{
};

TEST_P(BaseCalDlgFirmwareTest, OldFirmwareIsRefusedAndNewerAdjusts)
{
    const FirmwareCase& c = GetParam();
    Connect({"--no-auto", "--fw", c.firmware});
    std::unique_ptr<BaseCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<BaseCalDlg>());
    ASSERT_TRUE(WaitFor([&] { return !dialog->GetP2Text().empty(); }));
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    // A refusal sends nothing, so there is no frame to wait for. One more job through the worker
    // lets whatever the click queued run first, which gives the expected count of 0 its meaning.
    Settle();
    EXPECT_EQ(sim->Count(kAdjustCommand), c.adjusts ? 1 : 0);
    // Comparing the match with !c.adjusts tests both directions: the refusal text has to appear
    // for old firmware and must not appear for newer.
    EXPECT_EQ(dialog->GetInstruction() == "Nimbo-Firmware-Version zu alt, Funktion nicht unterstuetzt!", !c.adjusts)
        << dialog->GetInstruction();
    // Success arrives as an event from the worker and has to be pumped in. A return code of 0 is
    // that of a dialog which has not ended.
    if (c.adjusts)
        EXPECT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    else
        EXPECT_EQ(dialog->GetReturnCode(), 0) << "the dialog stays";
    NIMBO_TEST_NO_DIALOG(dialog.reset());
}

// 01.01 and 01.02 lie on either side of the limit; 1.00 covers a version written without the
// leading zero.
INSTANTIATE_TEST_SUITE_P(Firmware, BaseCalDlgFirmwareTest,
                         testing::Values(FirmwareCase{"01.01", false}, FirmwareCase{"1.00", false},
                                         FirmwareCase{"01.02", true}));

// The parameter is the value for SetAutomatic: false for the adjustment by hand, true for the
// automatic one.
class BaseCalDlgModeTest : public CalDlgFixture, public testing::WithParamInterface<bool>
{
};

TEST_P(BaseCalDlgModeTest, FailedAdjustmentShowsTheCalibratorsReasonAndStays)
{
    // The fault carries no times= and is used up by the first adjustment, which is why the second
    // click further down succeeds.
    Connect({"--no-auto", "--fault", "nak 31 cmd=79"});
    // Built here instead of through Open, which calls Create at once: the mode is set before the
    // dialog is created.
    std::unique_ptr<BaseCalDlg> dialog = std::make_unique<BaseCalDlg>(*this);
    dialog->SetAutomatic(GetParam());
    NIMBO_TEST_NO_DIALOG(dialog->Create(nullptr, 10059, wxString()));
    ASSERT_TRUE(WaitFor([&] { return !dialog->GetP2Text().empty(); }));
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    // Waiting for the first word alone lets a wrong message end the wait, so the comparison below
    // reports its full text instead of a timeout.
    ASSERT_TRUE(WaitFor([&] { return dialog->GetInstruction().StartsWith("Drucktransmitter"); }));
    EXPECT_EQ(dialog->GetInstruction(), "Drucktransmitter-Abgleich fehlgeschlagen!\n\nDruckdifferenz P1/P2 zu gross");
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK)) << "the operator may try again";
    // Without the unit, success ends the dialog without the note.
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    EXPECT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    NIMBO_TEST_NO_DIALOG(dialog.reset());
}

INSTANTIATE_TEST_SUITE_P(ByHandAndAutomatic, BaseCalDlgModeTest, testing::Bool());

struct UnitCase
{
    const char* what;
    bool automatic;
    // The button that answers the water-inlet question when the dialog is destroyed.
    int answer;
    // Whether a second air frame is expected after that answer; Cancel leaves the air off.
    bool airBack;
};

class BaseCalDlgUnitTest : public CalDlgFixture, public testing::WithParamInterface<UnitCase>
{
};

TEST_P(BaseCalDlgUnitTest, AirGoesOffAndComesBackAfterTheQuestion)
{
    const UnitCase& c = GetParam();
    // Without --no-auto the simulator has the unit, so opening the dialog already switches the
    // air.
    Connect();
    std::unique_ptr<BaseCalDlg> dialog = std::make_unique<BaseCalDlg>(*this);
    dialog->SetAutomatic(c.automatic);
    NIMBO_TEST_NO_DIALOG(dialog->Create(nullptr, 10059, wxString()));
    EXPECT_TRUE(dialog->GetInstruction().Contains("(Druckluft abgekoppelt ist) -> erledigt Auto-Nimbo"));
    ASSERT_TRUE(WaitForFrames(kDacCommand, 1));
    // FloatsOf returns one vector per frame, so {{0.0}} means exactly one frame so far, holding
    // the single value 0.
    EXPECT_EQ(FloatsOf(kDacCommand, 2), (std::vector<std::vector<double>>{{0.0}})) << "the air goes off";
    ASSERT_TRUE(WaitFor([&] { return !dialog->GetP2Text().empty(); }));

    // By hand, success is announced in a box; in automatic mode it must end without one. The wait
    // belongs inside the macro because the box comes up while the worker's answer is pumped, not
    // during the click.
    if (c.automatic) {
        NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK);
                             EXPECT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; })));
    } else {
        wxTEST_DIALOG(
            {
                Click(*dialog, wxID_OK);
                EXPECT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
            },
            ExpectMessage::Note("Nimbo erfolgreich abgeglichen.\n\nAm Nimbo-Display wird jetzt 100% RH angezeigt."));
    }
    // The question is raised by destroying the dialog, after it has already ended with OK, so the
    // reset itself is the statement under test.
    wxTEST_DIALOG(dialog.reset(), ExpectMessage::WaterInlet(c.answer));
    // Gives a frame that switches the air back time to arrive, and for Cancel makes sure that none
    // was still on its way.
    Settle();
    // The frame carries a 32-bit float that FloatsOf widens to double. The expected -0.1 is
    // therefore cast to float first; the plain double -0.1 differs from it in the late digits and
    // would not compare equal.
    std::vector<std::vector<double>> dac = {{0.0}};
    if (c.airBack)
        dac.push_back({static_cast<float>(-0.1)});
    EXPECT_EQ(FloatsOf(kDacCommand, 2), dac);
}

INSTANTIATE_TEST_SUITE_P(WithTheUnit, BaseCalDlgUnitTest,
                         testing::Values(UnitCase{"by hand, OK", false, wxID_OK, true},
                                         UnitCase{"by hand, Cancel", false, wxID_CANCEL, false},
                                         UnitCase{"automatic, OK", true, wxID_OK, true}));

TEST_F(BaseCalDlgTest, PressureNotReadShowsNoNumberAndKeepsSaveDisabled)
{
    Connect({"--no-auto"});
    std::unique_ptr<BaseCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<BaseCalDlg>());
    ASSERT_TRUE(WaitFor([&] { return dialog->GetP2Text() == "1013.25"; }));
    // With times=always each further poll is refused until the fault is cleared, so a repeated
    // request cannot bring the number back early.
    ASSERT_EQ(sim->Control("fault nak FD cmd=4B times=always"), "OK");
    Tick(*dialog, BaseCalDlg::TIMER_POLL);
    // Waits for any change rather than for the dashes, so that a wrong text is reported by the
    // next line.
    ASSERT_TRUE(WaitFor([&] { return dialog->GetP2Text() != "1013.25"; }));
    EXPECT_EQ(dialog->GetP2Text(), "---");
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog->FindWindow(BaseCalDlg::ID_P2))->GetValue(), "---");
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    ASSERT_EQ(sim->Control("fault clear"), "OK");
    // Recovery needs nothing but the next poll: the number returns and OK is enabled again without
    // reopening the dialog.
    Tick(*dialog, BaseCalDlg::TIMER_POLL);
    ASSERT_TRUE(WaitFor([&] { return dialog->GetP2Text() == "1013.25"; }));
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));
    NIMBO_TEST_NO_DIALOG(dialog.reset());
}

struct AdjustResultCase
{
    // Becomes part of the test's name through the generator below, where GoogleTest accepts only
    // letters, digits and underscores.
    const char* name;
    const char* fault;
    // Empty: the adjustment ends the dialog.
    const char* failure;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name; without it a
// failing case would be shown as raw bytes.
void PrintTo(const AdjustResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class BaseCalDlgResultTest : public CalDlgFixture, public testing::WithParamInterface<AdjustResultCase>
{
};

TEST_P(BaseCalDlgResultTest, AdjustmentIsToldApartFromTheReadingAfterIt)
{
    const AdjustResultCase& c = GetParam();
    Connect({"--no-auto"});
    std::unique_ptr<BaseCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<BaseCalDlg>());
    ASSERT_TRUE(WaitFor([&] { return !dialog->GetP2Text().empty(); }));
    // Set after the first pressure has arrived, so the requests made while the dialog opens cannot
    // use up a fault that applies once.
    ASSERT_EQ(sim->Control(std::string("fault ") + c.fault), "OK");
    // Tests the first character, so failure must point to a string, if need be an empty one, and
    // never be null.
    if (*c.failure) {
        NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
        ASSERT_TRUE(WaitFor([&] { return dialog->GetInstruction().StartsWith("Drucktransmitter"); }));
        EXPECT_EQ(dialog->GetInstruction(), wxString("Drucktransmitter-Abgleich fehlgeschlagen!\n\n") + c.failure);
        EXPECT_EQ(dialog->GetReturnCode(), 0);
    } else {
        wxTEST_DIALOG(
            {
                Click(*dialog, wxID_OK);
                EXPECT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
            },
            ExpectMessage::Note("Der Abgleich wurde ausgefuehrt; die Druecke konnten danach nicht gelesen werden."));
    }
    NIMBO_TEST_NO_DIALOG(dialog.reset());
}

// In the first case the adjustment succeeds and just the reading after it is refused, so the
// dialog ends with OK and a note. In the second the adjustment command is never answered, which
// counts as a failure and keeps the dialog open.
INSTANTIATE_TEST_SUITE_P(
    Answers, BaseCalDlgResultTest,
    testing::Values(AdjustResultCase{"ReadingRefusedAfterTheAdjustment", "nak FD cmd=4A", ""},
                    AdjustResultCase{"AdjustmentUnanswered", "drop cmd=79 times=always",
                                     "Der Nimbo hat nicht geantwortet."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseCalDlgTest, CancelEndsAtOnce)
{
    Connect({"--no-auto"});
    std::unique_ptr<BaseCalDlg> dialog;
    // Cancel is clicked without waiting for a pressure, so it must work while the first reading is
    // still outstanding.
    NIMBO_TEST_NO_DIALOG(dialog = Open<BaseCalDlg>(); Click(*dialog, wxID_CANCEL));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    NIMBO_TEST_NO_DIALOG(dialog.reset());
}

TEST_F(BaseCalDlgTest, WithoutAConnectionTheInfoBoxSaysSo)
{
    StartDisconnected();
    std::unique_ptr<BaseCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<BaseCalDlg>());
    ASSERT_TRUE(WaitFor([&] { return dialog->GetInfoText().Contains("Keine Verbindung zum Nimbo"); }));
    // The connection message is added behind the instruction and does not replace it.
    EXPECT_TRUE(dialog->GetInfoText().StartsWith(dialog->GetInstruction()));
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    NIMBO_TEST_NO_DIALOG(dialog.reset());
}

} // namespace
