/*
 * Takes the humidity calibration dialog through its two ways of working and checks the table that
 * reaches the calibrator. The stabilisation time decides: a time of zero opens the whole table for
 * typing, a longer one leads row by row through reading, countdown, reference value and NEXT.
 * OpenAndStart picks the mode, RunDown brings a row to the point where NEXT is allowed, and
 * TableOnTheWire reads the written points back from the recorded frames. Saving is asynchronous,
 * so tests wait for the return code before they look at the frames. Settings such as the
 * calibration points are changed before the dialog is built.
 */
#include "CalDlgFixture.h"
#include "NumericLocale.h"

#include "ui/calibration/FineCalDlg.h"
#include "ui/wxMyGrid.h"

#include <wx/textctrl.h>

namespace {

constexpr int kSetpointCommand = 0x91;
// TableOnTheWire looks for this code and the next one as the text 78 and 62 at the start of a
// frame, so the values there have to follow any change here.
constexpr int kResetCustomerTableCommand = 0x78;
constexpr int kWriteHumCalPointCommand = 0x62;
constexpr char kCancelQuestion[] = "Wirklich abbrechen und evt. Aenderungen verwerfen?";
// The background tells the operator which cells can be typed in; the tests compare it alongside
// the read-only flag so the two cannot drift apart.
const wxColour kEditable(255, 255, 255);
const wxColour kLocked(224, 224, 224);

// In the order of the grid's columns, because the values are used directly as column indexes.
enum Col { SETPOINT, NIMBO, REFERENCE, DEVIATION };

class FineCalDlgTest : public CalDlgFixture
{
protected:
    // The time is entered before START is clicked, since the mode follows from the text in the
    // field at that moment. The dialog is returned already started.
    std::unique_ptr<FineCalDlg> OpenAndStart(const wxString& minutes)
    {
        std::unique_ptr<FineCalDlg> dialog;
        NIMBO_TEST_NO_DIALOG(dialog = Open<FineCalDlg>());
        static_cast<wxTextCtrl*>(dialog->FindWindow(FineCalDlg::ID_STABTIME))->SetValue(minutes);
        NIMBO_TEST_NO_DIALOG(Click(*dialog, FineCalDlg::ID_START));
        return dialog;
    }

    // Brings the current row of step mode through its countdown.
    void RunDown(FineCalDlg& dialog, double reading, int seconds)
    {
        // The reading has to lie close enough to the row's set point to start the countdown.
        // seconds must match the time given to OpenAndStart, for example 3 for 0.05 minutes.
        SetHumidity(reading);
        EXPECT_EQ(dialog.GetCountdown().GetRemaining(), seconds);
        // NEXT is checked before each tick, so it must stay disabled until the very last second
        // has passed.
        for (int tick = 0; tick < seconds; ++tick) {
            EXPECT_FALSE(IsEnabled(dialog, FineCalDlg::ID_NEXT));
            Tick(dialog, FineCalDlg::TIMER_COUNTDOWN);
        }
        EXPECT_TRUE(IsEnabled(dialog, FineCalDlg::ID_NEXT));
    }

    // The triples written after the reset of the customer table, as text.
    wxString TableOnTheWire()
    {
        // Takes the frames of all commands in the order received, because the position of the
        // reset relative to the points matters here.
        const std::vector<std::string> frames = sim->Frames();
        const auto reset = std::find_if(frames.begin(), frames.end(),
                                        [](const std::string& f) { return f.starts_with("78"); });
        EXPECT_NE(reset, frames.end()) << "the customer table is reset first";
        wxString text;
        // One data byte precedes the three floats of a point, so it is skipped. %g shows six
        // significant digits, which turns a float such as 15.2 back into the text that was typed.
        for (const std::vector<double>& triple : FloatsOf(kWriteHumCalPointCommand, 1)) {
            for (double value : triple)
                text += wxString::Format("%g;", value);
        }
        // Counts the points from the reset onwards and compares them with all points sent; the two
        // agree only if none was written before the reset, where it would have been erased.
        EXPECT_EQ(std::count_if(reset, frames.end(), [](const std::string& f) { return f.starts_with("62"); }),
                  sim->Count(kWriteHumCalPointCommand));
        // Each value is followed by a semicolon, so the last one is cut off.
        return text.RemoveLast();
    }
};

TEST_F(FineCalDlgTest, BuiltWithTheSetpointsLockedAndIdle)
{
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog;
    NIMBO_TEST_NO_DIALOG(dialog = Open<FineCalDlg>());
    EXPECT_EQ(dialog->GetTitle(), "Feuchte-Kalibration");
    wxMyGrid* table = dialog->GetTable();
    ASSERT_EQ(table->GetNumberRows(), 5);
    // With factory settings the five set points come from the defaults; tests that need others
    // change FineCalCustomerPoints first.
    const char* setpoints[] = {"15", "35", "55", "75", "85"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(table->GetCellValue(row, SETPOINT), setpoints[row]);
        for (int col = SETPOINT; col <= DEVIATION; ++col) {
            EXPECT_TRUE(table->IsReadOnly(row, col));
            EXPECT_EQ(table->GetCellBackgroundColour(row, col), kLocked);
        }
    }
    EXPECT_EQ(table->GetColLabelValue(REFERENCE), "Referenz %rH");
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog->FindWindow(FineCalDlg::ID_STABTIME))->GetValue(), "15");
    // Automatic set points need the unit, which --no-auto takes away.
    EXPECT_FALSE(IsEnabled(*dialog, FineCalDlg::ID_USE_AUTO));
    EXPECT_TRUE(IsEnabled(*dialog, FineCalDlg::ID_START));
    EXPECT_FALSE(IsEnabled(*dialog, FineCalDlg::ID_NEXT));
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    EXPECT_EQ(dialog->FindWindow(FineCalDlg::ID_COUNTDOWN)->GetLabel(), "00:00 Rest");
    // Answering No has to leave the dialog as it was, so the same click can be repeated with Yes.
    wxTEST_DIALOG(Click(*dialog, wxID_CANCEL), ExpectMessage::Confirmation(kCancelQuestion, wxID_NO));
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    wxTEST_DIALOG(Click(*dialog, wxID_CANCEL), ExpectMessage::Confirmation(kCancelQuestion, wxID_YES));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

struct ModeCase
{
    const char* minutes;
    // 0: table mode.
    int seconds;
};

class FineCalDlgModeTest : public FineCalDlgTest, public testing::WithParamInterface<ModeCase>
{
};

TEST_P(FineCalDlgModeTest, StabilisationTimeChoosesTheMode)
{
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart(GetParam().minutes);
    wxMyGrid* table = dialog->GetTable();
    // Zero seconds stands for table mode, and the expectations below are written in terms of this
    // flag.
    const bool tableMode = GetParam().seconds == 0;
    EXPECT_EQ(IsEnabled(*dialog, wxID_OK), tableMode);
    for (int row = 0; row < table->GetNumberRows(); ++row) {
        EXPECT_EQ(table->IsReadOnly(row, NIMBO), !tableMode) << row;
        // In step mode just the first row's reference is open at the start; the following rows
        // open one at a time through NEXT. The calibrator's column stays locked because readings
        // fill it.
        EXPECT_EQ(table->IsReadOnly(row, REFERENCE), !tableMode && row > 0) << row;
        EXPECT_EQ(table->GetCellBackgroundColour(row, REFERENCE), (tableMode || row == 0) ? kEditable : kLocked);
    }
    if (tableMode) {
        EXPECT_EQ(dialog->GetInstruction(), "* Kalibrationstabelle ausfuellen\n"
                                            "* SPEICHERN druecken, um Kalibrationsdaten an Nimbo zu uebertragen");
        // 15.0 is exactly the first set point, so in step mode it would be entered in row 0. In
        // table mode it must not overwrite what the operator types.
        SetHumidity(15.0);
        EXPECT_EQ(table->GetCellValue(0, NIMBO), "") << "readings are not taken in table mode";
    } else {
        EXPECT_EQ(dialog->GetInstruction(), "* Nimbo auf ersten Kalibrationspunkt einstellen\n"
                                            "* Warten, bis Stabilisierungszeit abgelaufen ist\n"
                                            "* Referenzwert eingeben und anschliessend WEITER druecken");
        SetHumidity(15.0);
        EXPECT_EQ(dialog->GetCountdown().GetRemaining(), GetParam().seconds);
        EXPECT_EQ(table->GetCellValue(0, NIMBO), "15");
    }
}

INSTANTIATE_TEST_SUITE_P(Minutes, FineCalDlgModeTest,
                         testing::Values(ModeCase{"0", 0}, ModeCase{"0,01", 0}, ModeCase{"", 0}, ModeCase{"abc", 0},
                                         ModeCase{"0,5", 30}, ModeCase{"0.05", 3}));

struct ArrivalCase
{
    double reading;
    bool counts;
};

class FineCalDlgArrivalTest : public FineCalDlgTest, public testing::WithParamInterface<ArrivalCase>
{
};

TEST_P(FineCalDlgArrivalTest, CountdownStartsWithinTheStartTolerance)
{
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("1");
    // The first row's set point is 15, so the readings of the cases are judged against that value.
    SetHumidity(GetParam().reading);
    EXPECT_EQ(dialog->GetCountdown().IsCounting(), GetParam().counts);
    // One minute gives 60 seconds; a countdown that has not started reports 0.
    EXPECT_EQ(dialog->GetCountdown().GetRemaining(), GetParam().counts ? 60 : 0);
    EXPECT_EQ(dialog->GetTable()->GetCellValue(0, NIMBO), wxString::Format("%g", GetParam().reading))
        << "the reading is shown either way";
}

// The start tolerance is 1 on either side and includes its limits: 14 and 16 start the countdown,
// 13.99 and 16.01 do not.
INSTANTIATE_TEST_SUITE_P(Readings, FineCalDlgArrivalTest,
                         testing::Values(ArrivalCase{14.0, true}, ArrivalCase{16.0, true},
                                         ArrivalCase{16.01, false}, ArrivalCase{13.99, false}));

struct DeviationCase
{
    double reading;
    bool passes;
};

class FineCalDlgDeviationTest : public FineCalDlgTest, public testing::WithParamInterface<DeviationCase>
{
};

TEST_P(FineCalDlgDeviationTest, NextRefusesACalibratorReadingTooFarFromTheSetpoint)
{
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0.05");
    // The countdown has to finish at an acceptable reading first, as NEXT is disabled before that.
    // The reading under test comes afterwards and replaces the one in the current row.
    RunDown(*dialog, 15.0, 3);
    SetHumidity(GetParam().reading);
    wxMyGrid* table = dialog->GetTable();
    Type(*table, 0, REFERENCE, "15.1");
    if (GetParam().passes) {
        NIMBO_TEST_NO_DIALOG(Click(*dialog, FineCalDlg::ID_NEXT));
        EXPECT_EQ(dialog->GetCurrentRow(), 1);
        // Accepting a row locks its reference and opens that of the next one, so at most one row
        // can be typed in.
        EXPECT_TRUE(table->IsReadOnly(0, REFERENCE));
        EXPECT_FALSE(table->IsReadOnly(1, REFERENCE));
        EXPECT_FALSE(IsEnabled(*dialog, FineCalDlg::ID_NEXT)) << "until the next point has run down";
        EXPECT_EQ(dialog->GetInstruction(), "* Nimbo auf naechsten Kalibrationspunkt einstellen\n"
                                            "* Warten, bis Stabilisierungszeit abgelaufen ist\n"
                                            "* Referenzwert eingeben und anschliessend WEITER druecken");
    } else {
        wxTEST_DIALOG(Click(*dialog, FineCalDlg::ID_NEXT),
                      ExpectMessage::Error("Nimbo-Messwert hat zu grosse Abweichung vom Soll-Wert!"));
        // A refusal keeps the row and puts the cursor on the calibrator's reading, the value that
        // is out of range.
        EXPECT_EQ(dialog->GetCurrentRow(), 0);
        EXPECT_EQ(table->GetGridCursorRow(), 0);
        EXPECT_EQ(table->GetGridCursorCol(), NIMBO);
    }
}

// NEXT allows 1.2 on either side of 15, limits included: 13.8 and 16.2 pass, 13.79 and 16.21 do
// not. This is wider than the tolerance of 1 that starts the countdown, so a reading may drift a
// little in the meantime.
INSTANTIATE_TEST_SUITE_P(Readings, FineCalDlgDeviationTest,
                         testing::Values(DeviationCase{13.8, true}, DeviationCase{16.2, true},
                                         DeviationCase{16.21, false}, DeviationCase{13.79, false}));

TEST_F(FineCalDlgTest, StepModeTakesEveryPointAndSendsTheTable)
{
    // The blank after the semicolon is deliberate input: the list has to be split correctly with
    // it.
    appSettings.FineCalCustomerPoints = "15; 35";
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0.05");
    wxMyGrid* table = dialog->GetTable();
    RunDown(*dialog, 15.25, 3);
    Type(*table, 0, REFERENCE, "15.5");
    NIMBO_TEST_NO_DIALOG(Click(*dialog, FineCalDlg::ID_NEXT));
    RunDown(*dialog, 35.5, 3);
    Type(*table, 1, REFERENCE, "35");
    NIMBO_TEST_NO_DIALOG(Click(*dialog, FineCalDlg::ID_NEXT));
    // After the last row there is nothing to go on to, so NEXT stays disabled and saving becomes
    // possible.
    EXPECT_FALSE(IsEnabled(*dialog, FineCalDlg::ID_NEXT));
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));
    EXPECT_EQ(dialog->GetInstruction(), "* SPEICHERN druecken, um Kalibrationsdaten an Nimbo zu uebertragen");
    // The points taken stay as they were accepted.
    SetHumidity(36.0);
    EXPECT_EQ(table->GetCellValue(1, NIMBO), "35.5");
    // The deviation is the calibrator's reading minus the reference: 15.25 - 15.5 = -0.25.
    EXPECT_EQ(table->GetCellValue(0, DEVIATION), "-0.25");

    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    // Each point is sent as set point, reading, reference. The dialog adds the end points 0 and
    // 100 around the rows, so two rows become four points.
    EXPECT_EQ(TableOnTheWire(), "0;0;0;15;15.25;15.5;35;35.5;35;100;100;100");
}

TEST_F(FineCalDlgTest, TableModeSendsTheTableAsTyped)
{
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    const char* cells[5][2] = {{"15.2", "15.1"}, {"35.3", "35"}, {"55", "54.8"}, {"75.6", "75.2"}, {"84.5", "84.9"}};
    for (int row = 0; row < 5; ++row) {
        Type(*table, row, NIMBO, cells[row][0]);
        Type(*table, row, REFERENCE, cells[row][1]);
    }
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    // The click just starts the write; the dialog ends when the calibrator has answered. OK is
    // disabled in between, so the table cannot be sent twice at once.
    EXPECT_EQ(dialog->GetReturnCode(), 0) << "not before the calibrator has the table";
    EXPECT_FALSE(IsEnabled(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    // Five rows and the two end points make seven points, with each value as it was typed and no
    // correction applied.
    EXPECT_EQ(TableOnTheWire(),
              "0;0;0;15;15.2;15.1;35;35.3;35;55;55;54.8;75;75.6;75.2;85;84.5;84.9;100;100;100");
    EXPECT_EQ(sim->Count(kResetCustomerTableCommand), 1);
}

struct ReferenceCase
{
    const char* text;
    bool valid;
};

class FineCalDlgReferenceTest : public FineCalDlgTest, public testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(FineCalDlgReferenceTest, SaveRefusesAnInvalidReferenceAtItsCell)
{
    // The second row is the one under test; the first is filled correctly so that the cursor
    // position shows which row was refused.
    appSettings.FineCalCustomerPoints = "15;100";
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    Type(*table, 0, NIMBO, "15");
    Type(*table, 0, REFERENCE, "15");
    Type(*table, 1, NIMBO, "100");
    Type(*table, 1, REFERENCE, GetParam().text);
    if (GetParam().valid) {
        NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
        // IsWriting is already true when the click returns, as the table was accepted for sending.
        EXPECT_TRUE(dialog->IsWriting());
    } else {
        wxTEST_DIALOG(Click(*dialog, wxID_OK), ExpectMessage::Error("Referenzwert ist ungueltig!"));
        EXPECT_FALSE(dialog->IsWriting());
        EXPECT_EQ(table->GetGridCursorRow(), 1);
        EXPECT_EQ(table->GetGridCursorCol(), REFERENCE);
    }
    // Lets a queued reset reach the simulator, and for refused values shows that none was queued:
    // the old table has to survive a typing error.
    Settle();
    EXPECT_EQ(sim->Count(kResetCustomerTableCommand), GetParam().valid ? 1 : 0);
}

// References from -5 to 105 are accepted, limits included. Anything beyond, a letter among the
// digits and an empty cell are refused alike.
INSTANTIATE_TEST_SUITE_P(Cells, FineCalDlgReferenceTest,
                         testing::Values(ReferenceCase{"105", true}, ReferenceCase{"-5", true},
                                         ReferenceCase{"105.01", false}, ReferenceCase{"-5.1", false},
                                         ReferenceCase{"1o5", false}, ReferenceCase{"", false}));

TEST_F(FineCalDlgTest, FailedWriteKeepsTheDialogAndItsTable)
{
    appSettings.FineCalCustomerPoints = "15";
    // Refuses one write of a point and is then used up, so saving again goes through.
    Connect({"--no-auto", "--fault", "nak FC cmd=62"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    Type(*table, 0, NIMBO, "15.4");
    Type(*table, 0, REFERENCE, "15.0");
    // The wait runs inside the macro because the error box appears while the answers are pumped.
    // The 3 points in the message are the one row and the two end points.
    wxTEST_DIALOG(
        {
            Click(*dialog, wxID_OK);
            ASSERT_TRUE(WaitFor([&] { return !dialog->IsWriting(); }));
        },
        // The simulator appends the point it refuses; the read-back shows it.
        ExpectMessage::Error("FEHLER beim Schreiben der Feuchtekalibrationsdaten!\n\n"
                             "Der Nimbo hat 0 von 3 Punkten uebernommen.\n"
                             "Nicht uebernommen: Punkt 1 (0;0;0): Ungueltiger oder falscher Parameter\n"
                             "Die zurueckgelesene Tabelle weicht von der gesendeten ab: Eintrag 1 ist 0;0;0, erwartet "
                             "kein Eintrag.\n\n"
                             "Die Feuchte-Kalibrationsdaten im Nimbo sind jetzt unvollstaendig. Die Tabelle bleibt "
                             "erhalten; SPEICHERN sendet sie erneut."));
    EXPECT_EQ(dialog->GetReturnCode(), 0);
    EXPECT_EQ(table->GetCellValue(0, NIMBO), "15.4");
    EXPECT_EQ(table->GetCellValue(0, REFERENCE), "15.0");
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK));

    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    // Saving again starts with another reset, so the points from the failed attempt are not kept
    // in front of the new ones.
    EXPECT_EQ(sim->Count(kResetCustomerTableCommand), 2);
}

// The operator types into a cell and clicks a button without Enter.
void TypeWithoutEnter(wxGrid& grid, int row, int col, const wxString& text)
{
    // The grid opens its editor at the cursor, so the cursor has to be on the cell first.
    grid.SetGridCursor(row, col);
    grid.EnableCellEditControl();
    ASSERT_TRUE(grid.IsCellEditControlShown());
    wxGridCellEditor* editor = grid.GetCellEditor(row, col);
    // Changes the editor's text but not the cell; the value stays pending until something closes
    // the editor.
    static_cast<wxTextCtrl*>(editor->GetControl())->ChangeValue(text);
    // GetCellEditor hands out a counted reference, which the caller has to give back.
    editor->DecRef();
}

TEST_F(FineCalDlgTest, ButtonsTakeTheCellStillBeingEdited)
{
    appSettings.FineCalCustomerPoints = "85";
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0.05");
    wxMyGrid* table = dialog->GetTable();
    // 85.9 is within 1 of the set point 85, so the countdown starts.
    RunDown(*dialog, 85.9, 3);
    TypeWithoutEnter(*table, 0, REFERENCE, "85.5");
    // NEXT has to close the editor and take over its text before it checks the row, or the
    // reference would still be empty here.
    NIMBO_TEST_NO_DIALOG(Click(*dialog, FineCalDlg::ID_NEXT));
    EXPECT_FALSE(table->IsCellEditControlEnabled());
    EXPECT_EQ(table->GetCellValue(0, REFERENCE), "85.5");
    EXPECT_EQ(table->GetCellValue(0, DEVIATION), "0.4");
    EXPECT_TRUE(IsEnabled(*dialog, wxID_OK)) << "the only point is taken";

    // Table mode: the cell being edited goes to the calibrator, not the one before.
    NIMBO_TEST_NO_DIALOG(dialog = OpenAndStart("0"));
    // The assignment destroyed the first dialog together with its grid, so the old pointer must
    // not be used any more.
    table = dialog->GetTable();
    Type(*table, 0, NIMBO, "85.9");
    Type(*table, 0, REFERENCE, "85.9");
    // The cell already holds 85.9 while the editor shows 85.5. Finding 85.5 on the wire shows that
    // OK took the text being edited.
    TypeWithoutEnter(*table, 0, REFERENCE, "85.5");
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    EXPECT_EQ(TableOnTheWire(), "0;0;0;85;85.9;85.5;100;100;100");
}

struct SeparatorCase
{
    const char* typed;
    // What the calibrator gets as the reference of the row.
    double written;
};

class FineCalDlgSeparatorTest : public FineCalDlgTest, public testing::WithParamInterface<SeparatorCase>
{
};

TEST_P(FineCalDlgSeparatorTest, EitherSeparatorIsTheDecimalOneInTheGermanLocale)
{
    // In this locale the decimal separator is a comma, so a conversion that follows the locale
    // would misread a point. The machine has to provide the locale; otherwise the next line ends
    // the test.
    const NumericLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.IsOk());
    appSettings.FineCalCustomerPoints = "10";
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    TypeWithoutEnter(*table, 0, NIMBO, "10,2");
    // Closes the first editor so that its text reaches the cell before another cell is opened. The
    // second editor is left open on purpose, for OK to close.
    table->DisableCellEditControl();
    TypeWithoutEnter(*table, 0, REFERENCE, GetParam().typed);
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    const std::vector<std::vector<double>> triples = FloatsOf(kWriteHumCalPointCommand, 1);
    // One row and two end points give three triples. Index 1 is the row, and within it 1 is the
    // reading and 2 the reference.
    ASSERT_EQ(triples.size(), 3u);
    // The calibrator receives 32-bit floats, so the expected values are compared as floats too.
    EXPECT_FLOAT_EQ(triples[1][1], 10.2f);
    EXPECT_FLOAT_EQ(triples[1][2], static_cast<float>(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Typed, FineCalDlgSeparatorTest,
                         testing::Values(SeparatorCase{"10.4", 10.4}, SeparatorCase{"10,4", 10.4},
                                         SeparatorCase{" 9.75 ", 9.75}));

TEST_F(FineCalDlgTest, TextThatIsNoNumberIsRefusedInTheCell)
{
    appSettings.FineCalCustomerPoints = "10";
    Connect({"--no-auto"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    // Both cells hold valid numbers first. Saving would therefore succeed if the rejected text
    // were silently dropped.
    Type(*table, 0, NIMBO, "10");
    Type(*table, 0, REFERENCE, "10");
    TypeWithoutEnter(*table, 0, REFERENCE, "1o.4");
    wxTEST_DIALOG(Click(*dialog, wxID_OK), ExpectMessage::Error("Referenzwert ist ungueltig!"));
    // The cell keeps 10, yet the save is refused: the operator typed something else and must not
    // find the old number sent in its place.
    EXPECT_EQ(table->GetCellValue(0, REFERENCE), "10") << "the cell keeps its number";
    EXPECT_EQ(table->GetGridCursorCol(), REFERENCE);
    Settle();
    EXPECT_EQ(sim->Count(kResetCustomerTableCommand), 0) << "nothing is written";
}

TEST_F(FineCalDlgTest, TableTooLongForTheCalibratorStaysAndSaysWhatWasTaken)
{
    // Five rows and two end points make seven points for a table of six, so the calibrator has no
    // room for the last one, 100.
    Connect({"--no-auto", "--table-size", "6"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    for (int row = 0; row < 5; ++row) {
        // Each row gets its own set point as reading and reference, which makes the points easy to
        // recognise in the message and in the simulator's state.
        Type(*table, row, NIMBO, table->GetCellValue(row, SETPOINT));
        Type(*table, row, REFERENCE, table->GetCellValue(row, SETPOINT));
    }
    const wxString text = "FEHLER beim Schreiben der Feuchtekalibrationsdaten!\n\n"
                          "Der Nimbo hat 6 von 7 Punkten uebernommen.\n"
                          "Abgelehnt: Punkt 7 (100;100;100): Listenueberlauf - kein Platz mehr fuer weitere Elemente"
                          "\n\nDie Feuchte-Kalibrationsdaten im Nimbo sind jetzt unvollstaendig. Die Tabelle bleibt "
                          "erhalten; SPEICHERN sendet sie erneut.";
    wxTEST_DIALOG(
        {
            Click(*dialog, wxID_OK);
            ASSERT_TRUE(WaitFor([&] { return !dialog->IsWriting(); }));
        },
        ExpectMessage::Error(text));
    EXPECT_EQ(dialog->GetReturnCode(), 0) << "the dialog stays";
    // The same text stays in the dialog after the box is closed, so the operator can still read
    // which point was refused.
    EXPECT_EQ(dialog->GetInstruction(), text) << "and keeps saying so";
    EXPECT_EQ(table->GetCellValue(4, REFERENCE), "85");
    EXPECT_EQ(sim->Count(kWriteHumCalPointCommand), 7) << "every point is offered";
    // The blank added to the state lets the search text end in one even if the table is the last
    // entry. That closing blank also shows that nothing follows the sixth point.
    EXPECT_NE((sim->Control("state") + " ").find(" customer.table=0.000,0.000,0.000;15.000,15.000,15.000;"
                                         "35.000,35.000,35.000;55.000,55.000,55.000;75.000,75.000,75.000;"
                                         "85.000,85.000,85.000 "),
              std::string::npos)
        << "the calibrator holds what the dialog said: " << sim->Control("state");
}

TEST_F(FineCalDlgTest, LostAnswersLeaveEveryPointOnceInTheCalibrator)
{
    appSettings.FineCalCustomerPoints = "15;35";
    // Two answers to written points are lost. A point that is sent again for that reason must not
    // end up in the table twice, and none may be left out.
    Connect({"--no-auto", "--fault", "drop cmd=62 times=2"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    Type(*table, 0, NIMBO, "15,2");
    Type(*table, 0, REFERENCE, "15,1");
    Type(*table, 1, NIMBO, "35,3");
    Type(*table, 1, REFERENCE, "35");
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
    // Checks the table held by the simulator and not the frames sent, since repeated frames are
    // allowed and repeated entries are not.
    EXPECT_NE((sim->Control("state") + " ").find(" customer.table=0.000,0.000,0.000;15.000,15.200,15.100;"
                                         "35.000,35.300,35.000;100.000,100.000,100.000 "),
              std::string::npos)
        << sim->Control("state");
}

TEST_F(FineCalDlgTest, CancelWaitsWhileTheTableIsWritten)
{
    appSettings.FineCalCustomerPoints = "15";
    // Each point is answered late, so the write is still running while the buttons are checked.
    Connect({"--no-auto", "--fault", "delay 300 cmd=62 times=always"});
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0");
    wxMyGrid* table = dialog->GetTable();
    Type(*table, 0, NIMBO, "15");
    Type(*table, 0, REFERENCE, "15");
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_OK));
    ASSERT_TRUE(dialog->IsWriting());
    EXPECT_FALSE(IsEnabled(*dialog, wxID_CANCEL));
    EXPECT_FALSE(IsEnabled(*dialog, FineCalDlg::ID_START));
    // Click reaches the handler although the button is disabled, so the handler itself has to
    // ignore the cancel. No question may appear either, as the macro forbids message boxes.
    NIMBO_TEST_NO_DIALOG(Click(*dialog, wxID_CANCEL));
    EXPECT_EQ(dialog->GetReturnCode(), 0) << "no cancel while the calibrator takes the table";
    ASSERT_TRUE(WaitFor([&] { return dialog->GetReturnCode() == wxID_OK; }));
}

TEST_F(FineCalDlgTest, CancelQuestionSaysTheTableWasAlreadyReset)
{
    Connect({"--no-auto"});
    auto dialog = std::make_unique<FineCalDlg>(*this);
    // Set before Create, as the six-point sequence has already cleared the calibrator's table when
    // it opens this dialog.
    dialog->SetTableReset(true);
    NIMBO_TEST_NO_DIALOG(dialog->Create(nullptr, 10061, wxString()));
    // The notice about the lost table comes in front of the usual question, so the operator knows
    // that cancelling does not bring the old values back.
    wxTEST_DIALOG(Click(*dialog, wxID_CANCEL),
                  ExpectMessage::Confirmation("Die Feuchte-Kalibrationsdaten im Nimbo wurden bereits zurueckgesetzt; "
                                              "die alte Tabelle ist nicht mehr im Nimbo.\n\n" +
                                                  wxString(kCancelQuestion),
                                              wxID_YES));
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

TEST_F(FineCalDlgTest, WithTheUnitEachRowRequestsItsSetpointAndClosingReleasesIt)
{
    appSettings.FineCalCustomerPoints = "15;35";
    Connect();
    std::unique_ptr<FineCalDlg> dialog = OpenAndStart("0.05");
    EXPECT_TRUE(IsEnabled(*dialog, FineCalDlg::ID_USE_AUTO));
    EXPECT_EQ(dialog->GetInstruction().BeforeFirst('\n'), "* Erster Kalibrationspunkt wird automatisch eingestellt");
    ASSERT_TRUE(WaitForFrames(kSetpointCommand, 1));
    // The simulated chamber follows its set point at once, so a plain reading already shows the
    // requested value and starts the countdown.
    ReadHumidity();
    for (int tick = 0; tick < 3; ++tick)
        Tick(*dialog, FineCalDlg::TIMER_COUNTDOWN);
    Type(*dialog->GetTable(), 0, REFERENCE, "15");
    NIMBO_TEST_NO_DIALOG(Click(*dialog, FineCalDlg::ID_NEXT));
    // NEXT requests the second row's set point by itself; waiting for its frame makes sure it is
    // sent before the dialog is cancelled.
    ASSERT_TRUE(WaitForFrames(kSetpointCommand, 2));
    wxTEST_DIALOG(Click(*dialog, wxID_CANCEL), ExpectMessage::Confirmation(kCancelQuestion, wxID_YES));
    NIMBO_TEST_NO_DIALOG(dialog.reset());
    Settle();
    // The order matters: one request per row reached, then 121 as the release on closing. Without
    // it the unit would be left holding the last set point.
    EXPECT_EQ(FloatsOf(kSetpointCommand), (std::vector<std::vector<double>>{{15}, {35}, {121}}));
}

} // namespace
