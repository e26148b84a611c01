#include "ui/RunChartPanel.h"

#include "base/ErrorBox.h"
#include "report/ReportRenderer.h"

#include <clocale>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr double kMmPerInch = 25.4;
// Minutes up to this many seconds of the run, then hours.
constexpr double kHoursFrom = 3 * 3600;
const wxColour kSetpointColour(90, 90, 90);
const wxColour kHumidityColour(0, 70, 160);
// One colour per device, again from the first for more devices.
const std::array<wxColour, 8> kDeviceColours = {
    wxColour(230, 120, 0), wxColour(200, 30, 30),  wxColour(150, 40, 170), wxColour(0, 150, 150),
    wxColour(120, 90, 40), wxColour(230, 0, 130), wxColour(100, 120, 0),  wxColour(0, 140, 230),
};
// Room for the axes, the legend and a few grid steps.
const wxSize kMinSize(320, 150);
// A redraw of a long run may lag its newest value by this much at most.
constexpr double kMaxRedrawLagMs = 10000;
// The calibrator's humidity and each device's reading arrive apart, each
// about once a second: drawn together, they cost the window one frame.
constexpr double kMinRedrawLagMs = 1000;

} // namespace

RunChartPanel::RunChartPanel(wxWindow* parent, wxWindowID id, const RunChart& chart)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), m_chart(chart)
{
    // OnPaint covers the whole client area, so the system need not erase the background first,
    // which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(kMinSize));
    Bind(wxEVT_PAINT, &RunChartPanel::OnPaint, this);
    Bind(wxEVT_SIZE, &RunChartPanel::OnSize, this);
    Bind(wxEVT_CONTEXT_MENU, &RunChartPanel::OnContextMenu, this);
    Bind(wxEVT_MENU, &RunChartPanel::OnSaveAsPng, this, ID_SAVE_PNG);
    m_redraw.SetOwner(this);
    Bind(wxEVT_TIMER, &RunChartPanel::OnRedrawTimer, this);
}

ReportDrawItem RunChartPanel::BuildItem(const RunChart& chart, double width, double height, double fontSize)
{
    ReportDrawItem item;
    item.kind = ReportObject::Kind::Chart;
    item.width = width;
    item.height = height;
    item.fontSize = fontSize;
    // The axes' numbers as every other number of the window.
    const char* point = std::localeconv()->decimal_point;
    item.decimalSeparator = point && point[0] == ',' ? ',' : '.';
    const bool hours = chart.GetEnd() > kHoursFrom;
    const double unit = hours ? 3600 : 60;
    item.xLabel = hours ? _("Zeit [h]") : _("Zeit [min]");
    item.yLabel = "%RH";

    // The set point as steps, each to the next one's start or the chart's end.
    ReportDrawItem::ChartSeries setpoints{_("Soll RH"), kSetpointColour, false, {}};
    const auto& steps = chart.GetSetpoints();
    for (size_t index = 0; index < steps.size(); ++index) {
        const double from = steps[index].seconds / unit;
        const double to = std::max(from, (index + 1 < steps.size() ? steps[index + 1].seconds : chart.GetEnd()) / unit);
        const double value = steps[index].value;
        const double tolerance = steps[index].tolerance;
        for (double x : {from, to}) {
            setpoints.points.push_back({x, value});
            item.band.push_back({x, value - tolerance, value + tolerance});
        }
    }
    item.series.push_back(std::move(setpoints));

    ReportDrawItem::ChartSeries humidity{_("Ref. RH"), kHumidityColour, false, {}};
    for (const RunChart::Sample& sample : chart.GetHumidity())
        humidity.points.push_back({sample.seconds / unit, sample.value});
    item.series.push_back(std::move(humidity));

    const auto& devices = chart.GetDevices();
    for (size_t index = 0; index < devices.size(); ++index) {
        ReportDrawItem::ChartSeries series{devices[index].name, kDeviceColours[index % kDeviceColours.size()],
                                           false, {}};
        series.points.reserve(devices[index].samples.size());
        for (const RunChart::Sample& sample : devices[index].samples)
            series.points.push_back({sample.seconds / unit, sample.value});
        item.series.push_back(std::move(series));
    }
    return item;
}

void RunChartPanel::Draw(wxGraphicsContext& gc, const RunChart& chart, const wxSize& pixels, double pixelsPerMm,
                         double fontSize, ReportRenderer::Resources& kept)
{
    gc.SetPen(wxGraphicsPen());
    gc.SetBrush(*wxWHITE_BRUSH);
    // Filled before scaling, because this size is in pixels while the item below is in
    // millimetres.
    gc.DrawRectangle(0, 0, pixels.x, pixels.y);
    gc.PushState();
    gc.Scale(pixelsPerMm, pixelsPerMm);
    // The frame's line inside the picture.
    const double inset = 0.5;
    // The inset comes off on both sides: 960 pixels at 96 dpi are 254 mm, which leaves a width of
    // 253 mm.
    ReportDrawItem item =
        BuildItem(chart, pixels.x / pixelsPerMm - 2 * inset, pixels.y / pixelsPerMm - 2 * inset, fontSize);
    item.x = inset;
    item.y = inset;
    ReportRenderer(gc, kept).DrawItem(item);
    gc.PopState();
}

double RunChartPanel::PixelsPerMm() const
{
    const wxSize dpi = GetDPI();
    // Falls back to 96 dpi, about 3.78 pixels per mm, so that Draw never divides by zero.
    return (dpi.x > 0 ? dpi.x : 96) / kMmPerInch;
}

void RunChartPanel::ChartChanged()
{
    // Set even while the timer runs, so a repaint for another reason already shows the new data.
    m_stale = true;
    if (m_redraw.IsRunning()) {
        m_redrawPending = true;
        return;
    }
    Refresh();
    // A day's run spans about 90 s a pixel column: drawing it at every
    // reading would cost the window more than the run itself.
    const double columnMs = m_chart.GetEnd() * 1000 / std::max(1, GetClientSize().x);
    // The wait is the time one pixel column stands for, within the limits: 86400 s on 960 pixels
    // give 90000 ms, cut to 10000; 600 s on 800 pixels give 750 ms, raised to 1000.
    m_redraw.StartOnce(static_cast<int>(std::clamp(columnMs, kMinRedrawLagMs, kMaxRedrawLagMs)));
}

// The one-shot timer has stopped by now, so ChartChanged repaints and starts it again. With
// nothing pending it stays off, and the next change is drawn at once.
void RunChartPanel::OnRedrawTimer(wxTimerEvent&)
{
    if (!m_redrawPending)
        return;
    m_redrawPending = false;
    ChartChanged();
}

wxBitmap RunChartPanel::RenderBitmap() const
{
    const wxSize size = GetClientSize();
    // A bitmap needs at least one pixel each way, even when the window has no area yet.
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y), 24);
    {
        // The inner block ends the graphics context and then the DC, so that drawing is finished
        // and the bitmap released before it is returned.
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        const double pixelsPerMm = PixelsPerMm();
        // The kept resources serve one scale only; they are dropped when the resolution changes,
        // as on a move to another monitor.
        if (pixelsPerMm != m_resourcesScale) {
            m_resources = {};
            m_resourcesScale = pixelsPerMm;
        }
        Draw(*gc, m_chart, bitmap.GetSize(), pixelsPerMm, GetFont().GetFractionalPointSize(), m_resources);
    }
    return bitmap;
}

bool RunChartPanel::SavePng(const wxString& path)
{
    bool saved = false;
    {
        // The error box below says it; no second one from the log.
        wxLogNull quiet;
        saved = RenderBitmap().ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
    }
    if (!saved)
        ErrorBox::Show(wxString::Format(_("Die Datei \"%s\" konnte nicht geschrieben werden."), path), this);
    return saved;
}

void RunChartPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_stale || m_picture.GetSize() != GetClientSize()) {
        m_picture = RenderBitmap();
        m_stale = false;
    }
    dc.DrawBitmap(m_picture, 0, 0);
}

void RunChartPanel::OnSize(wxSizeEvent& event)
{
    m_stale = true;
    Refresh();
    event.Skip();
}

void RunChartPanel::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(ID_SAVE_PNG, _("Als PNG speichern..."));
    PopupMenu(&menu);
}

void RunChartPanel::OnSaveAsPng(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Grafik speichern"), wxString(), wxString(), "PNG (*.png)|*.png",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty())
        return;
    wxFileName file(dialog.GetPath());
    if (!file.HasExt())
        file.SetExt("png");
    SavePng(file.GetFullPath());
}
