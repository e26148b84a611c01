/*
 * Runs the reference temperature dialog against a simulated calibrator and checks both what the
 * dialog shows and which commands reach the simulator. A test connects with simulator options,
 * opens the dialog and normally waits for the temperature read before it types or clicks, since OK
 * stays disabled until a reading is in. Clicks that should raise message boxes list the expected
 * texts and the answers to give. Writes finish after the click has returned, so the tests wait on
 * the dialog's state before they check the outcome.
 */
#include "CalDlgFixture.h"

#include "calibrator/NimboThread.h"
#include "ui/calibration/TempCalDlg.h"

#include <wx/textctrl.h>

namespace {

constexpr int kReadTemperatureCommand = 0x44;
constexpr int kWriteReferenceCommand = 0x65;
constexpr char kOutOfRange[] = "Temperatur ausserhalb des erlaubten Bereichs!";
constexpr char kCustomerQuestion[] = "Neuen Referenzwert fuer Kundenkalibration speichern?";

class TempCalDlgTest : public CalDlgFixture
{
protected:
    std::unique_ptr<TempCalDlg> OpenAndRead()
    {
        std::unique_ptr<TempCalDlg> dialog;
        NIMBO_TEST_NO_DIALOG(dialog = Open<TempCalDlg>());
        // An ASSERT would not compile here because it returns void. After a timeout the dialog is
        // still returned, and the test goes on without a reading.
        EXPECT_TRUE(WaitFor([&] { return dialog->IsTemperatureRead(); }));
        return dialog;
    }

    void Enter(TempCalDlg& dialog, const wxString& text)
    {
        // The cast is unchecked, so ID_REFERENCE must belong to a wxTextCtrl. SetValue sends a
        // text event as typing does; ChangeValue would not.
        static_cast<wxTextCtrl*>(dialog.FindWindow(TempCalDlg::ID_REFERENCE))->SetValue(text);
    }
};

struct RangeCase
{
    const char* what;
    bool fahrenheit;
    // Kept as text so that a comma, letters and an empty field can be entered too.
    const char* entry;
    // True means that the dialog gets as far as asking for confirmation, not that a value is
    // written.
    bool accepted;
};

class TempCalDlgRangeTest : public TempCalDlgTest, public testing::WithParamInterface<RangeCase>
{
};

TEST_P(TempCalDlgRangeTest, EntriesOutsideTheRangeAreRefused)
{
    const RangeCase& c = GetParam();
    Connect(c.fahrenheit ? std::vector<std::string>{"--no-auto", "--fahrenheit"}
                         : std::vector<std::string>{"--no-auto"});
    std::unique_ptr<TempCalDlg> dialog = OpenAndRead();
    Enter(*dialog, c.entry);
    // Answering No keeps the dialog open and writes nothing.
    if (c.accepted) {
        wxTEST_DIALOG(Click(*dialog, wxID_OK), ExpectMessage::Confirmation(kCustomerQuestion, wxID_NO));
    } else {
        wxTEST_DIALOG(Click(*dialog, wxID_OK), ExpectMessage::Error(kOutOfRange));
    }
    // A write sent by mistake would reach the simulator late, so a count of zero means little
    // without this wait.
    Settle();
    EXPECT_EQ(sim->Count(kWriteReferenceCommand), 0);
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    EXPECT_EQ(dialog->GetReferenceText(), c.entry) << "the entry stays";
}

// Both limits are inclusive and the check sees hundredths: 13.0 passes, 12.99 does not. The
// Fahrenheit limits are the same temperatures converted: 13 * 1.8 + 32 = 55.4 and 33 * 1.8 + 32 =
// 91.4. "33,0" shows that a decimal comma is accepted as well as a point.
INSTANTIATE_TEST_SUITE_P(
    Limits, TempCalDlgRangeTest,
    testing::Values(RangeCase{"13.0 C", false, "13.0", true}, RangeCase{"33.0 C", false, "33,0", true},
                    RangeCase{"12.99 C", false, "12.99", false}, RangeCase{"33.01 C", false, "33.01", false},
                    RangeCase{"empty", false, "", false}, RangeCase{"letters", false, "2x3", false},
                    RangeCase{"55.4 F", true, "55.4", true}, RangeCase{"91.4 F", true, "91.4", true},
                    RangeCase{"55.39 F", true, "55.39", false}, RangeCase{"91.41 F", true, "91.41", false}));

struct UnitCase
{
    bool fahrenheit;
    const char* line;
    const char* unit;
    const char* proposal;
};

class TempCalDlgUnitTest : public TempCalDlgTest, public testing::WithParamInterface<UnitCase>
{
};

TEST_P(TempCalDlgUnitTest, RangeLineUnitAndProposalFollowTheCalibrator)
{
    const UnitCase& c = GetParam();
    Connect(c.fahrenheit ? std::vector<std::string>{"--no-auto", "--fahrenheit"}
                         : std::vector<std::string>{"--no-auto"});
    std::unique_ptr<TempCalDlg> dialog = OpenAndRead();
    EXPECT_EQ(dialog->GetTitle(), "Temperatur-Kalibration");
    // The degree sign is not ASCII, so the text is converted explicitly from UTF-8 and does not
    // depend on the current locale.
    EXPECT_EQ(dialog->GetInstruction(),
              "Referenz-Temperaturwert (gemessen in Nimbo-Messkammer) eingeben\n" + wxString::FromUTF8(c.line));
    EXPECT_EQ(dialog->FindWindow(TempCalDlg::ID_UNIT)->GetLabel(), wxString::FromUTF8(c.unit));
    EXPECT_EQ(dialog->GetReferenceText(), c.proposal);
}

// The proposal is the same temperature in both units: 23 * 1.8 + 32 = 73.4. The range line shows
// it rounded to 73. The tolerance is a difference, so it converts without the offset: 10 * 1.8 =
// 18.
INSTANTIATE_TEST_SUITE_P(CelsiusAndFahrenheit, TempCalDlgUnitTest,
                         testing::Values(UnitCase{false, "23°C +/- 10°C", "°C", "23.00"},
                                         UnitCase{true, "73°F +/- 18°F", "°F", "73.40"}));

TEST_F(TempCalDlgTest, ZeroIsNoReadingAndIsAskedForAgainWithoutBlocking)
{
    Connect({"--no-auto"});
    // Set before the dialog opens, so that its first read already returns 0.
    ASSERT_EQ(sim->Control("temperature 0").substr(0, 2), "OK");
    std::unique_ptr<TempCalDlg> dialog;
    // OpenAndRead cannot be used here, as it waits for a reading that a temperature of 0 never
    // gives.
    NIMBO_TEST_NO_DIALOG(dialog = Open<TempCalDlg>());
    ASSERT_TRUE(WaitForFrames(kReadTemperatureCommand, 1));
    // A request made at once would run behind the first of these.
    Settle();
    Settle();
    EXPECT_FALSE(dialog->IsTemperatureRead());
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    EXPECT_EQ(sim->Count(kReadTemperatureCommand), 1) << "the read is repeated only after the pause";

    ASSERT_EQ(sim->Control("temperature 21.5").substr(0, 2), "OK");
    // Fires the retry timer by hand, which leads to the second read and spares the test the real
    // pause.
    Tick(*dialog, CalDlg::TIMER_RETRY);
    ASSERT_TRUE(WaitFor([&] { return dialog->IsTemperatureRead(); }));
    EXPECT_EQ(sim->Count(kReadTemperatureCommand), 2);
    EXPECT_EQ(dialog->GetReferenceText(), "21.50");
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));

    // Once read, further readings leave the entry alone.
    Enter(*dialog, "22.0");
    ASSERT_TRUE(nimbo.Request(Job::Temperature()));
    Settle();
    dialog->TransferDataFromWindow();
    EXPECT_EQ(dialog->GetReferenceText(), "22.0");
}

TEST_F(TempCalDlgTest, SavedValueEndsTheDialogOnceTheCalibratorHasIt)
{
    Connect({"--no-auto", "--factory"});
    std::unique_ptr<TempCalDlg> dialog = OpenAndRead();
    Enter(*dialog, "24.5");
    wxTEST_DIALOG(Click(*dialog, wxID_OK),
                  ExpectMessage::Confirmation("Neuen Referenzwert fuer Werkskalibration speichern?", wxID_YES));
    EXPECT_EQ(dialog->GetReturnCode(), 0) << "not before the calibrator answered";
    // With OK disabled during the write, a second press cannot send the value again.
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    // One inner list stands for one frame, so this also proves that the value was written exactly
    // once.
    EXPECT_EQ(FloatsOf(kWriteReferenceCommand, 1), (std::vector<std::vector<double>>{{24.5}}));
}

TEST_F(TempCalDlgTest, RefusedWriteIsShownAndMayBeRepeated)
{
    // The fault hits only the first 0x65 write; the repeat at the end of the test goes through.
    Connect({"--no-auto", "--fault", "nak E0 cmd=65"});
    std::unique_ptr<TempCalDlg> dialog = OpenAndRead();
    // The wait belongs inside the checked block because the error box appears only once the
    // refusal has arrived, after the confirmation was answered with Yes.
    wxTEST_DIALOG(
        {
            Click(*dialog, wxID_OK);
            ASSERT_TRUE(WaitFor([&] { return !dialog->IsWriting(); }));
        },
        ExpectMessage::Confirmation(kCustomerQuestion, wxID_YES),
        ExpectMessage::Error("FEHLER beim Schreiben der Nimbo-Referenztemperatur!\n\n"
                             "Falscher Kalibrations-Modus (Werk bzw. Kunde)\n\n"
                             "Der Referenzwert wurde nicht gespeichert; SPEICHERN versucht es erneut."));
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));
    wxTEST_DIALOG(Click(*dialog, wxID_OK), ExpectMessage::Confirmation(kCustomerQuestion, wxID_YES));
    EXPECT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
}

TEST_F(TempCalDlgTest, WriteWithoutAConnectionSaysSoAndStays)
{
    Connect({"--no-auto"});
    // The connection is dropped only after the reading, because without one OK would be disabled
    // and no write could be tried.
    std::unique_ptr<TempCalDlg> dialog = OpenAndRead();
    // A port that cannot be opened leaves the worker without a connection.
    ASSERT_TRUE(nimbo.GetWorker()->Request(Job::Reconnect("COM200")));
    ASSERT_TRUE(WaitForDeviceRead());
    // Only the confirmation box is expected. The missing connection is reported in the dialog's
    // info text, not in a second box.
    wxTEST_DIALOG(Click(*dialog, wxID_OK), ExpectMessage::Confirmation(kCustomerQuestion, wxID_YES));
    ASSERT_TRUE(WaitFor([&] { return !dialog->IsWriting(); }));
    EXPECT_TRUE(dialog->GetInfoText().Contains("Keine Verbindung zum Nimbo"));
    EXPECT_EQ(dialog->GetReturnCode(), 0);
}

TEST_F(TempCalDlgTest, CancelEndsAtOnce)
{
    Connect({"--no-auto"});
    std::unique_ptr<TempCalDlg> dialog = OpenAndRead();
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_CANCEL));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

} // namespace
