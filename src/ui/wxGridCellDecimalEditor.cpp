/*
 * Checks and normalises a typed number before it reaches the grid. The validator filters single
 * characters, CellText judges the whole text, and EndEdit hands the result to ApplyEdit through
 * m_value.
 */
#include "ui/wxGridCellDecimalEditor.h"

#include "util/wxMyString.h"

#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <cmath>

namespace {

const wxString kNumberChars = "0123456789.,-+eE";

} // namespace

wxGridCellDecimalEditor::wxGridCellDecimalEditor()
{
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(kNumberChars);
    SetValidator(validator);
}

bool wxGridCellDecimalEditor::CellText(const wxString& typed, wxString& cell)
{
    wxMyString text(typed);
    text.Trim(true).Trim(false);
    if (text.empty()) {
        cell.clear();
        return true;
    }
    if (!text.IsNumberText("-.,Ee+", 0))
        return false;
    text.LocaleDecimal();
    // The whole text must be the number: "3.5.2" or "1.234,5" are no number
    // and must not be cut to one.
    double value = 0;
    if (!static_cast<const wxString&>(text).ToDouble(&value) || !std::isfinite(value))
        return false;
    cell = text;
    return true;
}

bool wxGridCellDecimalEditor::EndEdit(int, int, const wxGrid*, const wxString& oldval, wxString* newval)
{
    wxString cell;
    // Returning false makes the grid skip ApplyEdit, so the cell stays as it was.
    if (!CellText(Text()->GetValue(), cell)) {
        wxBell();
        return false;
    }
    if (cell == oldval)
        return false;
    m_value = cell;
    if (newval)
        *newval = cell;
    return true;
}

void wxGridCellDecimalEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    grid->GetTable()->SetValue(row, col, m_value);
    m_value.clear();
}

wxGridCellEditor* wxGridCellDecimalEditor::Clone() const
{
    return new wxGridCellDecimalEditor;
}
