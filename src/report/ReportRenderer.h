#pragma once
#include "report/ReportPage.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <functional>
#include <map>
#include <tuple>
#include <vector>

// Draws laid-out pages. The one drawing code of the printer, the preview,
// the PDF file and the designer: the context's user unit must be one
// millimetre of the page. A renderer keeps the fonts, pens and text widths
// it made; a window that draws again and again keeps them across its
// renderers.
class ReportRenderer
{
    struct FontKey
    {
        double size;
        int flags;
        wxUint32 colour;
        bool operator<(const FontKey& other) const
        {
            return std::tie(size, flags, colour) < std::tie(other.size, other.flags, other.colour);
        }
    };

public:
    // The family of every report text; installed with the program's fonts.
    static constexpr const char* kFontFace = "DejaVu Sans";

    // For contexts of one kind and scale: the widths are measured in them.
    struct Resources
    {
        std::map<FontKey, wxGraphicsFont> fonts;
        std::map<std::tuple<wxUint32, double, bool>, wxGraphicsPen> pens;
        std::map<wxUint32, wxGraphicsBrush> brushes;
        // Widths by font and text: tables repeat their numbers and marks.
        std::map<std::pair<FontKey, wxString>, double> widths;
    };

    explicit ReportRenderer(wxGraphicsContext& gc) : m_gc(gc), m_kept(m_own) {}
    ReportRenderer(wxGraphicsContext& gc, Resources& kept) : m_gc(gc), m_kept(kept) {}

    void DrawPage(const ReportPage& page);
    void DrawItem(const ReportDrawItem& item);
    // Breaks the item's text into the lines that fit its box: at blanks and
    // line feeds, a word wider than the box after "/" or "\\" (a path) and
    // else between characters. A table cell keeps one line. What does not
    // fit is left out and the last line shown ends with "…"; false then.
    bool Fit(ReportDrawItem& item);
    // The height the item's whole text needs at its width.
    double NeededHeight(const ReportDrawItem& item);
    // Millimetres from one line of a text to the next.
    static double LineHeight(double fontSize);
    // The mark of a text that was cut.
    static const wxString& CutMark();
    // The page on white at the given resolution.
    static wxImage RenderImage(const ReportPage& page, double pixelsPerMm);

private:
    void SetFont(const ReportDrawItem& item);
    void SetPen(const wxColour& colour, double width, bool bevelled = false);
    void SetBrush(const wxColour& colour);
    // In millimetres, measured in the text space.
    double TextWidth(const wxString& text);
    void WrapParagraph(const wxString& paragraph, double width, std::vector<wxString>& lines);
    // The pieces of a word wider than the width, each of them fitting.
    void BreakWord(const wxString& word, double width, std::vector<wxString>& pieces);
    void WrapText(const wxString& text, double width, std::vector<wxString>& lines);
    // The text shortened to fit the width with the cut mark at its end.
    wxString Shortened(wxString text, double width);
    void DrawText(const ReportDrawItem& item);
    void DrawImage(const ReportDrawItem& item);
    void DrawChart(const ReportDrawItem& item);
    // The legend of the named series from the top; returns its height.
    double DrawLegend(const ReportDrawItem& item, double left, double right, double top);
    // The points that look the same when stroked: at most two per column
    // and the first and last, where column(x) is the point's device pixel
    // column.
    static void ReduceToColumns(const std::vector<ReportDrawItem::ChartPoint>& points,
                                const std::function<double(double)>& column,
                                std::vector<ReportDrawItem::ChartPoint>& shown);

    wxGraphicsContext& m_gc;
    Resources m_own;
    Resources& m_kept;
    const FontKey* m_font = nullptr;
};
