/*
 * Keeps the GUI thread's side of the calibrator: starts and stops the worker, hands it jobs and
 * turns its notifications into status text, a fresh device copy and posted events. A notification
 * enters at OnThreadNotify, passes through Dispatch to the handler of its kind and is acknowledged
 * last, because the worker holds the record only while it waits. Results replace the device copy
 * before their event is posted, so a window reacting to the event finds the new values. The copy
 * is read between LockDeviceInfo and UnlockDeviceInfo.
 */
#include "calibrator/NimboStatus.h"

#include "calibrator/MyNimboProtocol.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboThread.h"
#include "calibrator/tNimboThreadNotifyData.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

namespace {

// DAC setting that switches the compressed air back on.
constexpr double kRestoreAirValue = -0.1;
// Travels as the param of a DeviceData job and comes back in its result, where AfterDeviceRead
// opens the pressure adjustment.
constexpr int kAutoPressureAdjustParam = 2;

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
    // A second call keeps the running worker; the settings passed with it are not used.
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
    // Blocks without handling events until the thread has ended; the object may be deleted only
    // after that.
    m_worker->Delete(nullptr, wxTHREAD_WAIT_BLOCK);
    delete m_worker;
    m_worker = nullptr;
}

DeviceInfo& NimboStatus::LockDeviceInfo()
{
    // The semaphore counts to one and is not recursive: a second lock before the matching unlock
    // blocks for good, on the same thread too.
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
    // AddPendingEvent queues a clone, so callers may pass a temporary. Without a main window the
    // event is dropped.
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
    // Comes after Dispatch, since it lets the worker go on and the record on its stack end.
    m_worker->Acknowledge();
}

void NimboStatus::Dispatch(const tNimboThreadNotifyData& data)
{
    switch (data.kind) {
    case tNimboThreadNotifyData::PortOpened: {
        // At the first connection with the switch set, adjust is true and param 2 is sent;
        // m_autoAdjustRequested then stays true, so a reconnection sends 0.
        const bool adjust = m_host.GetAutoPressureAdjust() && !m_autoAdjustRequested;
        m_autoAdjustRequested = m_autoAdjustRequested || adjust;
        Request(Job::DeviceData(adjust ? kAutoPressureAdjustParam : 0));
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
    case tNimboThreadNotifyData::Result:
        OnResult(data);
        return;
    case tNimboThreadNotifyData::JobDropped:
        PostToSubscribers(NimboResultEvent(wxEVT_NIMBO_JOB_DROPPED, data.result));
        return;
    default:
        return;
    }
}

void NimboStatus::OnResult(const tNimboThreadNotifyData& data)
{
    const NimboResult& result = data.result;
    if (result.job.kind == NimboJob::DeviceData) {
        OnDeviceData(data);
        return;
    }
    if (result.job.kind == NimboJob::Messages) {
        OnMessages(data);
        return;
    }
    const NimboJob::Spec* spec = NimboJob::Find(result.job.kind);
    // The worker waits while this runs, so its own DeviceInfo can be read here without a lock.
    if (data.deviceInfo) {
        CopyDeviceInfo(*data.deviceInfo);
        m_calibrationLog.Note(result, *data.deviceInfo);
    }
    // A failed read leaves no mode to ask about; the worker has shown the
    // error.
    if (result.job.kind == NimboJob::ReadAnalogCalMode && !result.ok)
        return;
    // Failed results are posted too, with ok false; a kind whose row names no event ends here.
    if (spec && spec->event)
        PostToSubscribers(NimboResultEvent(*spec->event, result));
}

void NimboStatus::OnDeviceData(const tNimboThreadNotifyData& data)
{
    // Cleared for a failed read as well, or the read would seem pending until a later one reports
    // back.
    m_deviceReadPending = false;
    if (data.deviceInfo) {
        CopyDeviceInfo(*data.deviceInfo);
        // Ends a set point left over from an earlier run of the program.
        if (m_firstDeviceRead && data.deviceInfo->autoPresent) {
            ReleaseAutoNimbo(false, false);
            m_firstDeviceRead = false;
        }
    }
    AfterDeviceRead(data.result.job.param);
    wxNotifyEvent changed(wxEVT_NIMBO_DEVICE_CHANGED, 0);
    // 0 marks a device read, 1 (in OnMessages) a message read; the extra long carries the device
    // read's success.
    changed.SetInt(0);
    changed.SetExtraLong(data.result.ok ? 1 : 0);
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
    // Queued rather than asked here: the question is modal, and the worker still waits for the
    // acknowledgement that follows this call.
    if (wantsSetting)
        QueueEvent(new wxNotifyEvent(wxEVT_NIMBO_CLOCK_CHECK, 0));
    if (param == kAutoPressureAdjustParam)
        PostToMainWindow(wxCommandEvent(wxEVT_MENU, kPressureAdjustCommand));
}

void NimboStatus::OnClockCheck(wxNotifyEvent&)
{
    wxString unitTime, pcTime, lag;
    // Only the formatted strings leave the lock. The dialog below runs an event loop in which
    // CopyDeviceInfo may take the same semaphore; holding it there would block the GUI thread for
    // good.
    const DeviceInfo& info = LockDeviceInfo();
    if (info.autoPresent && info.HasClockReading()) {
        lag = info.FormatClockLag();
        unitTime = info.autoClock.Format("%d.%m.%Y %H:%M:%S");
        pcTime = info.autoClockReadAt.Format("%d.%m.%Y %H:%M:%S");
    }
    UnlockDeviceInfo();

    wxMessageDialog question(
        m_host.GetMainWindow(),
        wxString::Format(_("Auto-Nimbo-Uhrzeit weicht von Systemzeit ab, soll synchronisiert "
                           "werden?\n\nAuto-Nimbo: %s\nSystemzeit: %s\n\nDifferenz: %s\n"),
                         unitTime, pcTime, lag),
        _("Bestaetigung noetig"), wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_WARNING);
    // The worker is checked again because events are handled while the question is open.
    if (question.ShowModal() == wxID_YES && m_worker)
        Request(Job::SetAutoClock());
}

void NimboStatus::ReleaseAutoNimbo(bool askFirst, bool restoreAir)
{
    if (askFirst && !m_ending) {
        wxMessageDialog question(m_host.GetMainWindow(),
                                 _("Nimbo-Wassereinlassoeffnung schliessen!\nDruckluft wird nach "
                                   "Klick auf OK wieder durchgeschaltet."),
                                 _("Bestaetigung noetig"), wxOK | wxCANCEL | wxICON_WARNING);
        // A signal that ends the program ends the question too; the air goes
        // back on as after OK.
        if (question.ShowModal() != wxID_OK && !m_ending)
            return;
    }
    // ReturnsToSafeState accepts both jobs, so one still queued when the worker ends is sent by
    // ShutDownDevice as long as the calibrator answers.
    Request(restoreAir ? Job::SetDac(0, 0, kRestoreAirValue) : Job::HumiditySetpoint(MyNimboProtocol::kReleaseSetpoint));
}

bool NimboStatus::Request(const NimboJob& job)
{
    if (!m_worker)
        return false;
    if (job.kind == NimboJob::DeviceData)
        m_deviceReadPending = true;
    // True means that the job is in the queue, not that it succeeded; the outcome arrives later as
    // a notification.
    return m_worker->Request(job);
}
