#pragma once
#include "calibrator/CalibrationLog.h"
#include "calibrator/CalibratorJobs.h"
#include "calibrator/DeviceInfo.h"
#include "calibrator/NimboSubscriptions.h"

#include <wx/event.h>
#include <wx/thread.h>

struct AppSettings;
class NimboHost;
class NimboThread;
class tNimboThreadNotifyData;
class wxMyINIConfig;

// The application's side of the calibrator, owned by MyApp: the worker
// thread, the application's locked DeviceInfo copy, the device-read flags,
// the handling of the worker's notifications, the subscription table and
// the follow-up actions after a device read. GUI thread only, except that
// the worker posts its notifications to this handler.
//
// MyApp wiring:
//   - member `NimboStatus m_nimbo{*this};` (MyApp implements NimboHost);
//   - first idle event after OnInit: `m_nimbo.StartWorker(m_settings,
//     *config)`; false means the program runs without a worker;
//   - Shutdown: set ClosingDown, `m_nimbo.StopWorker()`,
//     `m_nimbo.ClearSubscriptions()`;
//   - its LockDeviceInfo/UnlockDeviceInfo, Subscribe/Unsubscribe and
//     ReleaseAutoNimbo call these, and it hands this object out as the
//     windows' CalibratorJobs; ChooseComPort hands a new port over with
//     Request(Job::Reconnect(port)).
class NimboStatus : public wxEvtHandler, public CalibratorJobs
{
public:
    // The main window's "&Abgleich" menu command (pressure transmitter adjustment).
    static constexpr int kPressureAdjustCommand = 10033;
    // A unit clock further behind than this, or one that lost its time,
    // raises the synchronisation question.
    static constexpr long kClockLagLimitS = 30;

    explicit NimboStatus(NimboHost& host);
    ~NimboStatus() override;
    NimboStatus(const NimboStatus&) = delete;
    NimboStatus& operator=(const NimboStatus&) = delete;

    // Creates and runs the worker; false (and no worker) when the thread
    // cannot be started.
    bool StartWorker(const AppSettings& settings, wxMyINIConfig& userSettings);
    // Asks the worker to end and waits for it; it finishes its current job,
    // releases the unit's set point and closes the port. Safe without a worker.
    void StopWorker();
    // Null when no worker runs.
    NimboThread* GetWorker() const { return m_worker; }

    // Every reader takes the lock; the copy is replaced by notifications.
    DeviceInfo& LockDeviceInfo();
    void UnlockDeviceInfo();
    // A device read queued here has not reported back yet.
    bool IsDeviceReadPending() const { return m_deviceReadPending; }

    void Subscribe(wxEvtHandler* handler, wxEventType type);
    void Unsubscribe(wxEvtHandler* handler, wxEventType type);
    void ClearSubscriptions();
    void PostToSubscribers(const wxEvent& event);

    // Jobs on behalf of the windows; false without a worker. A device read
    // is pending from here until it reports back.
    bool Request(const NimboJob& job) override;

    // Ends the program-controlled set point of the automatic unit (a request
    // of 121 %RH) or, with restoreAir, switches the compressed air back on;
    // with askFirst only after the operator confirms, unless the program is
    // ending: then nobody is asked.
    void ReleaseAutoNimbo(bool askFirst, bool restoreAir);
    // The program ends without the operator (a signal): releases no longer ask.
    void SetEnding() { m_ending = true; }

private:
    void OnThreadNotify(wxNotifyEvent& event);
    void Dispatch(const tNimboThreadNotifyData& data);
    void OnResult(const tNimboThreadNotifyData& data);
    void OnDeviceData(const tNimboThreadNotifyData& data);
    void OnMessages(const tNimboThreadNotifyData& data);
    void AfterDeviceRead(int param);
    void OnClockCheck(wxNotifyEvent& event);
    void CopyDeviceInfo(const DeviceInfo& info);
    void PostToMainWindow(const wxEvent& event);

    NimboHost& m_host;
    NimboThread* m_worker = nullptr;
    DeviceInfo m_info;
    wxSemaphore m_infoLock{1, 1};
    bool m_deviceReadPending = false;
    // Until the first device read that finds the automatic unit.
    bool m_firstDeviceRead = true;
    // The automatic pressure adjustment (switch p) was asked for; only the
    // first connection opens it, not a reconnection.
    bool m_autoAdjustRequested = false;
    bool m_ending = false;
    NimboSubscriptions m_subscriptions;
    CalibrationLog m_calibrationLog{m_host};
};
