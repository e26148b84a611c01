/*
 * Paints one laid-out page, scaled to fit and centred in the window, with an optional dashed frame
 * around an area of it. SetPage and SetHighlight store copies and request a repaint; the drawing
 * itself happens in OnPaint, in millimetres.
 */
#include "report/ReportDesignerCanvas.h"

#include "report/ReportRenderer.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>

namespace {

// Room around the page, pixels.
constexpr int kBorder = 8;
// The smallest page the canvas asks its sizer for: a fifth of A4 at 96 dpi.
const wxSize kMinSize(300, 420);

} // namespace

ReportDesignerCanvas::ReportDesignerCanvas(wxWindow* parent) : wxWindow(parent, wxID_ANY)
{
    // wxAutoBufferedPaintDC requires this style, as OnPaint fills the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(kMinSize));
    Bind(wxEVT_PAINT, &ReportDesignerCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

void ReportDesignerCanvas::SetPage(const ReportPage& page)
{
    m_page = page;
    Refresh();
}

void ReportDesignerCanvas::SetHighlight(const wxRect2DDouble& area)
{
    m_highlight = area;
    Refresh();
}

void ReportDesignerCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
    const wxSize size = GetClientSize();
    if (m_page.width <= 0 || m_page.height <= 0 || size.x <= 2 * kBorder || size.y <= 2 * kBorder)
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    // The tighter direction decides. A client area of 316 x 436 leaves 300 x 420 pixels, so A4
    // gets min(1.429, 1.414) = 1.414 pixels per millimetre and a left offset of about 9.5.
    // Translating before scaling keeps the offset in pixels.
    const double scale = std::min((size.x - 2 * kBorder) / m_page.width, (size.y - 2 * kBorder) / m_page.height);
    gc->Translate((size.x - m_page.width * scale) / 2, (size.y - m_page.height * scale) / 2);
    gc->Scale(scale, scale);
    gc->SetPen(wxGraphicsPen());
    gc->SetBrush(gc->CreateBrush(*wxWHITE_BRUSH));
    gc->DrawRectangle(0, 0, m_page.width, m_page.height);
    ReportRenderer(*gc).DrawPage(m_page);
    // One positive side is enough, so a flat line is framed too.
    if (m_highlight.m_width > 0 || m_highlight.m_height > 0) {
        gc->SetBrush(wxGraphicsBrush());
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(*wxBLUE, 0.6, wxPENSTYLE_SHORT_DASH)));
        gc->DrawRectangle(m_highlight.m_x - 0.5, m_highlight.m_y - 0.5, m_highlight.m_width + 1,
                          m_highlight.m_height + 1);
    }
}
