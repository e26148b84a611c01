/*
 * Maps a finished calibrator job to one entry of the calibration history. Note asks ChangeName
 * whether the job kind counts as a calibration change, fills the entry from the job's result and
 * the device state, and hands it to CalibrationRecord. The table kChanges alone decides which
 * kinds are recorded.
 */
#include "calibrator/CalibrationLog.h"

#include "calibrator/DeviceInfo.h"
#include "calibrator/HumCalWriteReport.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboResult.h"
#include "files/CalibrationRecord.h"

#include <wx/intl.h>
#include <wx/utils.h>

namespace {

struct Change
{
    int jobKind;
    // The record's own text, not translated.
    const char* name;
};

// A job kind missing here is not recorded at all, so a new job that changes a calibration needs a
// row.
const Change kChanges[] = {
    {NimboJob::WriteHumCalTable, "Feinkalibriertabelle"},
    {NimboJob::ResetHumidityCal, "Feinkalibriertabelle zurueckgesetzt"},
    {NimboJob::WriteRefTemperature, "Referenztemperatur"},
    {NimboJob::WriteMonitorSetpoint, "Ueberwachungssensor-Sollwert"},
    {NimboJob::PressureAdjust, "Drucktransmitter-Abgleich"},
    {NimboJob::WriteAnalogCalMode, "Analogkalibrationsmodus"},
    {NimboJob::FactoryReset, "Werkseinstellungen"},
};

// The values as the dialog showed them: a temperature with its unit and
// two decimals, a monitoring set point with its number; others as sent.
wxString RecordValues(const NimboJob& job, const DeviceInfo& info)
{
    if (job.kind == NimboJob::WriteRefTemperature) {
        return wxString::Format("%.2f ", job.Get<NimboJob::Value>().value) + wxString::FromUTF8("\u00B0") +
               (info.tempUnitC ? "C" : "F");
    }
    if (job.kind == NimboJob::WriteMonitorSetpoint) {
        const NimboJob::MonitorSetpoint& setpoint = job.Get<NimboJob::MonitorSetpoint>();
        // A set point of 50 for point 2 becomes "50 %rH (Punkt 2)"; the doubled percent sign
        // prints one.
        return wxString::Format("%g %%rH (Punkt %d)", setpoint.value, setpoint.point);
    }
    return job.ArgsText();
}

} // namespace

wxString CalibrationLog::ChangeName(int jobKind)
{
    for (const Change& change : kChanges) {
        if (change.jobKind == jobKind)
            return change.name;
    }
    return wxString();
}

// Failed jobs are recorded as well, with ok and status telling the outcome. For a table write,
// info must already hold that write's humCalWrite.
void CalibrationLog::Note(const NimboResult& result, const DeviceInfo& info)
{
    const wxString change = ChangeName(result.job.kind);
    if (change.empty())
        return;

    CalibrationRecord::Entry entry;
    entry.time = wxDateTime::Now();
    entry.devType = info.devType;
    entry.devSerNr = info.devSerNr;
    entry.devEl1 = info.devEl1;
    entry.devFW = info.devFW;
    // Without an automatic unit its fields keep the entry's defaults, so values left in info are
    // not recorded.
    if (info.autoPresent) {
        entry.autoDevType = info.autoDevType;
        entry.autoDevSerNr = info.autoDevSerNr;
        entry.autoDevFW = info.autoDevFW;
    }
    entry.change = change;
    entry.values = RecordValues(result.job, info);
    entry.user = wxGetUserId();
    entry.ok = result.ok;
    entry.status = result.status;
    if (result.job.kind == NimboJob::WriteHumCalTable)
        entry.result = HumCalWriteReport::RecordResult(info.humCalWrite);

    wxString reason;
    // A failed append reaches only the log; the caller gets no result.
    if (!CalibrationRecord::Append(CalibrationRecord::DefaultPath(), entry, reason))
        m_host.LogInfo(_("Kalibrierhistorie nicht geschrieben: ") + reason);
}
