#include "calibrator/CalibrationLog.h"

#include "calibrator/DeviceInfo.h"
#include "calibrator/HumCalWriteReport.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboJob.h"
#include "calibrator/tNimboThreadNotifyData.h"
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

const Change kChanges[] = {
    {NimboJob::WriteHumCalTable, "Feinkalibriertabelle"},
    {NimboJob::ResetHumidityCal, "Feinkalibriertabelle zurueckgesetzt"},
    {NimboJob::WriteRefTemperature, "Referenztemperatur"},
    {NimboJob::WriteMonitorSetpoint, "Ueberwachungssensor-Sollwert"},
    {NimboJob::PressureAdjust, "Drucktransmitter-Abgleich"},
    {NimboJob::SetAnalogCalMode, "Analogkalibrationsmodus"},
    {NimboJob::FactoryReset, "Werkseinstellungen"},
};

} // namespace

wxString CalibrationLog::ChangeName(int jobKind)
{
    for (const Change& change : kChanges) {
        if (change.jobKind == jobKind)
            return change.name;
    }
    return wxString();
}

void CalibrationLog::Note(const tNimboThreadNotifyData& data)
{
    if (data.kind != tNimboThreadNotifyData::WriteDone && data.kind != tNimboThreadNotifyData::PressureAdjust)
        return;
    const wxString change = ChangeName(data.job);
    if (change.empty() || !data.deviceInfo)
        return;

    const DeviceInfo& info = *data.deviceInfo;
    CalibrationRecord::Entry entry;
    entry.time = wxDateTime::Now();
    entry.devType = info.devType;
    entry.devSerNr = info.devSerNr;
    entry.devEl1 = info.devEl1;
    entry.devFW = info.devFW;
    if (info.autoPresent) {
        entry.autoDevType = info.autoDevType;
        entry.autoDevSerNr = info.autoDevSerNr;
        entry.autoDevFW = info.autoDevFW;
    }
    entry.change = change;
    entry.values = data.text;
    entry.user = wxGetUserId();
    entry.ok = data.ok != 0;
    entry.status = data.status;
    if (data.job == NimboJob::WriteHumCalTable)
        entry.result = HumCalWriteReport::RecordResult(info.humCalWrite);

    wxString reason;
    if (!CalibrationRecord::Append(CalibrationRecord::DefaultPath(), entry, reason))
        m_host.LogInfo(_("Kalibrierhistorie nicht geschrieben: ") + reason);
}
