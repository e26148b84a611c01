// Loading a large measurement file into the page "Messung" of a shown main
// window, against the file's own parse time. Not a test: it prints what it
// measured and asserts nothing about timings.
//   MeasLoadProbe.LoadIntoWindow  NIMBO_LOAD_CANDIDATES devices (default 1000)
//                                 and NIMBO_LOAD_POINTS points (default 200),
//                                 NIMBO_LOAD_REPEAT loads (default 3).
// Figures: ReadMeasDocument alone; LoadConfiguration (parse included); the
// load until the window has handled the events it posted (the re-layout of
// the page book) and drawn the page.
#include "FrameFixture.h"
#include "ScreenWait.h"
#include "files/MeasDocumentFile.h"
#include "ui/MeasPage.h"
#include "ui/wxMyGrid.h"

#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A finished run: every candidate analogue on its unit with all texts, every
// point measured.
MeasDocument LargeRun(int candidates, int points)
{
    MeasDocument document;
    for (int i = 0; i < candidates; ++i) {
        Candidate candidate;
        candidate.OutputKind = i % 2 == 0 ? Candidate::KIND_ANALOG : Candidate::KIND_MANUAL;
        candidate.RangeCode = i % 2 == 0 ? 600 : 0;
        candidate.UnitPort = wxString::Format("%d", i % 4 + 1);
        candidate.Name = wxString::Format("Sensor %d", i + 1);
        candidate.SerialNo = wxString::Format("SN-%06d", i + 1);
        candidate.Type = "HygroClip";
        candidate.Maker = "Rotronic";
        candidate.Customer = "Labor 3";
        candidate.CalNo = wxString::Format("K-%d", 4000 + i);
        document.Candidates.push_back(candidate);
    }
    const wxDateTime start(1, wxDateTime::Mar, 2024, 8, 0, 0);
    document.DateTimeStart = start;
    for (int p = 0; p < points; ++p) {
        MeasPoint point;
        point.RH = 10 + p % 80;
        point.StabTime = 900;
        point.MaxDeviationRH = 1.5;
        point.ActualStabTime = 905;
        point.DateTimeStart = start + wxTimeSpan::Minutes(16 * p);
        point.DateTimeEnd = start + wxTimeSpan::Minutes(16 * p + 15);
        point.NimboTemp = 23.41;
        point.NimboRH = point.RH + 0.07;
        for (int i = 0; i < candidates; ++i)
            point.Values.push_back(CdtValue{point.RH + 0.3, 0.23});
        document.Points.push_back(point);
    }
    document.DateTimeEnd = start + wxTimeSpan::Minutes(16 * points);
    return document;
}

class MeasLoadProbe : public FrameFixture
{
};

TEST_F(MeasLoadProbe, LoadIntoWindow)
{
    const int candidates = EnvInt("NIMBO_LOAD_CANDIDATES", 1000);
    const int points = EnvInt("NIMBO_LOAD_POINTS", 200);
    const int repeat = std::max(1, EnvInt("NIMBO_LOAD_REPEAT", 3));
    const wxString large = m_programDir.File("large.nmf");
    ASSERT_TRUE(WriteMeasDocument(large, LargeRun(candidates, points)));
    const wxString small = m_programDir.File("small.nmf");
    ASSERT_TRUE(WriteMeasDocument(small, LargeRun(2, 3)));

    MyFrame& frame = CreateFrame();
    frame.Show();
    frame.GetPageBook()->SetSelection(MyFrame::PAGE_MEASUREMENT);
    ScreenWait::Settle();
    MeasPage* page = frame.GetMeasPage();

    std::vector<double> parse, load, shown;
    for (int i = 0; i < repeat; ++i) {
        Clock::time_point start = Clock::now();
        MeasDocument document;
        ASSERT_TRUE(ReadMeasDocument(large, document));
        parse.push_back(MsSince(start));

        start = Clock::now();
        page->LoadConfiguration(large);
        load.push_back(MsSince(start));
        // The posted re-layout and the drawing of the page.
        wxTheApp->ProcessPendingEvents();
        frame.Update();
        wxYield();
        frame.Update();
        shown.push_back(MsSince(start));

        page->LoadConfiguration(small);
        ScreenWait::Settle();
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("file: %d devices, %d points, %lld bytes, %d loads\n", candidates, points,
                static_cast<long long>(wxFileName::GetSize(large).GetValue()), repeat);
    std::printf("ReadMeasDocument:             median %9.1f ms\n", median(parse));
    std::printf("LoadConfiguration:            median %9.1f ms\n", median(load));
    std::printf("load, laid out and drawn:     median %9.1f ms\n", median(shown));
    std::printf("ratio load drawn / parse:     %.1f\n", median(shown) / median(parse));
}

} // namespace
