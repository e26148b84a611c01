/*
 * Works the calibrator's serial line on a thread of its own. Request puts jobs into a queue
 * guarded by m_queueLock; Entry's loop takes them out one at a time, and RunJob calls the handler
 * named in the kind's table row and sends status text and results to the GUI. A notification holds
 * the worker until the GUI acknowledges it, which lets the GUI read the record and m_info
 * meanwhile. Between jobs the loop reopens a lost port and logs line faults; after it ends,
 * ShutDownDevice brings the calibrator to rest before the port is closed.
 */
#include "calibrator/NimboThread.h"

#include <algorithm>
#include <cfloat>

#include "base/SettingKey.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/MyNimboProtocol.h"
#include "calibrator/NimboCodes.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/HumCalWriteReport.h"
#include "calibrator/NimboHost.h"
#include "calibrator/tNimboThreadNotifyData.h"
#include "link/wxMySerialPort.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

constexpr int kRxGapTimeoutMs = 500;
// Input readings below this are taken once more after a pause.
constexpr double kInputSettleBelow = 0.1;
constexpr long kInputSettleMs = 1000;
// Waited after the mode and range switches were set again, before the input is read once more.
constexpr long kSwitchSettleMs = 1000;
// The compressed-air valve of the calibrator; a negative value opens it.
constexpr int kAirValveDacA = 0;
constexpr int kAirValveDacB = 0;

// Jobs that leave the calibrator safe when the program ends: the compressed
// air back on, the end of the unit's set point and the mode/range switches
// at rest.
bool ReturnsToSafeState(const NimboJob& job)
{
    // "0;0;-0.1" passes, "0;0;0.5" does not: only a negative value on this output opens the air
    // valve.
    if (job.kind == NimboJob::SetDac) {
        const NimboJob::Dac& dac = job.Get<NimboJob::Dac>();
        return dac.a == kAirValveDacA && dac.b == kAirValveDacB && dac.value < 0;
    }
    // A value below the limit would start a set point while the program ends, so it does not pass.
    if (job.kind == NimboJob::HumiditySetpoint)
        return job.Get<NimboJob::Value>().value >= MyNimboProtocol::kNoSetpointFrom;
    // The switches back to their rest position.
    if (job.kind == NimboJob::ModeRange)
        return job.Get<NimboJob::Switches>() == NimboJob::Switches{0, 0};
    // The remaining kinds, reads included, are dropped at shut-down.
    return false;
}

// The calibrator keeps single-precision floats: a point is the same when
// it reads back as the floats that were sent.
bool SameTable(const std::vector<DeviceInfo::HumCalPoint>& read, const std::vector<DeviceInfo::HumCalPoint>& sent)
{
    // 0.1 sent as a double reads back as about 0.1000000015; as doubles the two differ, cast to
    // float they are equal.
    const auto same = [](const DeviceInfo::HumCalPoint& x, const DeviceInfo::HumCalPoint& y) {
        return static_cast<float>(x.a) == static_cast<float>(y.a) && static_cast<float>(x.b) == static_cast<float>(y.b) &&
               static_cast<float>(x.c) == static_cast<float>(y.c);
    };
    // Order and length count: a table with one point more or less is not the same, and two empty
    // tables are.
    return std::equal(read.begin(), read.end(), sent.begin(), sent.end(), same);
}

// A pressure for the log; one that was not read is no number.
wxString PressureText(double hPa)
{
    return hPa == DBL_MAX ? wxString("---") : wxString::Format("%.2f", hPa);
}

// Kind 61 with its arguments gives "Job 61 (1;3;7)"; a kind without arguments gives the number
// alone, as in "Job 52".
wxString Describe(const NimboJob& job)
{
    wxString text = wxString::Format("Job %d", job.kind);
    const wxString args = job.ArgsText();
    if (!args.empty())
        text += " (" + args + ")";
    return text;
}

} // namespace

// The line settings, the log switch and the device map are read from userSettings here and kept,
// so Entry does not go to the configuration from the worker thread.
NimboThread::NimboThread(const AppSettings& settings, wxMyINIConfig& userSettings, NimboHost& host,
                         wxEvtHandler& notifyTarget)
    : wxMyThread(notifyTarget)
    , m_settings(settings)
    , m_baud(SettingKeys::Baud.ReadText(userSettings))
    , m_bits(SettingKeys::Bits.ReadText(userSettings))
    , m_rxTxLog(SettingKeys::EnableRxTxLog.ReadLong(userSettings) != 0)
    , m_deviceMap(SerialDeviceMap::Read(&userSettings))
    , m_host(host)
{
}

// --- request operations (GUI thread) ---

bool NimboThread::Request(const NimboJob& job)
{
    // An unknown kind has no row; it is queued all the same, and RunJob passes over it.
    const NimboJob::Spec* spec = NimboJob::Find(job.kind);
    {
        // The lock ends with this block, before Wake, so the woken worker can take it at once.
        wxMutexLocker lock(m_queueLock);
        // A device's read still waiting in the queue answers this request
        // too: on a slow line the queue would otherwise grow by every
        // cycle's requests. (The calibrator's own polls stay in order: the
        // windows rely on their place in the queue.)
        const bool pending = spec && spec->queuedOnce && std::any_of(m_queue.begin(), m_queue.end(), [&](const NimboJob& queued) {
            // param is not compared. The entry being run counts as well, because ExecuteJobs
            // leaves it at the front until it is done.
            return queued.kind == job.kind && queued.args == job.args;
        });
        if (pending)
            return true;
        m_queue.push_back(job);
    }
    Wake();
    return true;
}

// --- worker thread ---

wxThread::ExitCode NimboThread::Entry()
{
    SetNameForCurrent("NimboWorker");
    // Port and protocol live on this stack for the whole run of the thread; m_port and m_protocol
    // lend them to the handlers.
    wxMySerialPort port;
    port.SetDeviceMap(m_deviceMap);
    port.SetThread(this);
    port.EnableRxEvents(false);
    // Does no more than wake the loop, which then finds LineLost and closes the port itself on
    // this thread.
    port.SetLineLostHandler([this] { Wake(); });
    for (const wxString& note : port.SetLineSettingsOrDefaults(m_baud, m_bits))
        m_host.LogLine(note);
    // A failed open does not end the thread: it is reported as PortFailed, and the loop goes on
    // serving the queue, so another port can still be chosen.
    m_connected = port.Open(m_settings.COMPort);

    MyNimboProtocol protocol;
    protocol.SetSerialPort(&port);
    protocol.SetThread(this);
    protocol.SetAddressedMode(false);
    protocol.SetRxGapTimeout(kRxGapTimeoutMs);
    port.SetProtocol(&protocol);
    if (m_rxTxLog)
        protocol.SetRxTxLog(true, wxString());
    m_port = &port;
    m_protocol = &protocol;

    tNimboThreadNotifyData started(m_connected ? tNimboThreadNotifyData::PortOpened
                                               : tNimboThreadNotifyData::PortFailed,
                                   nullptr);
    Notify(started);

    // The order of the branches is their priority: a lost line, then waiting jobs, then a
    // reopening that is due; the loop sleeps when none of them applies.
    while (!StopRequested()) {
        if (LineLost()) {
            DropLostPort();
        } else if (!QueueIsEmpty()) {
            ExecuteJobs();
            CollectLineFaults();
        } else if (m_reopenPending && Clock::now() >= m_reopenAt) {
            TryReopen();
        } else {
            CollectLineFaults();
            // -1 stands for no deadline. The nearer of the two due times replaces it: with 4000 ms
            // to the reopening and 1500 ms to the fault report, the wait is 1500 ms.
            long timeoutMs = -1;
            const auto until = [](Clock::time_point at) {
                // Rounded up, because 0.4 ms cut to 0 would make the loop spin until the time is
                // reached. A time already past gives 0, as a negative number would read as no
                // deadline.
                return std::max(0L, static_cast<long>(
                                        std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count()));
            };
            if (m_reopenPending)
                timeoutMs = until(m_reopenAt);
            if (m_lineFaultsPending)
                timeoutMs = timeoutMs < 0 ? until(m_lineFaultsDue) : std::min(timeoutMs, until(m_lineFaultsDue));
            WaitUntil([this] { return !QueueIsEmpty() || LineLost(); }, timeoutMs);
        }
    }

    // This order matters: the calibrator is brought to rest while the port is open, the faults of
    // those last exchanges are logged without waiting for their due time, and then the port
    // closes.
    ShutDownDevice();
    CollectLineFaults(true);
    port.Close();
    // Both objects end with this function, so the pointers must not outlive them.
    m_protocol = nullptr;
    m_port = nullptr;
    return 0;
}

void NimboThread::CollectLineFaults(bool atEnd)
{
    if (m_protocol)
        m_lineFaults += m_protocol->TakeLineFaults();
    if (!m_lineFaults.Any())
        return;
    const Clock::time_point now = Clock::now();
    // The first fault after a report starts the interval; later ones are added without moving the
    // due time. A steadily bad line thus gives one log line an interval instead of one a fault,
    // and its report is not put off for ever.
    if (!m_lineFaultsPending) {
        m_lineFaultsPending = true;
        m_lineFaultsDue = now + m_lineFaultInterval;
    }
    if (now < m_lineFaultsDue && !atEnd)
        return;
    m_host.LogLine(m_lineFaults.Summary());
    m_lineFaults = LineFaults();
    m_lineFaultsPending = false;
}

bool NimboThread::QueueIsEmpty()
{
    wxMutexLocker lock(m_queueLock);
    return m_queue.empty();
}

void NimboThread::ExecuteJobs()
{
    for (;;) {
        // A lost line is dealt with first, so the jobs behind do not each fail on it.
        if (StopRequested() || LineLost())
            return;
        NimboJob job;
        {
            wxMutexLocker lock(m_queueLock);
            if (m_queue.empty())
                return;
            // The entry stays queued while it runs, so new requests go behind it.
            job = m_queue.front();
        }
        // Runs without the lock: an exchange can be slow, and the GUI must be able to queue
        // meanwhile. RunJob may also call Request, which takes the same lock.
        RunJob(job);
        wxMutexLocker lock(m_queueLock);
        // Request appends at the back and entries are removed on this thread, so the front is
        // still the job that has just run. It is removed even when a stop came meanwhile, so
        // ShutDownDevice does not repeat it.
        m_queue.pop_front();
    }
}

void NimboThread::ShutDownDevice()
{
    std::deque<NimboJob> left;
    {
        wxMutexLocker lock(m_queueLock);
        // Taken out in one swap, so the exchanges below run without the lock. A job queued after
        // this is not run.
        left.swap(m_queue);
    }
    MyNimboProtocol& nimbo = *m_protocol;
    // A refusal is an answer; only silence means the line is dead.
    const auto answered = [&nimbo](bool ok) { return ok || nimbo.GetLastStatus() != 0; };
    // Turns false at the first exchange without an answer; the jobs behind it are then just
    // logged, so a dead line costs one timeout and not one for each job.
    bool answering = m_connected;
    for (const NimboJob& job : left) {
        if (!answering || !ReturnsToSafeState(job)) {
            m_host.LogLine(Describe(job) + " dropped at shut-down");
            continue;
        }
        bool ok = true;
        // ReturnsToSafeState lets three kinds through, so the last branch can only be a
        // HumiditySetpoint, and Get finds its Value there.
        if (job.kind == NimboJob::SetDac)
            ok = SendDac(job.Get<NimboJob::Dac>());
        else if (job.kind == NimboJob::ModeRange)
            ok = !m_info.modeRangeSupported || nimbo.SetModeRange(0, 0);
        else
            ok = WriteSetpoint(job.Get<NimboJob::Value>().value);
        // A failure with status 0 is silence; a failure with a code is a refusal, after which the
        // next job is still sent.
        answering = answered(ok);
        if (!answering)
            m_host.LogLine(Describe(job) + " got no answer at shut-down");
    }
    if (!m_connected || !m_info.autoPresent)
        return;
    // Cancels any humidity request of the automatic unit.
    if (answering)
        nimbo.WriteHumiditySetpoint(MyNimboProtocol::kReleaseSetpoint);
    else
        m_host.LogLine("Set point release skipped at shut-down: the calibrator does not answer");
}

bool NimboThread::LineLost() const
{
    // False while the port is closed, so a loss is handled once and the loop does not return to
    // DropLostPort.
    return m_connected && m_port->IsLineLost();
}

void NimboThread::DropLostPort()
{
    // The port that was really open, which a Reconnect job may have set, rather than the one in
    // the settings.
    m_reopenName = m_port->GetPortName();
    m_port->Close();
    m_connected = false;
    m_host.LogLine(wxString::Format("Serial port %s lost; opening it again every %ld s", m_reopenName,
                                    kReopenIntervalMs / 1000));
    m_reopenPending = true;
    m_reopenFailureShown = false;
    // Due at once: the first attempt follows as soon as the queue is empty, later ones at the
    // interval.
    m_reopenAt = Clock::now();
}

void NimboThread::TryReopen()
{
    m_connected = m_port->Open(m_reopenName);
    if (m_connected) {
        m_reopenPending = false;
        m_host.LogLine(wxString::Format("Serial port %s open again", m_reopenName));
        // The GUI answers PortOpened with a DeviceData job, so m_info is read afresh after a
        // reconnection.
        tNimboThreadNotifyData opened(tNimboThreadNotifyData::PortOpened, nullptr);
        Notify(opened);
        return;
    }
    // Counted from the end of the failed attempt, so a slow open does not shorten the pause.
    m_reopenAt = Clock::now() + std::chrono::milliseconds(kReopenIntervalMs);
    // Shown once, it stays until an exchange succeeds again.
    if (!m_reopenFailureShown) {
        m_reopenFailureShown = true;
        tNimboThreadNotifyData failed(tNimboThreadNotifyData::PortFailed, nullptr);
        Notify(failed);
    }
}

bool NimboThread::Pause(long ms)
{
    // The condition never holds, so the wait lasts its full time unless the worker is stopped;
    // false then tells the caller to give up.
    WaitUntil([] { return false; }, ms);
    return !m_stop;
}

void NimboThread::Notify(tNimboThreadNotifyData& data)
{
    wxNotifyEvent event(wxEVT_NIMBO_THREAD_NOTIFY, wxID_ANY);
    // The event carries the address, not a copy. The record may live on the caller's stack because
    // SendNotification waits for the GUI to acknowledge it.
    event.SetEventObject(&data);
    SendNotification(event);
}

void NimboThread::PostStatus(const wxString& text)
{
    tNimboThreadNotifyData data(tNimboThreadNotifyData::Status, nullptr);
    data.message = text;
    Notify(data);
}

void NimboThread::PostResult(const NimboResult& result, bool dropped)
{
    // A dropped job has read nothing and carries no device data. Other results point at the live
    // m_info, which the GUI copies while this thread waits.
    tNimboThreadNotifyData data(dropped ? tNimboThreadNotifyData::JobDropped : tNimboThreadNotifyData::Result,
                                dropped ? nullptr : &m_info);
    data.result = result;
    Notify(data);
}

void NimboThread::RunJob(const NimboJob& job)
{
    const NimboJob::Spec* spec = NimboJob::Find(job.kind);
    if (!spec)
        return;
    NimboResult result;
    result.job = job;
    // A dropped job is still reported, with ok false and its readings at DBL_MAX, so a window
    // waiting for it learns that no answer will come.
    if (!spec->withoutPort && !m_connected) {
        PostResult(result, true);
        return;
    }
    const wxString progress = NimboJob::ProgressText(job.kind);
    if (!progress.empty())
        PostStatus(progress);
    (this->*spec->handler)(job, result);
    // The empty text of a success clears the progress text shown above.
    if (spec->showsOutcome)
        PostStatus(result.ok ? wxString() : NimboJob::ErrorText(job.kind));
    // Comes after the handler, so the m_info that the GUI copies already holds what the job has
    // read.
    if (spec->reported)
        PostResult(result);
    // Queued rather than read here: it goes behind the jobs already waiting, and Request leaves it
    // out if such a read is among them.
    if (spec->readDeviceAfter)
        Request(Job::DeviceData());
}

// The exchange is made in the argument, which is evaluated before the body, so GetLastStatus tells
// of that exchange. Another exchange in between would replace its status.
void NimboThread::Answered(NimboResult& result, bool ok)
{
    result.ok = ok;
    result.status = m_protocol->GetLastStatus();
}

void NimboThread::Reopen(const NimboJob& job, NimboResult&)
{
    // The operator's choice replaces a lost port that is still being reopened.
    m_reopenPending = false;
    m_port->Close();
    // m_connected decides from here on whether RunJob runs the following jobs or drops them.
    m_connected = m_port->Open(job.Get<NimboJob::Port>().name);
}

void NimboThread::AbortWarmUp(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->AbortWarmUp());
}

void NimboThread::SelectCustomerCal(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->SelectCustomerCal());
}

void NimboThread::SelectFactoryCal(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->SelectFactoryCal());
}

void NimboThread::SelectTempUnitC(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->SetTempUnit(0));
}

void NimboThread::SelectTempUnitF(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->SetTempUnit(1));
}

void NimboThread::ResetHumidityCal(const NimboJob&, NimboResult& result)
{
    // It erases the table of the active set: recorded as a calibration.
    Answered(result, m_protocol->ResetHumidityCal(m_info.calMode));
}

void NimboThread::ResetToFactory(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->ResetToFactorySettings());
}

void NimboThread::ReadMessages(const NimboJob&, NimboResult& result)
{
    // Set first, because ReadMessageList returns without any exchange while the flag is clear.
    m_protocol->SetNewsFlag();
    // A failure stays shown until an exchange succeeds again.
    if (ReadMessageList())
        PostStatus(wxString());
    // ok is true after a failed read as well; ReadMessageList has shown the error itself.
    Answered(result, true);
}

void NimboThread::ReadPressure(const NimboJob&, NimboResult& result)
{
    // P2 is not read when P1 fails, so the status is then that of the P1 read.
    Answered(result, m_protocol->ReadPressureP1(m_info.pressureP1) && m_protocol->ReadPressureP2(m_info.pressureP2));
    result.pressureP1 = m_info.pressureP1;
    result.pressureP2 = m_info.pressureP2;
}

void NimboThread::ReadHumidity(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->ReadHumidity(m_info.humidity));
    result.value = m_info.humidity;
}

void NimboThread::ReadRefTemperature(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->ReadInput(MyNimboProtocol::kInternalChannel, 0, m_info.refTemperature));
    result.value = m_info.refTemperature;
}

void NimboThread::ReadTemperature(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->ReadTemperature(m_info.temperature));
    result.value = m_info.temperature;
}

void NimboThread::ReadMonitorTolerance(const NimboJob&, NimboResult& result)
{
    Answered(result, m_protocol->ReadMonitorTolerance(m_info.monitorTolerance));
    result.value = m_info.monitorTolerance;
}

void NimboThread::WriteRefTemperature(const NimboJob& job, NimboResult& result)
{
    // Goes to the calibration set that the last device read found active.
    Answered(result, m_protocol->WriteReferenceTemperature(m_info.calMode, job.Get<NimboJob::Value>().value));
}

void NimboThread::WriteMonitorSetpoint(const NimboJob& job, NimboResult& result)
{
    const NimboJob::MonitorSetpoint& setpoint = job.Get<NimboJob::MonitorSetpoint>();
    Answered(result, m_protocol->WriteMonitorSetpoint(m_info.calMode, setpoint.value, setpoint.point));
}

void NimboThread::ReadAnalogCalMode(const NimboJob&, NimboResult& result)
{
    unsigned char mode = 0;
    Answered(result, m_protocol->ReadAnalogCalMode(mode));
    // The byte preset for a failed read would read as "on".
    if (result.ok) {
        // After a failed read m_info keeps the mode known before, and the result's value stays
        // DBL_MAX.
        m_info.analogCalMode = mode != 0;
        result.value = m_info.analogCalMode ? 1 : 0;
    }
}

void NimboThread::WriteHumCalTable(const NimboJob& job, NimboResult& result)
{
    result.ok = WriteTable(job.Get<NimboJob::Table>());
    // Taken from the report instead of the protocol: WriteTable ends with a read of the table,
    // whose status would hide the refusal of a point.
    result.status = HumCalWriteReport::Status(m_info.humCalWrite);
}

void NimboThread::SetDac(const NimboJob& job, NimboResult& result)
{
    Answered(result, SendDac(job.Get<NimboJob::Dac>()));
}

void NimboThread::SetModeRange(const NimboJob& job, NimboResult& result)
{
    bool ok = true;
    // Without mode and range switches nothing is sent and the job counts as done. One NotSupported
    // answer clears the flag, which stays so until a device read tries again.
    if (m_info.modeRangeSupported) {
        const NimboJob::Switches& switches = job.Get<NimboJob::Switches>();
        ok = m_protocol->SetModeRange(switches.channel, switches.range);
        if (m_protocol->GetLastStatus() == NimboCode::NotSupported)
            m_info.modeRangeSupported = false;
    }
    Answered(result, ok);
}

void NimboThread::WriteAnalogCalMode(const NimboJob& job, NimboResult& result)
{
    Answered(result, m_protocol->SetAnalogCalMode(job.Get<NimboJob::OnOff>().on ? 1 : 0));
}

void NimboThread::ReadDeviceData(const NimboJob&, NimboResult& result)
{
    bool ok = false;
    if (m_connected) {
        MyNimboProtocol& nimbo = *m_protocol;
        DeviceInfo& info = m_info;
        // Clears what an earlier device left, so a read that fails further down does not leave old
        // values beside new ones.
        info.Reset();

        // The chain stops at the first failure, so a silent line is not asked for every item in
        // turn.
        ok = nimbo.Hello() && nimbo.ReadDevType(info.devType) && nimbo.ReadDevFW(info.devFW);
        info.devFWVersion.Parse(info.devFW);
        if (ok) {
            // calMode has to be read before the offsets, which are asked for by calibration set.
            ok = nimbo.ReadDevSerNr(info.devSerNr) && nimbo.ReadDevEl1(info.devEl1) &&
                 nimbo.ReadCalMode(info.calMode) && nimbo.ReadBaseCalDone(info.baseCalDone) &&
                 nimbo.ReadOffsetP1(info.calMode, info.offsP1) &&
                 nimbo.ReadOffsetP2(info.calMode, info.offsP2) &&
                 nimbo.ReadOffsetT(info.calMode, info.offsT) && nimbo.ReadTempUnit(info.tempUnitC) &&
                 nimbo.ReadBroadcast(info.broadcastOn, info.broadcastValue);
        }
        if (ok) {
            // Sent for its answer as much as for its effect: NotSupported marks a calibrator
            // without these switches, while any other outcome, silence included, leaves them
            // marked as supported. A failure here does not fail the device read.
            nimbo.SetModeRange(0, 0);
            info.modeRangeSupported = nimbo.GetLastStatus() != NimboCode::NotSupported;
            ok = nimbo.ReadHumCalTable(info.calMode, info.humCalTable);
            if (ok) {
                m_host.LogLine(wxString());
                m_host.LogInfo(info.devType + " (" + info.devFW + ") " + info.devSerNr + " [" +
                               info.devEl1 + "]");
            }
        }
        // Called after a failure too: the unit's presence is asked for in any case, its further
        // data only while ok holds.
        ReadAutoUnit(ok);

        // The messages are always read after a device read.
        nimbo.SetNewsFlag();
        if (ok)
            ReadMessageList();
    }
    Answered(result, ok);
}

void NimboThread::ReadAutoUnit(bool& ok)
{
    MyNimboProtocol& nimbo = *m_protocol;
    DeviceInfo& info = m_info;
    // A failed read of the type means that there is no automatic unit; that is no error, so ok is
    // left as it is.
    info.autoPresent = nimbo.ReadAutoDevType(info.autoDevType);
    if (!info.autoPresent)
        return;

    ok = ok && nimbo.ReadAutoDevFW(info.autoDevFW);
    info.autoDevFWVersion.Parse(info.autoDevFW);
    ok = ok && nimbo.ReadAutoDevSerNr(info.autoDevSerNr) && nimbo.ReadAutoDevEl1(info.autoDevEl1);
    if (ok) {
        // The PC time is taken right after the answer, so that the two can be compared. A unit
        // that refuses with NotSupported passes without a clock reading; any other refusal, or
        // silence, fails the device read.
        if (nimbo.ReadAutoClock(info.autoClock))
            info.autoClockReadAt = wxDateTime::Now();
        else if (nimbo.GetLastStatus() != NimboCode::NotSupported)
            ok = false;
    }

    wxString line = info.autoDevType + " (" + info.autoDevFW + ") " + info.autoDevSerNr + " [" +
                    info.autoDevEl1 + "] Time=";
    if (info.autoClock.IsValid())
        line += info.autoClock.Format("%Y-%m-%d %H:%M:%S");
    m_host.LogInfo(line);
    // A unit whose clock battery died answers its clock read with zeros.
    static constexpr char kClockLostLine[] = "Auto-Nimbo clock holds no valid date (clock battery dead?)";
    if (info.ClockLost())
        m_host.LogLine(kClockLostLine);
}

bool NimboThread::ReadMessageList()
{
    MyNimboProtocol& nimbo = *m_protocol;
    DeviceInfo& info = m_info;
    // Emptied before the early return, so without a port or news the list is empty rather than
    // old; nothing to read counts as success.
    info.messages.clear();
    info.messagesReadAt = wxDateTime::Now();
    if (!m_connected || !nimbo.GetNewsFlag())
        return true;

    PostStatus(NimboJob::ProgressText(NimboJob::Messages));
    const bool calibratorRead = nimbo.ReadMessages(info.messages);
    // The unit's list is read even when the calibrator's failed. A refused answer counts as unread
    // although the call itself returned true; without a unit there is nothing to miss, and
    // unitRead is true.
    const bool unitRead =
        !info.autoPresent || (nimbo.ReadAutoMessages(info.messages) && !nimbo.LastAnswerRefused());
    const bool ok = calibratorRead && unitRead;
    nimbo.ClearNewsFlag();

    // Only the unit's answered list tells whether it still drives the set
    // point; a refused or lost read tells nothing and is retried at the next
    // poll, so it must not turn into the unit's stop.
    if (unitRead) {
        // Has to be looked up before the status codes are erased below.
        info.setpointSeen = std::any_of(info.messages.begin(), info.messages.end(),
                                        [](const DeviceInfo::Message& m) {
                                            return m.code == NimboCode::SetpointActive;
                                        });
    }
    std::erase_if(info.messages,
                  [](const DeviceInfo::Message& m) { return NimboCode::IsStatusCode(m.code); });
    // With a set point requested, a list without SetpointActive adds the interruption and a list
    // with it adds nothing.
    if (unitRead && info.humidityRequested && !info.setpointSeen)
        info.messages.push_back({DeviceInfo::Message::AutoUnit, NimboCode::AutoInterrupted});

    for (const DeviceInfo::Message& message : info.messages)
        m_host.LogLine(wxString::Format("Warn/Err 0x%02x: ", message.code) + GetMessageText(message.code));
    PostStatus(ok ? wxString() : NimboJob::ErrorText(NimboJob::Messages));
    return ok;
}

void NimboThread::SetAutoClock(const NimboJob&, NimboResult& result)
{
    bool ok = true;
    if (m_info.autoPresent) {
        ok = m_protocol->WriteAutoClock(wxDateTime::Now());
        // m_info still holds the reading from before the write, so the logged deviation is the one
        // that was corrected.
        if (ok && m_info.HasClockReading()) {
            m_host.LogInfo(wxString::Format(_("Auto-Nimbo Uhrzeit synchronisiert (Abw.: %s)"),
                                            m_info.FormatClockLag()));
        }
    }
    Answered(result, ok);
}

bool NimboThread::ReadInputSettled(int channel, int range)
{
    MyNimboProtocol& nimbo = *m_protocol;
    if (!nimbo.ReadInput(channel, range, m_info.candidateValue))
        return false;
    // 0.5 is accepted at once. 0.05 or a negative reading may come from an input that has not
    // settled: it is read again after the pause, and the second reading stands, however small.
    if (m_info.candidateValue >= kInputSettleBelow)
        return true;
    // A stop during the pause counts as a failed read.
    if (!Pause(kInputSettleMs))
        return false;
    return nimbo.ReadInput(channel, range, m_info.candidateValue);
}

void NimboThread::ReadCandidateValue(const NimboJob& job, NimboResult& result)
{
    MyNimboProtocol& nimbo = *m_protocol;
    DeviceInfo& info = m_info;
    const int channel = job.Get<NimboJob::Input>().channel;
    const int range = job.Get<NimboJob::Input>().range;
    static const wxMyVersionInfo kModeRangeFirmware("2.00");
    // A read that fails must not hand on the value of an earlier read.
    info.candidateValue = DBL_MAX;

    bool ok = true;
    // Firmware 1.90 goes straight to the read; from 2.00 on the switches are set first.
    if (info.modeRangeSupported && info.devFWVersion.IsAtLeast(kModeRangeFirmware)) {
        ok = nimbo.SetModeRange(channel, range);
        if (nimbo.GetLastStatus() == NimboCode::NotSupported)
            info.modeRangeSupported = false;
    }
    bool read = false;
    // Repeats only for the two codes that say a switch is wrong: the switches are set again, given
    // a second to settle, and the input is read once more, at most kMaxSwitchRetries times. Any
    // other refusal, silence or a stop ends the loop.
    for (int retries = 0;; ++retries) {
        // If setting the switches failed, the input is not read, and GetLastStatus below still
        // tells of the switches.
        read = ok && ReadInputSettled(channel, range);
        if (read || m_stop)
            break;
        const unsigned char status = nimbo.GetLastStatus();
        const bool switchWrong =
            status == NimboCode::RangeSwitchWrong || status == NimboCode::UnitSwitchWrong;
        if (!switchWrong || !info.modeRangeSupported || retries >= kMaxSwitchRetries)
            break;
        nimbo.SetModeRange(channel, range);
        if (nimbo.GetLastStatus() == NimboCode::NotSupported) {
            info.modeRangeSupported = false;
            break;
        }
        if (!Pause(kSwitchSettleMs))
            break;
        // The answer to the repeated setting is not judged beyond NotSupported; the next read
        // shows whether the switches are right now.
        ok = true;
    }

    // ReadInputSettled can fail after storing a first reading below the limit, so the value is
    // cleared once more.
    if (!read)
        info.candidateValue = DBL_MAX;
    result.ok = read;
    result.value = info.candidateValue;
    // A read that timed out has no refusal code of its own; the run must
    // still tell it from a reading.
    result.status = read ? 0 : (nimbo.GetLastStatus() != 0 ? nimbo.GetLastStatus() : NimboCode::NoAnswer);
}

void NimboThread::AdjustPressure(const NimboJob& job, NimboResult& result)
{
    MyNimboProtocol& nimbo = *m_protocol;
    DeviceInfo& info = m_info;
    // Kept for the log, since the reads below overwrite both values.
    const double oldP1 = info.pressureP1;
    const double oldP2 = info.pressureP2;
    const bool adjusted = nimbo.AdjustPressureTransmitter();
    // Saved now because the pressure reads replace the protocol's last status.
    const unsigned char status = nimbo.GetLastStatus();
    // Read also after a refused or unanswered adjustment: the dialog shows
    // what the transmitters say now. A read that fails does not undo an
    // adjustment the calibrator accepted; it is reported as a read.
    const bool readP1 = nimbo.ReadPressureP1(info.pressureP1);
    // Read even when P1 failed, unlike in ReadPressure, so that one silent transmitter does not
    // hide the other.
    const bool readP2 = nimbo.ReadPressureP2(info.pressureP2);
    if (adjusted) {
        m_host.LogInfo(_("Drucktransmitter-Abgleich (autom.): P1=") + PressureText(oldP1) + ";P2=" +
                       PressureText(oldP2) + " --> P1=" + PressureText(info.pressureP1) + ";P2=" +
                       PressureText(info.pressureP2));
    }
    if (!adjusted)
        PostStatus(NimboJob::ErrorText(job.kind));
    else if (!readP1 || !readP2)
        PostStatus(NimboJob::ErrorText(NimboJob::Pressure));
    else
        PostStatus(wxString());
    result.ok = adjusted;
    result.status = status;
    result.pressureP1 = info.pressureP1;
    result.pressureP2 = info.pressureP2;
}

void NimboThread::SetHumiditySetpoint(const NimboJob& job, NimboResult& result)
{
    Answered(result, WriteSetpoint(job.Get<NimboJob::Value>().value));
}

bool NimboThread::WriteSetpoint(double value)
{
    bool ok = true;
    // Without the automatic unit nothing is requested, so no set point is
    // remembered that a message read would then report as interrupted.
    if (m_info.autoPresent) {
        ok = m_protocol->WriteHumiditySetpoint(value);
        // 50 %RH is remembered as requested, and ReadMessageList then expects SetpointActive; the
        // release value is not, so its absence raises no interruption. setpointSeen takes the
        // request as active until the unit's list says otherwise.
        const bool requested = value < MyNimboProtocol::kNoSetpointFrom;
        m_info.humidityRequested = requested;
        m_info.setpointSeen = requested;
    }
    return ok;
}

bool NimboThread::SendDac(const NimboJob::Dac& dac)
{
    return m_protocol->SetDacValue(dac.a, dac.b, dac.value);
}

bool NimboThread::WriteTable(const NimboJob::Table& table)
{
    using Write = DeviceInfo::HumCalWrite;
    MyNimboProtocol& nimbo = *m_protocol;
    Write& write = m_info.humCalWrite;
    // Starts a fresh report, so no point of an earlier table remains in it.
    write = Write();
    // An incomplete triple would write a made-up point; nothing is erased
    // for a text that cannot be written whole.
    if (!table.complete) {
        write.incomplete = true;
        return false;
    }
    // All points go into the report before the first is sent, so it also lists those the sending
    // loop does not reach.
    for (const DeviceInfo::HumCalPoint& values : table.points) {
        Write::Point point;
        point.values = values;
        write.points.push_back(point);
    }
    // Points are appended, so the old table has to go first. If the reset fails, nothing is sent
    // and its code is kept for the report.
    write.reset = nimbo.ResetHumidityCal(m_info.calMode);
    if (!write.reset) {
        write.resetCode = nimbo.GetLastStatus();
        return false;
    }

    std::vector<DeviceInfo::HumCalPoint> taken;
    // Of three points with the second refused, taken holds the first and the third is not sent; if
    // the second meets a full list instead, the third is still sent.
    for (Write::Point& point : write.points) {
        AppendHumCalPoint(point, taken);
        if (point.answer == Write::Taken)
            taken.push_back(point.values);
        // A full list refuses the rest too, but the Part keeps sending; any
        // other refusal or silence ends the table here.
        else if (point.answer != Write::Overflow)
            break;
    }
    // Read back after an early end too, so m_info holds the table the calibrator now has. It is
    // compared with the points taken, not with those entered; for an empty list it must read back
    // empty.
    write.readBack = nimbo.ReadHumCalTable(m_info.calMode, m_info.humCalTable, true);
    write.matches = write.readBack && SameTable(m_info.humCalTable, taken);
    return HumCalWriteReport::Succeeded(write);
}

void NimboThread::AppendHumCalPoint(DeviceInfo::HumCalWrite::Point& point,
                                    const std::vector<DeviceInfo::HumCalPoint>& taken)
{
    using Write = DeviceInfo::HumCalWrite;
    MyNimboProtocol& nimbo = *m_protocol;
    const DeviceInfo::HumCalPoint& p = point.values;
    // After a lost answer the entry may have landed: the table tells, so
    // that a second sending never doubles it.
    bool maybeLanded = false;
    // Stands if the loop runs out, or the table is unclear, before a definite answer came.
    point.answer = Write::NoAnswer;
    // One sending and up to kRetries repeats; a round whose table read fails uses up one of them.
    for (int sending = 0; sending <= MyNimboProtocol::kRetries; ++sending) {
        if (maybeLanded) {
            std::vector<DeviceInfo::HumCalPoint> now;
            // Without the table nobody knows whether a repeat would double the point, so this
            // round sends nothing.
            if (!nimbo.ReadHumCalTable(m_info.calMode, now, true))
                continue;
            std::vector<DeviceInfo::HumCalPoint> withPoint(taken);
            withPoint.push_back(p);
            // Say A was taken and B is being sent: a table of A and B means B has landed, a table
            // of A alone means it was lost and is sent again, and anything else ends with
            // NoAnswer.
            if (SameTable(now, withPoint)) {
                point.answer = Write::Taken;
                return;
            }
            // Neither with nor without it: the table is not what was sent.
            if (!SameTable(now, taken))
                return;
            maybeLanded = false;
        }
        if (nimbo.WriteHumCalPoint(m_info.calMode, p.a, p.b, p.c, 0)) {
            point.answer = Write::Taken;
            return;
        }
        point.code = nimbo.GetLastStatus();
        if (point.code == NimboCode::ListOverflow) {
            point.answer = Write::Overflow;
            return;
        }
        // A refusal is a definite answer, so it is not tried again; code 0 means that none came.
        if (point.code != 0) {
            point.answer = Write::Refused;
            return;
        }
        // Reached on silence alone: the point may be stored although its acknowledgement was lost,
        // so the next round checks the table before sending.
        maybeLanded = true;
    }
}
