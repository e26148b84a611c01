// The main window's layout at the font sizes an operator may configure,
// shown as the program shows it.
#include "FrameFixture.h"
#include "LayoutCheck.h"
#include "ScreenWait.h"
#include "StderrCapture.h"
#include "files/MeasDocumentFile.h"
#include "ui/MeasPage.h"
#include "ui/wxMyGrid.h"

#include <wx/toolbook.h>

namespace {

// The simulated calibrator with its automatic unit.
void FillWithCalibrator(DeviceInfo& info)
{
    info.devType = "NimboCal";
    info.devFW = "2.10";
    info.devSerNr = "NC-24017";
    info.devEl1 = "EL-31852";
    // With an automatic unit present, the entry of the setpoint page becomes enabled.
    info.autoPresent = true;
    info.autoDevType = "Auto-Nimbo";
    info.autoDevFW = "1.05";
    info.autoDevSerNr = "AN-24005";
    info.autoDevEl1 = "EL-41207";
    info.calMode = false;
    info.tempUnitC = false;
    // One message is enough to enable the entry of the warnings page and give it text to lay out.
    info.messages = {{DeviceInfo::Message::Calibrator, 0x2F}};
}

// The parameter is the number of points added to the normal font size, so 0 is the window as it
// comes.
class MyFrameLayoutTest : public FrameFixture, public testing::WithParamInterface<int>
{
protected:
    MyFrame& ShowFrame()
    {
        // Set before CreateFrame(), because the window already has its enlarged font when it has
        // been created.
        m_host.fontSize = GetParam();
        MyFrame& frame = CreateFrame();
        frame.Show();
        ScreenWait::Settle();
        return frame;
    }

    // Every page in turn, as the operator selects it.
    void ExpectEveryPageLaidOut(MyFrame& frame, const char* when)
    {
        wxToolbook* book = frame.GetPageBook();
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            ScreenWait::Settle();
            SCOPED_TRACE(std::string(when) + ", page " + book->GetPageText(page).utf8_string());
            // Comparing with an empty list, instead of asking for empty(), makes a failure print
            // the problems themselves.
            EXPECT_EQ(LayoutCheck::Problems(frame), std::vector<std::string>{});
        }
        // Leaves the first page selected, so the next pass starts from the same state.
        book->SetSelection(MyFrame::PAGE_CONFIG);
    }
};

TEST_P(MyFrameLayoutTest, EveryControlGetsTheSizeItNeeds)
{
    // Created before the window, so that warnings from building and first showing it are captured
    // too.
    StderrCapture capture;
    MyFrame& frame = ShowFrame();
    ExpectEveryPageLaidOut(frame, "before device data");

    FillWithCalibrator(m_host.info);
    DeviceChanged(0);
    ScreenWait::Settle();
    ExpectEveryPageLaidOut(frame, "with device data");
    // Nothing squeezed below what the toolkit can draw it in, either.
    EXPECT_EQ(ToolkitWarnings(capture.Text()), std::vector<std::string>{});
}

TEST_P(MyFrameLayoutTest, ValueColumnKeepsItsWidthWhateverTheTextsBesideIt)
{
    MyFrame& frame = ShowFrame();
    wxWindow* value = frame.FindWindow(MyFrame::ID_DEV_SER_NR);
    // Measured before any device data, while the field still shows its placeholder.
    const wxRect before = value->GetRect();

    const struct {
        const char* what;
        const char* type;
        const char* firmware;
        bool readOk;
    } cases[] = {
        {"short texts", "NC", "2", true},
        {"long texts", "NimboCal Plus", "2.10 beta", true},
        {"a failed read", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled in each round, so the cases differ only in type, firmware and the result of the
        // read; the serial number in the measured field stays the same.
        FillWithCalibrator(m_host.info);
        m_host.info.devType = c.type;
        m_host.info.devFW = c.firmware;
        DeviceChanged(0, c.readOk);
        ScreenWait::Settle();
        EXPECT_EQ(value->GetRect(), before);
        EXPECT_EQ(LayoutCheck::Problems(frame), std::vector<std::string>{});
    }
}

// A configuration of many devices and points, then a small one: after each
// load the points grid keeps to its room beside the gauge and the Info box
// and shows its rows.
TEST_P(MyFrameLayoutTest, ThePageLaysOutAfterALargeAndASmallFile)
{
    // Writes a configuration file and returns its path. Each point gets as many values as there
    // are candidates, so the document is consistent in itself.
    const auto configuration = [this](const char* name, int candidates, int points) {
        MeasDocument document;
        document.Candidates.resize(candidates);
        for (int i = 0; i < points; ++i) {
            MeasPoint point;
            // The humidities start at 10 and rise by one: 40 points give 10 to 49. The remainder
            // would keep longer lists at 89 or below.
            point.RH = 10 + i % 80;
            point.StabTime = 900;
            point.Values.resize(candidates);
            document.Points.push_back(point);
        }
        const wxString path = m_programDir.File(name);
        EXPECT_TRUE(WriteMeasDocument(path, document));
        return path;
    };
    const wxString large = configuration("large.ncf", 60, 40);
    const wxString small = configuration("small.ncf", 2, 3);

    MyFrame& frame = ShowFrame();
    frame.GetPageBook()->SetSelection(MyFrame::PAGE_MEASUREMENT);
    ScreenWait::Settle();
    MeasPage* page = frame.GetMeasPage();
    wxMyGrid* points = page->GetPointsGrid();
    const wxWindow* gauge = frame.FindWindow(MeasPage::ID_GAUGE);
    const wxWindow* infoBox = frame.FindWindow(MeasPage::ID_INFO)->GetParent();
    // The order matters: the small file is loaded into the page that has just held 60 candidates
    // and 40 points, so sizes left over from the large one would show.
    for (const wxString& path : {large, small}) {
        SCOPED_TRACE(path.utf8_string());
        page->LoadConfiguration(path);
        ScreenWait::Settle();
        EXPECT_EQ(LayoutCheck::Problems(frame), std::vector<std::string>{});
        // Screen coordinates make the rectangles comparable even when the windows have different
        // parents.
        const wxRect grid = points->GetScreenRect();
        EXPECT_FALSE(grid.Intersects(gauge->GetScreenRect()));
        EXPECT_FALSE(grid.Intersects(infoBox->GetScreenRect()));
        // The rows of the small file, all of them, inside the cell area.
        int rowsHeight = 0;
        // Both files have at least three points, so these rows exist after either load; of the
        // large file only the first three have to fit.
        for (int row = 0; row < 3; ++row)
            rowsHeight += points->GetRowSize(row);
        EXPECT_GE(points->GetGridWindow()->GetClientSize().y, rowsHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, MyFrameLayoutTest, testing::Values(0, 4, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             // Gives names such as FontSize4. GoogleTest requires the suffix to be
                             // unique and made of letters, digits and underscores.
                             return "FontSize" + std::to_string(info.param);
                         });

} // namespace
