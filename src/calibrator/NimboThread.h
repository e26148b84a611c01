#pragma once
#include "base/AppSettings.h"
#include "base/SerialDeviceMap.h"
#include "calibrator/DeviceInfo.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboResult.h"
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
// Request runs on the GUI thread; everything else runs on the worker
// thread. What a kind of job does, reports and needs is its row in the job
// table (NimboJob), whose handler is a member here.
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

    // Appends the job and returns true; a job of a kind queued only once
    // that still waits answers for this one too.
    bool Request(const NimboJob& job);

protected:
    ExitCode Entry() override;

private:
    using Clock = std::chrono::steady_clock;

    // The handlers of the job table.
    friend struct NimboJob;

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

    // Handlers: each runs its job and fills in the result.
    void Reopen(const NimboJob& job, NimboResult& result);
    void AbortWarmUp(const NimboJob& job, NimboResult& result);
    void SelectCustomerCal(const NimboJob& job, NimboResult& result);
    void SelectFactoryCal(const NimboJob& job, NimboResult& result);
    void SelectTempUnitC(const NimboJob& job, NimboResult& result);
    void SelectTempUnitF(const NimboJob& job, NimboResult& result);
    void ResetHumidityCal(const NimboJob& job, NimboResult& result);
    void ResetToFactory(const NimboJob& job, NimboResult& result);
    void SetAutoClock(const NimboJob& job, NimboResult& result);
    void ReadDeviceData(const NimboJob& job, NimboResult& result);
    void ReadMessages(const NimboJob& job, NimboResult& result);
    void ReadPressure(const NimboJob& job, NimboResult& result);
    void ReadHumidity(const NimboJob& job, NimboResult& result);
    void ReadRefTemperature(const NimboJob& job, NimboResult& result);
    void ReadTemperature(const NimboJob& job, NimboResult& result);
    void ReadMonitorTolerance(const NimboJob& job, NimboResult& result);
    void WriteRefTemperature(const NimboJob& job, NimboResult& result);
    void WriteMonitorSetpoint(const NimboJob& job, NimboResult& result);
    void ReadCandidateValue(const NimboJob& job, NimboResult& result);
    void ReadAnalogCalMode(const NimboJob& job, NimboResult& result);
    void AdjustPressure(const NimboJob& job, NimboResult& result);
    void SetHumiditySetpoint(const NimboJob& job, NimboResult& result);
    void WriteHumCalTable(const NimboJob& job, NimboResult& result);
    void SetDac(const NimboJob& job, NimboResult& result);
    void SetModeRange(const NimboJob& job, NimboResult& result);
    void WriteAnalogCalMode(const NimboJob& job, NimboResult& result);

    // The outcome of one exchange: ok and the calibrator's last status.
    void Answered(NimboResult& result, bool ok);
    void ReadAutoUnit(bool& ok);
    // False when a list could not be read.
    bool ReadMessageList();
    bool ReadInputSettled(int channel, int range);
    bool WriteSetpoint(double value);
    bool SendDac(const NimboJob::Dac& dac);
    // Resets the active set's table, appends the triples and reads the
    // table back; the outcome is left in m_info.humCalWrite.
    bool WriteTable(const NimboJob::Table& table);
    void AppendHumCalPoint(DeviceInfo::HumCalWrite::Point& point, const std::vector<DeviceInfo::HumCalPoint>& taken);
    // Waits without giving up a stop request; false when asked to end.
    bool Pause(long ms);

    void Notify(tNimboThreadNotifyData& data);
    void PostStatus(const wxString& text);
    void PostResult(const NimboResult& result, bool dropped = false);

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
