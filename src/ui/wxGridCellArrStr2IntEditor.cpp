#include "ui/wxGridCellArrStr2IntEditor.h"

#include <wx/combobox.h>

wxGridCellArrStr2IntEditor::wxGridCellArrStr2IntEditor(const wxArrayString& labels,
                                                       const wxArrayInt& codes)
    // The labels go in as they are: splitting a joined list would break
    // labels that contain a comma and shift every code after them.
    : wxGridCellChoiceEditor(labels, false), m_labels(labels), m_codes(codes)
{
}

wxGridCellEditor* wxGridCellArrStr2IntEditor::Clone() const
{
    return new wxGridCellArrStr2IntEditor(*this);
}

void wxGridCellArrStr2IntEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    wxGridTableBase* table = grid->GetTable();
    m_startCode = -1;
    if (table->CanGetValueAs(row, col, wxGRID_VALUE_NUMBER)) {
        m_startCode = table->GetValueAsLong(row, col);
    } else {
        long code;
        const wxString text = table->GetValue(row, col);
        if (!text.empty() && text.ToLong(&code))
            m_startCode = code;
    }

    // The base class takes care of focus and of the drop-down's quirks; it
    // looks the cell text up among the labels, so the selection is set after.
    wxGridCellChoiceEditor::BeginEdit(row, col, grid);
    if (m_labels.empty())
        return;
    size_t start = 0;
    for (size_t i = 0; i < m_codes.size() && i < m_labels.size(); ++i) {
        if (m_codes[i] == m_startCode) {
            start = i;
            break;
        }
    }
    // Reset (Escape) restores this entry, so a cancelled edit changes nothing.
    m_value = m_labels[start];
    Reset();
}

bool wxGridCellArrStr2IntEditor::EndEdit(int, int, const wxGrid*, const wxString&,
                                         wxString* newval)
{
    const int selection = Combo()->GetSelection();
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) >= m_codes.size())
        return false;
    const int code = m_codes[selection];
    if (code == m_startCode)
        return false;
    m_code = code;
    if (newval)
        *newval = wxString::Format("%i", m_code);
    return true;
}

void wxGridCellArrStr2IntEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    wxGridTableBase* table = grid->GetTable();
    if (table->CanSetValueAs(row, col, wxGRID_VALUE_NUMBER))
        table->SetValueAsLong(row, col, m_code);
    else
        table->SetValue(row, col, wxString::Format("%i", m_code));
}
