#include "ui/wxGridCellTimespanSecRenderer.h"

#include <wx/datetime.h>

wxGridCellTimespanSecRenderer::wxGridCellTimespanSecRenderer(const wxString& format)
    : m_format(format)
{
}

void wxGridCellTimespanSecRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                         const wxRect& rect, int row, int col, bool isSelected)
{
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxRect textRect = rect;
    textRect.Inflate(-1);
    grid.DrawTextRectangle(dc, GetText(grid.GetCellValue(row, col)), textRect, attr);
}

wxSize wxGridCellTimespanSecRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                                  int row, int col)
{
    return DoGetBestSize(attr, dc, GetText(grid.GetCellValue(row, col)));
}

wxGridCellRenderer* wxGridCellTimespanSecRenderer::Clone() const
{
    return new wxGridCellTimespanSecRenderer(*this);
}

void wxGridCellTimespanSecRenderer::SetParameters(const wxString& params)
{
    m_format = params;
}

wxString wxGridCellTimespanSecRenderer::GetText(const wxString& cellText) const
{
    if (cellText.empty())
        return wxString();
    return FormatSeconds(wxAtol(cellText), m_format);
}

wxString wxGridCellTimespanSecRenderer::FormatSeconds(long seconds, const wxString& format)
{
    return wxTimeSpan::Seconds(seconds).Format(format);
}
