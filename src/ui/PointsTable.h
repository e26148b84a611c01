#pragma once
#include <wx/grid.h>

class MeasRun;

// The points grid's view of the run's points: a cell shows a point's value
// as text and an operator's edit goes to the run as a number. The column
// labels are the table's; rows and columns follow Resize.
class PointsTable : public wxGridTableBase
{
public:
    explicit PointsTable(MeasRun& run);

    // The run's points and candidates; the grid is told of the rows and
    // columns that came or went.
    void Resize(int points, int candidates);

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    // A text that is no number leaves the value as it was; an empty one
    // empties it.
    void SetValue(int row, int col, const wxString& text) override;
    wxString GetColLabelValue(int col) override;

private:
    void Notify(int id, int first, int second);

    MeasRun& m_run;
};
