#pragma once
#include <wx/grid.h>

#include <vector>

// Edits a cell holding whole seconds as a duration text in the cell's format.
// Typed numbers fall on the format's units from the smallest up, so with
// "%Hh %Mmin" both "1 30" and "01h 30min" mean 5400 s and "45" means 45 min.
class wxGridCellTimespanSecEditor : public wxGridCellTextEditor
{
public:
    explicit wxGridCellTimespanSecEditor(const wxString& format);

    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    void Reset() override;
    wxGridCellEditor* Clone() const override;

    // The parameter is a new format; the unit list follows it.
    void SetParameters(const wxString& params) override;

    // Seconds meant by a typed text (not empty).
    long ParseSeconds(const wxString& text) const;

private:
    void SetFormat(const wxString& format);

    wxString m_format;
    std::vector<long> m_units;  // seconds per placeholder of the format, in order
    long m_startSeconds = 0;
    long m_seconds = 0;         // result of the last EndEdit
    wxString m_text;            // its cell text: "%ld", or empty
};
