/*
 * Paints and measures the text GetText returns instead of the raw cell text, so a column sized to
 * its content fits what is shown.
 */
#include "ui/wxGridCellTextRenderer.h"

void wxGridCellTextRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                  const wxRect& rect, int row, int col, bool isSelected)
{
    // Calls the root renderer, which paints only the background; the string renderer's Draw would
    // also put the raw cell text there.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    wxRect textRect = rect;
    textRect.Inflate(-1);
    grid.DrawTextRectangle(dc, GetText(grid.GetCellValue(row, col)), textRect, attr);
}

wxSize wxGridCellTextRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                                           int row, int col)
{
    return DoGetBestSize(attr, dc, GetText(grid.GetCellValue(row, col)));
}
