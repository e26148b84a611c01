/*
 * Takes a measuring run from point to point: it waits until the humidity is within tolerance of
 * the set point, lets the stabilisation time pass, closes the point and saves what has been
 * measured. The phase goes from Idle to Waiting, Stabilising and Stabilised, then back to Waiting
 * for the next row. Tick() drives the time limit, the silence check, the reading requests and the
 * countdown, while the On... handlers put the answers into the current row of the points. Start()
 * has to run before answers count, because handlers drop what comes in while no run is active.
 * Several calls can end the run or move on to the next row, so code after them must not assume the
 * same state.
 */
#include "run/MeasRun.h"

#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboCodes.h"
#include "run/MeasLog.h"
#include "run/PointCells.h"
#include "run/PointColumns.h"
#include "run/PointValue.h"
#include "run/RunHost.h"
#include "run/UncertaintyBudget.h"
#include "util/wxMyString.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// A missing time counts as 0 in ValidatePoints() and so falls below this minimum.
constexpr int kMinStabSeconds = 1;
// UpdateCountdown() multiplies the remaining seconds by 100 in int: 21474836 * 100 is 2147483600,
// just under INT_MAX.
constexpr double kLongestStabSeconds = INT_MAX / 100;

// Unit number of the request text's first field, or of a UnitPort text.
int UnitNumber(const wxString& text)
{
    // Gives -1 when the remaining text does not convert to a number, the same value m_firstUnit
    // has while no analogue candidate was found.
    wxMyString digits(text);
    digits.KeepDigits(wxString());
    int unit = -1;
    return digits.ToInt(unit) ? unit : -1;
}

} // namespace

// The host is taken by reference and must outlive the run. The instruction is set directly,
// without UpdateInfoText(), so construction makes no call to the host.
MeasRun::MeasRun(RunHost& host, RunClock clock)
    : m_host(host), m_clock(std::move(clock))
{
    m_instruction = StartHint();
}

wxString MeasRun::StartHint()
{
    return _("* Prueflings-Anzahl und -Eigenschaften konfigurieren\n* Messpunkte definieren\n* START klicken");
}

// Reports the first problem by row and column. An unreadable set point is tested as 0: with a
// range of 5 to 95 it is reported as out of range, with a range starting at 0 it passes.
MeasRun::PointProblem MeasRun::ValidatePoints(const std::vector<MeasPoint>& points, double rangeMin,
                                              double rangeMax)
{
    PointProblem problem;
    for (int row = 0; row < static_cast<int>(points.size()); ++row) {
        const MeasPoint& point = points[row];
        const double set = PointValue::IsHumidity(point.RH) ? point.RH : 0;
        if (set < rangeMin || set > rangeMax) {
            problem = {false, row, PointColumns::SetRH,
                       wxString::Format(_("Soll-Feuchte ist ausserhalb des erlaubten Bereiches (%.0f..%.0f %%rH)"),
                                        rangeMin, rangeMax)};
            return problem;
        }
        // DBL_MAX marks an empty cell and would otherwise pass as a very long time.
        if ((point.StabTime == DBL_MAX ? 0 : point.StabTime) < kMinStabSeconds) {
            problem = {false, row, PointColumns::StabTime, _("Stabilisierungszeit fehlt!")};
            return problem;
        }
    }
    return problem;
}

// A text that is no number, zero or negative falls back to the default. Tick() takes its count
// modulo this value, so it must never be 0.
int MeasRun::IntervalSeconds(bool logEnabled, const wxString& intervalText)
{
    if (!logEnabled)
        return kDefaultInterval;
    wxMyString text(intervalText);
    int seconds = 0;
    return text.ToInt(seconds) && seconds > 0 ? seconds : kDefaultInterval;
}

// The time contains colons, which Windows does not allow in file names, hence the cleaning. The
// name depends on the start time alone, so each save of one run arrives at the same file.
wxString MeasRun::FileNameFor(const wxDateTime& start)
{
    wxMyString date(start.Format("%Y-%m-%d"));
    wxMyString time(start.Format("%H:%M:%S"));
    date.MakeValidFileName("_", false);
    time.MakeValidFileName("_", false);
    return date + "_" + time + ".nmf";
}

// The options are copied first because the steps below read m_options. The points themselves must
// already be there, as row 0 becomes the current one.
void MeasRun::Start(const RunOptions& options)
{
    m_options = options;
    m_warnings = WarningsLog(options.timeStampFormat);
    // One entry per candidate in the same order; the index is also the tag by which an answer
    // finds its entry.
    m_readings.assign(options.candidates.size(), CandidateReading());
    // The first analogue candidate's unit is the one RequestReadings() keeps reading before
    // stabilisation when the calibrator cannot switch by itself.
    m_firstUnit = -1;
    for (const Candidate& candidate : options.candidates) {
        if (candidate.OutputKind == Candidate::KIND_ANALOG) {
            m_firstUnit = UnitNumber(candidate.UnitPort);
            break;
        }
    }
    // A run measures every point anew; what was entered stays.
    for (MeasPoint& point : m_points)
        point = PointCells::Preparation(point, m_pointCandidates);

    StopCountdown();
    m_host.ReleaseSetpoint();
    m_current = 0;
    m_host.MarkPointRow(m_current, true);
    // Needed before BeginPointWait(), which places the set point on the chart at the seconds since
    // this time. The chart is cleared before that call too, or the first set point would be lost.
    m_start = m_clock.Now();
    m_end = wxDateTime();
    m_chart.Clear(options.candidates);
    m_host.ChartChanged();
    m_warnings.Add(options.messages, options.messagesReadAt);
    BeginPointWait();
    UpdateInfoText(PointInstruction(true));

    m_interval = IntervalSeconds(options.logEnabled, options.intervalText);
    m_tickCount = 0;
    // The header goes out with the first log line, so a run without logging writes nothing.
    m_headerPending = true;
    m_requestPending = false;
    m_requestTime = wxDateTime();
    m_humidity = m_refTemperature = DBL_MAX;
    m_humidityAt = m_refTemperatureAt = wxDateTime();
    // Counting from the start gives the calibrator the full kSilenceSeconds for its first answer.
    m_lastAnswer = m_start;
    m_silent = false;
    m_progressSaved = false;
    m_endReason.clear();
    m_host.SetRunControls(true);
    m_host.GetJobs().Request(Job::Humidity());
    m_host.GetJobs().Request(Job::RefTemperature());
}

// Returns the path of the file with the completed points, or an empty string when no interim save
// had succeeded. The path is also returned when writing the end reason fails, since the earlier
// interim save is what it refers to.
wxString MeasRun::End(const char* reason)
{
    wxString kept;
    if (m_progressSaved) {
        // The completed points stay in the run's file, which now says why
        // the run ended, so it is not taken for a crashed one.
        m_endReason = reason;
        kept = RunFilePath();
        wxString why;
        if (m_host.SaveRun(kept, why))
            wxLogMessage("Run ended (%s); its completed points are kept in %s", reason, kept);
        else
            wxLogMessage("Run ended (%s); its completed points are kept in %s, without the end reason: %s", reason,
                         kept, why);
        m_progressSaved = false;
    } else {
        wxLogMessage("Run ended (%s) before any point was completed", reason);
    }
    // Comes after the save, because Stop() clears the readings. It also sets the plain start hint,
    // so the text naming the kept file can only follow it.
    Stop();
    if (!kept.empty())
        UpdateInfoText(StartHint() + "\n\n" + KeptFileText(kept));
    return kept;
}

// The error is shown last: should the host handle events while showing it, they find the run
// already stopped.
void MeasRun::EndWithError(const char* reason, wxString text)
{
    const wxString kept = End(reason);
    if (!kept.empty())
        text += "\n\n" + KeptFileText(kept);
    m_host.ShowError(text);
}

wxString MeasRun::KeptFileText(const wxString& path)
{
    return wxString::Format(_("Die abgeschlossenen Messpunkte stehen in \"%s\"."), path);
}

// Ends the activity but leaves m_points, m_options and m_start alone, so the measured values stay
// in the table and RunFilePath() still gives the run's file.
void MeasRun::Stop()
{
    StopCountdown();
    m_host.ReleaseSetpoint();
    m_host.GetJobs().Request(Job::ModeRange(0, 0));
    // Writes the cycle still pending; it takes its values from m_readings and so must come before
    // they are cleared.
    WriteLogLine();
    m_readings.clear();
    m_silent = false;
    // Without a start time there is no elapsed time to extend the chart to.
    if (m_start.IsValid()) {
        m_chart.Extend(RunSeconds());
        m_host.ChartChanged();
    }
    UpdateInfoText(StartHint());
    m_phase = Phase::Idle;
    m_host.SetRunControls(false);
}

void MeasRun::ShowIdle()
{
    StopCountdown();
    UpdateInfoText();
}

wxString MeasRun::PointInstruction(bool first) const
{
    wxString text;
    if (first)
        text = m_options.autoSetting ? _("* Erster Messpunkt wird automatisch eingestellt")
                                     : _("* Nimbo auf ersten Messpunkt einstellen");
    else
        text = m_options.autoSetting ? _("* Naechster Messpunkt wird automatisch eingestellt")
                                     : _("* Nimbo auf naechsten Messpunkt einstellen");
    text += "\n" + _("* Warten, bis Stabilisierungszeit abgelaufen ist");
    if (!m_options.autoTake)
        text += "\n" + _("* Prueflings-Werte eingeben und anschliessend SETZEN druecken");
    return text;
}

// On false the value is 0, not DBL_MAX. OnHumidity() and MakeUncertainties() go on with that 0,
// while the callers that send a set point to the calibrator check the result first.
bool MeasRun::ReadSetHumidity(double& value) const
{
    value = m_current < static_cast<int>(m_points.size()) ? m_points[m_current].RH : DBL_MAX;
    if (PointValue::IsHumidity(value))
        return true;
    value = 0;
    return false;
}

// Starts the time limit anew for the row m_current points to, so the row must be advanced before
// the call. An unreadable set point is neither drawn nor sent.
void MeasRun::BeginPointWait()
{
    m_phase = Phase::Waiting;
    m_waitStart = m_clock.Now();
    if (m_current < static_cast<int>(m_points.size()))
        m_points[m_current].DateTimeStart = m_waitStart;
    double set = 0;
    const bool readable = ReadSetHumidity(set);
    if (readable) {
        m_chart.AddSetpoint(RunSeconds(), set, m_options.startTolerance);
        m_host.ChartChanged();
    }
    if (m_options.autoSetting && readable)
        m_host.GetJobs().Request(Job::HumiditySetpoint(set));
}

// Keeps fractions: 1500 ms give 1.5. It needs a valid m_start.
double MeasRun::RunSeconds() const
{
    return (m_clock.Now() - m_start).GetMilliseconds().ToDouble() / 1000;
}

// During a run the chart belongs to the run, so a document's chart is ignored then.
void MeasRun::ShowDocumentChart(const MeasDocument& document, double tolerance)
{
    if (IsRunning())
        return;
    m_chart = RunChart::FromDocument(document, tolerance);
    m_host.ChartChanged();
}

// Entered from Waiting on the first humidity within tolerance. Nothing leads back to Waiting for
// the same point: the time runs on even if the humidity leaves the band, and the wait limit no
// longer applies.
void MeasRun::BeginStabilisation()
{
    m_stabStart = m_clock.Now();
    // Fractions are cut off, so 90.7 counts down from 90. A total of 0 makes Tick() return before
    // it can set Stabilised, which is why a point needs at least one second.
    const double stabTime = m_points.at(m_current).StabTime;
    // Far beyond any countdown, and the gauge's percentages still fit an int.
    m_stabTotal = stabTime == DBL_MAX ? 0 : static_cast<int>(std::clamp(stabTime, 0.0, kLongestStabSeconds));
    m_remaining = m_stabTotal;
    m_phase = Phase::Stabilising;
    m_referenceReadings.Clear();
    for (CandidateReading& reading : m_readings)
        reading.stabilised.Clear();
    UpdateCountdown();
}

// A total of 0 means "no countdown" to Tick() and ClosePoint(). Whoever still needs the elapsed
// stabilisation time must take it before this call.
void MeasRun::StopCountdown()
{
    m_stabTotal = 0;
    m_remaining = 0;
    UpdateCountdown();
}

void MeasRun::UpdateCountdown()
{
    // With 120 s in total and 30 s left, 30 * 100 / 120 is 25 and the gauge stands at 75. The
    // limit of 100 keeps it from going negative when the clock is set back and more than the total
    // is left.
    const int gauge = m_stabTotal != 0 ? 100 - std::min(100, m_remaining * 100 / m_stabTotal) : 0;
    // Minutes are not carried into hours: 3700 s show as 61:40.
    m_host.ShowCountdown(gauge, wxString::Format(_("%02d:%02d Rest"), m_remaining / 60, m_remaining % 60));
}

wxString MeasRun::InfoText() const
{
    wxString text;
    if (m_silent)
        text += _("Der Nimbo antwortet nicht; die Werte des Messpunkts werden erst wieder mit seinen Antworten "
                  "uebernommen.") + "\n";
    for (const CandidateReading& reading : m_readings) {
        if (!reading.status.empty())
            text += reading.status + "\n";
    }
    text += m_instruction;
    if (!m_warnings.Text().empty())
        text += "\n\n" + m_warnings.Text();
    return text;
}

// An empty instruction keeps the last one, so callers can refresh the status lines alone. Silence
// or a failed candidate highlights the text; warnings by themselves do not.
void MeasRun::UpdateInfoText(const wxString& instruction)
{
    if (!instruction.empty())
        m_instruction = instruction;
    const bool highlighted =
        m_silent || std::ranges::any_of(m_readings, [](const CandidateReading& r) { return !r.status.empty(); });
    m_host.ShowInfo(InfoText(), highlighted);
}

// Existing rows keep their contents and new ones start blank. The second step fits the value list
// of the rows that were already there to the new candidate count. Negative counts are taken as 0.
void MeasRun::ResizePoints(int points, int candidates)
{
    m_pointCandidates = std::max(0, candidates);
    m_points.resize(static_cast<size_t>(std::max(0, points)), PointCells::Blank(m_pointCandidates));
    for (MeasPoint& point : m_points)
        point.Values.resize(static_cast<size_t>(m_pointCandidates), CdtValue{DBL_MAX, DBL_MAX});
}

// Fills only the rows that exist on both sides: with 3 points loaded into a table of 5, rows 4 and
// 5 stay as they are, and surplus loaded points are dropped. The rows are assigned directly, so
// the host gets no PointChanged() for them.
void MeasRun::LoadPreparation(const std::vector<MeasPoint>& points)
{
    for (size_t i = 0; i < std::min(points.size(), m_points.size()); ++i) {
        MeasPoint& point = m_points[i];
        MeasPoint loaded = PointCells::Preparation(points[i], m_pointCandidates);
        // The file's 0 is no allowed deviation given.
        if (loaded.MaxDeviationRH == 0)
            loaded.MaxDeviationRH = DBL_MAX;
        // The times of the row in the table win over those of the loaded point.
        loaded.DateTimeStart = point.DateTimeStart;
        loaded.DateTimeEnd = point.DateTimeEnd;
        point = std::move(loaded);
    }
}

void MeasRun::EditPoint(int row, int col, double value)
{
    if (row < 0 || row >= static_cast<int>(m_points.size()))
        return;
    SetValue(row, col, value);
    if (col >= PointColumns::FirstCandidate) {
        // Each candidate has two columns, so offsets 2 and 3 from FirstCandidate both belong to
        // candidate 1. The deviation is computed anew for either column, which replaces a number
        // entered as the deviation.
        const int candidate = (col - PointColumns::FirstCandidate) / 2;
        UpdateDeviation(row, candidate);
        // A budget was made for the reading it replaces.
        if (col == PointColumns::Reading(candidate) && candidate < static_cast<int>(m_points[row].Values.size()))
            m_points[row].Values[candidate].Uncertainty = MeasUncertainty();
    }
}

// Works on a copy, as the run itself still needs DBL_MAX to tell an empty cell from a real 0. The
// calibrator's and the candidates' values are passed on unchanged, DBL_MAX included.
std::vector<MeasPoint> MeasRun::DocumentPoints() const
{
    std::vector<MeasPoint> points = m_points;
    for (MeasPoint& point : points) {
        for (double* value : {&point.RH, &point.StabTime, &point.MaxDeviationRH, &point.ActualStabTime}) {
            if (*value == DBL_MAX)
                *value = 0;
        }
        // Must follow the loop above, which has turned an empty deviation into 0. A limit entered
        // as -2 is stored as 2.
        point.MaxDeviationRH = std::fabs(point.MaxDeviationRH);
    }
    return points;
}

void MeasRun::SetValue(int row, int col, double value)
{
    if (row >= static_cast<int>(m_points.size()))
        return;
    MeasPoint& point = m_points[row];
    // Every tick and reading sets its values again; only a change is shown.
    if (PointCells::Get(point, col) == value)
        return;
    PointCells::Set(point, col, value);
    m_host.PointChanged(row, col);
}

// The deviation depends on the candidate's reading and on the calibrator's humidity, so it has to
// be renewed when either changes.
void MeasRun::UpdateDeviation(int row, int candidate)
{
    const MeasPoint& point = m_points.at(row);
    SetValue(row, PointColumns::Deviation(candidate),
             PointValue::Deviation(PointCells::Get(point, PointColumns::Reading(candidate)), point.NimboRH));
}

void MeasRun::UpdateDeviations()
{
    for (size_t i = 0; i < m_options.candidates.size(); ++i)
        UpdateDeviation(m_current, static_cast<int>(i));
}

// True means the run has just been ended, and the caller must return without touching the current
// row. The minutes are whole ones: with a limit of 30, 1799 s give 29 and the wait goes on, 1800 s
// give 30 and end it.
bool MeasRun::CheckWaitLimit()
{
    if (m_phase != Phase::Waiting || !m_waitStart.IsValid() ||
        (m_clock.Now() - m_waitStart).GetSeconds().ToLong() / 60 < m_options.maxWaitMinutes)
        return false;
    EndWithError(RunEndReason::Timeout, wxString::Format(_("Soll-Feuchtewert wurde innerhalb %d Minuten nicht erreicht!"),
                                                         m_options.maxWaitMinutes));
    return true;
}

// Counts answers of the calibrator, including those that carry an error status. OnDigitalValue()
// does not call it, because a Modbus device that answers says nothing about the calibrator.
void MeasRun::NoteAnswer()
{
    m_lastAnswer = m_clock.Now();
    if (!m_silent)
        return;
    m_silent = false;
    UpdateInfoText();
    // A set point request may have been dropped while the line was away.
    double set = 0;
    if (m_options.autoSetting && ReadSetHumidity(set))
        m_host.GetJobs().Request(Job::HumiditySetpoint(set));
}

// Acts once per silence: m_silent blocks further calls until NoteAnswer() resets it.
void MeasRun::CheckSilence()
{
    if (m_silent || !m_lastAnswer.IsValid() ||
        (m_clock.Now() - m_lastAnswer).GetSeconds().ToLong() < kSilenceSeconds)
        return;
    m_silent = true;
    // What stands in the current row was read before the calibrator went
    // away; it must not become the point's value.
    SetValue(m_current, PointColumns::RefTemperature, DBL_MAX);
    SetValue(m_current, PointColumns::RefRH, DBL_MAX);
    // Typed values stay, since no later answer would bring them back.
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        if (m_options.candidates[i].OutputKind != Candidate::KIND_MANUAL)
            SetValue(m_current, PointColumns::Reading(static_cast<int>(i)), DBL_MAX);
    }
    UpdateDeviations();
    UpdateInfoText();
}

// Suppose kPollSeconds is 10 and the interval 4: the window is 6, and a request at 12:00:30
// accepts a value read from 12:00:24 on. With an interval of 10 or more the window is 0 and only a
// value read at or after the request counts.
double MeasRun::CycleValue(double value, const wxDateTime& readAt) const
{
    // The humidity and temperature are read every kPollSeconds: a shorter
    // cycle counts the last poll as its own.
    const int window = std::max(0, kPollSeconds - m_interval);
    if (!readAt.IsValid() || !m_requestTime.IsValid() ||
        readAt.IsEarlierThan(m_requestTime - wxTimeSpan::Seconds(window)))
        return DBL_MAX;
    return value;
}

// DBL_MAX stands for a failed reading. It empties the cell but does not count as an answer and is
// not added to the reference readings.
void MeasRun::OnHumidity(double humidity)
{
    if (!IsRunning())
        return;
    if (humidity != DBL_MAX) {
        m_humidity = humidity;
        m_humidityAt = m_clock.Now();
        NoteAnswer();
    }
    m_chart.AddHumidity(RunSeconds(), humidity);
    m_host.ChartChanged();
    if (m_phase == Phase::Waiting) {
        double set = 0;
        ReadSetHumidity(set);
        const double tolerance = m_options.startTolerance;
        // Both limits belong to the band: a set point of 50 with a tolerance of 0.5 accepts 49.5
        // to 50.5. DBL_MAX lies above any such band, so a failed reading goes on to the time
        // limit.
        if (set - tolerance <= humidity && humidity <= set + tolerance)
            BeginStabilisation();
        else if (CheckWaitLimit())
            return;
    }
    // Cleared when the stabilisation begins, so it holds the readings since.
    if (humidity != DBL_MAX)
        m_referenceReadings.Add(humidity);
    // Stored before the deviations, which are computed from the row's humidity.
    SetValue(m_current, PointColumns::RefRH, humidity);
    UpdateDeviations();
    // Stays last, because it may complete the point; m_current then names the next row, or the run
    // is over.
    CheckReadings();
}

void MeasRun::OnRefTemperature(double refTemperature)
{
    if (!IsRunning())
        return;
    if (refTemperature != DBL_MAX) {
        m_refTemperature = refTemperature;
        m_refTemperatureAt = m_clock.Now();
        NoteAnswer();
    }
    SetValue(m_current, PointColumns::RefTemperature, refTemperature);
}

wxString MeasRun::CandidateStatus(int index, int status, int unit) const
{
    wxString text = wxString::Format(_("Pruefling Nr. %d:"), index + 1) + " " + GetMessageText(status);
    if (status == NimboCode::RangeSwitchWrong) {
        const int code = m_options.candidates[index].RangeCode;
        // An unknown range leaves empty brackets. It is not looked up, because in a gettext
        // catalogue the empty string is the key of the header entry.
        const wxString range = code != 0 ? Candidate::AnalogRanges().TextOf(code) : wxString();
        text += "; " + wxString::Format(_("[%s] erforderlich"), range.empty() ? range : wxGetTranslation(range));
    } else if (status == NimboCode::UnitSwitchWrong) {
        text += "; " + wxString::Format(_("[%s] erforderlich"), wxString::Format("Unit %d", unit));
    }
    return text;
}

// The tag is the candidate index set in RequestReadings() and the channel is the unit asked for.
// On an error the cell and lastReading stay as they were, so the candidate is not fresh and
// CheckReadings() holds the point open.
void MeasRun::OnCandidateValue(const NimboJob::Input& request, int status, double value)
{
    if (!IsRunning())
        return;
    const int index = request.tag;
    if (index < 0 || index >= static_cast<int>(m_readings.size()))
        return;

    CandidateReading& reading = m_readings[index];
    // Cleared for failed answers too; otherwise RequestReadings() would hold back the next cycle
    // until kSilenceSeconds had passed.
    reading.requestedAt = wxDateTime();
    NoteAnswer();
    if (status != 0) {
        reading.status = CandidateStatus(index, status, request.channel);
    } else if (PointValue::IsReading(value)) {
        TakeReading(index, value);
    }
    UpdateInfoText();
    CheckReadings();
}

void MeasRun::OnDigitalValue(int index, bool ok, double value, const wxString& reason)
{
    if (!IsRunning() || index < 0 || index >= static_cast<int>(m_readings.size()))
        return;
    CandidateReading& reading = m_readings[index];
    reading.requestedAt = wxDateTime();
    // A failed read keeps the point open until the device answers again.
    if (!ok) {
        const wxString status = wxString::Format(_("Pruefling Nr. %d:"), index + 1) + " " + reason;
        // Logged only when the reason changes, so a device that stays away does not add an entry
        // in every cycle.
        if (status != reading.status)
            wxLogMessage("Device under test %d not read: %s", index + 1, reason);
        reading.status = status;
    } else if (PointValue::IsReading(value)) {
        // Has to look at the status before TakeReading() clears it; thus the recovery is logged
        // once.
        if (!reading.status.empty())
            wxLogMessage("Device under test %d read again", index + 1);
        TakeReading(index, value);
    }
    UpdateInfoText();
    CheckReadings();
}

// Reached only with a valid reading, whatever the line it came over. Readings taken while still
// waiting enter the statistics as well, but BeginStabilisation() discards them.
void MeasRun::TakeReading(int candidate, double value)
{
    CandidateReading& reading = m_readings[candidate];
    reading.status.clear();
    const wxDateTime now = m_clock.Now();
    // The time is in milliseconds since 1970, a size a double still holds exactly.
    reading.history.Add(value, static_cast<double>(now.GetValue().GetValue()));
    reading.lastReading = now;
    reading.stabilised.Add(value);
    m_chart.AddReading(candidate, RunSeconds(), value);
    m_host.ChartChanged();
    SetValue(m_current, PointColumns::Reading(candidate), value);
    UpdateDeviation(m_current, candidate);
}

// Messages that arrive while no run is active are dropped; Start() passes in those already known.
// A critical one ends the run at once, whatever the phase.
void MeasRun::OnMessages(const std::vector<DeviceInfo::Message>& messages, const wxDateTime& readAt)
{
    if (!IsRunning())
        return;
    const WarningsLog::Added added = m_warnings.Add(messages, readAt);
    if (added.critical) {
        EndWithError(RunEndReason::Critical, _("Nimbo hat kritischen Fehler gemeldet!") + "\n\n" + m_warnings.Text());
    } else if (added.lineAdded) {
        UpdateInfoText();
    }
}

// Goes on only when each analogue and digital candidate has a reading no older than the last
// request. One manual candidate is enough to return: its point waits for the operator, and the log
// lines then come from RequestReadings() and Stop().
void MeasRun::CheckReadings()
{
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        const int kind = m_options.candidates[i].OutputKind;
        if (kind == Candidate::KIND_MANUAL)
            return;
        if ((kind == Candidate::KIND_ANALOG || kind == Candidate::KIND_DIGITAL) &&
            !m_readings[i].IsFreshSince(m_requestTime))
            return;
    }
    WriteLogLine();
    // Reaching Stabilised does not complete the point by itself; the next answer that gets here
    // does.
    if (m_phase == Phase::Stabilised && m_options.autoTake)
        CompletePoint(true);
}

void MeasRun::RequestReadings()
{
    // On a line slower than the interval a cycle lasts until its reads are
    // answered: a new one would make each reading stale before the last one
    // came in. A read unanswered as long as a silent calibrator is lost.
    const wxDateTime now = m_clock.Now();
    if (std::ranges::any_of(m_readings, [&](const CandidateReading& r) {
            return r.requestedAt.IsValid() && (now - r.requestedAt).GetSeconds().ToLong() < kSilenceSeconds;
        }))
        return;
    // Writes the previous cycle if it is still pending, with empty fields for missing readings. It
    // must come before m_requestTime changes, as freshness is judged against that time.
    WriteLogLine();
    m_requestPending = true;
    m_requestTime = now;
    const bool modeRange = m_host.IsModeRangeSupported();
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        const Candidate& candidate = m_options.candidates[i];
        // Modbus devices are read through the host and not through the calibrator's job queue, so
        // they need no unit switching.
        if (candidate.IsModbus()) {
            m_readings[i].requestedAt = now;
            m_host.RequestDigitalValue(static_cast<int>(i), candidate);
            continue;
        }
        if (candidate.OutputKind != Candidate::KIND_ANALOG)
            continue;
        // A unit skipped below gets no request time and therefore does not delay the next cycle.
        // It stays stale, though, so CheckReadings() cannot complete the point before it has been
        // read.
        const int unit = UnitNumber(candidate.UnitPort);
        // Without its own switching the calibrator reads one unit until the
        // point is stabilised, so the operator switches only then.
        if (!modeRange && m_phase != Phase::Stabilised && unit != m_firstUnit)
            continue;
        m_readings[i].requestedAt = now;
        m_host.GetJobs().Request(Job::CandidateValue(unit, candidate.RangeCode / 100, static_cast<int>(i)));
    }
}

// Called when a cycle's readings are complete, before the next cycle and at the end of the run;
// m_requestPending limits this to one line per cycle.
void MeasRun::WriteLogLine()
{
    if (!m_options.logEnabled || m_logInProgress)
        return;
    // Keeps a second call out while the first is still busy, for instance if the host handles
    // timer events while it reports a failure.
    m_logInProgress = true;
    if (m_headerPending) {
        MeasLog::Append(m_options.logPath, MeasLog::HeaderLine(m_options.candidates.size(), m_host.IsTempUnitCelsius()));
        m_headerPending = false;
    }
    if (m_requestPending) {
        std::vector<double> values;
        for (const CandidateReading& reading : m_readings)
            values.push_back(reading.IsFreshSince(m_requestTime) ? reading.history.Last() : DBL_MAX);
        // Only what was read in the cycle: a value of an earlier one would
        // pass for a fresh reading.
        const wxString line = MeasLog::DataLine(m_requestTime, CycleValue(m_refTemperature, m_refTemperatureAt),
                                                CycleValue(m_humidity, m_humidityAt), values);
        // Cleared before the write, so a line that cannot be written is reported once and not
        // tried again.
        m_requestPending = false;
        if (!MeasLog::Append(m_options.logPath, line))
            m_host.ReportLogFailure(_("Schreiben in Datei fehlgeschlagen! Durch andere Anwendung gesperrt?"));
    }
    m_logInProgress = false;
}

// Readings are requested on each tick whose count divides by the interval: with 10, on ticks 10,
// 20 and so on. The countdown below is independent of that count.
void MeasRun::Tick()
{
    ++m_tickCount;
    if (IsRunning()) {
        // The time limit holds whether or not readings come.
        if (CheckWaitLimit())
            return;
        CheckSilence();
        if (m_tickCount % m_interval == 0)
            RequestReadings();
    }
    if (m_stabTotal == 0 || !m_stabStart.IsValid())
        return;
    // The countdown follows the clock, not the count of timer ticks, whose
    // first one may come at any fraction of a second after the set point
    // was reached: the point is stabilised only once its whole time passed.
    const long long elapsedMs = (m_clock.Now() - m_stabStart).GetMilliseconds().GetValue();
    // Outside the test for remaining time on purpose: the actual time goes on growing after the
    // countdown has reached 0, until the point is closed.
    ShowActualStabTime(elapsedMs);
    if (m_remaining > 0) {
        // Widened before multiplying, as the longest total in milliseconds does not fit an int.
        const long long leftMs = static_cast<long long>(m_stabTotal) * 1000 - elapsedMs;
        // Rounds up, so 0 appears only when the whole time is over: of 60 s, 59001 ms elapsed
        // leave 999 ms and show 1, while 60000 ms show 0.
        m_remaining = leftMs > 0 ? static_cast<int>((leftMs + 999) / 1000) : 0;
        if (m_remaining == 0 && m_phase == Phase::Stabilising)
            m_phase = Phase::Stabilised;
        UpdateCountdown();
    }
}

// Cuts to whole seconds, 61999 ms giving 61, so repeated calls within a second change nothing in
// the table. A clock set back gives 0 and not a negative time.
void MeasRun::ShowActualStabTime(long long elapsedMs)
{
    SetValue(m_current, PointColumns::ActualStabTime, static_cast<double>(std::max(0LL, elapsedMs) / 1000));
}

// Has to be called every kPollSeconds, the spacing CycleValue() reckons with. The candidates are
// read from Tick() instead.
void MeasRun::Poll()
{
    if (!IsRunning())
        return;
    m_host.GetJobs().Request(Job::Humidity());
    m_host.GetJobs().Request(Job::RefTemperature());
}

// True means the point was closed and the run moved on or finished. False leaves the point open,
// be it for missing values, a declined question or a question still being shown.
bool MeasRun::CompletePoint(bool automatic)
{
    if (!IsRunning() || m_completing)
        return false;
    const MeasPoint& point = m_points.at(m_current);
    const auto taken = [](double value) {
        return PointValue::IsHumidity(value) && value >= PointValue::kLeastReading;
    };
    wxString problems;
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        if (!taken(PointCells::Get(point, PointColumns::Reading(static_cast<int>(i)))))
            problems += wxString::Format(_("Pruefling Nr. %d: Messwert ungueltig!"), static_cast<int>(i + 1)) + "\n";
    }
    double set = 0;
    if (!ReadSetHumidity(set) || set < PointValue::kLeastReading)
        problems += _("Soll-Messwert ungueltig!") + "\n";
    if (!taken(point.NimboRH))
        problems += _("Nimbo-Messwert ungueltig!") + "\n";
    // A point is stored with the temperature it was measured at, or asks.
    if (point.NimboTemp == DBL_MAX)
        problems += _("Nimbo-Temperatur ungueltig!") + "\n";

    if (!problems.empty()) {
        // Automatic completion never asks; it is tried again with the next full set of readings.
        if (automatic)
            return false;
        // Answers keep arriving while the question is shown; the flag stops them from completing
        // the same point underneath it.
        m_completing = true;
        const bool yes =
            m_host.ConfirmIncompletePoint(problems + "\n" + _("Soll der Messpunkt dennoch abgeschlossen werden?"));
        m_completing = false;
        // The run may have ended while the question was open.
        if (!yes || !IsRunning())
            return false;
    }

    // Must come before StopCountdown(), which resets the total that ClosePoint() needs for the
    // actual time, and before m_current moves on.
    ClosePoint();
    StopCountdown();
    m_host.MarkPointRow(m_current, false);
    if (m_current + 1 < static_cast<int>(m_points.size())) {
        ++m_current;
        m_host.MarkPointRow(m_current, true);
        BeginPointWait();
        UpdateInfoText(PointInstruction(false));
        // Comes after the next point has begun to wait, so a slow save or a failure message does
        // not delay its set point request.
        SaveProgress();
        return true;
    }
    m_end = m_clock.Now();
    SaveRun();
    return true;
}

// Works on the current row and needs the readings since stabilisation, so it has to run before the
// row advances or Stop() clears m_readings.
void MeasRun::MakeUncertainties()
{
    MeasPoint& point = m_points[m_current];
    double set = 0;
    ReadSetHumidity(set);
    for (size_t i = 0; i < m_options.candidates.size() && i < point.Values.size(); ++i) {
        CdtValue& value = point.Values[i];
        // A point completed without the device's reading has no budget.
        if (value.CdtRH == DBL_MAX)
            continue;
        // A typed value is one reading, its resolution the last digit the
        // grid shows; a measured one has its readings since stabilisation.
        ReadingStats typed;
        // Points either to the collected readings or to the local typed one, which lives just for
        // this pass of the loop.
        const ReadingStats* device = &m_readings[i].stabilised;
        if (m_options.candidates[i].OutputKind == Candidate::KIND_MANUAL) {
            typed.Add(value.CdtRH);
            device = &typed;
        }
        // The analogue resolution comes from the options; digital and manual candidates both take
        // it from the value as formatted for display.
        const double resolution = m_options.candidates[i].OutputKind == Candidate::KIND_ANALOG
                                      ? m_options.uncertainty.analogResolution
                                      : UncertaintyBudget::TypedResolution(PointValue::Format(value.CdtRH));
        value.Uncertainty =
            UncertaintyBudget::Compute(m_options.uncertainty, set, m_referenceReadings, *device, resolution);
    }
}

// An empty folder turns the protocols off. Some files may be written and others fail; the written
// ones are logged and the failure is shown as well.
void MeasRun::SaveProtocols(const wxString& measurementFile)
{
    if (m_options.protocolFolder.empty())
        return;
    wxString failure;
    for (const wxString& pdf : m_host.SaveProtocols(measurementFile, m_options.protocolFolder, failure))
        wxLogMessage("Protocol saved as %s", pdf);
    if (failure.empty())
        return;
    wxLogMessage("Protocols of %s not saved: %s", measurementFile, failure);
    m_host.ShowError(wxString::Format(_("Die Protokolle der Messung konnten nicht alle als PDF in \"%s\" "
                                        "gespeichert werden:\n%s"),
                                      m_options.protocolFolder, failure));
}

// A point closed while still waiting has no countdown, so its actual stabilisation time is left as
// it stands.
void MeasRun::ClosePoint()
{
    MeasPoint& point = m_points[m_current];
    point.DateTimeEnd = m_clock.Now();
    // The time from reaching the set point to this moment is the point's.
    if (m_stabTotal != 0 && m_stabStart.IsValid())
        ShowActualStabTime((point.DateTimeEnd - m_stabStart).GetMilliseconds().GetValue());
    MakeUncertainties();
}

// Interim and final saves share this path, as m_start does not change until the next run starts.
wxString MeasRun::RunFilePath() const
{
    return m_options.dataFolder + "/" + FileNameFor(m_start);
}

// A failure is reported but does not stop the run. m_progressSaved then keeps its value, so an
// earlier successful save still counts when the run ends.
void MeasRun::SaveProgress()
{
    // A crash or power cut then loses at most the point being measured.
    const wxString path = RunFilePath();
    wxString reason;
    if (m_host.SaveRun(path, reason))
        m_progressSaved = true;
    else
        m_host.ReportLogFailure(wxString::Format(_("Der Zwischenstand der Messung konnte nicht in \"%s\" "
                                                   "gespeichert werden:\n%s"),
                                                 path, reason));
}

// Saves before Stop(), while the run's state is still complete.
void MeasRun::SaveRun()
{
    const wxString path = RunFilePath();
    wxString reason;
    const bool saved = m_host.SaveRun(path, reason);
    // The complete file replaces the interim one; only a failed save leaves
    // the interim one, which then still holds the completed points.
    m_progressSaved = false;
    if (saved)
        wxLogMessage("Run finished; saved as %s", path);
    // The calibrator is released before the protocols are made, so it does not wait for them. They
    // are made from the saved file and need the save to have succeeded.
    Stop();
    if (saved)
        SaveProtocols(path);
    else
        m_host.ShowError(wxString::Format(_("Die Messdatei \"%s\" konnte nicht geschrieben werden:\n%s\n\n"
                                            "Die Messwerte stehen noch in der Tabelle; bitte mit "
                                            "\"Konfig. speichern\" sichern."),
                                          path, reason));
}
