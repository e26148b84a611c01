#pragma once
#include <wx/grid.h>

// Draws and measures a cell as the text GetText makes of the cell's own text,
// for renderers that show a cell value in another form.
class wxGridCellTextRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
              int row, int col, bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                       int row, int col) override;

    // What the cell shows for its text.
    virtual wxString GetText(const wxString& cellText) const = 0;
};
