// The run's chart on the page "Messung" as the operator sees it, during and
// after a run, at the smallest and largest font size.
#include "ui/RunChartPanel.h"

#include "FrameFixture.h"
#include "ScreenWait.h"
#include "run/PointColumns.h"
#include "ui/MeasPage.h"
#include "ui/wxMyGrid.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>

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

class RunChartPanelTest : public FrameFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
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
            m_host.info.humidity = humidity;
            wxNotifyEvent event(wxEVT_NIMBO_HUMIDITY, 0);
            m_frame->ProcessWindowEvent(event);
        }
        ScreenWait::Settle();
        beforeReadings = OnScreen();
        for (double reading : {44.0, 49.0, 51.0}) {
            wxMilliSleep(150);
            m_host.info.candidateValue = reading;
            page->OnCandidateValue("1;3;0", 0);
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
    ScreenWait::Settle();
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

    const wxString unwritable = m_programDir.File("no/such/folder/chart.png");
    wxTEST_DIALOG(EXPECT_FALSE(chart->SavePng(unwritable)),
                  ExpectBox(m_host, "Die Datei \"" + unwritable + "\" konnte nicht geschrieben werden.", "Fehler",
                            wxOK | wxICON_ERROR, wxID_OK));
    page->EndRun();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, RunChartPanelTest, testing::Values(0, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return "FontSize" + std::to_string(info.param);
                         });

} // namespace
