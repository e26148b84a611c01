#include "calibrator/NimboStatus.h"

#include "base/ConfirmBox.h"
#include "calibrator/MyNimboProtocol.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboThread.h"
#include "calibrator/tNimboThreadNotifyData.h"

#include <wx/intl.h>
#include <wx/window.h>

namespace {

// DAC setting that switches the compressed air back on.
constexpr double kRestoreAirValue = -0.1;
constexpr int kAutoPressureAdjustParam = 2;

// The subscriber event of each plain result notification.
struct ResultEvent
{
    int kind;
    const wxEventTypeTag<wxNotifyEvent>& type;
};

const ResultEvent kResultEvents[] = {
    {tNimboThreadNotifyData::Pressure, wxEVT_NIMBO_PRESSURE},
    {tNimboThreadNotifyData::Humidity, wxEVT_NIMBO_HUMIDITY},
    {tNimboThreadNotifyData::RefTemperature, wxEVT_NIMBO_REF_TEMPERATURE},
    {tNimboThreadNotifyData::Temperature, wxEVT_NIMBO_TEMPERATURE},
    {tNimboThreadNotifyData::MonitorTolerance, wxEVT_NIMBO_MONITOR_TOLERANCE},
    {tNimboThreadNotifyData::CandidateValue, wxEVT_NIMBO_CANDIDATE_VALUE},
    {tNimboThreadNotifyData::AnalogCalMode, wxEVT_NIMBO_ANALOG_CAL_MODE},
    {tNimboThreadNotifyData::PressureAdjust, wxEVT_NIMBO_PRESSURE_ADJUST},
    {tNimboThreadNotifyData::WriteDone, wxEVT_NIMBO_WRITE_DONE},
    {tNimboThreadNotifyData::JobDropped, wxEVT_NIMBO_JOB_DROPPED},
};

} // namespace

NimboStatus::NimboStatus(NimboHost& host) : m_host(host)
{
    Bind(wxEVT_NIMBO_THREAD_NOTIFY, &NimboStatus::OnThreadNotify, this);
    Bind(wxEVT_NIMBO_CLOCK_CHECK, &NimboStatus::OnClockCheck, this);
}

NimboStatus::~NimboStatus()
{
    StopWorker();
}

bool NimboStatus::StartWorker(const AppSettings& settings, wxMyINIConfig& userSettings)
{
    if (m_worker)
        return true;
    auto* worker = new NimboThread(settings, userSettings, m_host, *this);
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;
        return false;
    }
    m_worker = worker;
    return true;
}

void NimboStatus::StopWorker()
{
    if (!m_worker)
        return;
    m_worker->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
    delete m_worker;
    m_worker = nullptr;
}

DeviceInfo& NimboStatus::LockDeviceInfo()
{
    m_infoLock.Wait();
    return m_info;
}

void NimboStatus::UnlockDeviceInfo()
{
    m_infoLock.Post();
}

void NimboStatus::CopyDeviceInfo(const DeviceInfo& info)
{
    LockDeviceInfo() = info;
    UnlockDeviceInfo();
}

void NimboStatus::Subscribe(wxEvtHandler* handler, wxEventType type)
{
    m_subscriptions.Subscribe(handler, type);
}

void NimboStatus::Unsubscribe(wxEvtHandler* handler, wxEventType type)
{
    m_subscriptions.Unsubscribe(handler, type);
}

void NimboStatus::ClearSubscriptions()
{
    m_subscriptions.ClearSubscriptions();
}

void NimboStatus::PostToSubscribers(const wxEvent& event)
{
    m_subscriptions.PostToSubscribers(event);
}

void NimboStatus::PostToMainWindow(const wxEvent& event)
{
    if (wxWindow* main = m_host.GetMainWindow())
        main->GetEventHandler()->AddPendingEvent(event);
}

void NimboStatus::OnThreadNotify(wxNotifyEvent& event)
{
    // The worker leaves its wait when it is deleted.
    if (m_host.IsClosingDown())
        return;
    // The record lives on the worker's stack: use it only while our worker
    // still waits for this very notification.
    if (!m_worker || !m_worker->IsWaitingFor(event))
        return;
    const auto* data = static_cast<const tNimboThreadNotifyData*>(event.GetEventObject());
    if (data)
        Dispatch(*data);
    m_worker->Acknowledge();
}

void NimboStatus::Dispatch(const tNimboThreadNotifyData& data)
{
    switch (data.kind) {
    case tNimboThreadNotifyData::PortOpened: {
        const bool adjust = m_host.GetAutoPressureAdjust() && !m_autoAdjustRequested;
        m_autoAdjustRequested = m_autoAdjustRequested || adjust;
        RequestDeviceData(adjust ? kAutoPressureAdjustParam : 0);
        return;
    }
    case tNimboThreadNotifyData::PortFailed: {
        wxString text = _("FEHLER bei NimboCal-Initialisierung");
        if (!data.message.empty())
            text += ": " + data.message;
        text += "!";
        m_host.LogInfo(text);
        m_host.ShowStatus(text);
        return;
    }
    case tNimboThreadNotifyData::Status:
        m_host.ShowStatus(data.message);
        return;
    case tNimboThreadNotifyData::DeviceData:
        OnDeviceData(data);
        return;
    case tNimboThreadNotifyData::Messages:
        OnMessages(data);
        return;
    default:
        break;
    }

    m_calibrationLog.Note(data);
    for (const ResultEvent& entry : kResultEvents) {
        if (entry.kind != data.kind)
            continue;
        if (data.deviceInfo)
            CopyDeviceInfo(*data.deviceInfo);
        // A failed read leaves no mode to ask about; the worker has shown
        // the error.
        if (data.kind == tNimboThreadNotifyData::AnalogCalMode && !data.ok)
            return;
        wxNotifyEvent event(entry.type, 0);
        if (data.kind == tNimboThreadNotifyData::CandidateValue) {
            event.SetString(data.text);
            event.SetInt(data.status);
        } else if (data.kind == tNimboThreadNotifyData::PressureAdjust ||
                   data.kind == tNimboThreadNotifyData::WriteDone) {
            event.SetInt(data.ok);
            event.SetString(wxString::Format("%d", data.status));
        }
        event.SetExtraLong(data.job);
        PostToSubscribers(event);
        return;
    }
}

void NimboStatus::OnDeviceData(const tNimboThreadNotifyData& data)
{
    m_deviceReadPending = false;
    if (data.deviceInfo) {
        CopyDeviceInfo(*data.deviceInfo);
        // Ends a set point left over from an earlier run of the program.
        if (m_firstDeviceRead && data.deviceInfo->autoPresent) {
            ReleaseAutoNimbo(false, false);
            m_firstDeviceRead = false;
        }
    }
    AfterDeviceRead(data.param);
    wxNotifyEvent changed(wxEVT_NIMBO_DEVICE_CHANGED, 0);
    changed.SetInt(0);
    changed.SetExtraLong(data.ok ? 1 : 0);
    PostToMainWindow(changed);
}

void NimboStatus::OnMessages(const tNimboThreadNotifyData& data)
{
    if (data.deviceInfo)
        CopyDeviceInfo(*data.deviceInfo);
    wxNotifyEvent changed(wxEVT_NIMBO_DEVICE_CHANGED, 0);
    changed.SetInt(1);
    PostToMainWindow(changed);
}

void NimboStatus::AfterDeviceRead(int param)
{
    const bool wantsSetting = LockDeviceInfo().ClockWantsSetting(kClockLagLimitS);
    UnlockDeviceInfo();
    if (wantsSetting)
        QueueEvent(new wxNotifyEvent(wxEVT_NIMBO_CLOCK_CHECK, 0));
    if (param == kAutoPressureAdjustParam)
        PostToMainWindow(wxCommandEvent(wxEVT_MENU, kPressureAdjustCommand));
}

void NimboStatus::OnClockCheck(wxNotifyEvent&)
{
    wxString unitTime, pcTime, lag;
    const DeviceInfo& info = LockDeviceInfo();
    if (info.autoPresent && info.HasClockReading()) {
        lag = info.FormatClockLag();
        unitTime = info.autoClock.Format("%d.%m.%Y %H:%M:%S");
        pcTime = info.autoClockReadAt.Format("%d.%m.%Y %H:%M:%S");
    }
    UnlockDeviceInfo();

    const bool synchronise = ConfirmBox::Ask(
        wxString::Format(_("Auto-Nimbo-Uhrzeit weicht von Systemzeit ab, soll synchronisiert "
                           "werden?\n\nAuto-Nimbo: %s\nSystemzeit: %s\n\nDifferenz: %s\n"),
                         unitTime, pcTime, lag),
        m_host.GetMainWindow());
    if (synchronise && m_worker)
        m_worker->RequestSetAutoClock();
}

void NimboStatus::ReleaseAutoNimbo(bool askFirst, bool restoreAir)
{
    if (askFirst && !m_ending) {
        // A signal that ends the program ends the question too; the air goes
        // back on as after OK.
        if (!ConfirmBox::Ask(_("Nimbo-Wassereinlassoeffnung schliessen!\nDruckluft wird nach "
                               "Klick auf OK wieder durchgeschaltet."),
                             m_host.GetMainWindow(), ConfirmBox::Buttons::OkCancel) &&
            !m_ending)
            return;
    }
    if (restoreAir)
        RequestSetDac(0, 0, kRestoreAirValue);
    else
        RequestHumiditySetpoint(MyNimboProtocol::kReleaseSetpoint);
}

bool NimboStatus::RequestDeviceData(int param)
{
    if (!m_worker)
        return false;
    m_deviceReadPending = true;
    return m_worker->RequestDeviceData(param);
}

bool NimboStatus::RequestMessages(int param)
{
    return m_worker && m_worker->RequestMessages(param);
}

bool NimboStatus::RequestPressure()
{
    return m_worker && m_worker->RequestPressure();
}

bool NimboStatus::RequestHumidity()
{
    return m_worker && m_worker->RequestHumidity();
}

bool NimboStatus::RequestRefTemperature()
{
    return m_worker && m_worker->RequestRefTemperature();
}

bool NimboStatus::RequestTemperature()
{
    return m_worker && m_worker->RequestTemperature();
}

bool NimboStatus::RequestMonitorTolerance()
{
    return m_worker && m_worker->RequestMonitorTolerance();
}

bool NimboStatus::RequestWriteRefTemperature(double value)
{
    return m_worker && m_worker->RequestWriteRefTemperature(value);
}

bool NimboStatus::RequestWriteMonitorSetpoint(double value, int n)
{
    return m_worker && m_worker->RequestWriteMonitorSetpoint(value, n);
}

bool NimboStatus::RequestCandidateValue(int channel, int range, int tag)
{
    return m_worker && m_worker->RequestCandidateValue(channel, range, tag);
}

bool NimboStatus::RequestAnalogCalMode()
{
    return m_worker && m_worker->RequestAnalogCalMode();
}

bool NimboStatus::RequestPressureAdjust()
{
    return m_worker && m_worker->RequestPressureAdjust();
}

bool NimboStatus::RequestHumiditySetpoint(double value)
{
    return m_worker && m_worker->RequestHumiditySetpoint(value);
}

bool NimboStatus::RequestWriteHumCalTable(const wxString& text)
{
    return m_worker && m_worker->RequestWriteHumCalTable(text);
}

bool NimboStatus::RequestSetDac(int a, int b, double value)
{
    return m_worker && m_worker->RequestSetDac(a, b, value);
}

bool NimboStatus::RequestModeRange(int channel, int range)
{
    return m_worker && m_worker->RequestModeRange(channel, range);
}
