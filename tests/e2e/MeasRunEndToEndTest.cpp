// A measurement run of the real application object, its main window and its
// worker against the simulated calibrator on a pseudo-terminal: the
// operator's part (typing the manual value, pressing the buttons) goes
// through the display as input events.
#include "app/MyApp.h"

#include "ShellFixture.h"
#include "TestModalHook.h"
#include "WorkerSupport.h"
#include "files/MeasDocumentFile.h"
#include "run/MeasLog.h"
#include "run/PointColumns.h"
#include "ui/MeasPage.h"
#include "ui/MyFrame.h"
#include "ui/wxMyGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/msgdlg.h>
#include <wx/numformatter.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cfloat>
#include <cmath>

namespace {

// The error box of the ended run; its text is kept for the test.
class ErrorBox : public wxExpectModalBase<wxMessageDialog, ErrorBox>
{
public:
    explicit ErrorBox(wxString& text) : m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_text = dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString& m_text;
};

class MeasRunEndToEndTest : public MeasPageFixture
{
protected:
    // One analogue candidate on unit 1 and one typed in; two points of 1 s.
    void PrepareRun()
    {
        m_page->ResizeCandidates(2);
        Candidate analog;
        analog.OutputKind = Candidate::KIND_ANALOG;
        analog.RangeCode = 300;
        analog.UnitPort = "1";
        analog.Name = "Analog";
        m_page->WriteCandidate(0, analog);
        Candidate manual;
        manual.OutputKind = Candidate::KIND_MANUAL;
        manual.Name = "Manuell";
        m_page->WriteCandidate(1, manual);
        m_page->ResizePoints(2, 2);
        wxMyGrid* points = m_page->GetPointsGrid();
        points->SetCellValue(0, PointColumns::SetRH, "30");
        points->SetCellValue(1, PointColumns::SetRH, "60");
        for (int row = 0; row < 2; ++row)
            points->SetCellValue(row, PointColumns::StabTime, "1");
        static_cast<wxCheckBox*>(m_page->FindWindow(MeasPage::ID_AUTO_TAKE))->SetValue(true);
        static_cast<wxCheckBox*>(m_page->FindWindow(MeasPage::ID_LOG_ENABLED))->SetValue(true);
        static_cast<wxTextCtrl*>(m_page->FindWindow(MeasPage::ID_LOG_INTERVAL))->ChangeValue("1");
    }

    // A mouse click in the middle of the window, as the operator makes it.
    void ClickOn(wxWindow* window)
    {
        ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen() && window->IsEnabled(); }));
        wxUIActionSimulator input;
        const wxSize size = window->GetSize();
        input.MouseMove(window->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
        PumpFor(100);
        input.MouseClick();
        PumpFor(100);
    }

    // The operator types the value into the cell and confirms it with Enter.
    void TypeInto(wxMyGrid* grid, int row, int col, const wxString& text)
    {
        grid->SetGridCursor(row, col);
        grid->MakeCellVisible(row, col);
        ClickOn(grid->GetGridWindow());
        grid->SetGridCursor(row, col);
        grid->SetFocus();
        PumpFor(100);
        wxUIActionSimulator input;
        input.Text(text.utf8_str());
        PumpFor(100);
        input.Char(WXK_RETURN);
        PumpFor(200);
    }

    void PumpFor(int ms)
    {
        const wxLongLong end = wxGetLocalTimeMillis() + ms;
        PumpUntil([&] { return wxGetLocalTimeMillis() >= end; });
    }

    wxButton* Button(int id) const { return static_cast<wxButton*>(m_page->FindWindow(id)); }
};

TEST_F(MeasRunEndToEndTest, TwoPointRunIsSavedAndACriticalCodeEndsTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(StartSettlingSimulator(0));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnMeasPage());
    PrepareRun();
    wxMyGrid* points = m_page->GetPointsGrid();
    MeasRun& run = m_page->GetRun();
    const double manual[] = {30.4, 59.5};

    NIMBO_TEST_NO_DIALOG({
        ClickOn(Button(MeasPage::ID_START));
        ASSERT_TRUE(m_page->IsRunActive());
        for (int point = 0; point < 2; ++point) {
            // The analogue value is taken by itself once the point has stabilised.
            ASSERT_TRUE(PumpUntil([&] {
                return run.GetCurrentPoint() == point && run.IsStabilisationElapsed() &&
                       !points->GetCellValue(point, PointColumns::Reading(0)).empty();
            })) << point << " " << m_simulator->Control("state");
            EXPECT_TRUE(m_page->IsRunActive()) << "a manual candidate waits for the operator";
            // Typed as the operator does, in the locale's number format.
            TypeInto(points, point, PointColumns::Reading(1), wxNumberFormatter::ToString(manual[point], 1));
            double typed = 0;
            ASSERT_TRUE(wxNumberFormatter::FromString(points->GetCellValue(point, PointColumns::Reading(1)), &typed));
            ASSERT_DOUBLE_EQ(typed, manual[point]);
            ClickOn(Button(MeasPage::ID_COMPLETE));
        }
        ASSERT_TRUE(PumpUntil([&] { return !m_page->IsRunActive(); }));
    });

    wxArrayString files;
    wxDir::GetAllFiles(m_frame->GetDataFolder(), &files, "*.nmf");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].EndsWith(MeasRun::FileNameFor(run.GetStart())));
    MeasDocument document;
    ASSERT_TRUE(ReadMeasDocument(files[0], document));
    EXPECT_EQ(document.Candidates.size(), 2u);
    ASSERT_EQ(document.Points.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        const MeasPoint& point = document.Points[p];
        SCOPED_TRACE(p);
        EXPECT_DOUBLE_EQ(point.RH, p == 0 ? 30 : 60);
        EXPECT_NEAR(point.NimboRH, point.RH, 1.0);
        EXPECT_GT(point.NimboTemp, 0);
        ASSERT_TRUE(point.DateTimeStart.IsValid());
        ASSERT_TRUE(point.DateTimeEnd.IsValid());
        EXPECT_LE(point.DateTimeStart, point.DateTimeEnd);
        EXPECT_GE(point.ActualStabTime, 1);
        ASSERT_EQ(point.Values.size(), 2u);
        // The simulator's unit 1 reads the humidity plus its input offset.
        EXPECT_NEAR(point.Values[0].CdtRH, point.NimboRH + 0.1, 0.5);
        EXPECT_NEAR(point.Values[0].DeviationRH, point.Values[0].CdtRH - point.NimboRH, 0.051);
        EXPECT_DOUBLE_EQ(point.Values[1].CdtRH, manual[p]);
        EXPECT_NEAR(point.Values[1].DeviationRH, manual[p] - point.NimboRH, 0.051);
        // Each value has the budget of the default settings: the typed one
        // a single reading with the resolution of its last digit.
        for (const CdtValue& value : point.Values) {
            EXPECT_NEAR(value.Uncertainty.uRef, (0.5 + 0.005 * point.RH) / 2, 1e-9);
            EXPECT_GE(value.Uncertainty.U, 2 * value.Uncertainty.uRef);
        }
        EXPECT_GE(point.Values[0].Uncertainty.N, 1);
        EXPECT_NEAR(point.Values[0].Uncertainty.uRes, 0.01 / std::sqrt(12.0), 1e-6);
        EXPECT_EQ(point.Values[1].Uncertainty.N, 1);
        EXPECT_EQ(point.Values[1].Uncertainty.uRep, DBL_MAX);
        EXPECT_NEAR(point.Values[1].Uncertainty.uRes, 0.1 / std::sqrt(12.0), 1e-6);
    }
    EXPECT_EQ(document.DecisionRule, "simple");
    EXPECT_LE(document.Points[0].DateTimeEnd, document.Points[1].DateTimeStart);
    EXPECT_EQ(document.DateTimeStart.GetTicks(), run.GetStart().GetTicks());
    EXPECT_TRUE(document.DateTimeEnd.IsValid());
    EXPECT_EQ(document.Calibrator.devType, "NimboCal");
    EXPECT_EQ(document.Calibrator.devSerNr, "NC-24017");
    EXPECT_EQ(document.Calibrator.devFW, "2.10");
    EXPECT_EQ(document.Calibrator.autoDevSerNr, "AN-24005");

    // The second run is ended by a critical code (0x10) with the error box.
    NIMBO_TEST_NO_DIALOG(ClickOn(Button(MeasPage::ID_START)));
    ASSERT_TRUE(m_page->IsRunActive());
    ASSERT_EQ(m_simulator->Control("messages 10"), "OK");
    wxString errorText;
    wxTEST_DIALOG(EXPECT_TRUE(PumpUntil([&] { return !m_page->IsRunActive(); })), ErrorBox(errorText));
    EXPECT_TRUE(errorText.StartsWith("Nimbo hat kritischen Fehler gemeldet!")) << errorText;
    files.clear();
    wxDir::GetAllFiles(m_frame->GetDataFolder(), &files, "*.nmf");
    EXPECT_EQ(files.size(), 1u) << "an ended run is not saved";
    // The set point the run requested is released.
    EXPECT_TRUE(PumpUntil([&] { return m_simulator->Control("state").find(" running=0 ") != std::string::npos; }))
        << m_simulator->Control("state");

    // The interval log: one header per run and data lines of both runs.
    const std::string bytes = ReadBytes(m_dir.File(MeasLog::kFileName));
    const std::string log(wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size()).utf8_str());
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(log.substr(start, end - start));
    ASSERT_GE(lines.size(), 3u) << log;
    const std::string header = MeasLog::HeaderLine(2, true).utf8_string();
    EXPECT_EQ(lines.front(), header) << log;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), lines.front()), 2) << log;
    EXPECT_GE(lines.size() - 2, 2u) << "data lines of the runs\n" << log;
    for (const std::string& line : lines) {
        if (line != lines.front()) {
            EXPECT_EQ(std::count(line.begin(), line.end(), ';'), std::count(header.begin(), header.end(), ';'))
                << line;
        }
    }
}

} // namespace
