/*
 * A new text only starts a one-shot timer. When it fires, each field whose text differs from what
 * it last showed is invalidated, and the paint that follows records the texts now on screen for
 * the next comparison.
 */
#include "ui/wxMyStatusBar.h"

#include <wx/region.h>

namespace {

constexpr int kDrawEveryMs = 250;

} // namespace

wxMyStatusBar::wxMyStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name), m_draw(this)
{
    // Without a font of its own every paint asks the theme for one.
    SetFont(GetFont());
    Bind(wxEVT_PAINT, &wxMyStatusBar::OnPaint, this);
    Bind(wxEVT_TIMER, &wxMyStatusBar::OnDrawTimer, this);
}

void wxMyStatusBar::DoUpdateStatusText(int)
{
    // A running timer is not restarted, or a steady stream of texts would keep putting the drawing
    // off.
    if (!m_draw.IsRunning())
        m_draw.StartOnce(kDrawEveryMs);
}

void wxMyStatusBar::OnPaint(wxPaintEvent& event)
{
    event.Skip();
    const int fields = GetFieldsCount();
    m_drawn.resize(fields);
    for (int field = 0; field < fields; ++field) {
        wxRect rect;
        // A field painted only in part keeps its old record, so a changed text still counts as not
        // drawn.
        if (GetFieldRect(field, rect) && GetUpdateRegion().Contains(rect) == wxInRegion)
            m_drawn[field] = GetStatusText(field);
    }
}

void wxMyStatusBar::OnDrawTimer(wxTimerEvent&)
{
    const int fields = GetFieldsCount();
    m_drawn.resize(fields);
    for (int field = 0; field < fields; ++field) {
        wxRect rect;
        if (GetStatusText(field) != m_drawn[field] && GetFieldRect(field, rect))
            RefreshRect(rect);
    }
}
