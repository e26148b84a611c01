#pragma once
#include "base/AppSettings.h"
#include "base/SerialDeviceMap.h"
#include "calibrator/DeviceInfo.h"
#include "calibrator/NimboJob.h"
#include "calibrator/wxMyThread.h"
#include "link/LineFaults.h"

#include <wx/string.h>

#include <chrono>
#include <deque>

class MyNimboProtocol;
class NimboHost;
class tNimboThreadNotifyData;
class wxMyINIConfig;
class wxMySerialPort;

// The device worker: owns the serial port and the protocol for its whole
// run, keeps its own DeviceInfo and runs queued jobs one at a time, in the
// order queued. Every status text and result goes to the GUI thread as a
// notification that waits for its acknowledgement (wxMyThread).
//
// Request operations run on the GUI thread; each appends one job and
// returns true. Everything else runs on the worker thread.
//
// A job skipped because the port is not open is reported as such (a
// JobDropped notification), so that a window waiting for its result learns
// that none will come; the writes 11, 12, 58, 59, 69 and 72 report their
// result.
//
// Kind 69 appends the table's points one by one without the protocol's
// retries: appending is not idempotent. After a lost answer the table is
// read back to see whether the point landed before it is sent again; a
// refusal for list overflow is noted for the point and the next one is
// sent, but the job fails; at the end the table is read back and compared.
//
// A stop request (wxThread::Delete) is seen while idle, between jobs and in
// every wait; the running job is finished. Of the jobs still queued, those
// that return the calibrator to a safe state (compressed air back on, end of
// the unit's set point, mode/range switches to 0/0) go out, each other one
// is logged as dropped; then the unit's set point is released (121 %RH) and
// the port closed. The first
// command left unanswered ends the talking, so a dead line costs at most one
// command's time-outs.
//
// A line that goes away (an adapter pulled, the device node gone) is closed
// and opened again with the same name every kReopenIntervalMs; once it is
// back, the worker reports the port open as at start, so the application
// reads the device data again.
//
// Kind 61 retries its input query while the calibrator reports a wrong
// RANGE/UNIT switch position (0x32/0x33) and accepts the mode/range
// command, at most kMaxSwitchRetries times; a stop request ends the loop
// (and its 1000 ms pauses) at once.
class NimboThread : public wxMyThread
{
public:
    static constexpr int kMaxSwitchRetries = 3;
    static constexpr long kReopenIntervalMs = 3000;

    // The line settings and the trace switch are read from userSettings
    // here, on the constructing thread, so the worker never touches the
    // configuration object the GUI thread works with.
    NimboThread(const AppSettings& settings, wxMyINIConfig& userSettings, NimboHost& host,
                wxEvtHandler& notifyTarget);

    // How long line faults are gathered for one summary (a minute); before Run.
    void SetLineFaultInterval(std::chrono::milliseconds interval) { m_lineFaultInterval = interval; }

    bool RequestReconnect(const wxString& portName);
    bool RequestAbortWarmUp();
    bool RequestCustomerCal();
    bool RequestFactoryCal();
    bool RequestTempUnitC();
    bool RequestTempUnitF();
    bool RequestResetHumidityCal();
    bool RequestFactoryReset();
    bool RequestSetAutoClock();
    // param 2 makes the application open the pressure adjustment afterwards.
    bool RequestDeviceData(int param);
    bool RequestMessages(int param);
    bool RequestPressure();
    bool RequestHumidity();
    bool RequestRefTemperature();
    bool RequestTemperature();
    bool RequestMonitorTolerance();
    bool RequestWriteRefTemperature(double value);
    bool RequestWriteMonitorSetpoint(double value, int n);
    // tag is only passed back with the result.
    bool RequestCandidateValue(int channel, int range, int tag);
    bool RequestAnalogCalMode();
    bool RequestPressureAdjust();
    // 105 %RH or more ends the program-controlled set point.
    bool RequestHumiditySetpoint(double value);
    // Number triples, every number separated from the next by ";".
    bool RequestWriteHumCalTable(const wxString& text);
    bool RequestSetDac(int a, int b, double value);
    bool RequestModeRange(int channel, int range);
    bool RequestSetAnalogCalMode(bool on);

protected:
    ExitCode Entry() override;

private:
    using Clock = std::chrono::steady_clock;

    bool Append(int kind, int param = 0, const wxString& text = wxString());
    // Appends a device's read unless the same read still waits in the queue.
    bool AppendRead(int kind, const wxString& text = wxString());
    bool QueueIsEmpty();
    void ExecuteJobs();
    void RunJob(const NimboJob& job);
    void ShutDownDevice();
    // The open line has gone away.
    bool LineLost() const;
    void DropLostPort();
    void TryReopen();
    // Gathers the line faults; a minute after the first of them, one summary
    // line goes to the log.
    // At the end, what was gathered is logged at once.
    void CollectLineFaults(bool atEnd = false);

    void ReadDeviceData(const NimboJob& job);
    void ReadAutoUnit(bool& ok);
    // False when a list could not be read.
    bool ReadMessageList();
    void SetAutoClock();
    void ReadCandidateValue(const NimboJob& job);
    bool ReadInputSettled(int channel, int range);
    void AdjustPressure(const NimboJob& job);
    void SetHumiditySetpoint(const NimboJob& job);
    bool WriteSetpoint(const NimboJob& job);
    bool SetDac(const NimboJob& job);
    // Resets the active set's table, appends the triples and reads the
    // table back; the outcome is left in m_info.humCalWrite.
    bool WriteHumCalTable(const NimboJob& job);
    void AppendHumCalPoint(DeviceInfo::HumCalWrite::Point& point, const std::vector<DeviceInfo::HumCalPoint>& taken);
    // Waits without giving up a stop request; false when asked to end.
    bool Pause(long ms);

    void Notify(tNimboThreadNotifyData& data);
    void PostStatus(const wxString& text);
    void PostResult(int kind, bool ok, const NimboJob& job);

    AppSettings m_settings;
    wxString m_baud;
    wxString m_bits;
    bool m_rxTxLog = false;
    // Read with the other settings when the worker is made (GUI thread).
    SerialDeviceMap m_deviceMap;
    NimboHost& m_host;
    DeviceInfo m_info;
    std::deque<NimboJob> m_queue;
    wxMutex m_queueLock;
    // Valid while Entry runs.
    wxMySerialPort* m_port = nullptr;
    MyNimboProtocol* m_protocol = nullptr;
    // While set, the lost port is opened again at m_reopenAt.
    bool m_reopenPending = false;
    bool m_reopenFailureShown = false;
    wxString m_reopenName;
    Clock::time_point m_reopenAt;
    LineFaults m_lineFaults;
    // While faults are gathered: when their summary is due.
    bool m_lineFaultsPending = false;
    Clock::time_point m_lineFaultsDue;
    std::chrono::milliseconds m_lineFaultInterval{std::chrono::minutes(1)};
};
