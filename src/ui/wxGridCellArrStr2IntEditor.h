#pragma once
#include <wx/dynarray.h>
#include <wx/grid.h>

// Read-only choice over labels that stores the parallel integer code in the
// cell, as a long when the table supports that, else as text.
class wxGridCellArrStr2IntEditor : public wxGridCellChoiceEditor
{
public:
    wxGridCellArrStr2IntEditor(const wxArrayString& labels, const wxArrayInt& codes);

    void BeginEdit(int row, int col, wxGrid* grid) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    wxGridCellEditor* Clone() const override;

private:
    wxArrayString m_labels;
    wxArrayInt m_codes;
    long m_startCode = -1;  // -1: the cell held no number
    int m_code = -1;        // result of the last EndEdit
};
