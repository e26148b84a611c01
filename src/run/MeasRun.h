#pragma once
#include "calibrator/NimboJob.h"
#include "files/MeasPoint.h"
#include "run/CandidateReading.h"
#include "run/RunChart.h"
#include "run/RunClock.h"
#include "run/ReadingStats.h"
#include "run/RunOptions.h"
#include "run/WarningsLog.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cfloat>
#include <vector>

class RunHost;

// The measurement run: waits for each set point, counts its stabilisation
// time down, requests and takes the readings, completes the points and saves
// the run. It owns the run's state and its points, the operator's entries and
// the measured values alike; the main window owns the controls, shows the
// points through a table over them, forwards the timers and notifications and
// shows what it is told through RunHost.
class MeasRun
{
public:
    // Idle: no run. Waiting for the current point's set point, counting its
    // stabilisation time down, or stabilised: its values may be taken.
    enum class Phase { Idle, Waiting, Stabilising, Stabilised };

    // A problem of the points grid before a run.
    struct PointProblem
    {
        bool ok = true;
        int row = -1;
        int col = -1;
        wxString message;
    };

    static constexpr int kDefaultInterval = 5;
    // The calibrator's humidity and temperature are asked for this often.
    static constexpr int kPollSeconds = 3;
    // No answer from the calibrator for this long: it is taken as lost.
    static constexpr int kSilenceSeconds = 15;

    MeasRun(RunHost& host, RunClock clock = RunClock());

    // Set humidities within the range, stabilisation times of at least 1 s.
    static PointProblem ValidatePoints(const std::vector<MeasPoint>& points, double rangeMin, double rangeMax);
    // Seconds between reading requests: the interval field when logging is
    // on and it holds a positive number, else 5.
    static int IntervalSeconds(bool logEnabled, const wxString& intervalText);
    // "2024-05-17_14_03_22.nmf" for a run started then.
    static wxString FileNameFor(const wxDateTime& start);
    // The instruction shown while no run is active.
    static wxString StartHint();

    // The grids are validated; the run starts at the first point.
    void Start(const RunOptions& options);
    // Ends the run before its last point: `reason` is one of RunEndReason.
    // The file keeps the completed points and says why the run ended; the
    // path of that file is returned, empty when no point was completed.
    wxString End(const char* reason);
    // The countdown and the "Info" box as they are while no run is active.
    void ShowIdle();

    // Notifications of the worker; ignored outside a run.
    void OnHumidity(double humidity);
    void OnRefTemperature(double refTemperature);
    // The request answered (channel = unit, tag = the candidate's index),
    // the calibrator's code (0 = read) and the reading.
    void OnCandidateValue(const NimboJob::Input& request, int status, double value);
    // A digital device's reading, or why it failed (translated).
    void OnDigitalValue(int index, bool ok, double value, const wxString& reason);
    // The calibrator's current messages: logged, and a critical one ends
    // the run with an error box.
    void OnMessages(const std::vector<DeviceInfo::Message>& messages, const wxDateTime& readAt);

    // Every second: run clock, reading requests, countdown.
    void Tick();
    // Every three seconds: the calibrator's humidity and temperature.
    void Poll();
    // From the automatic check or "Set&zen"; false when the point stays open.
    bool CompletePoint(bool automatic);

    // The points, one column of PointColumns per value; missing values are
    // DBL_MAX. Outside a run the operator changes their number and entries.
    const std::vector<MeasPoint>& GetPoints() const { return m_points; }
    int GetPointCandidates() const { return m_pointCandidates; }
    // Keeps the values of the points and candidates that stay; new ones are empty.
    void ResizePoints(int points, int candidates);
    // The set points, stabilisation times and allowed deviations of a file's
    // points, as far as both have points; what was measured is emptied.
    void LoadPreparation(const std::vector<MeasPoint>& points);
    // The operator's value for a cell (DBL_MAX: emptied); an edited reading
    // gets its deviation.
    void EditPoint(int row, int col, double value);
    // The points as a measurement file holds them: what was entered or
    // counted is 0 where empty, an allowed deviation counts by its amount.
    std::vector<MeasPoint> DocumentPoints() const;

    Phase GetPhase() const { return m_phase; }
    bool IsRunning() const { return m_phase != Phase::Idle; }
    // No reading came from the calibrator for kSilenceSeconds.
    bool IsCalibratorSilent() const { return m_silent; }
    bool IsWaiting() const { return m_phase == Phase::Waiting; }
    bool IsStabilisationElapsed() const { return m_phase == Phase::Stabilised; }
    int GetCurrentPoint() const { return m_current; }
    int GetRemaining() const { return m_remaining; }
    const wxDateTime& GetStart() const { return m_start; }
    const wxDateTime& GetEnd() const { return m_end; }
    const wxString& GetWarningsLog() const { return m_warnings.Text(); }
    // Why the run ended early; empty while it runs and after its last point.
    const wxString& GetEndReason() const { return m_endReason; }
    // The decision rule of the current or last run.
    DecisionRule::Rule GetDecisionRule() const { return m_options.decisionRule; }
    const std::vector<CandidateReading>& GetReadings() const { return m_readings; }
    // The current or last run, or the run of a loaded measurement file.
    const RunChart& GetChart() const { return m_chart; }
    // Shows a measurement file's run on the chart; not during a run.
    void ShowDocumentChart(const MeasDocument& document, double tolerance);
    // The text of the "Info" box.
    wxString InfoText() const;

private:
    void BeginPointWait();
    void BeginStabilisation();
    void StopCountdown();
    void UpdateCountdown();
    // Whole seconds since the set point was reached, into the "Istzeit" cell.
    void ShowActualStabTime(long long elapsedMs);
    void UpdateInfoText(const wxString& instruction = wxString());
    // A value of the current point changed: the grid is told.
    void SetValue(int row, int col, double value);
    void UpdateDeviation(int row, int candidate);
    void UpdateDeviations();
    // A device's reading of the current point enters the run: its history,
    // the chart, the point's value and deviation.
    void TakeReading(int candidate, double value);
    // The current point's values are final: its end and stabilisation time.
    void ClosePoint();
    void CheckReadings();
    void RequestReadings();
    void WriteLogLine();
    wxString RunFilePath() const;
    void SaveProgress();
    void SaveRun();
    // The budget of every device at the current point.
    void MakeUncertainties();
    void SaveProtocols(const wxString& measurementFile);
    // Stops what the run keeps going; the run's records stay.
    void Stop();
    // Ends the run early and shows the text with the file that kept its points.
    void EndWithError(const char* reason, wxString text);
    // A sentence that names the file that kept the completed points.
    static wxString KeptFileText(const wxString& path);
    wxString PointInstruction(bool first) const;
    bool ReadSetHumidity(double& value) const;
    wxString CandidateStatus(int index, int status, int unit) const;
    // Seconds of the run clock since the start.
    double RunSeconds() const;
    // Ends a wait that outlasted the time limit; true when it did.
    bool CheckWaitLimit();
    // A reading arrived: the calibrator answers (again).
    void NoteAnswer();
    // Every second: a calibrator that stopped answering is shown, and the
    // values of the current point that are no longer current are emptied.
    void CheckSilence();
    // A reference reading of the cycle being logged, else DBL_MAX.
    double CycleValue(double value, const wxDateTime& readAt) const;

    RunHost& m_host;
    RunClock m_clock;
    RunOptions m_options;
    WarningsLog m_warnings;
    std::vector<CandidateReading> m_readings;
    std::vector<MeasPoint> m_points;
    int m_pointCandidates = 0;
    // The calibrator's humidity since the current point's stabilisation began.
    ReadingStats m_referenceReadings;
    RunChart m_chart;
    wxDateTime m_start;
    wxDateTime m_end;
    wxString m_instruction;
    wxString m_endReason;

    Phase m_phase = Phase::Idle;
    int m_current = 0;
    wxDateTime m_waitStart;
    wxDateTime m_stabStart;
    int m_stabTotal = 0;
    int m_remaining = 0;
    int m_firstUnit = -1;
    int m_interval = kDefaultInterval;
    long m_tickCount = 0;
    bool m_headerPending = false;
    bool m_requestPending = false;
    wxDateTime m_requestTime;
    // The calibrator's last good readings, which the interval log records.
    double m_humidity = DBL_MAX;
    wxDateTime m_humidityAt;
    double m_refTemperature = DBL_MAX;
    wxDateTime m_refTemperatureAt;
    // When the calibrator last answered with a reading.
    wxDateTime m_lastAnswer;
    bool m_silent = false;
    // Guards against a nested log write while its failure box is open.
    bool m_logInProgress = false;
    // Guards against a second completion while the question is open.
    bool m_completing = false;
    // The run's file holds its completed points but no end yet.
    bool m_progressSaved = false;
};
