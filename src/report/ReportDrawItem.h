#pragma once
#include "report/ReportObject.h"

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>
#include <vector>

// One thing drawn on a laid-out page, with its texts resolved. Millimetres
// from the page's top left corner.
struct ReportDrawItem
{
    struct ChartPoint
    {
        double x = 0;
        double y = 0;
    };
    // A line through its points in its colour; a named one is in the legend.
    struct ChartSeries
    {
        wxString name;
        wxColour colour{0, 70, 160};
        bool markers = false;
        std::vector<ChartPoint> points;
    };
    // The band is filled between the lower and upper values over x.
    struct ChartBand
    {
        double x = 0;
        double low = 0;
        double high = 0;
    };

    ReportObject::Kind kind = ReportObject::Kind::Text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    wxString text;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    ReportObject::Align align = ReportObject::Align::Left;
    // Table cells: one line, centred vertically; other texts wrap at words.
    bool singleLine = false;
    // The text broken into the lines that fit its box, as laid out (see
    // ReportRenderer::Fit); drawn as they stand. Empty: the renderer breaks
    // the text itself.
    std::vector<wxString> lines;
    wxColour colour = *wxBLACK;
    double lineWidth = 0.3;
    // Invalid: no fill.
    wxColour fill;
    std::shared_ptr<const wxImage> image;

    std::vector<ChartSeries> series;
    std::vector<ChartBand> band;
    wxString xLabel;
    wxString yLabel;
    // Of the chart's axis numbers.
    wxUniChar decimalSeparator = '.';
};
