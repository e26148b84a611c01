// The run's chart on the page "Messung" as the operator sees it, during and
// after a run, at the smallest and largest font size.
#include "ui/RunChartPanel.h"

#include "FrameFixture.h"
#include "NumericLocale.h"
#include "files/MeasDocumentFile.h"
#include "ScreenWait.h"
#include "run/PointColumns.h"
#include "ui/MeasPage.h"
#include "ui/wxMyGrid.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/stopwatch.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <cstdlib>

namespace {

// The colours of the calibrator's humidity and of the first device.
const wxColour kHumidity(0, 70, 160);
const wxColour kFirstDevice(230, 120, 0);

// Pixels near the colour, as its strokes are antialiased.
int Count(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            count += std::abs(image.GetRed(x, y) - colour.Red()) < 40 &&
                     std::abs(image.GetGreen(x, y) - colour.Green()) < 40 &&
                     std::abs(image.GetBlue(x, y) - colour.Blue()) < 40;
        }
    }
    return count;
}

bool Shows(const wxImage& image, const wxColour& colour)
{
    return Count(image, colour) > 0;
}

// The chart's file dialog, answered with OK and the path.
class ExpectSaveDialog : public wxExpectModalBase<wxFileDialog, ExpectSaveDialog>
{
public:
    explicit ExpectSaveDialog(const wxString& path) : m_path(path) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), "Grafik speichern");
        EXPECT_EQ(dialog->GetWildcard(), "PNG (*.png)|*.png");
        EXPECT_EQ(dialog->GetWindowStyle() & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        dialog->SetPath(m_path);
        // GTK's chooser takes the file only once it has read the folder.
        const wxStopWatch watch;
        while (dialog->GetPath().empty() && watch.Time() < 5000)
            wxTheApp->Yield(true);
        return wxID_OK;
    }
    wxString GetDefaultDescription() const override { return "the chart's file dialog"; }

private:
    wxString m_path;
};

class RunChartPanelTest : public FrameFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_host.info.devType = "NimboCal";
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_host.fontSize = GetParam();
        m_host.settings.MeasHumidityRangeMin = 10;
        m_host.settings.MeasHumidityRangeMax = 94;
        m_host.settings.MeasStartCountdownTolerance = 1;
        m_host.settings.MeasStartCountdownMaxMinutes = 10;
        CreateFrame();
        m_frame->Show();
        m_frame->GetPageBook()->SetSelection(MyFrame::PAGE_MEASUREMENT);
        page = m_frame->GetMeasPage();
        chart = dynamic_cast<RunChartPanel*>(m_frame->FindWindow(MeasPage::ID_CHART));
        ScreenWait::Settle();
    }

    // One device, two points; humidity and readings arrive as the worker
    // notifies them.
    void RunWithValues()
    {
        page->ResizeCandidates(1);
        page->ResizePoints(2, 1);
        for (int row = 0; row < 2; ++row) {
            page->GetPointsGrid()->SetCellValue(row, PointColumns::SetRH, row == 0 ? "50" : "30");
            page->GetPointsGrid()->SetCellValue(row, PointColumns::StabTime, "60");
        }
        ExpectNoDialog([&] { Click(MeasPage::ID_START); });
        ASSERT_TRUE(m_frame->IsRunActive());
        // Apart on the run's clock: the lines cross the chart.
        for (double humidity : {42.0, 47.5, 50.2}) {
            wxMilliSleep(100);
            Deliver(wxEVT_NIMBO_HUMIDITY, Reading(humidity));
        }
        SettleHeldRedraw();
        beforeReadings = OnScreen();
        for (double reading : {44.0, 49.0, 51.0}) {
            wxMilliSleep(150);
            page->OnCandidateValue({1, 3, 0}, 0, reading);
        }
        SettleHeldRedraw();
    }

    // The panel draws a change a second after the one before at the soonest.
    static void SettleHeldRedraw()
    {
        const wxStopWatch watch;
        while (watch.Time() < 1200) {
            wxMilliSleep(20);
            wxYield();
        }
        ScreenWait::Settle();
    }

    // What the screen shows of the panel.
    wxImage OnScreen() const
    {
        wxClientDC screen(chart);
        const wxSize size = chart->GetClientSize();
        wxBitmap shot(size);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        return shot.ConvertToImage();
    }

    MeasPage* page = nullptr;
    RunChartPanel* chart = nullptr;
    wxImage beforeReadings;
};

TEST_P(RunChartPanelTest, TheChartShowsTheRunAndKeepsItAfterTheEnd)
{
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->IsShownOnScreen());
    const wxSize size = chart->GetClientSize();
    EXPECT_GE(size.x, chart->GetMinSize().x);
    EXPECT_GE(size.y, chart->GetMinSize().y);
    EXPECT_GE(size.x, 200);
    EXPECT_GE(size.y, 100);
    // Before the run the legend alone shows the colours.
    const int legendOnly = Count(chart->RenderBitmap().ConvertToImage(), kHumidity);

    RunWithValues();
    EXPECT_GT(Count(beforeReadings, kHumidity), legendOnly + 20);
    // The readings arrive while nothing else on the page changes; before
    // them the device has only its legend entry.
    const wxImage during = OnScreen();
    EXPECT_TRUE(Shows(during, kHumidity));
    EXPECT_GT(Count(during, kFirstDevice), Count(beforeReadings, kFirstDevice) + 20);

    page->EndRun();
    SettleHeldRedraw();
    const wxImage after = OnScreen();
    EXPECT_TRUE(Shows(after, kHumidity)) << "the chart stays until the next start";
    EXPECT_TRUE(Shows(after, kFirstDevice));
}

TEST_P(RunChartPanelTest, SavesThePictureAsShownAndNamesTheFileItCannotWrite)
{
    RunWithValues();
    const wxString path = m_programDir.File("chart.png");
    ASSERT_TRUE(chart->SavePng(path));
    wxImage saved(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetSize(), chart->GetClientSize());
    EXPECT_TRUE(Shows(saved, kFirstDevice));

    // The menu's entry asks for the file; a name without extension gets ".png".
    wxCommandEvent menu(wxEVT_MENU, RunChartPanel::ID_SAVE_PNG);
    wxTEST_DIALOG(chart->ProcessWindowEvent(menu), ExpectSaveDialog(m_programDir.File("asked")));
    EXPECT_TRUE(wxImage(m_programDir.File("asked.png"), wxBITMAP_TYPE_PNG).IsOk());

    const wxString unwritable = m_programDir.File("no/such/folder/chart.png");
    wxTEST_DIALOG(EXPECT_FALSE(chart->SavePng(unwritable)),
                  ExpectBox(m_host, "Die Datei \"" + unwritable + "\" konnte nicht geschrieben werden.", "Fehler",
                            wxOK | wxICON_ERROR, wxID_OK));
    page->EndRun();
}

TEST_P(RunChartPanelTest, AMeasurementFileShowsItsRunAndAConfigurationKeepsIt)
{
    MeasDocument document;
    document.DateTimeStart = wxDateTime(17, wxDateTime::May, 2024, 14, 0, 0);
    document.DateTimeEnd = document.DateTimeStart + wxTimeSpan::Hour();
    Candidate candidate;
    candidate.Name = "Sensor A";
    document.Candidates = {candidate};
    MeasPoint point;
    point.RH = 50;
    point.StabTime = 60;
    point.DateTimeStart = document.DateTimeStart;
    point.DateTimeEnd = document.DateTimeStart + wxTimeSpan::Minutes(30);
    point.NimboRH = 50.1;
    point.Values = {{45.0, -5.1}};
    document.Points = {point, point};
    document.Points[1].RH = 30;
    document.Points[1].DateTimeStart = point.DateTimeEnd;
    document.Points[1].DateTimeEnd = document.DateTimeEnd;
    document.Points[1].NimboRH = 30.2;
    document.Points[1].Values = {{35.0, 4.8}};
    const wxString run = m_programDir.File("run.nmf");
    ASSERT_TRUE(WriteMeasDocument(run, document));
    const wxImage before = chart->RenderBitmap().ConvertToImage();

    page->LoadConfiguration(run);
    const RunChart& shown = page->GetRun().GetChart();
    ASSERT_EQ(shown.GetSetpoints().size(), 2u);
    EXPECT_EQ(shown.GetDevices().at(0).name, "1 Sensor A");
    EXPECT_EQ(shown.GetDevices().at(0).samples.size(), 2u);
    SettleHeldRedraw();
    EXPECT_GT(Count(OnScreen(), kHumidity), Count(before, kHumidity) + 20);
    EXPECT_GT(Count(OnScreen(), kFirstDevice), Count(before, kFirstDevice) + 20);

    document.DateTimeStart = wxDateTime();
    for (MeasPoint& unrun : document.Points)
        unrun.DateTimeStart = unrun.DateTimeEnd = wxDateTime();
    const wxString configuration = m_programDir.File("run.ncf");
    ASSERT_TRUE(WriteMeasDocument(configuration, document));
    page->LoadConfiguration(configuration);
    EXPECT_EQ(page->GetRun().GetChart().GetSetpoints().size(), 2u) << "the last run stays";
}

INSTANTIATE_TEST_SUITE_P(FontSizes, RunChartPanelTest, testing::Values(0, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return "FontSize" + std::to_string(info.param);
                         });

} // namespace

namespace {

// A chart panel alone on a shown frame, counting its paints.
class RunChartPanelRedrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model.Clear({Candidate()});
        frame = new wxFrame(nullptr, wxID_ANY, "chart");
        panel = new RunChartPanel(frame, wxID_ANY, model);
        frame->SetClientSize(640, 300);
        frame->Show();
        ScreenWait::Settle();
        panel->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    }

    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Pumps until the next paint or for the time; the time waited.
    long WaitForPaint(int ms)
    {
        const int before = paints;
        const wxStopWatch watch;
        while (paints == before && watch.Time() < ms) {
            wxMilliSleep(10);
            wxYield();
        }
        return watch.Time();
    }

    RunChart model;
    wxFrame* frame = nullptr;
    RunChartPanel* panel = nullptr;
    int paints = 0;
};

// A long run is drawn again once a pixel column's time has passed, not at
// every value: the change in between is drawn when that time is up.
TEST_F(RunChartPanelRedrawTest, ALongRunHoldsRedrawsForAPixelColumnsTime)
{
    // As many seconds as the panel has pixel columns: about a second a column.
    const double columns = panel->GetClientSize().x;
    model.AddHumidity(0, 40);
    model.AddHumidity(columns, 50);
    panel->ChartChanged();
    ScreenWait::Settle();
    EXPECT_EQ(paints, 1) << "the first change is drawn at once";

    model.AddHumidity(columns + 0.5, 51);
    panel->ChartChanged();
    model.AddHumidity(columns + 0.7, 52);
    panel->ChartChanged();
    ScreenWait::Settle();
    EXPECT_EQ(paints, 1) << "held while the column's time runs";
    WaitForPaint(5000);
    EXPECT_EQ(paints, 2) << "the held changes are drawn together";
}

// The calibrator's humidity and a device's reading a moment apart are drawn
// together, however short the run.
TEST_F(RunChartPanelRedrawTest, AShortRunIsDrawnAtMostOnceASecond)
{
    model.AddHumidity(0, 40);
    model.AddHumidity(10, 50);
    panel->ChartChanged();
    ScreenWait::Settle();
    ASSERT_EQ(paints, 1) << "the first change is drawn at once";

    model.AddHumidity(10.2, 51);
    panel->ChartChanged();
    const long waited = WaitForPaint(3000);
    EXPECT_EQ(paints, 2);
    EXPECT_GE(waited, 800) << "held for the second";
}

TEST(RunChartItemTest, TheAxesTakeTheDecimalSeparatorOfTheLocale)
{
    RunChart chart;
    for (const char* name : {"de_DE.UTF-8", "C"}) {
        const NumericLocale locale(name);
        ASSERT_TRUE(locale.IsOk()) << name;
        EXPECT_EQ(RunChartPanel::BuildItem(chart, 100, 60, 8).decimalSeparator,
                  std::string(name) == "C" ? '.' : ',')
            << name;
    }
}

} // namespace
