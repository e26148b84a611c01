/*
 * Converts between the whole seconds in a cell and a duration text. SetFormat derives the unit
 * list that ParseSeconds relies on. During an edit, BeginEdit shows the formatted start value,
 * EndEdit parses the typed text into m_seconds and m_text, and ApplyEdit writes one of the two to
 * the table, so it depends on an EndEdit that returned true.
 */
#include "ui/wxGridCellTimespanSecEditor.h"

#include "ui/wxGridCellTimespanSecRenderer.h"

#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <climits>

namespace {

// More placeholders than this are not given a unit.
constexpr size_t kMaxUnits = 10;

// Zero marks a character without a unit, which SetFormat leaves out of the list.
long UnitOfPlaceholder(wxUniChar c)
{
    switch (c.GetValue()) {
    case 'D': return 86400;
    case 'H': return 3600;
    case 'M': return 60;
    case 'S': return 1;
    default: return 0;
    }
}

// Absurd entries saturate instead of overflowing.
long SaturatingMulAdd(long sum, long value, long unit)
{
    long term;
    // Units are positive, so an overflowing product has the sign of value.
    if (__builtin_mul_overflow(value, unit, &term))
        term = value < 0 ? LONG_MIN : LONG_MAX;
    long result;
    if (__builtin_add_overflow(sum, term, &result))
        result = term < 0 ? LONG_MIN : LONG_MAX;
    return result;
}

} // namespace

wxGridCellTimespanSecEditor::wxGridCellTimespanSecEditor(const wxString& format)
{
    SetFormat(format);
}

void wxGridCellTimespanSecEditor::SetFormat(const wxString& format)
{
    m_format = format;
    m_units.clear();
    // The character after '%' is consumed with it, so "%%H" gives no unit, while "%Hh %Mmin" gives
    // {3600, 60}.
    for (size_t i = 0; i + 1 < format.length(); ++i) {
        if (format[i] != '%')
            continue;
        const long unit = UnitOfPlaceholder(format[++i]);
        if (unit != 0 && m_units.size() < kMaxUnits)
            m_units.push_back(unit);
    }
}

void wxGridCellTimespanSecEditor::SetParameters(const wxString& params)
{
    SetFormat(params);
}

wxGridCellEditor* wxGridCellTimespanSecEditor::Clone() const
{
    return new wxGridCellTimespanSecEditor(*this);
}

void wxGridCellTimespanSecEditor::BeginEdit(int row, int col, wxGrid* grid)
{
    wxGridTableBase* table = grid->GetTable();
    if (table->CanGetValueAs(row, col, wxGRID_VALUE_NUMBER))
        m_startSeconds = table->GetValueAsLong(row, col);
    else
        m_startSeconds = wxAtol(table->GetValue(row, col));
    DoBeginEdit(wxGridCellTimespanSecRenderer::FormatSeconds(m_startSeconds, m_format));
}

void wxGridCellTimespanSecEditor::Reset()
{
    // The base class would restore a text of its own, not the duration shown.
    DoReset(wxGridCellTimespanSecRenderer::FormatSeconds(m_startSeconds, m_format));
}

long wxGridCellTimespanSecEditor::ParseSeconds(const wxString& text) const
{
    if (m_units.empty())
        return wxAtol(text);
    // This mode yields no empty tokens for repeated separators; they would shift the numbers to
    // wrong units.
    const wxArrayString tokens = wxStringTokenize(text, ": -/", wxTOKEN_STRTOK);
    const long units = static_cast<long>(m_units.size());
    const long count = static_cast<long>(tokens.size());
    long seconds = 0;
    for (long k = 0; k < count; ++k) {
        // Aligns the last number with the last unit. With units {3600, 60}, "45" gets index 2 + 0
        // - 1 = 1 and means 2700 s. Surplus leading numbers get a negative index and take the
        // first unit.
        const long index = units + k - count;
        seconds = SaturatingMulAdd(seconds, wxAtol(tokens[k]), m_units[index < 0 ? 0 : index]);
    }
    return seconds;
}

bool wxGridCellTimespanSecEditor::EndEdit(int, int, const wxGrid*, const wxString&,
                                          wxString* newval)
{
    // Untouched text must not be parsed back, since the format may drop a part: 5430 s shown as
    // "01h 30min" would return as 5400.
    if (!Text()->IsModified())
        return false;
    const wxString text = Text()->GetValue();
    // Clearing the text empties a text cell but stores 0 in a numeric one.
    m_seconds = text.empty() ? 0 : ParseSeconds(text);
    m_text = text.empty() ? wxString() : wxString::Format("%ld", m_seconds);
    if (newval)
        *newval = m_text;
    return true;
}

void wxGridCellTimespanSecEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    wxGridTableBase* table = grid->GetTable();
    if (table->CanSetValueAs(row, col, wxGRID_VALUE_NUMBER))
        table->SetValueAsLong(row, col, m_seconds);
    else
        table->SetValue(row, col, m_text);
}
