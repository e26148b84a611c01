#pragma once
#include <wx/grid.h>

// Shows a cell holding whole seconds as a duration, e.g. "%Hh %Mmin" turns
// 5400 into "01h 30min". The cell text itself stays the number of seconds.
class wxGridCellTimespanSecRenderer : public wxGridCellStringRenderer
{
public:
    explicit wxGridCellTimespanSecRenderer(const wxString& format);

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect,
              int row, int col, bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc,
                       int row, int col) override;
    wxGridCellRenderer* Clone() const override;

    // The parameter is a new format.
    void SetParameters(const wxString& params) override;

    // What the cell shows for its text; an empty cell shows nothing.
    wxString GetText(const wxString& cellText) const;

    static wxString FormatSeconds(long seconds, const wxString& format);

private:
    wxString m_format;
};
