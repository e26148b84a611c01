/*
 * Tests the measurement page through its real window: the candidate and point grids, their count
 * fields, configuration files, and a run from start to completion, abort or closing. Input goes in
 * as cell values, button events and, in one test, real key strokes. The worker's answers are
 * delivered by hand, as the fake host merely records the jobs. A run needs a calibrator type, at
 * least one candidate and valid points before Start. Results are read back from the grids, the
 * saved files and the host's recorded calls.
 */
#include "ui/MeasPage.h"

#include "FrameFixture.h"
#include "NumericLocale.h"
#include "ScreenWait.h"
#include "base/wxMyApp.h"
#include "files/MeasDocumentFile.h"
#include "run/MeasLog.h"
#include "run/PointColumns.h"
#include "ui/wxMyGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cfloat>
#include <functional>

namespace {

class MeasPageTest : public FrameFixture
{
protected:
    // Limits and device data are set before CreateFrame(), so the page is built with them. The
    // range 10..94 is what the refusal of 95 %rH quotes. The device type must not be empty, or
    // each start would be refused as "antwortet nicht".
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_host.settings.MeasHumidityRangeMin = 10;
        m_host.settings.MeasHumidityRangeMax = 94;
        m_host.settings.MeasStartCountdownTolerance = 1;
        m_host.settings.MeasStartCountdownMaxMinutes = 10;
        m_host.info.devFWVersion = wxMyVersionInfo("2.00");
        m_host.info.devType = "NimboCal";
        CreateFrame();
        page = m_frame->GetMeasPage();
        candidates = page->GetCandidatesGrid();
        points = page->GetPointsGrid();
    }

    // SetCellValue() alone sends no event; the change event is what makes the page fill and unlock
    // the range and unit cells.
    void ChangeKind(int row, int kind)
    {
        candidates->SetCellValue(row, MeasPage::CDT_KIND, wxString::Format("%d", kind));
        wxGridEvent event(candidates->GetId(), wxEVT_GRID_CELL_CHANGED, candidates, row, MeasPage::CDT_KIND);
        candidates->ProcessWindowEvent(event);
    }

    // The cast is unchecked, so the id must be that of a text field.
    wxTextCtrl* CountField(int id) const { return static_cast<wxTextCtrl*>(m_frame->FindWindow(id)); }

    // Owned by the window. A test that builds a new window must fetch anew those it goes on using.
    MeasPage* page = nullptr;
    wxMyGrid* candidates = nullptr;
    wxMyGrid* points = nullptr;
};

TEST_F(MeasPageTest, StartsWithTwoManualCandidatesAndThreePoints)
{
    EXPECT_EQ(candidates->GetNumberRows(), 2);
    EXPECT_EQ(candidates->GetNumberCols(), 9);
    EXPECT_EQ(points->GetNumberRows(), 3);
    // The points grid has columns for each candidate, so its width follows the candidate count.
    // Reading(1) belongs to the second candidate, hence "#2" in its label.
    EXPECT_EQ(points->GetNumberCols(), PointColumns::Count(2));
    EXPECT_EQ(points->GetColLabelValue(PointColumns::Reading(1)), "Messw.\n#2 RH");
    EXPECT_TRUE(candidates->IsReadOnly(0, MeasPage::CDT_RANGE));
    EXPECT_TRUE(points->IsReadOnly(0, PointColumns::ActualStabTime));
    EXPECT_FALSE(points->IsReadOnly(0, PointColumns::SetRH));
}

// The time spans arrive after the grid was sized; their text must fit all the same.
TEST_F(MeasPageTest, TimeSpanColumnsFitTheirLongestText)
{
    wxClientDC dc(points->GetGridWindow());
    for (int col : {PointColumns::StabTime, PointColumns::ActualStabTime}) {
        // 15 minutes, 25 hours and 99 hours 59 minutes (359940 s): the text gets longer with the
        // hours, and the column must be wide enough for each.
        for (long seconds : {900L, 90000L, 99L * 3600 + 59 * 60}) {
            points->SetCellValue(0, col, wxString::Format("%ld", seconds));
            wxGridCellAttr* attr = points->GetOrCreateCellAttr(0, col);
            const wxSize best = points->GetCellRenderer(0, col)->GetBestSize(*points, *attr, dc, 0, col);
            // GetOrCreateCellAttr() hands out a counted reference, which must be given back.
            attr->DecRef();
            EXPECT_GE(points->GetColSize(col), best.x) << col << " " << seconds;
        }
    }
}

// Goes to analog and back, because the way back has to clear and lock again what the first change
// filled and opened.
TEST_F(MeasPageTest, ChangingTheKindSetsUpRangeAndUnitCells)
{
    ChangeKind(0, Candidate::KIND_ANALOG);
    EXPECT_EQ(candidates->GetCellValue(0, MeasPage::CDT_RANGE), "0");
    EXPECT_EQ(candidates->GetCellValue(0, MeasPage::CDT_UNIT_PORT), "<Unit 1-4>");
    EXPECT_FALSE(candidates->IsReadOnly(0, MeasPage::CDT_RANGE));
    EXPECT_FALSE(candidates->IsReadOnly(0, MeasPage::CDT_UNIT_PORT));
    ChangeKind(0, Candidate::KIND_MANUAL);
    EXPECT_EQ(candidates->GetCellValue(0, MeasPage::CDT_RANGE), "");
    EXPECT_EQ(candidates->GetCellValue(0, MeasPage::CDT_UNIT_PORT), "");
    EXPECT_TRUE(candidates->IsReadOnly(0, MeasPage::CDT_RANGE));
}

// Rows are removed from the end, so what was typed into the first rows survives a smaller count.
TEST_F(MeasPageTest, ReducingTheCountKeepsTheFirstRow)
{
    page->ResizeCandidates(3);
    candidates->SetCellValue(0, 3, "Sensor A");
    page->ResizeCandidates(1);
    EXPECT_EQ(candidates->GetNumberRows(), 1);
    EXPECT_EQ(candidates->GetCellValue(0, 3), "Sensor A");
    page->ResizeCandidates(-4);
    EXPECT_EQ(candidates->GetNumberRows(), 0) << "a negative count gives no rows";
}

// The fields "Anzahl Prueflinge" and "Anzahl Messpunkte" show their grid's
// row count whichever way the count changed.
TEST_F(MeasPageTest, TheCountFieldsShowTheRowsOnEveryPath)
{
    // Both count fields go through the same steps, so the table holds what differs: field, apply
    // button, grid, direct resize and the count after construction.
    const struct {
        int field;
        int apply;
        wxMyGrid* grid;
        std::function<void(int)> resize;
        const char* built;
    } countFields[] = {
        {MeasPage::ID_CANDIDATE_COUNT, MeasPage::ID_CANDIDATES_APPLY, candidates,
         [this](int count) { page->ResizeCandidates(count); }, "2"},
        {MeasPage::ID_POINT_COUNT, MeasPage::ID_POINTS_APPLY, points,
         [this](int count) { page->ResizePoints(count, candidates->GetNumberRows()); }, "3"},
    };
    for (const auto& f : countFields)
        EXPECT_EQ(CountField(f.field)->GetValue(), f.built) << "as built, field " << f.field;

    for (const auto& f : countFields) {
        // Negative numbers, words and an empty field all end as 0 rows, and the field must then
        // show "0" instead of the typed text. The last entry checks that the grid can grow again
        // from there.
        const struct {
            const char* typed;
            int rows;
        } typedCounts[] = {{"4", 4}, {"-3", 0}, {"drei", 0}, {"", 0}, {"1", 1}};
        for (const auto& c : typedCounts) {
            // ChangeValue() sends no text event, so the grid changes through the apply button
            // alone.
            CountField(f.field)->ChangeValue(c.typed);
            Click(f.apply);
            EXPECT_EQ(f.grid->GetNumberRows(), c.rows) << f.field << " " << c.typed;
            EXPECT_EQ(CountField(f.field)->GetValue(), wxString::Format("%d", c.rows)) << f.field << " " << c.typed;
            // Holds for both fields: applying a point count must not disturb the columns, and
            // applying a candidate count must adapt them.
            EXPECT_EQ(points->GetNumberCols(), PointColumns::Count(candidates->GetNumberRows()))
                << f.field << " " << c.typed;
        }

        // A resize from code, with no typing before it, must write the field too.
        f.resize(3);
        EXPECT_EQ(CountField(f.field)->GetValue(), "3") << f.field;
        f.resize(-4);
        EXPECT_EQ(CountField(f.field)->GetValue(), "0") << f.field;

        const wxString path = m_programDir.File("five.ncf");
        // Saved with 5 rows, then cut to 1, so the 5 after loading comes from the file.
        f.resize(5);
        wxString reason;
        ASSERT_TRUE(page->SaveDocument(path, reason)) << reason;
        f.resize(1);
        page->LoadConfiguration(path);
        EXPECT_EQ(f.grid->GetNumberRows(), 5) << f.field;
        EXPECT_EQ(CountField(f.field)->GetValue(), "5") << f.field;
    }
}

TEST_F(MeasPageTest, AnInvalidPointRefusesTheStart)
{
    // One above the limit of 94 from SetUp(). The other cells may stay as they are, since the
    // cursor must land on this one.
    points->SetCellValue(0, PointColumns::SetRH, "95");
    wxTEST_DIALOG(Click(MeasPage::ID_START),
                  ExpectBox(m_host, "Soll-Feuchte ist ausserhalb des erlaubten Bereiches (10..94 %rH)", "Fehler",
                            wxOK | wxICON_ERROR, wxID_OK));
    EXPECT_FALSE(m_frame->IsRunActive());
    EXPECT_EQ(points->GetGridCursorRow(), 0);
    EXPECT_EQ(points->GetGridCursorCol(), PointColumns::SetRH);
}

// Starts a run of one manual candidate over one point of 2 s and waits it
// out on the real clock.
class MeasPageRunTest : public MeasPageTest
{
protected:
    // On return the run is active with its stabilisation time over, and waits for the manual
    // reading. The two delivered values stand in for the calibrator's answers; 23.4 is found again
    // as NimboTemp in the saved run.
    void StartStabilised()
    {
        page->ResizeCandidates(1);
        page->ResizePoints(1, 1);
        points->SetCellValue(0, PointColumns::SetRH, "50");
        points->SetCellValue(0, PointColumns::StabTime, "2");
        ExpectNoDialog([&] { Click(MeasPage::ID_START); });
        ASSERT_TRUE(m_frame->IsRunActive());
        Deliver(wxEVT_NIMBO_REF_TEMPERATURE, Reading(23.4));
        Deliver(wxEVT_NIMBO_HUMIDITY, Reading(50.2));
        // 0.1 s more than the point's 2 s. The sleep handles no events, so the page's timer cannot
        // fire; the tick is called by hand and finds the time elapsed.
        wxMilliSleep(2100);
        page->OnTick();
        ASSERT_TRUE(page->GetRun().IsStabilisationElapsed());
    }

    // The text stands in the open cell editor, not yet confirmed with Enter.
    void TypeWithoutEnter(int row, int col, const wxString& text)
    {
        points->SetFocus();
        points->SetGridCursor(row, col);
        points->EnableCellEditControl();
        ASSERT_TRUE(points->IsCellEditControlShown());
        // GetCellEditor() returns a counted reference. It can be released before the control is
        // used, because the grid holds its own while the editor is open.
        wxGridCellEditor* editor = points->GetCellEditor(row, col);
        auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
        editor->DecRef();
        ASSERT_NE(control, nullptr);
        control->SetValue(text);
        // SetValue() leaves the control marked as unmodified; this makes the text count as typed
        // by the operator.
        control->MarkDirty();
    }

    // Reads back the run just stored and expects exactly one in the data folder. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value. If the count is wrong, the
    // document comes back as constructed.
    MeasDocument SavedRun()
    {
        wxArrayString files;
        wxDir::GetAllFiles(m_frame->GetDataFolder(), &files, "*.nmf");
        MeasDocument document;
        EXPECT_EQ(files.size(), 1u);
        if (files.size() == 1) {
            EXPECT_TRUE(ReadMeasDocument(files[0], document));
        }
        return document;
    }
};

// One manual candidate over one point, completed with "Set&zen"; the run is
// then in the data folder under its start time.
TEST_F(MeasPageRunTest, AManualRunIsCompletedWithSetzenAndSaved)
{
    StartStabilised();
    // The start button becomes the abort button during a run and keeps its id, so a second
    // Click(ID_START) asks to abort.
    EXPECT_EQ(static_cast<wxButton*>(m_frame->FindWindow(MeasPage::ID_START))->GetLabel(), "&Abbrechen");
    EXPECT_FALSE(points->IsReadOnly(0, PointColumns::Reading(0))) << "the manual reading is typed in";
    points->SetCellValue(0, PointColumns::Reading(0), "50.6");
    ExpectNoDialog([&] { Click(MeasPage::ID_COMPLETE); });
    EXPECT_FALSE(m_frame->IsRunActive());
    wxArrayString files;
    wxDir::GetAllFiles(m_frame->GetDataFolder(), &files, "*.nmf");
    ASSERT_EQ(files.size(), 1u);
    // The search gives full paths, while FileNameFor() gives a name, so the end is compared.
    EXPECT_TRUE(files[0].EndsWith(MeasRun::FileNameFor(page->GetRun().GetStart())));
}

// A German operator types "50.6" and presses "Set&zen" at once: the
// reading is 50.6, not 506 and not the cell's old content.
TEST_F(MeasPageRunTest, ATypedReadingIsTakenAsTypedWhenSetzenIsPressed)
{
    // Set before the run starts, so that the comma is the decimal separator both when the text is
    // read and when the cell is written.
    const NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.IsOk());
    StartStabilised();
    TypeWithoutEnter(0, PointColumns::Reading(0), "50.6");
    // The click arrives as an event and does not move the focus. The editor is still open at that
    // moment, so the page itself has to take over its text.
    ExpectNoDialog([&] { Click(MeasPage::ID_COMPLETE); });
    EXPECT_FALSE(m_frame->IsRunActive());
    // The cell shows the comma of the locale, while the number in the file is 50.6.
    EXPECT_EQ(points->GetCellValue(0, PointColumns::Reading(0)), "50,6");
    const MeasDocument run = SavedRun();
    ASSERT_EQ(run.Points.size(), 1u);
    ASSERT_EQ(run.Points[0].Values.size(), 1u);
    EXPECT_DOUBLE_EQ(run.Points[0].Values[0].CdtRH, 50.6);
    EXPECT_DOUBLE_EQ(run.Points[0].NimboTemp, 23.4);
}

// Completed with "Ja" despite the empty reading: the file says missing.
TEST_F(MeasPageRunTest, AnEmptyReadingIsStoredMissingNotZero)
{
    StartStabilised();
    // Not built with Confirmation(), because this box has no Cancel button: its style lacks
    // wxCANCEL.
    wxTEST_DIALOG(Click(MeasPage::ID_COMPLETE),
                  ExpectBox(m_host,
                            "Pruefling Nr. 1: Messwert ungueltig!\n\nSoll der Messpunkt dennoch abgeschlossen werden?",
                            "Bestaetigung noetig", wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, wxID_YES));
    const MeasDocument run = SavedRun();
    ASSERT_EQ(run.Points.size(), 1u);
    ASSERT_EQ(run.Points[0].Values.size(), 1u);
    // DBL_MAX stands for a missing value. A 0 would look like a measured 0 %rH, and the deviation
    // would be worked out from it.
    EXPECT_EQ(run.Points[0].Values[0].CdtRH, DBL_MAX);
    EXPECT_EQ(run.Points[0].Values[0].DeviationRH, DBL_MAX);
}

TEST_F(MeasPageRunTest, DuringARunTheCountsAreLockedAndAltAAborts)
{
    StartStabilised();
    m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : {MeasPage::ID_CANDIDATE_COUNT_LABEL, MeasPage::ID_CANDIDATE_COUNT, MeasPage::ID_POINT_COUNT_LABEL,
                   MeasPage::ID_POINT_COUNT})
        EXPECT_FALSE(m_frame->FindWindow(id)->IsEnabled()) << id;

    // Simulated keys go to whatever window has the focus on the screen, so the window must be
    // shown, on the right page and active before the key is sent.
    m_frame->Show();
    m_frame->GetPageBook()->SetSelection(MyFrame::PAGE_MEASUREMENT);
    ScreenWait::Settle();
    ASSERT_TRUE(ScreenWait::Activate(*m_frame));
    // With the focus in the grid, Alt+A must still reach the button "&Abbrechen" instead of
    // starting to edit a cell.
    points->SetFocus();
    ScreenWait::Settle();
    // The key comes back through the event loop, so the block waits up to 20 rounds for the box to
    // be answered and the run to end. It leaves early once that has happened.
    wxTEST_DIALOG(
        {
            wxUIActionSimulator keyboard;
            keyboard.Char('a', wxMOD_ALT);
            for (int i = 0; i < 20 && m_frame->IsRunActive(); ++i)
                ScreenWait::Settle();
        },
        ExpectBox::Confirmation(m_host, "Messablauf abbrechen?", wxID_YES));
    EXPECT_FALSE(m_frame->IsRunActive());
}

// Which cells take typing, and their colour, before a run, during it (the
// current row's manual reading open) and after it was aborted.
TEST_F(MeasPageRunTest, TheReadOnlyRuleFollowsTheRunAndEndsWithIt)
{
    const wxColour white(255, 255, 255);
    const wxColour grey(224, 224, 224);
    // Checks both signs of one rule in row 0: the read-only flag and the colour that goes with it.
    // The trace names the phase and column, which the failing line alone would not tell.
    const auto expectCells = [this](const char* when, std::initializer_list<std::pair<int, bool>> cells,
                                    const wxColour& open, const wxColour& locked) {
        for (const auto& [col, readOnly] : cells) {
            SCOPED_TRACE(testing::Message() << when << ", column " << col);
            EXPECT_EQ(points->IsReadOnly(0, col), readOnly);
            EXPECT_EQ(points->GetCellBackgroundColour(0, col), readOnly ? locked : open);
        }
    };
    page->ResizeCandidates(1);
    page->ResizePoints(1, 1);
    expectCells("idle",
                {{PointColumns::SetRH, false}, {PointColumns::MaxDeviation, false},
                 {PointColumns::ActualStabTime, true}, {PointColumns::Reading(0), true},
                 {PointColumns::Deviation(0), true}},
                white, grey);
    StartStabilised();
    // The rule turns round during the run: the settings typed before it are locked, and the manual
    // reading, locked when idle, opens.
    expectCells("running",
                {{PointColumns::SetRH, true}, {PointColumns::MaxDeviation, true}, {PointColumns::RefRH, true},
                 {PointColumns::Reading(0), false}, {PointColumns::Deviation(0), true}},
                white, grey);
    wxTEST_DIALOG(Click(MeasPage::ID_START), ExpectBox::Confirmation(m_host, "Messablauf abbrechen?", wxID_YES));
    ASSERT_FALSE(m_frame->IsRunActive());
    // The reading that was open must be locked again, and the settings are free for a new start.
    expectCells("aborted",
                {{PointColumns::SetRH, false}, {PointColumns::StabTime, false},
                 {PointColumns::ActualStabTime, true}, {PointColumns::Reading(0), true},
                 {PointColumns::Deviation(0), true}},
                white, grey);
}

// In each case one count is 0 and the other 1, so the message shows which of the two was missed.
TEST_F(MeasPageTest, ARunWithoutPointsOrDevicesIsRefused)
{
    const struct {
        int candidates;
        int points;
        const char* message;
    } cases[] = {
        {1, 0, "Keine Messpunkte definiert!"},
        {0, 1, "Keine Prueflinge konfiguriert!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        page->ResizeCandidates(c.candidates);
        page->ResizePoints(c.points, c.candidates);
        // Without a row there is no cell to fill. With one, the point is made valid, so that the
        // missing candidate is the one reason left for the refusal.
        if (c.points > 0) {
            points->SetCellValue(0, PointColumns::SetRH, "50");
            points->SetCellValue(0, PointColumns::StabTime, "60");
        }
        wxTEST_DIALOG(Click(MeasPage::ID_START), ExpectBox(m_host, c.message, "Fehler", wxOK | wxICON_ERROR, wxID_OK));
        EXPECT_FALSE(m_frame->IsRunActive());
    }
}

// Never read, or its port lost since the last read (the worker drops the
// jobs): no run starts until the calibrator is read again.
TEST_F(MeasPageTest, ARunIsRefusedWhileTheCalibratorDoesNotAnswer)
{
    const wxString refusal = "Der Nimbo antwortet nicht: ohne ihn kann keine Messung laufen.\n\n"
                             "Bitte Verbindung pruefen und die Geraetedaten lesen.";
    // An empty type is the state before the first successful read.
    m_host.info.devType.clear();
    wxTEST_DIALOG(Click(MeasPage::ID_START), ExpectBox(m_host, refusal, "Fehler", wxOK | wxICON_ERROR, wxID_OK));
    EXPECT_FALSE(m_frame->IsRunActive());

    m_host.info.devType = "NimboCal";
    // The type is known again, but a dropped job means that the port is gone, so the type alone
    // must not allow a start.
    Deliver(wxEVT_NIMBO_JOB_DROPPED);
    wxTEST_DIALOG(Click(MeasPage::ID_START), ExpectBox(m_host, refusal, "Fehler", wxOK | wxICON_ERROR, wxID_OK));
    EXPECT_FALSE(m_frame->IsRunActive());

    // A successful read lifts the refusal. The same click now starts the run, which shows that
    // nothing else was in its way.
    DeviceChanged(0);
    page->ResizePoints(1, 2);
    points->SetCellValue(0, PointColumns::SetRH, "50");
    points->SetCellValue(0, PointColumns::StabTime, "60");
    ExpectNoDialog([&] { Click(MeasPage::ID_START); });
    EXPECT_TRUE(m_frame->IsRunActive());
    page->EndRun();
}

// The interval log cannot be written: the box comes after the tick, so the
// run's timers go on while it is open, and one box stands for the failures
// until it is closed.
TEST_F(MeasPageTest, AFailedLogLineIsReportedAfterTheTickOnce)
{
    // A folder under the log's name makes opening the file fail, also for root, whom file
    // permissions would not stop.
    ASSERT_TRUE(wxMkdir(wxMyApp::GetProgramDir(true) + "/" + MeasLog::kFileName));
    page->ResizeCandidates(1);
    page->ResizePoints(1, 1);
    points->SetCellValue(0, PointColumns::SetRH, "50");
    points->SetCellValue(0, PointColumns::StabTime, "60");
    static_cast<wxCheckBox*>(m_frame->FindWindow(MeasPage::ID_LOG_ENABLED))->SetValue(true);
    static_cast<wxTextCtrl*>(m_frame->FindWindow(MeasPage::ID_LOG_INTERVAL))->ChangeValue("1");
    ExpectNoDialog([&] { Click(MeasPage::ID_START); });
    ASSERT_TRUE(m_frame->IsRunActive());
    // Four ticks in a row must pass without a box, although the log cannot be written; the report
    // is left for the event loop.
    ExpectNoDialog([&] {
        for (int i = 0; i < 4; ++i)
            page->OnTick();
    });
    // Yielding brings up the waiting report. A second box would be unexpected and fail the test.
    wxTEST_DIALOG(wxYield(), ExpectBox(m_host, "Schreiben in Datei fehlgeschlagen! Durch andere Anwendung gesperrt?",
                                       "Fehler", wxOK | wxICON_ERROR, wxID_OK));
    page->EndRun();
}

// "-1,5" is stored as 1.5: the sign is dropped and the comma is accepted as decimal separator.
TEST_F(MeasPageTest, ANegativeAllowedDeviationIsStoredByItsAmount)
{
    page->ResizePoints(1, 2);
    points->SetCellValue(0, PointColumns::MaxDeviation, "-1,5");
    EXPECT_DOUBLE_EQ(page->BuildDocument().Points.at(0).MaxDeviationRH, 1.5);
}

TEST_F(MeasPageTest, AConfigurationRoundTripsCountsGridsAndOptions)
{
    page->ResizeCandidates(3);
    page->WriteCandidate(1, [] {
        Candidate c;
        c.OutputKind = Candidate::KIND_ANALOG;
        c.RangeCode = 600;
        c.UnitPort = "2";
        // The semicolon is part of the name and must come back from the file unchanged.
        c.Name = "Sensor;B";
        return c;
    }());
    page->ResizePoints(2, 3);
    points->SetCellValue(1, PointColumns::SetRH, "75");
    points->SetCellValue(1, PointColumns::StabTime, "600");
    points->SetCellValue(1, PointColumns::MaxDeviation, "1.5");
    const wxString path = m_programDir.File("run.ncf");
    wxString reason;
    ASSERT_TRUE(page->SaveDocument(path, reason)) << reason;

    // Both counts are moved away from the saved 3 and 2, one down and one up, so loading has to
    // add candidates as well as remove points.
    page->ResizeCandidates(1);
    page->ResizePoints(5, 1);
    page->LoadConfiguration(path);
    EXPECT_EQ(candidates->GetNumberRows(), 3);
    EXPECT_EQ(points->GetNumberRows(), 2);
    const Candidate loaded = page->ReadCandidate(1);
    EXPECT_EQ(loaded.OutputKind, Candidate::KIND_ANALOG);
    EXPECT_EQ(loaded.RangeCode, 600);
    EXPECT_EQ(loaded.Name, "Sensor;B");
    EXPECT_EQ(points->GetCellValue(1, PointColumns::StabTime), "600");
    EXPECT_EQ(points->GetCellValue(1, PointColumns::MaxDeviation), "1.5");
    // A deviation that was never entered stays empty after loading and does not turn into a
    // number.
    EXPECT_EQ(points->GetCellValue(0, PointColumns::MaxDeviation), "");
}

// A file given on the command line is loaded before the first device data
// enable the auto-take box; its choice holds once they come.
TEST_F(MeasPageTest, AFileLoadedBeforeTheFirstDeviceDataKeepsItsAutoTake)
{
    struct Case
    {
        bool fileAutoTake;
        bool present;
        bool ticked;
    };
    // The box ends up ticked just when the file asks for it and the device can do it. In the third
    // case the file asks for it, but the capability is absent.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileAutoTake << c.present);
        // A new window for each case, since the file's choice is applied at the first device data
        // and a window has that moment once.
        DestroyFrame();
        CreateFrame();
        page = m_frame->GetMeasPage();
        auto* box = static_cast<wxCheckBox*>(m_frame->FindWindow(MeasPage::ID_AUTO_TAKE));
        ASSERT_FALSE(box->IsEnabled());
        MeasDocument document;
        document.Candidates.resize(1);
        document.Points.resize(1);
        document.Points[0].RH = 50;
        document.Points[0].StabTime = 60;
        document.AutoTake = c.fileAutoTake;
        const wxString path = m_programDir.File("start.ncf");
        ASSERT_TRUE(WriteMeasDocument(path, document));
        page->LoadConfiguration(path);

        page->ApplyAutoCapability(c.present);
        EXPECT_EQ(box->GetValue(), c.ticked);
        // Later device data leave what the operator changed since.
        box->SetValue(false);
        // The same report again must not bring back the file's choice, so the box stays cleared.
        page->ApplyAutoCapability(c.present);
        EXPECT_FALSE(box->GetValue());
    }
}

TEST_F(MeasPageTest, ClosingDuringARunAsksAndNoKeepsTheRun)
{
    // Each of the points from the start needs valid values, because one invalid row is enough to
    // refuse the start.
    for (int row = 0; row < points->GetNumberRows(); ++row) {
        points->SetCellValue(row, PointColumns::SetRH, "50");
        points->SetCellValue(row, PointColumns::StabTime, "60");
    }
    ExpectNoDialog([&] { Click(MeasPage::ID_START); });
    ASSERT_TRUE(m_frame->IsRunActive());
    // Answering No vetoes the close: the run goes on, and the application must not have been told
    // to shut down.
    wxTEST_DIALOG(m_frame->Close(), ExpectBox::Confirmation(m_host, "Messablauf abbrechen?", wxID_NO));
    EXPECT_TRUE(m_frame->IsRunActive());
    EXPECT_TRUE(m_host.calls.empty() || m_host.calls.back() != "Shutdown");
}

TEST_F(MeasPageTest, ForcedCloseDuringARunEndsItWithoutAsking)
{
    for (int row = 0; row < points->GetNumberRows(); ++row) {
        points->SetCellValue(row, PointColumns::SetRH, "50");
        points->SetCellValue(row, PointColumns::StabTime, "60");
    }
    ExpectNoDialog([&] { Click(MeasPage::ID_START); });
    ASSERT_TRUE(m_frame->IsRunActive());
    // Jobs from the start of the run are dropped, so the "ModeRange 0;0" found below was requested
    // by the closing.
    m_host.jobs.clear();
    // Close(true) cannot be vetoed, so a question would be pointless. The run is ended first, and
    // Shutdown is the last call to the application.
    ExpectNoDialog([&] { m_frame->Close(true); });
    EXPECT_FALSE(m_frame->IsRunActive());
    EXPECT_NE(std::find(m_host.jobs.begin(), m_host.jobs.end(), "ModeRange 0;0"), m_host.jobs.end())
        << "the switches go to rest as at the end of a run";
    EXPECT_EQ(m_host.calls.back(), "Shutdown");
}

} // namespace
