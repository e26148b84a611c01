/*
 * Works on the table's cells as text and turns them into numbers only for a test or a difference.
 * Check runs the tests of one row, and its Fault then selects both the cell to correct and the
 * message. CalibrationText joins the rows without testing them, so a caller that needs valid
 * numbers runs Check first.
 */
#include "ui/calibration/FineCalTable.h"

#include "ui/calibration/NumberEntry.h"
#include "util/wxMyString.h"

#include <wx/intl.h>

std::vector<wxString> FineCalTable::Setpoints(const wxString& list)
{
    std::vector<wxString> fields;
    wxMyString rest(list);
    wxString field;
    while (rest.GetNextToken(field, ';', '"', true))
        fields.push_back(field);
    return fields;
}

bool FineCalTable::IsValidCell(const wxString& text)
{
    return NumberEntry::IsNumberWithin(text, kCellMin, kCellMax);
}

bool FineCalTable::IsWithinDeviation(const Row& row, double tolerance)
{
    const double setpoint = NumberEntry::Parse(row.setpoint);
    const double nimbo = NumberEntry::Parse(row.nimbo);
    return nimbo >= setpoint - tolerance && nimbo <= setpoint + tolerance;
}

FineCalTable::Fault FineCalTable::Check(const Row& row, double tolerance)
{
    // The number test comes first because Parse gives 0 for text that is no number: with a set
    // point of 0, an empty reading would otherwise pass as within tolerance.
    if (!IsValidCell(row.nimbo))
        return Fault::NimboInvalid;
    if (!IsWithinDeviation(row, tolerance))
        return Fault::NimboDeviation;
    if (!IsValidCell(row.reference))
        return Fault::ReferenceInvalid;
    return Fault::None;
}

FineCalTable::Column FineCalTable::FaultColumn(Fault fault)
{
    return fault == Fault::ReferenceInvalid ? COL_REFERENCE : COL_NIMBO;
}

wxString FineCalTable::FaultText(Fault fault)
{
    switch (fault) {
    case Fault::NimboInvalid:
        return _("Nimbo-Messwert ist ungueltig!");
    case Fault::NimboDeviation:
        return _("Nimbo-Messwert hat zu grosse Abweichung vom Soll-Wert!");
    case Fault::ReferenceInvalid:
        return _("Referenzwert ist ungueltig!");
    case Fault::None:
        break;
    }
    return wxString();
}

wxString FineCalTable::Deviation(const Row& row)
{
    if (row.nimbo.empty() || row.reference.empty())
        return wxString();
    return wxString::Format("%g", NumberEntry::Parse(row.nimbo) - NumberEntry::Parse(row.reference));
}

wxString FineCalTable::CalibrationText(const std::vector<Row>& rows)
{
    // One row of 35, 34.2 and 35.1 gives "0;0;0;35;34.2;35.1;100;100;100"; with no rows only the
    // two end triples remain.
    wxString text = "0;0;0;";
    for (const Row& row : rows)
        text += row.setpoint + ";" + row.nimbo + ";" + row.reference + ";";
    return text + "100;100;100";
}
