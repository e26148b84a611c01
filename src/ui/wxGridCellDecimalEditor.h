#pragma once
#include <wx/grid.h>

// Edits a cell that holds a decimal number. Either separator may be typed in
// any language; the cell keeps the number with the separator of the program's
// numeric locale, so every reader and renderer of the cell sees the number as
// typed. A text that is not a number is refused: the cell keeps its value.
class wxGridCellDecimalEditor : public wxGridCellTextEditor
{
public:
    wxGridCellDecimalEditor();

    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval, wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    wxGridCellEditor* Clone() const override;

    // The cell text for a typed text: empty, or the number with the locale's
    // separator. False when the text is not one finite number.
    static bool CellText(const wxString& typed, wxString& cell);

private:
    wxString m_value;  // result of the last EndEdit
};
