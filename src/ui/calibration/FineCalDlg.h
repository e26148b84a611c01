#pragma once
#include "ui/calibration/AutoSetpoint.h"
#include "ui/calibration/CalDlg.h"
#include "ui/calibration/FineCalTable.h"
#include "ui/calibration/StabilisationCountdown.h"

class wxButton;
class wxGridEvent;
class wxMyGrid;

// The humidity fine calibration against a reference instrument. Step mode
// (a stabilisation time above 0): point by point the chamber comes to the
// set point, the stabilisation time runs down, the calibrator's reading
// goes into the table and the operator types the reference reading. Table
// mode (time 0): the operator types the whole table. "&Speichern" sends
// the table and ends the dialog once the calibrator has taken it; when the
// write fails the table stays for another try.
class FineCalDlg : public CalDlg
{
public:
    enum ControlId {
        ID_COUNTDOWN = 10000,
        ID_STABTIME_LABEL = 10003,
        ID_STABTIME = 10004,
        ID_STABTIME_UNIT = 10005,
        ID_INFO = 10006,
        ID_TABLE = 10062,
        ID_GAUGE = 10063,
        ID_USE_AUTO = 10064,
        ID_START = 10065,
        ID_NEXT = 10066,
    };
    enum TimerId { TIMER_COUNTDOWN = 1, TIMER_POLL = 2 };
    static constexpr int kCountdownMs = 1000;
    static constexpr int kPollMs = 3000;

    explicit FineCalDlg(CalibrationHost& host);
    ~FineCalDlg() override;

    // The launcher has reset the calibrator's table before opening the
    // dialog; the cancel question then says that the old table is gone.
    void SetTableReset(bool reset) { m_tableReset = reset; }
    bool IsTableReset() const { return m_tableReset; }

    wxMyGrid* GetTable() const { return m_grid; }
    int GetCurrentRow() const { return m_currentRow; }
    bool IsRunning() const { return m_running; }
    const StabilisationCountdown& GetCountdown() const { return m_countdown; }

private:
    wxSizer* BuildControls() override;
    void Begin() override;
    wxString DescribeWriteFailure(int status) override;
    void FillTable();
    // Ends an edit still open in the table as Enter would; false when the
    // cell refused the text, which the operator is then shown.
    bool CommitCellEdit();
    void SetCellLocked(int row, int col, bool locked);
    void MoveCursor(int row, int col);
    void UnlockRow(int row);
    void LockRow(int row);
    void LockAllRows();
    void UnlockAllRows();
    FineCalTable::Row RowAt(int row) const;
    void UpdateDeviation(int row);
    void StartPoint(int row);
    // The first row that fails its tests, shown to the operator; false then.
    bool CheckRow(int row);
    int StabilisationSeconds() const;
    void ShowCountdownState();

    void OnStart(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUseAuto(wxCommandEvent& event);
    void OnCellChanged(wxGridEvent& event);
    void OnHumidity(NimboResultEvent& event);
    void OnCountdownTimer(wxTimerEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnUpdateStart(wxUpdateUIEvent& event);
    void OnUpdateNext(wxUpdateUIEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);

    wxString m_stabilisationText;
    bool m_useAuto = false;
    AutoSetpoint m_setpoint;
    double m_deviationTolerance = 0;
    int m_currentRow = 0;
    bool m_running = false;
    // Every point of step mode has been taken: readings no longer go into the table.
    bool m_pointsDone = false;
    bool m_nextEnabled = false;
    bool m_saveEnabled = false;
    // The calibrator's table no longer holds what it held before the dialog.
    bool m_tableReset = false;
    StabilisationCountdown m_countdown;
    wxTimer m_countdownTimer;
    wxTimer m_pollTimer;

    wxMyGrid* m_grid = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_countdownText = nullptr;
    wxButton* m_next = nullptr;
};
