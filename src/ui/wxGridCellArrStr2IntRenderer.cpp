#include "ui/wxGridCellArrStr2IntRenderer.h"

wxGridCellArrStr2IntRenderer::wxGridCellArrStr2IntRenderer(const wxArrayString& labels,
                                                           const wxArrayInt& codes)
    : m_labels(labels), m_codes(codes)
{
}

void wxGridCellArrStr2IntRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                        const wxRect& rect, int row, int col, bool isSelected)
{
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxRect textRect = rect;
    textRect.Inflate(-1);
    grid.DrawTextRectangle(dc, GetText(grid.GetCellValue(row, col)), textRect, attr);
}

wxSize wxGridCellArrStr2IntRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                                 int row, int col)
{
    return DoGetBestSize(attr, dc, GetText(grid.GetCellValue(row, col)));
}

wxGridCellRenderer* wxGridCellArrStr2IntRenderer::Clone() const
{
    return new wxGridCellArrStr2IntRenderer(*this);
}

wxString wxGridCellArrStr2IntRenderer::GetText(const wxString& cellText) const
{
    const long code = wxAtol(cellText);
    for (size_t i = 0; i < m_codes.size() && i < m_labels.size(); ++i) {
        if (m_codes[i] == code)
            return m_labels[i];
    }
    return cellText;
}
