#include "calibrator/CalibrationLog.h"

#include "calibrator/DeviceInfo.h"
#include "calibrator/HumCalWriteReport.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboJob.h"
#include "calibrator/tNimboThreadNotifyData.h"
#include "files/CalibrationRecord.h"
#include "util/wxMyString.h"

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

// The values as the dialog showed them: a temperature with its unit and
// two decimals, a monitoring set point with its number; others as sent.
wxString RecordValues(const tNimboThreadNotifyData& data, const DeviceInfo& info)
{
    wxMyString rest(data.text);
    wxString field;
    double value = 0;
    if (data.job == NimboJob::WriteRefTemperature) {
        rest.GetNextToken(field, ';', '"', true);
        wxMyString(field).ToDouble(value, true);
        return wxString::Format("%.2f ", value) + wxString::FromUTF8("\u00B0") + (info.tempUnitC ? "C" : "F");
    }
    if (data.job == NimboJob::WriteMonitorSetpoint) {
        rest.GetNextToken(field, ';', '"', true);
        wxMyString(field).ToDouble(value, true);
        int point = 0;
        rest.GetNextToken(field, ';', '"', true);
        wxMyString(field).ToInt(point);
        return wxString::Format("%g %%rH (Punkt %d)", value, point);
    }
    return data.text;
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
    entry.values = RecordValues(data, info);
    entry.user = wxGetUserId();
    entry.ok = data.ok != 0;
    entry.status = data.status;
    if (data.job == NimboJob::WriteHumCalTable)
        entry.result = HumCalWriteReport::RecordResult(info.humCalWrite);

    wxString reason;
    if (!CalibrationRecord::Append(CalibrationRecord::DefaultPath(), entry, reason))
        m_host.LogInfo(_("Kalibrierhistorie nicht geschrieben: ") + reason);
}
