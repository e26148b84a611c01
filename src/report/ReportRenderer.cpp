#include "report/ReportRenderer.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kLineSpacing = 1.2;
// Texts are set in hundredths of a millimetre: at the size of a millimetre
// the font's hinted advances would be rounded to whole units.
constexpr double kTextScale = 100;

// The text space for the lifetime of the object.
class TextSpace
{
public:
    explicit TextSpace(wxGraphicsContext& gc) : m_gc(gc)
    {
        m_gc.PushState();
        m_gc.Scale(1 / kTextScale, 1 / kTextScale);
    }
    ~TextSpace() { m_gc.PopState(); }

private:
    wxGraphicsContext& m_gc;
};

// The chart's own sizes, millimetres.
constexpr double kChartPadding = 2;
constexpr double kChartAxisRoom = 12;
constexpr double kChartMarker = 0.8;
constexpr int kChartTicks = 5;
const wxColour kBandColour(200, 235, 200);
const wxColour kGridColour(200, 200, 200);
const wxColour kSeriesColour(0, 70, 160);

wxGraphicsFont MakeFont(wxGraphicsContext& gc, const ReportDrawItem& item, double fontSize)
{
    int flags = wxFONTFLAG_DEFAULT;
    if (item.bold)
        flags |= wxFONTFLAG_BOLD;
    if (item.italic)
        flags |= wxFONTFLAG_ITALIC;
    return gc.CreateFont(fontSize * kMmPerPoint * kTextScale, ReportRenderer::kFontFace, flags, item.colour);
}

// In millimetres, measured in the text space.
double TextWidth(wxGraphicsContext& gc, const wxString& text)
{
    double width = 0;
    double height = 0;
    gc.GetTextExtent(text, &width, &height);
    return width / kTextScale;
}

// At a position in millimetres, drawn in the text space.
void DrawTextAt(wxGraphicsContext& gc, const wxString& text, double x, double y)
{
    gc.DrawText(text, x * kTextScale, y * kTextScale);
}

double AlignedX(const ReportDrawItem& item, double x, double width, double textWidth)
{
    switch (item.align) {
    case ReportObject::Align::Center:
        return x + (width - textWidth) / 2;
    case ReportObject::Align::Right:
        return x + width - textWidth;
    case ReportObject::Align::Left:
        break;
    }
    return x;
}

// Breaks a paragraph into lines no wider than the width; a word wider than
// the width stands on a line of its own.
void WrapParagraph(wxGraphicsContext& gc, const wxString& paragraph, double width, std::vector<wxString>& lines)
{
    wxString line;
    wxStringTokenizer words(paragraph, " ", wxTOKEN_STRTOK);
    if (!words.HasMoreTokens()) {
        lines.push_back(wxString());
        return;
    }
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        const wxString candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(gc, candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.push_back(line);
}

struct Range
{
    double low = 0;
    double high = 0;

    void Include(double value)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    void Widen()
    {
        if (high - low < 1e-9) {
            low -= 1;
            high += 1;
        }
        const double margin = (high - low) * 0.05;
        low -= margin;
        high += margin;
    }
    double Map(double value, double from, double to) const { return from + (value - low) / (high - low) * (to - from); }
};

} // namespace

void ReportRenderer::DrawPage(wxGraphicsContext& gc, const ReportPage& page)
{
    for (const ReportDrawItem& item : page.items)
        DrawItem(gc, item);
}

wxImage ReportRenderer::RenderImage(const ReportPage& page, double pixelsPerMm)
{
    wxImage image(std::max(1, static_cast<int>(std::lround(page.width * pixelsPerMm))),
                  std::max(1, static_cast<int>(std::lround(page.height * pixelsPerMm))));
    image.SetRGB(wxRect(image.GetSize()), 255, 255, 255);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromImage(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        gc->Scale(pixelsPerMm, pixelsPerMm);
        DrawPage(*gc, page);
    }
    return image;
}

void ReportRenderer::DrawItem(wxGraphicsContext& gc, const ReportDrawItem& item)
{
    switch (item.kind) {
    case ReportObject::Kind::Text:
        DrawText(gc, item);
        break;
    case ReportObject::Kind::Line:
        if (item.lineWidth > 0) {
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(item.colour).Width(item.lineWidth)));
            gc.StrokeLine(item.x, item.y, item.x + item.width, item.y + item.height);
        }
        break;
    case ReportObject::Kind::Rect:
        gc.SetPen(item.lineWidth > 0 ? gc.CreatePen(wxGraphicsPenInfo(item.colour).Width(item.lineWidth))
                                     : wxGraphicsPen());
        gc.SetBrush(item.fill.IsOk() ? gc.CreateBrush(wxBrush(item.fill)) : wxGraphicsBrush());
        gc.DrawRectangle(item.x, item.y, item.width, item.height);
        break;
    case ReportObject::Kind::Image:
        DrawImage(gc, item);
        break;
    case ReportObject::Kind::Chart:
        DrawChart(gc, item);
        break;
    }
}

void ReportRenderer::DrawText(wxGraphicsContext& gc, const ReportDrawItem& item)
{
    if (item.text.empty())
        return;
    TextSpace space(gc);
    gc.SetFont(MakeFont(gc, item, item.fontSize));
    const double lineHeight = item.fontSize * kMmPerPoint * kLineSpacing;
    if (item.singleLine) {
        const double width = TextWidth(gc, item.text);
        const double y = item.y + (item.height - lineHeight) / 2;
        if (width <= item.width) {
            DrawTextAt(gc, item.text, AlignedX(item, item.x, item.width, width), y);
            return;
        }
        gc.PushState();
        gc.Clip(item.x * kTextScale, item.y * kTextScale, item.width * kTextScale, item.height * kTextScale);
        DrawTextAt(gc, item.text, item.x, y);
        gc.PopState();
        return;
    }
    std::vector<wxString> lines;
    wxStringTokenizer paragraphs(item.text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens())
        WrapParagraph(gc, paragraphs.GetNextToken(), item.width, lines);
    double y = item.y;
    for (size_t index = 0; index < lines.size(); ++index) {
        // What does not fit in the box is cut off, but the first line shows.
        if (index > 0 && y + lineHeight > item.y + item.height + 1e-6)
            break;
        DrawTextAt(gc, lines[index], AlignedX(item, item.x, item.width, TextWidth(gc, lines[index])), y);
        y += lineHeight;
    }
}

void ReportRenderer::DrawImage(wxGraphicsContext& gc, const ReportDrawItem& item)
{
    if (!item.image || !item.image->IsOk() || item.width <= 0 || item.height <= 0)
        return;
    // Fitted into the box with its proportions kept, at the box's top left.
    const double scale = std::min(item.width / item.image->GetWidth(), item.height / item.image->GetHeight());
    const wxGraphicsBitmap bitmap = gc.CreateBitmapFromImage(*item.image);
    gc.DrawBitmap(bitmap, item.x, item.y, item.image->GetWidth() * scale, item.image->GetHeight() * scale);
}

void ReportRenderer::DrawChart(wxGraphicsContext& gc, const ReportDrawItem& item)
{
    const double fontSize = item.fontSize;
    const double lineHeight = fontSize * kMmPerPoint * kLineSpacing;
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(item.colour).Width(item.lineWidth)));
    gc.SetBrush(wxGraphicsBrush());
    gc.DrawRectangle(item.x, item.y, item.width, item.height);

    ReportDrawItem label = item;
    label.kind = ReportObject::Kind::Text;
    label.singleLine = true;
    label.align = ReportObject::Align::Center;
    label.x = item.x;
    label.y = item.y + kChartPadding / 2;
    label.height = lineHeight;
    label.bold = true;
    DrawText(gc, label);
    label.bold = false;

    const double left = item.x + kChartAxisRoom + kChartPadding;
    const double right = item.x + item.width - kChartPadding;
    const double top = item.y + kChartPadding + lineHeight;
    const double bottom = item.y + item.height - kChartAxisRoom;
    if (right - left < 5 || bottom - top < 5)
        return;

    std::vector<ReportDrawItem::ChartPoint> points;
    for (const auto& point : item.points) {
        if (std::isfinite(point.x) && std::isfinite(point.y))
            points.push_back(point);
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    Range xRange{points.empty() ? 0 : points.front().x, points.empty() ? 100 : points.back().x};
    Range yRange;
    for (const auto& point : points) {
        yRange.Include(point.y);
        if (std::isfinite(point.band)) {
            yRange.Include(std::abs(point.band));
            yRange.Include(-std::abs(point.band));
        }
    }
    xRange.Widen();
    yRange.Widen();
    const auto px = [&](double x) { return xRange.Map(x, left, right); };
    const auto py = [&](double y) { return yRange.Map(y, bottom, top); };

    // The tolerance band: a polygon over the points that have one.
    wxGraphicsPath band = gc.CreatePath();
    std::vector<ReportDrawItem::ChartPoint> banded;
    for (const auto& point : points) {
        if (std::isfinite(point.band))
            banded.push_back(point);
    }
    if (!banded.empty()) {
        band.MoveToPoint(px(banded.front().x), py(std::abs(banded.front().band)));
        for (const auto& point : banded)
            band.AddLineToPoint(px(point.x), py(std::abs(point.band)));
        for (auto point = banded.rbegin(); point != banded.rend(); ++point)
            band.AddLineToPoint(px(point->x), py(-std::abs(point->band)));
        band.CloseSubpath();
        gc.SetPen(wxGraphicsPen());
        gc.SetBrush(gc.CreateBrush(wxBrush(kBandColour)));
        gc.FillPath(band);
    }

    // Grid and axis numbers.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kGridColour).Width(item.lineWidth / 2)));
    label.fontSize = fontSize * 0.85;
    label.height = lineHeight;
    for (int tick = 0; tick <= kChartTicks; ++tick) {
        const double xValue = xRange.low + (xRange.high - xRange.low) * tick / kChartTicks;
        const double yValue = yRange.low + (yRange.high - yRange.low) * tick / kChartTicks;
        gc.StrokeLine(px(xValue), top, px(xValue), bottom);
        gc.StrokeLine(left, py(yValue), right, py(yValue));
        label.text = wxString::Format("%.3g", xValue);
        label.align = ReportObject::Align::Center;
        label.x = px(xValue) - 8;
        label.width = 16;
        label.y = bottom + 0.5;
        DrawText(gc, label);
        label.text = wxString::Format("%.3g", yValue);
        label.align = ReportObject::Align::Right;
        label.x = item.x + 0.5;
        label.width = kChartAxisRoom;
        label.y = py(yValue) - lineHeight / 2;
        DrawText(gc, label);
    }
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(item.colour).Width(item.lineWidth)));
    gc.StrokeLine(left, py(0), right, py(0));

    label.align = ReportObject::Align::Center;
    label.text = item.xLabel;
    label.x = left;
    label.width = right - left;
    label.y = bottom + lineHeight;
    DrawText(gc, label);
    label.text = item.yLabel;
    label.align = ReportObject::Align::Left;
    label.x = left + 1;
    label.y = top;
    DrawText(gc, label);

    // The series: a line through the points with a marker on each.
    if (points.empty())
        return;
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(kSeriesColour).Width(item.lineWidth * 1.5)));
    wxGraphicsPath series = gc.CreatePath();
    series.MoveToPoint(px(points.front().x), py(points.front().y));
    for (const auto& point : points)
        series.AddLineToPoint(px(point.x), py(point.y));
    gc.StrokePath(series);
    gc.SetBrush(gc.CreateBrush(wxBrush(kSeriesColour)));
    for (const auto& point : points)
        gc.DrawEllipse(px(point.x) - kChartMarker, py(point.y) - kChartMarker, 2 * kChartMarker, 2 * kChartMarker);
}
