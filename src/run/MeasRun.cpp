#include "run/MeasRun.h"

#include "calibrator/NimboCodes.h"
#include "run/MeasLog.h"
#include "run/PointColumns.h"
#include "run/PointValue.h"
#include "run/RunHost.h"
#include "run/UncertaintyBudget.h"
#include "util/wxMyString.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

constexpr int kMinStabSeconds = 1;

// Unit number of the request text's first field, or of a UnitPort text.
int UnitNumber(const wxString& text)
{
    wxMyString digits(text);
    digits.KeepDigits(wxString());
    int unit = -1;
    return digits.ToInt(unit) ? unit : -1;
}

} // namespace

MeasRun::MeasRun(RunHost& host, RunClock clock)
    : m_host(host), m_clock(std::move(clock))
{
    m_instruction = StartHint();
}

wxString MeasRun::StartHint()
{
    return _("* Prueflings-Anzahl und -Eigenschaften konfigurieren\n* Messpunkte definieren\n* START klicken");
}

MeasRun::PointProblem MeasRun::ValidatePoints(const RunHost& host, double rangeMin, double rangeMax)
{
    PointProblem problem;
    for (int row = 0; row < host.GetPointCount(); ++row) {
        double set = 0;
        if (!PointValue::ReadHumidity(host.GetPointText(row, PointColumns::SetRH), set))
            set = 0;
        if (set < rangeMin || set > rangeMax) {
            problem = {false, row, PointColumns::SetRH,
                       wxString::Format(_("Soll-Feuchte ist ausserhalb des erlaubten Bereiches (%.0f..%.0f %%rH)"),
                                        rangeMin, rangeMax)};
            return problem;
        }
        if (PointValue::ReadOrZero(host.GetPointText(row, PointColumns::StabTime)) < kMinStabSeconds) {
            problem = {false, row, PointColumns::StabTime, _("Stabilisierungszeit fehlt!")};
            return problem;
        }
    }
    return problem;
}

int MeasRun::IntervalSeconds(bool logEnabled, const wxString& intervalText)
{
    if (!logEnabled)
        return kDefaultInterval;
    wxMyString text(intervalText);
    int seconds = 0;
    return text.ToInt(seconds) && seconds > 0 ? seconds : kDefaultInterval;
}

wxString MeasRun::FileNameFor(const wxDateTime& start)
{
    wxMyString date(start.Format("%Y-%m-%d"));
    wxMyString time(start.Format("%H:%M:%S"));
    date.MakeValidFileName("_", false);
    time.MakeValidFileName("_", false);
    return date + "_" + time + ".nmf";
}

void MeasRun::Start(const RunOptions& options)
{
    m_options = options;
    m_warnings = WarningsLog(options.timeStampFormat);
    m_readings.assign(options.candidates.size(), CandidateReading());
    m_firstUnit = -1;
    for (const Candidate& candidate : options.candidates) {
        if (candidate.OutputKind == Candidate::KIND_ANALOG) {
            m_firstUnit = UnitNumber(candidate.UnitPort);
            break;
        }
    }
    m_timings.assign(m_host.GetPointCount(), PointTiming());
    m_uncertainties.assign(m_host.GetPointCount(), std::vector<MeasUncertainty>());

    StopCountdown();
    m_host.ReleaseSetpoint();
    m_current = 0;
    m_host.MarkPointRow(m_current, true);
    m_stabElapsed = false;
    m_start = m_clock.Now();
    m_end = wxDateTime();
    m_chart.Clear(options.candidates);
    m_host.ChartChanged();
    m_warnings.Add(options.messages, options.messagesReadAt);
    BeginPointWait();
    UpdateInfoText(PointInstruction(true));

    m_interval = IntervalSeconds(options.logEnabled, options.intervalText);
    m_tickCount = 0;
    m_headerPending = true;
    m_requestPending = false;
    m_requestTime = wxDateTime();
    m_humidity = m_refTemperature = DBL_MAX;
    m_humidityAt = m_refTemperatureAt = wxDateTime();
    m_lastAnswer = m_start;
    m_silent = false;
    m_progressSaved = false;
    m_endReason.clear();
    m_running = true;
    m_host.SetRunControls(true);
    m_host.RequestHumidity();
    m_host.RequestRefTemperature();
}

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
    Stop();
    if (!kept.empty())
        UpdateInfoText(StartHint() + "\n\n" + KeptFileText(kept));
    return kept;
}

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

void MeasRun::Stop()
{
    StopCountdown();
    m_host.ReleaseSetpoint();
    m_host.RequestModeRange(0, 0);
    m_stabElapsed = false;
    m_waiting = false;
    WriteLogLine();
    m_readings.clear();
    m_silent = false;
    if (m_start.IsValid()) {
        m_chart.Extend(RunSeconds());
        m_host.ChartChanged();
    }
    UpdateInfoText(StartHint());
    m_running = false;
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

bool MeasRun::ReadSetHumidity(double& value) const
{
    value = 0;
    return PointValue::ReadHumidity(m_host.GetPointText(m_current, PointColumns::SetRH), value);
}

void MeasRun::BeginPointWait()
{
    m_waiting = true;
    m_waitStart = m_clock.Now();
    m_stabElapsed = false;
    if (m_current < static_cast<int>(m_timings.size()))
        m_timings[m_current].start = m_waitStart;
    double set = 0;
    const bool readable = ReadSetHumidity(set);
    if (readable) {
        m_chart.AddSetpoint(RunSeconds(), set, m_options.startTolerance);
        m_host.ChartChanged();
    }
    if (m_options.autoSetting && readable)
        m_host.RequestHumiditySetpoint(set);
}

double MeasRun::RunSeconds() const
{
    return (m_clock.Now() - m_start).GetMilliseconds().ToDouble() / 1000;
}

void MeasRun::ShowDocumentChart(const MeasDocument& document, double tolerance)
{
    if (m_running)
        return;
    m_chart = RunChart::FromDocument(document, tolerance);
    m_host.ChartChanged();
}

void MeasRun::BeginStabilisation()
{
    m_stabStart = m_clock.Now();
    m_stabTotal = static_cast<int>(PointValue::ReadOrZero(m_host.GetPointText(m_current, PointColumns::StabTime)));
    m_remaining = m_stabTotal;
    m_waiting = false;
    m_referenceReadings.Clear();
    for (CandidateReading& reading : m_readings)
        reading.stabilised.Clear();
    m_stabElapsed = false;
    UpdateCountdown();
}

void MeasRun::StopCountdown()
{
    m_stabTotal = 0;
    m_remaining = 0;
    m_countdownActive = false;
    UpdateCountdown();
}

void MeasRun::UpdateCountdown()
{
    const int gauge = m_stabTotal != 0 ? 100 - std::min(100, m_remaining * 100 / m_stabTotal) : 0;
    m_host.ShowCountdown(gauge, wxString::Format(_("%02d:%02d Rest"), m_remaining / 60, m_remaining % 60));
    if (m_remaining != 0) {
        m_countdownActive = true;
    } else if (m_countdownActive) {
        m_countdownActive = false;
        m_stabElapsed = true;
    }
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

void MeasRun::UpdateInfoText(const wxString& instruction)
{
    if (!instruction.empty())
        m_instruction = instruction;
    const bool highlighted =
        m_silent || std::ranges::any_of(m_readings, [](const CandidateReading& r) { return !r.status.empty(); });
    m_host.ShowInfo(InfoText(), highlighted);
}

void MeasRun::UpdateDeviation(int row, int candidate)
{
    m_host.SetPointText(row, PointColumns::Deviation(candidate),
                        PointValue::DeviationText(m_host.GetPointText(row, PointColumns::Reading(candidate)),
                                                  m_host.GetPointText(row, PointColumns::RefRH)));
}

void MeasRun::UpdateDeviations()
{
    for (size_t i = 0; i < m_options.candidates.size(); ++i)
        UpdateDeviation(m_current, static_cast<int>(i));
}

bool MeasRun::CheckWaitLimit()
{
    if (!m_waiting || !m_waitStart.IsValid() ||
        (m_clock.Now() - m_waitStart).GetSeconds().ToLong() / 60 < m_options.maxWaitMinutes)
        return false;
    EndWithError(RunEndReason::Timeout, wxString::Format(_("Soll-Feuchtewert wurde innerhalb %d Minuten nicht erreicht!"),
                                                         m_options.maxWaitMinutes));
    return true;
}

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
        m_host.RequestHumiditySetpoint(set);
}

void MeasRun::CheckSilence()
{
    if (m_silent || !m_lastAnswer.IsValid() ||
        (m_clock.Now() - m_lastAnswer).GetSeconds().ToLong() < kSilenceSeconds)
        return;
    m_silent = true;
    // What stands in the current row was read before the calibrator went
    // away; it must not become the point's value.
    m_host.SetPointText(m_current, PointColumns::RefTemperature, wxString());
    m_host.SetPointText(m_current, PointColumns::RefRH, wxString());
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        if (m_options.candidates[i].OutputKind != Candidate::KIND_MANUAL)
            m_host.SetPointText(m_current, PointColumns::Reading(static_cast<int>(i)), wxString());
    }
    UpdateDeviations();
    UpdateInfoText();
}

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

void MeasRun::OnHumidity(double humidity)
{
    if (!m_running)
        return;
    if (humidity != DBL_MAX) {
        m_humidity = humidity;
        m_humidityAt = m_clock.Now();
        NoteAnswer();
    }
    m_chart.AddHumidity(RunSeconds(), humidity);
    m_host.ChartChanged();
    if (m_waiting) {
        double set = 0;
        ReadSetHumidity(set);
        const double tolerance = m_options.startTolerance;
        if (set - tolerance <= humidity && humidity <= set + tolerance)
            BeginStabilisation();
        else if (CheckWaitLimit())
            return;
    }
    // Cleared when the stabilisation begins, so it holds the readings since.
    if (humidity != DBL_MAX)
        m_referenceReadings.Add(humidity);
    m_host.SetPointText(m_current, PointColumns::RefRH, PointValue::Format(humidity));
    UpdateDeviations();
    CheckReadings();
}

void MeasRun::OnRefTemperature(double refTemperature)
{
    if (!m_running)
        return;
    if (refTemperature != DBL_MAX) {
        m_refTemperature = refTemperature;
        m_refTemperatureAt = m_clock.Now();
        NoteAnswer();
    }
    m_host.SetPointText(m_current, PointColumns::RefTemperature, PointValue::Format(refTemperature));
}

wxString MeasRun::CandidateStatus(int index, int status, int unit) const
{
    wxString text = wxString::Format(_("Pruefling Nr. %d:"), index + 1) + " " + GetMessageText(status);
    if (status == NimboCode::RangeSwitchWrong) {
        const int code = m_options.candidates[index].RangeCode;
        const wxString range = code != 0 ? Candidate::AnalogRanges().TextOf(code) : wxString();
        text += "; " + wxString::Format(_("[%s] erforderlich"), range.empty() ? range : wxGetTranslation(range));
    } else if (status == NimboCode::UnitSwitchWrong) {
        text += "; " + wxString::Format(_("[%s] erforderlich"), wxString::Format("Unit %d", unit));
    }
    return text;
}

void MeasRun::OnCandidateValue(const wxString& text, int status, double value)
{
    if (!m_running)
        return;
    wxMyString fields(text);
    wxString unitField, rangeField, indexField;
    fields.GetNextToken(unitField, ';', '"', true);
    fields.GetNextToken(rangeField, ';', '"', true);
    fields.GetNextToken(indexField, ';', '"', true);
    int index = -1;
    if (!wxMyString(indexField).ToInt(index) || index < 0 || index >= static_cast<int>(m_readings.size()))
        return;

    CandidateReading& reading = m_readings[index];
    reading.requestedAt = wxDateTime();
    NoteAnswer();
    if (status != 0) {
        reading.status = CandidateStatus(index, status, UnitNumber(unitField));
    } else if (PointValue::IsReading(value)) {
        reading.status.clear();
        const wxDateTime now = m_clock.Now();
        reading.history.Add(value, static_cast<double>(now.GetValue().GetValue()));
        reading.lastReading = now;
        reading.stabilised.Add(value);
        m_chart.AddReading(index, RunSeconds(), value);
        m_host.ChartChanged();
        m_host.SetPointText(m_current, PointColumns::Reading(index), PointValue::Format(value));
        UpdateDeviation(m_current, index);
    }
    UpdateInfoText();
    CheckReadings();
}

void MeasRun::OnMessages(const std::vector<DeviceInfo::Message>& messages, const wxDateTime& readAt)
{
    if (!m_running)
        return;
    const WarningsLog::Added added = m_warnings.Add(messages, readAt);
    if (added.critical) {
        EndWithError(RunEndReason::Critical, _("Nimbo hat kritischen Fehler gemeldet!") + "\n\n" + m_warnings.Text());
    } else if (added.lineAdded) {
        UpdateInfoText();
    }
}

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
    if (m_stabElapsed && m_options.autoTake)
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
    WriteLogLine();
    m_requestPending = true;
    m_requestTime = now;
    const bool modeRange = m_host.IsModeRangeSupported();
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        const Candidate& candidate = m_options.candidates[i];
        if (candidate.OutputKind != Candidate::KIND_ANALOG)
            continue;
        const int unit = UnitNumber(candidate.UnitPort);
        // Without its own switching the calibrator reads one unit until the
        // point is stabilised, so the operator switches only then.
        if (!modeRange && !m_stabElapsed && unit != m_firstUnit)
            continue;
        m_readings[i].requestedAt = now;
        m_host.RequestCandidateValue(unit, candidate.RangeCode / 100, static_cast<int>(i));
    }
}

void MeasRun::WriteLogLine()
{
    if (!m_options.logEnabled || m_logInProgress)
        return;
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
        m_requestPending = false;
        if (!MeasLog::Append(m_options.logPath, line))
            m_host.ReportLogFailure(_("Schreiben in Datei fehlgeschlagen! Durch andere Anwendung gesperrt?"));
    }
    m_logInProgress = false;
}

void MeasRun::Tick()
{
    ++m_tickCount;
    if (m_running) {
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
    ShowActualStabTime(elapsedMs);
    if (m_remaining > 0) {
        const long long leftMs = static_cast<long long>(m_stabTotal) * 1000 - elapsedMs;
        m_remaining = leftMs > 0 ? static_cast<int>((leftMs + 999) / 1000) : 0;
        UpdateCountdown();
    }
}

void MeasRun::ShowActualStabTime(long long elapsedMs)
{
    m_host.SetPointText(m_current, PointColumns::ActualStabTime,
                        wxString::Format("%lld", std::max(0LL, elapsedMs) / 1000));
}

void MeasRun::Poll()
{
    if (!m_running)
        return;
    m_host.RequestHumidity();
    m_host.RequestRefTemperature();
}

bool MeasRun::CompletePoint(bool automatic)
{
    if (!m_running || m_completing)
        return false;
    wxString problems;
    double value = 0;
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        if (!PointValue::ReadHumidity(m_host.GetPointText(m_current, PointColumns::Reading(i)), value) ||
            value < PointValue::kLeastReading)
            problems += wxString::Format(_("Pruefling Nr. %d: Messwert ungueltig!"), static_cast<int>(i + 1)) + "\n";
    }
    if (!ReadSetHumidity(value) || value < PointValue::kLeastReading)
        problems += _("Soll-Messwert ungueltig!") + "\n";
    if (!PointValue::ReadHumidity(m_host.GetPointText(m_current, PointColumns::RefRH), value) ||
        value < PointValue::kLeastReading)
        problems += _("Nimbo-Messwert ungueltig!") + "\n";
    // A point is stored with the temperature it was measured at, or asks.
    if (PointValue::ReadOrMissing(m_host.GetPointText(m_current, PointColumns::RefTemperature)) == DBL_MAX)
        problems += _("Nimbo-Temperatur ungueltig!") + "\n";

    if (!problems.empty()) {
        if (automatic)
            return false;
        m_completing = true;
        const bool yes =
            m_host.ConfirmIncompletePoint(problems + "\n" + _("Soll der Messpunkt dennoch abgeschlossen werden?"));
        m_completing = false;
        // The run may have ended while the question was open.
        if (!yes || !m_running)
            return false;
    }

    m_timings[m_current].end = m_clock.Now();
    MakeUncertainties();
    // The time from reaching the set point to this moment is the point's.
    if (m_stabTotal != 0 && m_stabStart.IsValid())
        ShowActualStabTime((m_timings[m_current].end - m_stabStart).GetMilliseconds().GetValue());
    StopCountdown();
    m_host.MarkPointRow(m_current, false);
    if (m_current + 1 < m_host.GetPointCount()) {
        ++m_current;
        m_host.MarkPointRow(m_current, true);
        BeginPointWait();
        UpdateInfoText(PointInstruction(false));
        SaveProgress();
        return true;
    }
    m_end = m_clock.Now();
    SaveRun();
    return true;
}

void MeasRun::MakeUncertainties()
{
    double set = 0;
    ReadSetHumidity(set);
    std::vector<MeasUncertainty>& budgets = m_uncertainties[m_current];
    budgets.clear();
    for (size_t i = 0; i < m_options.candidates.size(); ++i) {
        const wxString text = m_host.GetPointText(m_current, PointColumns::Reading(static_cast<int>(i)));
        // A typed value is one reading; a measured one has its history.
        ReadingStats typed;
        const ReadingStats* device = &m_readings[i].stabilised;
        if (m_options.candidates[i].OutputKind == Candidate::KIND_MANUAL) {
            double value = 0;
            if (PointValue::ReadHumidity(text, value))
                typed.Add(value);
            device = &typed;
        }
        const double resolution = m_options.candidates[i].OutputKind == Candidate::KIND_ANALOG
                                      ? m_options.uncertainty.analogResolution
                                      : UncertaintyBudget::TypedResolution(text);
        budgets.push_back(
            UncertaintyBudget::Compute(m_options.uncertainty, set, m_referenceReadings, *device, resolution));
    }
}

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

wxString MeasRun::RunFilePath() const
{
    return m_options.dataFolder + "/" + FileNameFor(m_start);
}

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
    Stop();
    if (saved)
        SaveProtocols(path);
    else
        m_host.ShowError(wxString::Format(_("Die Messdatei \"%s\" konnte nicht geschrieben werden:\n%s\n\n"
                                            "Die Messwerte stehen noch in der Tabelle; bitte mit "
                                            "\"Konfig. speichern\" sichern."),
                                          path, reason));
}
