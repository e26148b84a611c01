#pragma once
#include <wx/dynarray.h>
#include <wx/grid.h>

// Shows the label of the integer code held by a cell; labels and codes are
// parallel lists. A code outside the list is shown as it stands.
class wxGridCellArrStr2IntRenderer : public wxGridCellStringRenderer
{
public:
    wxGridCellArrStr2IntRenderer(const wxArrayString& labels, const wxArrayInt& codes);

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
              int row, int col, bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                       int row, int col) override;
    wxGridCellRenderer* Clone() const override;

    // What the cell shows for its text.
    wxString GetText(const wxString& cellText) const;

private:
    wxArrayString m_labels;
    wxArrayInt m_codes;
};
