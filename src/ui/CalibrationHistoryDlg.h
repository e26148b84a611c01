#pragma once
#include <wx/dialog.h>

class wxGrid;

// The calibration record (Calibrations.csv) as a read-only grid, the newest
// calibration first. A missing record shows an empty grid with a note.
class CalibrationHistoryDlg : public wxDialog
{
public:
    CalibrationHistoryDlg(wxWindow* parent, const wxString& recordPath);

    wxGrid* GetGrid() const { return m_grid; }

private:
    wxGrid* m_grid = nullptr;
};
