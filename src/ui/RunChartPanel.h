#pragma once
#include "report/ReportDrawItem.h"
#include "report/ReportRenderer.h"
#include "run/RunChart.h"

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

class wxGraphicsContext;

// The run's chart on the page "Messung", drawn by the report engine's
// renderer so that screen and protocol share one drawing code. It draws
// again only when told that the chart changed or when its size changed.
class RunChartPanel : public wxWindow
{
public:
    enum { ID_SAVE_PNG = 10400 };

    RunChartPanel(wxWindow* parent, wxWindowID id, const RunChart& chart);

    // The chart as a draw item filling a box of the given millimetres, with
    // texts of the given size in points.
    static ReportDrawItem BuildItem(const RunChart& chart, double width, double height, double fontSize);
    // Draws the chart on white into a context whose unit is one pixel, with
    // the fonts, pens and text widths of earlier drawings at the same scale.
    static void Draw(wxGraphicsContext& gc, const RunChart& chart, const wxSize& pixels, double pixelsPerMm,
                     double fontSize, ReportRenderer::Resources& kept);

    // A picture only: Tab passes it by, as it passes the page's labels.
    bool AcceptsFocusFromKeyboard() const override { return false; }

    void ChartChanged();
    // The chart as it is shown.
    wxBitmap RenderBitmap() const;
    // False, after an error box naming the file, when it cannot be written.
    bool SavePng(const wxString& path);

private:
    double PixelsPerMm() const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnSaveAsPng(wxCommandEvent& event);
    void OnRedrawTimer(wxTimerEvent& event);

    const RunChart& m_chart;
    // The last picture, shown again as long as neither chart nor size change.
    wxBitmap m_picture;
    // Made once for every redraw: about a third of drawing the chart.
    mutable ReportRenderer::Resources m_resources;
    mutable double m_resourcesScale = 0;
    bool m_stale = true;
    // Holds back redraws for a second, or while a new value would move the
    // picture by less than a pixel column; a change meanwhile is drawn when
    // the hold runs out.
    wxTimer m_redraw;
    bool m_redrawPending = false;
};
