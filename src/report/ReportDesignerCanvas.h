#pragma once
#include "report/ReportPage.h"

#include <wx/geometry.h>
#include <wx/window.h>

// The designer's live page: one laid-out page fitted into the window, with
// the selected item framed.
class ReportDesignerCanvas : public wxWindow
{
public:
    explicit ReportDesignerCanvas(wxWindow* parent);

    void SetPage(const ReportPage& page);
    // Millimetres on the page; an empty rectangle frames nothing.
    void SetHighlight(const wxRect2DDouble& area);

private:
    void OnPaint(wxPaintEvent& event);

    ReportPage m_page;
    wxRect2DDouble m_highlight;
};
