#pragma once
#include "files/MeasDocument.h"
#include "modbus/ModbusReader.h"
#include "run/MeasRun.h"
#include "run/RunHost.h"

#include <wx/panel.h>

#include <memory>

class MyFrame;
class ModbusPorts;
class MyFrameHost;
class PointsTable;
class RunChartPanel;
class wxButton;
class wxCheckBox;
class wxGauge;
class wxGridEvent;
class wxMyGrid;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

// The page "Messung": the candidates and points grids with their controls,
// and the measurement run they drive. The run's logic lives in MeasRun; the
// page owns the controls, forwards the window's timers and the worker's
// notifications to it and shows what it asks for.
class MeasPage : public wxPanel, private RunHost
{
public:
    enum ControlId {
        ID_CANDIDATE_COUNT = 10300,
        ID_CANDIDATES_APPLY,
        ID_CANDIDATES_READ,
        ID_CONFIG_SAVE,
        ID_CONFIG_LOAD,
        ID_CANDIDATES_GRID,
        ID_POINT_COUNT,
        ID_POINTS_APPLY,
        ID_AUTO_TAKE,
        ID_START,
        ID_LOG_ENABLED,
        ID_LOG_INTERVAL,
        ID_LOG_SECONDS,
        ID_POINTS_GRID,
        ID_GAUGE,
        ID_REMAINING,
        ID_COMPLETE,
        ID_INFO,
        ID_CHART,
        ID_CANDIDATE_COUNT_LABEL,
        ID_POINT_COUNT_LABEL,
        ID_MODBUS_SETTINGS,
    };

    // Candidate grid columns.
    enum CandidateCol {
        CDT_KIND,
        CDT_RANGE,
        CDT_UNIT_PORT,
        CDT_FIRST_TEXT = CDT_UNIT_PORT,
        CDT_TYPE = CDT_FIRST_TEXT + 3,
        CDT_MAKER,
        CDT_COUNT = 9
    };

    static constexpr int kInitialCandidates = 2;
    static constexpr int kInitialPoints = 3;

    MeasPage(wxWindow* parent, MyFrame& frame, MyFrameHost& host);
    ~MeasPage() override;

    bool IsRunActive() const { return m_run.IsRunning(); }
    // Makes the page's default button the window's: "&Start", or "Set&zen" during a run.
    void UseDefaultButton();
    MeasRun& GetRun() { return m_run; }
    wxMyGrid* GetCandidatesGrid() const { return m_candidates; }
    wxMyGrid* GetPointsGrid() const { return m_points; }

    // The worker's notifications, the window's timers and the messages.
    void OnHumidity(double humidity);
    void OnRefTemperature(double refTemperature);
    void OnCandidateValue(const NimboJob::Input& request, int status, double value);
    void OnTick();
    void OnPoll();
    void OnMessages();
    // The automatic humidity unit's presence after a device read decides
    // about the check box "Messwerte autom. uebernehmen".
    void ApplyAutoCapability(bool present);
    // The worker dropped a job for a lost port (true), or the calibrator was
    // read again (false): no run starts while the line is lost.
    void NoteLineLost(bool lost) { m_lineLost = lost; }
    // Ends a run without asking (the window closes).
    void EndRun();

    // The grids as records.
    Candidate ReadCandidate(int row) const;
    void WriteCandidate(int row, const Candidate& candidate);
    void ResizeCandidates(int count);
    void ResizePoints(int count, int candidates);
    // Column set-up of a candidate row after its kind.
    void SetupCandidateRow(int row, bool reset);
    // The Modbus settings dialog of a row; true when they were changed.
    bool EditModbusSettings(int row);
    // "Prueflinge aus&lesen": the identification of every Modbus device
    // into "Hersteller" and "Type"; false when there is none to read.
    bool ReadIdentities();
    bool IsReadingIdentities() const { return m_identitiesPending > 0; }

    // The run's preparation and results as a file; false with the reason.
    MeasDocument BuildDocument();
    bool SaveDocument(const wxString& path, wxString& reason);
    void LoadConfiguration(const wxString& path);

private:
    void BuildControls();
    wxSizer* BuildCandidatesGroup();
    wxSizer* BuildRunGroup();
    void BindEvents();
    void ApplyCandidateReadOnly();
    void ApplyPointsReadOnly();
    int CountFrom(const wxString& text) const;
    bool ValidateRun();
    void MoveCursor(wxMyGrid* grid, int row, int col);
    // A cell still being edited takes its text before anything reads the grids.
    void CommitCellEdits();

    void OnCandidatesApply(wxCommandEvent& event);
    void OnPointsApply(wxCommandEvent& event);
    void OnSaveConfig(wxCommandEvent& event);
    void OnLoadConfig(wxCommandEvent& event);
    void OnStart(wxCommandEvent& event);
    void OnComplete(wxCommandEvent& event);
    void OnAutoTakeClicked(wxCommandEvent& event);
    void OnLogEnabled(wxCommandEvent& event);
    void OnCandidateChanged(wxGridEvent& event);
    void OnCandidateRightClick(wxGridEvent& event);
    void OnReadCandidates(wxCommandEvent& event);
    void OnUpdateReadCandidates(wxUpdateUIEvent& event);
    // A digital device's answer, in the window's thread.
    void OnModbusResult(const ModbusReader::Result& result);
    void TakeIdentity(int row, const ModbusBus::Identity& identity);
    ModbusPorts& Ports();
    void OnUpdateIdleOnly(wxUpdateUIEvent& event);
    void OnUpdateComplete(wxUpdateUIEvent& event);
    void OnUpdateLogInterval(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);

    // RunHost.
    CalibratorJobs& GetJobs() override;
    void RequestDigitalValue(int index, const Candidate& candidate) override;
    void ReleaseSetpoint() override;
    bool IsTempUnitCelsius() override;
    bool IsModeRangeSupported() override;
    void PointChanged(int row, int col) override;
    void MarkPointRow(int row, bool marked) override;
    void ShowCountdown(int gauge, const wxString& label) override;
    void ShowInfo(const wxString& text, bool highlighted) override;
    void SetRunControls(bool active) override;
    bool ConfirmIncompletePoint(const wxString& question) override;
    void ShowError(const wxString& text) override;
    void ReportLogFailure(const wxString& text) override;
    void ChartChanged() override;
    bool SaveRun(const wxString& path, wxString& reason) override;
    std::vector<wxString> SaveProtocols(const wxString& measurementFile, const wxString& folder,
                                        wxString& failure) override;

    MyFrame& m_frame;
    MyFrameHost& m_host;
    MeasRun m_run;

    wxString m_candidateCount;
    wxString m_pointCount;
    bool m_autoTake = false;
    bool m_logEnabled = false;
    wxString m_logInterval;
    // The operator clicked the auto-take box or loaded a configuration.
    bool m_autoTakeSetByOperator = false;
    bool m_autoCapability = false;
    // A file loaded before the capability was known (the one given on the
    // command line) asked for auto-take; the first device data grant it.
    bool m_autoTakePending = false;
    // A second click on "&Start" while its handler runs is ignored.
    bool m_startBusy = false;
    // The box about a failed interval log line is open or about to open.
    bool m_logFailureShown = false;
    bool m_lineLost = false;

    // The Modbus settings of each candidate row, which the grid has no cell for.
    std::vector<ModbusSettings> m_modbus;
    // The reading threads of the digital devices' ports, while they are used.
    std::unique_ptr<ModbusPorts> m_modbusPorts;
    int m_identitiesPending = 0;
    // What the last identification could not read, shown in the "Info" box
    // until a run starts.
    wxString m_identityNotes;
    wxMyGrid* m_candidates = nullptr;
    wxMyGrid* m_points = nullptr;
    PointsTable* m_pointsTable = nullptr;
    wxCheckBox* m_autoTakeBox = nullptr;
    wxButton* m_start = nullptr;
    wxButton* m_complete = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_remaining = nullptr;
    wxTextCtrl* m_info = nullptr;
    RunChartPanel* m_chart = nullptr;
    wxColour m_infoBackground;
    wxColour m_infoText;
};
