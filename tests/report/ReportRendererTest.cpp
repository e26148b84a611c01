#include "report/ReportRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kPixelsPerMm = 5;

// A chart filling a page of 200 x 80 mm, drawn at 1000 x 400 pixels.
class ReportRendererChartTest : public testing::Test
{
protected:
    ReportRendererChartTest()
    {
        page.width = 200;
        page.height = 80;
        chart.kind = ReportObject::Kind::Chart;
        chart.width = page.width;
        chart.height = page.height;
        chart.fontSize = 8;
    }

    ReportDrawItem::ChartSeries Series(const wxString& name, const wxColour& colour, double y)
    {
        ReportDrawItem::ChartSeries series{name, colour, false, {}};
        for (int x = 0; x <= 100; x += 10)
            series.points.push_back({double(x), y});
        return series;
    }

    wxImage Render()
    {
        page.items = {chart};
        return ReportRenderer::RenderImage(page, kPixelsPerMm);
    }

    // Rows of the image in [top, bottom) holding a pixel near the colour, as
    // its strokes are antialiased.
    static std::vector<int> RowsWith(const wxImage& image, const wxColour& colour, int top, int bottom)
    {
        std::vector<int> rows;
        for (int y = std::max(0, top); y < std::min(bottom, image.GetHeight()); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (std::abs(image.GetRed(x, y) - colour.Red()) < 40 &&
                    std::abs(image.GetGreen(x, y) - colour.Green()) < 40 &&
                    std::abs(image.GetBlue(x, y) - colour.Blue()) < 40) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }

    ReportPage page;
    ReportDrawItem chart;
};

TEST_F(ReportRendererChartTest, EachSeriesIsDrawnInItsColourAndTheNamedOnesInTheLegend)
{
    const wxColour red(230, 0, 0), green(0, 170, 0), blue(0, 0, 230);
    chart.series = {Series("rot", red, 20), Series("gruen", green, 40), Series(wxString(), blue, 60)};
    const wxImage image = Render();
    // The legend stands in the top 5 mm; the plot lies below it.
    const int legendBottom = int(5 * kPixelsPerMm);
    for (const wxColour& colour : {red, green, blue})
        EXPECT_FALSE(RowsWith(image, colour, legendBottom, image.GetHeight()).empty()) << colour.GetAsString();
    EXPECT_FALSE(RowsWith(image, red, 0, legendBottom).empty());
    EXPECT_FALSE(RowsWith(image, green, 0, legendBottom).empty());
    EXPECT_TRUE(RowsWith(image, blue, 0, legendBottom).empty()) << "a series without a name has no legend entry";
}

TEST_F(ReportRendererChartTest, WithoutNamesThereIsNoLegend)
{
    const wxColour red(230, 0, 0);
    chart.series = {Series(wxString(), red, 20)};
    const wxImage image = Render();
    EXPECT_TRUE(RowsWith(image, red, 0, int(5 * kPixelsPerMm)).empty());
    EXPECT_FALSE(RowsWith(image, red, int(5 * kPixelsPerMm), image.GetHeight()).empty());
}

// 20 000 flat readings with one spike: the spike survives the reduction to
// the pixel columns, as does the dip.
TEST_F(ReportRendererChartTest, ASingleSpikeAmongTwentyThousandReadingsStillShows)
{
    const wxColour red(230, 0, 0);
    ReportDrawItem::ChartSeries series{"", red, false, {}};
    for (int index = 0; index < 20000; ++index)
        series.points.push_back({index * 0.01, index == 12345 ? 90.0 : index == 4321 ? 10.0 : 50.0});
    chart.series = {series};
    const wxImage image = Render();
    const std::vector<int> rows = RowsWith(image, red, 0, image.GetHeight());
    ASSERT_FALSE(rows.empty());
    // The flat line's row, then how far the spike and dip reach from it:
    // 40 %RH of a scale of 100 over some 60 mm is about 120 pixels.
    std::vector<int> counts(image.GetHeight());
    for (int y : rows)
        for (int x = 0; x < image.GetWidth(); ++x)
            counts[y] += image.GetRed(x, y) > 190 && image.GetGreen(x, y) < 60;
    const int flat = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    EXPECT_GT(flat - rows.front(), 80) << "spike lost";
    EXPECT_GT(rows.back() - flat, 80) << "dip lost";
}

// Fonts are made once in the process and shared by every renderer: a text
// that just fits in one font must still be measured in its own font after
// the others were made.
TEST(ReportRendererFitTest, EachFontMeasuresItsOwnWidthAfterOthersWereMade)
{
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetCairoRenderer()->CreateMeasuringContext());
    ReportDrawItem item;
    item.text = "WWWWWWWWWW";
    item.fontSize = 10;
    item.singleLine = true;
    const auto fits = [&](bool bold, double size, double width) {
        ReportRenderer::Resources resources;
        item.bold = bold;
        item.fontSize = size;
        item.width = width;
        return ReportRenderer(*gc, resources).Fit(item);
    };
    // The narrowest box of a tenth of a millimetre the regular text fits.
    double width = 10;
    while (!fits(false, 20, width))
        width += 0.1;
    struct Case
    {
        bool bold;
        double size;
        bool fitting;
    };
    for (const Case& font : {Case{true, 20, false}, Case{false, 20, true}, Case{false, 30, false},
                             Case{false, 10, true}, Case{true, 20, false}, Case{false, 20, true}})
        EXPECT_EQ(fits(font.bold, font.size, width), font.fitting) << font.bold << " " << font.size;
}

} // namespace
