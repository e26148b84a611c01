#include "ui/wxMyStatusBar.h"

#include "ScreenWait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <functional>

namespace {

class wxMyStatusBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "status");
        bar = new wxMyStatusBar(frame, wxID_ANY, wxSTB_DEFAULT_STYLE, "status_line");
        frame->SetStatusBar(bar);
        bar->SetStatusText("Bereit");
        frame->SetClientSize(400, 100);
        frame->Show();
        PumpFor(500);
        bar->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    }

    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Pumps for the time or until the condition holds; false if it never did.
    static bool PumpFor(int ms, const std::function<bool()>& until = [] { return false; })
    {
        const wxStopWatch watch;
        while (watch.Time() < ms) {
            if (until())
                return true;
            wxMilliSleep(10);
            wxYield();
        }
        return until();
    }

    wxFrame* frame = nullptr;
    wxMyStatusBar* bar = nullptr;
    int paints = 0;
};

TEST_F(wxMyStatusBarTest, ANewTextIsDrawnAQuarterSecondLaterNotAtOnce)
{
    const wxStopWatch watch;
    bar->SetStatusText("Lese Feuchte vom Nimbo...");
    EXPECT_EQ(paints, 0) << "drawn inside the call";
    EXPECT_EQ(bar->GetStatusText(), "Lese Feuchte vom Nimbo...");
    ASSERT_TRUE(PumpFor(2000, [&] { return paints > 0; }));
    EXPECT_GE(watch.Time(), 200);
}

// The worker's progress text and "Bereit" around a short job.
TEST_F(wxMyStatusBarTest, ATextReplacedByTheShownOneWithinTheQuarterSecondIsNeverDrawn)
{
    bar->SetStatusText("Lese Feuchte vom Nimbo...");
    PumpFor(60);
    bar->SetStatusText("Bereit");
    PumpFor(600);
    EXPECT_EQ(paints, 0);

    // Replaced by another text, it is the other text that is drawn.
    bar->SetStatusText("Lese Feuchte vom Nimbo...");
    PumpFor(60);
    bar->SetStatusText("Lese Geraetedaten vom Nimbo...");
    EXPECT_TRUE(PumpFor(2000, [&] { return paints > 0; }));
    EXPECT_EQ(bar->GetStatusText(), "Lese Geraetedaten vom Nimbo...");
}

// A window drawn over only in part (a dialog moved across it, say) does not
// count as showing the new text: it is drawn whole when the time is up.
TEST_F(wxMyStatusBarTest, APartialRedrawDoesNotCountAsShowingTheText)
{
    bar->SetStatusText("Lese Feuchte vom Nimbo...");
    bar->RefreshRect(wxRect(0, 0, 3, 3));
    ASSERT_TRUE(PumpFor(200, [&] { return paints > 0; }));
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    bool whole = false;
    bar->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        whole = whole || bar->GetUpdateRegion().Contains(field) == wxInRegion;
        event.Skip();
    });
    EXPECT_TRUE(PumpFor(2000, [&] { return whole; }));
}

} // namespace
