// The run's chart of a day: 20 000 readings for each of 4 devices, the
// calibrator's humidity every 3 s and 8 set points, drawn as the page draws
// it into a bitmap of 1000 x 400 pixels. NIMBO_CHART_PNG=<file> also writes
// the picture.
#include "run/RunChart.h"
#include "ui/RunChartPanel.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kReadings = 20000;
constexpr int kDevices = 4;
constexpr double kDaySeconds = 86400;
const wxSize kPixels(1000, 400);
constexpr double kPixelsPerMm = 96 / 25.4;

// Deviations of a few tenths around the set point, the same each time.
class Noise
{
public:
    double Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 40) / static_cast<double>(1ULL << 24) - 0.5;
    }

private:
    std::uint64_t m_state = 17;
};

RunChart DayChart()
{
    std::vector<Candidate> candidates(kDevices);
    for (int index = 0; index < kDevices; ++index)
        candidates[index].Name = wxString::Format("HygroLog %d", index + 1);
    RunChart chart;
    chart.Clear(candidates);
    const double setpoints[] = {10, 30, 50, 70, 90, 70, 50, 30};
    const double step = kDaySeconds / std::size(setpoints);
    for (size_t index = 0; index < std::size(setpoints); ++index)
        chart.AddSetpoint(index * step, setpoints[index], 1);
    const auto setAt = [&](double seconds) { return setpoints[std::min<size_t>(7, size_t(seconds / step))]; };
    Noise noise;
    for (double seconds = 0; seconds < kDaySeconds; seconds += 3)
        chart.AddHumidity(seconds, setAt(seconds) + noise.Next());
    for (int reading = 0; reading < kReadings; ++reading) {
        const double seconds = reading * kDaySeconds / kReadings;
        for (int device = 0; device < kDevices; ++device)
            chart.AddReading(device, seconds, setAt(seconds) + 0.3 * device + 2 * noise.Next());
    }
    return chart;
}

// As the panel does: the fonts, pens and widths kept from one redraw to the next.
wxBitmap Redraw(const RunChart& chart, ReportRenderer::Resources& kept)
{
    wxBitmap bitmap(kPixels.x, kPixels.y, 24);
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    RunChartPanel::Draw(*gc, chart, kPixels, kPixelsPerMm, 9, kept);
    gc.reset();
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void BM_RunChartRedraw(benchmark::State& state)
{
    const RunChart chart = DayChart();
    ReportRenderer::Resources kept;
    for (auto _ : state)
        benchmark::DoNotOptimize(Redraw(chart, kept));
    state.counters["points"] = double(kReadings) * kDevices + chart.GetHumidity().size();
    if (const char* path = std::getenv("NIMBO_CHART_PNG"))
        Redraw(chart, kept).ConvertToImage().SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}
BENCHMARK(BM_RunChartRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk() || !wxTheApp->CallOnInit())
        return 2;
    wxInitAllImageHandlers();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
