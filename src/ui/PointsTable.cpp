/*
 * Feeds a grid from the run's points: texts and counts are read from the run when the grid asks,
 * so the table stores no copy. Edits are parsed here and handed back to the run as numbers. Resize
 * changes the run first and then reports the difference, because the grid keeps counts of its own.
 */
#include "ui/PointsTable.h"

#include "run/MeasRun.h"
#include "run/PointCells.h"
#include "run/PointColumns.h"
#include "run/PointValue.h"

#include <wx/intl.h>
#include <wx/utils.h>

namespace {

// Only marked for translation here; GetColLabelValue looks the text up when the grid asks for a
// label.
const char* const kPointLabels[PointColumns::FirstCandidate] = {
    wxTRANSLATE("Soll RH"), wxTRANSLATE("Sollzeit\n[min]"), wxTRANSLATE("max. zul.\nAbw. RH"),
    wxTRANSLATE("Istzeit\n[min]"), wxTRANSLATE("Ref.\nTemp."), wxTRANSLATE("Ref. RH"),
};

} // namespace

PointsTable::PointsTable(MeasRun& run)
    : m_run(run)
{
}

void PointsTable::Resize(int points, int candidates)
{
    // Taken before the run changes, since the old counts are gone afterwards.
    const int rows = GetNumberRows();
    const int cols = GetNumberCols();
    m_run.ResizePoints(points, candidates);
    // From 10 points to 7, the grid hears of 3 rows deleted at position 7; from 7 to 10, of 3
    // appended.
    if (GetNumberRows() < rows)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, GetNumberRows(), rows - GetNumberRows());
    else if (GetNumberRows() > rows)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, GetNumberRows() - rows, 0);
    if (GetNumberCols() < cols)
        Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, GetNumberCols(), cols - GetNumberCols());
    else if (GetNumberCols() > cols)
        Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, GetNumberCols() - cols, 0);
}

// Deleted: the position and the count; appended: the count.
void PointsTable::Notify(int id, int first, int second)
{
    if (wxGrid* grid = GetView()) {
        wxGridTableMessage message(this, id, first, second);
        grid->ProcessTableMessage(message);
    }
}

int PointsTable::GetNumberRows()
{
    return static_cast<int>(m_run.GetPoints().size());
}

int PointsTable::GetNumberCols()
{
    return PointColumns::Count(m_run.GetPointCandidates());
}

wxString PointsTable::GetValue(int row, int col)
{
    if (row < 0 || row >= GetNumberRows())
        return wxString();
    return PointCells::Text(m_run.GetPoints()[row], col);
}

void PointsTable::SetValue(int row, int col, const wxString& text)
{
    double value = 0;
    if (PointValue::Parse(text, value))
        m_run.EditPoint(row, col, value);
    else
        wxBell();
}

wxString PointsTable::GetColLabelValue(int col)
{
    if (col < 0)
        return wxString();
    if (col < PointColumns::FirstCandidate)
        return wxGetTranslation(kPointLabels[col]);
    // A candidate has two columns, reading then deviation: offset 3 gives candidate 3 / 2 + 1 = 2
    // and, being odd, its deviation.
    const int candidate = (col - PointColumns::FirstCandidate) / 2 + 1;
    const bool reading = (col - PointColumns::FirstCandidate) % 2 == 0;
    return wxString::Format(reading ? _("Messw.\n#%d RH") : _("Abw.\n#%d RH"), candidate);
}
