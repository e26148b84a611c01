/*
 * Measures and draws the items of a laid-out report page on a wxGraphicsContext. Positions and
 * sizes are in millimetres, while text is measured and drawn in a finer coordinate space that
 * TextSpace switches on for a scope. Fit and NeededHeight measure with the same wrapping that
 * DrawText draws with, and Fit leaves its lines in the item for DrawText to use. DrawPage passes
 * each item to DrawItem, which picks the drawing by kind; a chart composes its labels as text
 * items and sends them through DrawText. Fonts, pens, brushes and text widths are kept in m_kept,
 * and SetFont must run before TextWidth, because the current font is part of the width's key.
 */
#include "report/ReportRenderer.h"

#include "report/ReportValues.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
// Line height as a multiple of the font size. A 10 point font is 3.53 mm high and its lines are
// 4.23 mm apart.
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
// Reserved at the left for the numbers of the y axis and at the bottom for those of the x axis and
// its label.
constexpr double kChartAxisRoom = 12;
constexpr double kChartMarker = 0.8;
constexpr int kChartTicks = 5;
const wxColour kBandColour(200, 235, 200);
const wxColour kGridColour(200, 200, 200);
// A legend entry: a short stroke in the series' colour, then its name.
constexpr double kLegendLine = 5;
constexpr double kLegendGap = 1;

// At a position in millimetres, drawn in the text space.
void DrawTextAt(wxGraphicsContext& gc, const wxString& text, double x, double y)
{
    gc.DrawText(text, x * kTextScale, y * kTextScale);
}

// For a box at 10 that is 50 wide and a text of 20, centred gives 25 and right gives 40. The text
// width has no influence on left alignment, which lets DrawText pass 0 for it.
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

// A step of 1, 2 or 5 times a power of ten near the wanted one.
double NiceStep(double wanted)
{
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= wanted)
            return factor * power;
    }
    return 10 * power;
}

// The value range of one chart axis. It starts as 0 to 0, so a range that is merely extended holds
// 0. Include comes first, then Round, and Map last, since Round changes the ends that Map uses.
struct Range
{
    double low = 0;
    double high = 0;

    void Include(double value)
    {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // Widened to whole steps of a readable size; the step is returned.
    double Round(int ticks)
    {
        // A range without extent would give a step of 0 and a division by zero in Map, so it is
        // widened by 1 on both sides.
        if (high - low < 1e-9) {
            low -= 1;
            high += 1;
        }
        // From 0 to 87 with 5 ticks the wanted step is 17.4, the step becomes 20 and the range 0
        // to 100. The number of ticks is a target, not a fixed count.
        const double step = NiceStep((high - low) / ticks);
        low = std::floor(low / step) * step;
        high = std::ceil(high / step) * step;
        return step;
    }
    // Linear, and the target may run backwards: the y axis maps low to the bottom edge and high to
    // the top edge, where coordinates are smaller.
    double Map(double value, double from, double to) const { return from + (value - low) / (high - low) * (to - from); }
};

} // namespace

// Looks in this renderer's kept fonts first, then in the process-wide map, and creates the font if
// both miss. The item's size is in points and the font is made in text space units, so text set
// with it belongs inside a TextSpace.
void ReportRenderer::SetFont(const ReportDrawItem& item)
{
    int flags = wxFONTFLAG_DEFAULT;
    if (item.bold)
        flags |= wxFONTFLAG_BOLD;
    if (item.italic)
        flags |= wxFONTFLAG_ITALIC;
    // The colour is part of the key because a wxGraphicsFont carries it: the same face in two
    // colours is two fonts.
    const FontKey key{item.fontSize, flags, item.colour.GetRGBA()};
    auto found = m_kept.fonts.find(key);
    if (found == m_kept.fonts.end()) {
        // Making a font by its pixel size searches for the point size with
        // the toolkit's own measuring; a font of a renderer is made once in
        // the process, the contexts and layouts share it. Never destroyed:
        // the toolkit is gone before the statics.
        static auto& made = *new std::map<std::pair<wxGraphicsRenderer*, FontKey>, wxGraphicsFont>;
        // The graphics renderer belongs to the key, since a font made by one renderer cannot be
        // used with another.
        const auto madeKey = std::make_pair(m_gc.GetRenderer(), key);
        auto font = made.find(madeKey);
        if (font == made.end())
            font = made.emplace(madeKey, m_gc.CreateFont(item.fontSize * kMmPerPoint * kTextScale, kFontFace, flags,
                                                         item.colour))
                       .first;
        found = m_kept.fonts.emplace(key, font->second).first;
    }
    m_gc.SetFont(found->second);
    // Remembers which font is current, for the key in TextWidth.
    m_font = &found->first;
}

// A width of zero or less selects no pen, so a rectangle with line width 0 is filled without an
// outline.
void ReportRenderer::SetPen(const wxColour& colour, double width, bool bevelled)
{
    if (width <= 0) {
        m_gc.SetPen(wxGraphicsPen());
        return;
    }
    const auto key = std::make_tuple(colour.GetRGBA(), width, bevelled);
    auto found = m_kept.pens.find(key);
    if (found == m_kept.pens.end()) {
        wxGraphicsPenInfo pen(colour);
        pen.Width(width);
        if (bevelled)
            pen.Join(wxJOIN_BEVEL);
        found = m_kept.pens.emplace(key, m_gc.CreatePen(pen)).first;
    }
    m_gc.SetPen(found->second);
}

void ReportRenderer::SetBrush(const wxColour& colour)
{
    // An invalid colour stands for no fill and selects an empty brush; otherwise the brush of the
    // previous item would remain in use.
    if (!colour.IsOk()) {
        m_gc.SetBrush(wxGraphicsBrush());
        return;
    }
    auto found = m_kept.brushes.find(colour.GetRGBA());
    if (found == m_kept.brushes.end())
        found = m_kept.brushes.emplace(colour.GetRGBA(), m_gc.CreateBrush(wxBrush(colour))).first;
    m_gc.SetBrush(found->second);
}

// Returns millimetres, measured in the font that SetFont chose last. The measured extent is in
// text space units, hence the division. Widths are kept by font and text, which pays off because
// wrapping and drawing ask for the same strings again.
double ReportRenderer::TextWidth(const wxString& text)
{
    const auto key = std::make_pair(*m_font, text);
    if (const auto found = m_kept.widths.find(key); found != m_kept.widths.end())
        return found->second;
    double width = 0;
    double height = 0;
    m_gc.GetTextExtent(text, &width, &height);
    width /= kTextScale;
    m_kept.widths.emplace(key, width);
    return width;
}

// Breaks a paragraph into lines no wider than the width; a word wider than
// the width is broken into pieces that are.
void ReportRenderer::WrapParagraph(const wxString& paragraph, double width, std::vector<wxString>& lines)
{
    // Most paragraphs fit as they are.
    if (TextWidth(paragraph) <= width) {
        lines.push_back(paragraph);
        return;
    }
    wxString line;
    wxStringTokenizer words(paragraph, " ", wxTOKEN_STRTOK);
    // A paragraph of nothing but blanks that is wider than the box has no words; it still takes up
    // one line.
    if (!words.HasMoreTokens()) {
        lines.push_back(wxString());
        return;
    }
    std::vector<wxString> pieces;
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        pieces.clear();
        if (TextWidth(word) > width)
            BreakWord(word, width, pieces);
        else
            pieces.push_back(word);
        for (size_t index = 0; index < pieces.size(); ++index) {
            // The pieces of a broken word follow each other without a blank.
            const wxString joined = line.empty() ? pieces[index] : line + (index == 0 ? " " : "") + pieces[index];
            // Greedy filling: a piece that no longer fits closes the line and begins the next one.
            // The test for an empty line ensures that a piece is placed even when it is too wide
            // by itself, so no empty line is produced in front of it.
            if (!line.empty() && TextWidth(joined) > width) {
                lines.push_back(line);
                line = pieces[index];
            } else {
                line = joined;
            }
        }
    }
    lines.push_back(line);
}

// Works in two passes over the word. The first splits it after the separators, so "/usr/lib"
// becomes "/", "usr/" and "lib". The second joins neighbours again as long as they fit and splits
// parts that are too wide by character. The caller passes pieces empty and gets the final pieces
// back in it.
void ReportRenderer::BreakWord(const wxString& word, double width, std::vector<wxString>& pieces)
{
    // A path breaks after its separators, a piece that is still too wide
    // between characters.
    wxString piece;
    for (size_t index = 0; index < word.length(); ++index) {
        piece += word[index];
        const bool separator = word[index] == '/' || word[index] == '\\';
        if (separator || index + 1 == word.length()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    std::vector<wxString> fitting;
    for (const wxString& part : pieces) {
        if (TextWidth(part) <= width) {
            // Without this joining, a long path would be handed back in its smallest parts, each
            // of them measured again by the caller.
            if (!fitting.empty() && TextWidth(fitting.back() + part) <= width)
                fitting.back() += part;
            else
                fitting.push_back(part);
            continue;
        }
        wxString run;
        for (const wxUniChar c : part) {
            // A run takes its first character without a test. In a box narrower than one character
            // each piece is a single character, and the loop still moves on.
            if (!run.empty() && TextWidth(run + c) > width) {
                fitting.push_back(run);
                run.clear();
            }
            run += c;
        }
        if (!run.empty())
            fitting.push_back(run);
    }
    pieces = std::move(fitting);
}

// Line breaks in the text start a new paragraph, and empty ones are kept: "a\n\nb" gives three
// lines. The lines are appended, so the caller starts with an empty vector.
void ReportRenderer::WrapText(const wxString& text, double width, std::vector<wxString>& lines)
{
    wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (paragraphs.HasMoreTokens())
        WrapParagraph(paragraphs.GetNextToken(), width, lines);
}

const wxString& ReportRenderer::CutMark()
{
    static const wxString mark(wxUniChar(0x2026));
    return mark;
}

// Takes characters off the end until the text and the mark fit together, and adds the mark in
// every case, even to a text that would fit without it. If the box is narrower than the mark, the
// mark alone remains.
wxString ReportRenderer::Shortened(wxString text, double width)
{
    while (!text.empty() && TextWidth(text + CutMark()) > width)
        text.RemoveLast();
    return text + CutMark();
}

double ReportRenderer::LineHeight(double fontSize)
{
    return fontSize * kMmPerPoint * kLineSpacing;
}

// Breaks or shortens the text for the item's box and stores the result in item.lines. Returns
// false if something had to be cut. An empty text fits and leaves no lines.
bool ReportRenderer::Fit(ReportDrawItem& item)
{
    item.lines.clear();
    if (item.text.empty())
        return true;
    TextSpace space(m_gc);
    SetFont(item);
    if (item.singleLine) {
        wxString text = item.text;
        // A single line cannot show a break, so the words on both sides are kept apart by a blank
        // instead.
        text.Replace("\n", " ");
        const bool fits = TextWidth(text) <= item.width;
        item.lines.push_back(fits ? text : Shortened(text, item.width));
        return fits;
    }
    WrapText(item.text, item.width, item.lines);
    // The first line shows even in a box lower than a line.
    const size_t room = std::max<size_t>(1, static_cast<size_t>((item.height + 1e-6) / LineHeight(item.fontSize)));
    if (item.lines.size() <= room)
        return true;
    item.lines.resize(room);
    // The last visible line gets the mark although it may fit by itself, to show that more text
    // followed.
    item.lines.back() = Shortened(item.lines.back(), item.width);
    return false;
}

// Wraps like Fit does, so a box given this height holds the complete text. The item itself is not
// changed.
double ReportRenderer::NeededHeight(const ReportDrawItem& item)
{
    if (item.text.empty())
        return 0;
    TextSpace space(m_gc);
    SetFont(item);
    std::vector<wxString> lines;
    WrapText(item.text, item.width, lines);
    return static_cast<double>(lines.size()) * LineHeight(item.fontSize);
}

void ReportRenderer::DrawPage(const ReportPage& page)
{
    for (const ReportDrawItem& item : page.items)
        DrawItem(item);
}

wxImage ReportRenderer::RenderImage(const ReportPage& page, double pixelsPerMm)
{
    // A page of 210 x 297 mm at 4 pixels per millimetre gives 840 x 1188 pixels. The lower limit
    // of 1 keeps a tiny page or resolution from asking for an image without pixels.
    wxImage image(std::max(1, static_cast<int>(std::lround(page.width * pixelsPerMm))),
                  std::max(1, static_cast<int>(std::lround(page.height * pixelsPerMm))));
    image.SetRGB(wxRect(image.GetSize()), 255, 255, 255);
    {
        // The drawing is certain to be in the image once the context is destroyed, so the block
        // has to end before the image is returned.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromImage(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        gc->Scale(pixelsPerMm, pixelsPerMm);
        ReportRenderer(*gc).DrawPage(page);
    }
    return image;
}

void ReportRenderer::DrawItem(const ReportDrawItem& item)
{
    wxGraphicsContext& gc = m_gc;
    switch (item.kind) {
    case ReportObject::Kind::Text:
        DrawText(item);
        break;
    case ReportObject::Kind::Line:
        if (item.lineWidth > 0) {
            SetPen(item.colour, item.lineWidth);
            // For a line, width and height are the distance to its end point; a height of 0 makes
            // it horizontal.
            gc.StrokeLine(item.x, item.y, item.x + item.width, item.y + item.height);
        }
        break;
    case ReportObject::Kind::Rect:
        SetPen(item.colour, item.lineWidth);
        SetBrush(item.fill);
        gc.DrawRectangle(item.x, item.y, item.width, item.height);
        break;
    case ReportObject::Kind::Image:
        DrawImage(item);
        break;
    case ReportObject::Kind::Chart:
        DrawChart(item);
        break;
    }
}

// Uses the lines that Fit stored in the item, if there are some, and otherwise breaks the text
// itself. The item's text must not be empty even when lines are present.
void ReportRenderer::DrawText(const ReportDrawItem& item)
{
    if (item.text.empty())
        return;
    wxGraphicsContext& gc = m_gc;
    TextSpace space(gc);
    SetFont(item);
    const double lineHeight = LineHeight(item.fontSize);
    if (item.singleLine) {
        const wxString& text = item.lines.empty() ? item.text : item.lines.front();
        // No glyph is wider than the font's size: a short left-aligned text
        // needs no measuring.
        const bool fits = text.length() * item.fontSize * kMmPerPoint <= item.width;
        const double width = fits && item.align == ReportObject::Align::Left ? 0 : TextWidth(text);
        const double y = item.y + (item.height - lineHeight) / 2;
        if (width <= item.width + 1e-6) {
            DrawTextAt(gc, text, AlignedX(item, item.x, item.width, width), y);
            return;
        }
        // A text that is too wide and was not shortened starts at the left edge whatever its
        // alignment, so that its beginning is readable, and is clipped at the box. The saved state
        // confines the clipping to this text.
        gc.PushState();
        gc.Clip(item.x * kTextScale, item.y * kTextScale, item.width * kTextScale, item.height * kTextScale);
        DrawTextAt(gc, text, item.x, y);
        gc.PopState();
        return;
    }
    std::vector<wxString> lines;
    if (item.lines.empty())
        WrapText(item.text, item.width, lines);
    else
        lines = item.lines;
    double y = item.y;
    for (size_t index = 0; index < lines.size(); ++index) {
        // Laid-out lines fit; a text broken here is cut at the box, but the
        // first line shows.
        if (item.lines.empty() && index > 0 && y + lineHeight > item.y + item.height + 1e-6)
            break;
        const double x = item.align == ReportObject::Align::Left
                             ? item.x
                             : AlignedX(item, item.x, item.width, TextWidth(lines[index]));
        DrawTextAt(gc, lines[index], x, y);
        y += lineHeight;
    }
}

void ReportRenderer::DrawImage(const ReportDrawItem& item)
{
    wxGraphicsContext& gc = m_gc;
    if (!item.image || !item.image->IsOk() || item.width <= 0 || item.height <= 0)
        return;
    // Fitted into the box with its proportions kept, at the box's top left.
    const double scale = std::min(item.width / item.image->GetWidth(), item.height / item.image->GetHeight());
    const wxGraphicsBitmap bitmap = gc.CreateBitmapFromImage(*item.image);
    gc.DrawBitmap(bitmap, item.x, item.y, item.image->GetWidth() * scale, item.image->GetHeight() * scale);
}

// Draws from back to front: frame, title and legend, then the band, the grid with its numbers, the
// zero line, the labels and finally the series. Positions are computed in millimetres, and each
// DrawText call enters and leaves the text space by itself.
void ReportRenderer::DrawChart(const ReportDrawItem& item)
{
    wxGraphicsContext& gc = m_gc;
    const double fontSize = item.fontSize;
    const double lineHeight = fontSize * kMmPerPoint * kLineSpacing;
    SetPen(item.colour, item.lineWidth);
    gc.SetBrush(wxGraphicsBrush());
    gc.DrawRectangle(item.x, item.y, item.width, item.height);

    // One copy of the item serves as the template for the labels, with text, box and alignment
    // changed before each use. DrawText prefers stored lines to the text, so a chart item has to
    // arrive without lines of its own.
    ReportDrawItem label = item;
    label.kind = ReportObject::Kind::Text;
    label.singleLine = true;
    label.align = ReportObject::Align::Center;
    label.x = item.x;
    label.y = item.y + kChartPadding / 2;
    label.height = lineHeight;
    label.bold = true;
    DrawText(label);
    label.bold = false;

    const double left = item.x + kChartAxisRoom + kChartPadding;
    const double right = item.x + item.width - kChartPadding;
    // The legend below the title, or in its place when there is none.
    const double titleHeight = item.text.empty() ? 0 : lineHeight;
    const double legendHeight = DrawLegend(item, left, right, item.y + kChartPadding / 2 + titleHeight);
    // At least one line stays free above the plot, even without a title and legend. With both, the
    // plot begins below the last legend row.
    const double top = item.y + kChartPadding + std::max(lineHeight, titleHeight + legendHeight);
    const double bottom = item.y + item.height - kChartAxisRoom;
    // A plot area under 5 mm in either direction is not drawn; the frame, title and legend already
    // are.
    if (right - left < 5 || bottom - top < 5)
        return;

    // Both ranges hold every value; the y range also holds 0, the axis line.
    bool anyX = false;
    Range xRange;
    Range yRange;
    const auto include = [&](double x, double low, double high) {
        // The first value replaces the initial 0 to 0, so the x axis need not contain 0: values
        // from 50 to 60 are not squeezed into one end. The y range is extended from 0 on purpose.
        if (!anyX)
            xRange = {x, x};
        anyX = true;
        xRange.Include(x);
        yRange.Include(low);
        yRange.Include(high);
    };
    for (const auto& series : item.series) {
        for (const auto& point : series.points)
            include(point.x, point.y, point.y);
    }
    for (const auto& band : item.band)
        include(band.x, band.low, band.high);
    // Without values the axes are still drawn: x runs from 0 to 100, and Round turns the empty y
    // range into -1 to 1.
    if (!anyX)
        xRange = {0, 100};
    // Has to happen before px and py are called, since both read the ranges at the time of the
    // call.
    const double xStep = xRange.Round(kChartTicks);
    const double yStep = yRange.Round(kChartTicks);
    const auto px = [&](double x) { return xRange.Map(x, left, right); };
    const auto py = [&](double y) { return yRange.Map(y, bottom, top); };

    // The band: a polygon along the upper values and back along the lower.
    if (!item.band.empty()) {
        wxGraphicsPath band = gc.CreatePath();
        band.MoveToPoint(px(item.band.front().x), py(item.band.front().high));
        for (const auto& point : item.band)
            band.AddLineToPoint(px(point.x), py(point.high));
        for (auto point = item.band.rbegin(); point != item.band.rend(); ++point)
            band.AddLineToPoint(px(point->x), py(point->low));
        band.CloseSubpath();
        gc.SetPen(wxGraphicsPen());
        SetBrush(kBandColour);
        gc.FillPath(band);
    }

    // Grid and axis numbers.
    SetPen(kGridColour, item.lineWidth / 2);
    label.fontSize = fontSize * 0.85;
    label.height = lineHeight;
    // Half a step's rounding keeps the last tick.
    for (double xValue = xRange.low; xValue <= xRange.high + xStep / 2; xValue += xStep) {
        gc.StrokeLine(px(xValue), top, px(xValue), bottom);
        // Adding up the step can leave a tiny remainder such as 1e-17 where 0 is meant. The ticks
        // are whole steps apart, so just the zero tick lies within half a step of 0.
        label.text = ReportValues::FormatNumber("%g", std::abs(xValue) < xStep / 2 ? 0.0 : xValue, item.decimalSeparator);
        label.align = ReportObject::Align::Center;
        // A box of 16 mm centred on the tick, so the number stands under its grid line.
        label.x = px(xValue) - 8;
        label.width = 16;
        label.y = bottom + 0.5;
        DrawText(label);
    }
    for (double yValue = yRange.low; yValue <= yRange.high + yStep / 2; yValue += yStep) {
        gc.StrokeLine(left, py(yValue), right, py(yValue));
        label.text = ReportValues::FormatNumber("%g", std::abs(yValue) < yStep / 2 ? 0.0 : yValue, item.decimalSeparator);
        label.align = ReportObject::Align::Right;
        label.x = item.x + 0.5;
        label.width = kChartAxisRoom;
        label.y = py(yValue) - lineHeight / 2;
        DrawText(label);
    }
    SetPen(item.colour, item.lineWidth);
    gc.StrokeLine(left, py(0), right, py(0));

    label.align = ReportObject::Align::Center;
    label.text = item.xLabel;
    label.x = left;
    label.width = right - left;
    label.y = bottom + lineHeight;
    DrawText(label);
    label.text = item.yLabel;
    label.align = ReportObject::Align::Left;
    label.x = left + 1;
    label.y = top;
    DrawText(label);

    // Device pixels per millimetre: a long series is cut down to what its
    // pixel columns can show before it is stroked.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    gc.GetTransform().Get(&a, &b, &c, &d, &tx, &ty);
    // The length of the transformed x unit, which stays correct on a rotated page. The lower limit
    // keeps the factor above zero.
    const double pixelsPerMm = std::max(std::hypot(a, b), 1e-6);
    std::vector<ReportDrawItem::ChartPoint> shown;
    for (const auto& series : item.series) {
        if (series.points.empty())
            continue;
        ReduceToColumns(series.points, [&](double x) { return px(x) * pixelsPerMm; }, shown);
        // A reduced series zigzags along its columns: bevelled joins look
        // the same at a pixel's width and cost a fraction of round ones.
        SetPen(series.colour, item.lineWidth * 1.5, shown.size() < series.points.size());
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(px(shown.front().x), py(shown.front().y));
        for (const auto& point : shown)
            path.AddLineToPoint(px(point.x), py(point.y));
        gc.StrokePath(path);
        if (!series.markers)
            continue;
        SetBrush(series.colour);
        // Markers are drawn for the full series, not for the reduced points, so a marker stands at
        // each value.
        for (const auto& point : series.points)
            gc.DrawEllipse(px(point.x) - kChartMarker, py(point.y) - kChartMarker, 2 * kChartMarker,
                           2 * kChartMarker);
    }
}

// Places the entries from left to right and wraps at the right edge. Returns the height it used,
// which DrawChart needs to find the top of the plot; without a named series that is 0. Series
// without a name get no entry.
double ReportRenderer::DrawLegend(const ReportDrawItem& item, double left, double right, double top)
{
    ReportDrawItem label = item;
    label.kind = ReportObject::Kind::Text;
    label.singleLine = true;
    label.align = ReportObject::Align::Left;
    label.bold = false;
    label.fontSize = item.fontSize * 0.85;
    const double rowHeight = label.fontSize * kMmPerPoint * kLineSpacing;
    label.height = rowHeight;
    double x = left;
    double y = top;
    bool any = false;
    for (const auto& series : item.series) {
        if (series.name.empty())
            continue;
        label.text = series.name;
        double textWidth = 0;
        {
            TextSpace space(m_gc);
            SetFont(label);
            textWidth = TextWidth(series.name);
        }
        const double entryWidth = kLegendLine + kLegendGap + textWidth;
        // The first entry is not wrapped, even if it is wider than the row; that would just leave
        // an empty row above it.
        if (any && x + entryWidth > right) {
            x = left;
            y += rowHeight;
        }
        any = true;
        SetPen(series.colour, item.lineWidth * 1.5);
        m_gc.StrokeLine(x, y + rowHeight / 2, x + kLegendLine, y + rowHeight / 2);
        label.x = x + kLegendLine + kLegendGap;
        label.y = y;
        label.width = textWidth + kLegendGap;
        DrawText(label);
        // A name of 14 mm makes an entry of 20, and the next one starts 23 further on.
        x += entryWidth + 3 * kLegendGap;
    }
    return any ? y + rowHeight - top : 0;
}

// Groups neighbouring points whose x falls into the same pixel column and keeps at most the lowest
// and highest of each group, plus the two ends of the series. Values 5, 1, 9, 4, 6 in a single
// column come out as 5, 1, 9, 6. The order of the points is kept, and no points give an empty
// result.
void ReportRenderer::ReduceToColumns(const std::vector<ReportDrawItem::ChartPoint>& points,
                                     const std::function<double(double)>& column,
                                     std::vector<ReportDrawItem::ChartPoint>& shown)
{
    // Per pixel column its lowest and highest point in their order, and the
    // series' first and last point: the stroke covers the pixels it would
    // through every point, but for the antialiasing at a column's edge.
    shown.clear();
    size_t begin = 0;
    while (begin < points.size()) {
        const double here = std::floor(column(points[begin].x));
        // Starts one past the beginning, so each pass uses up at least one point and the outer
        // loop ends.
        size_t end = begin + 1;
        size_t low = begin;
        size_t high = begin;
        while (end < points.size() && std::floor(column(points[end].x)) == here) {
            // Equal values do not replace the earlier point. In a flat column low and high remain
            // the same index, and the column yields one point.
            if (points[end].y < points[low].y)
                low = end;
            if (points[end].y > points[high].y)
                high = end;
            ++end;
        }
        const size_t first = std::min(low, high);
        const size_t second = std::max(low, high);
        // The tests against the first and last index keep an end point from being added twice when
        // it is already the lowest or highest of its column.
        if (begin == 0 && first != 0)
            shown.push_back(points.front());
        shown.push_back(points[first]);
        if (second != first)
            shown.push_back(points[second]);
        if (end == points.size() && second != end - 1)
            shown.push_back(points.back());
        begin = end;
    }
}
