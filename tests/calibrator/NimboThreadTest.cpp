/*
 * Runs the calibrator's worker thread against a simulated device and checks its jobs from three
 * sides: the frames on the wire, the status texts and result events on the GUI side, and the
 * shared device record. A typical test starts the simulator with options, waits for the first
 * device read, clears the lists it will judge, queues jobs and pumps events until they are done.
 * Pumping matters, because the worker waits until its notification has been handled. Barrier()
 * runs a tolerance read behind the queued jobs and so adds status texts, an event and a 0x48 frame
 * of its own, which the tests filter out or stay ahead of.
 */
#include "WorkerFixture.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/HumCalWriteReport.h"
#include "files/CalibrationRecord.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboThread.h"
#include "calibrator/tNimboThreadNotifyData.h"

#include <wx/app.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The request that cancels the unit's set point: 0x91 with 121.0.
const std::string kRelease = "91040000F242C9";

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The codes keep the order of the record's list, so the tests that compare them check the order as
// well.
std::vector<int> CodesOf(const DeviceInfo& info)
{
    std::vector<int> codes;
    for (const DeviceInfo::Message& message : info.messages)
        codes.push_back(message.code);
    return codes;
}

class NimboThreadTest : public WorkerFixture
{
protected:
    // The first n statuses shown since the list was last cleared.
    std::vector<std::string> FirstStatuses(size_t n) const
    {
        // The count is cut to the list's length, so a list that is too short gives a failed
        // comparison and not an iterator past the end. Tests take the first two statuses because
        // the barrier adds its own behind those of the job.
        return {host.statuses.begin(), host.statuses.begin() + static_cast<long>(std::min(n, host.statuses.size()))};
    }
    // The result events, without those of the barrier's tolerance reads.
    std::vector<wxEventType> ResultTypes() const
    {
        std::vector<wxEventType> types = recorder.Types();
        std::erase(types, wxEVT_NIMBO_MONITOR_TOLERANCE);
        return types;
    }
};

// The full device read with the unit connected: the calibrator's own fields, then the unit's, then
// the log lines made from both. The expected texts are the simulator's defaults.
TEST_F(NimboThreadTest, DeviceReadFillsTheRecordWithTheAutoUnit)
{
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    const DeviceInfo info = Info();
    EXPECT_EQ(info.devType, "NimboCal");
    EXPECT_EQ(info.devFW, "2.10");
    EXPECT_EQ(info.devFWVersion.GetMajor(), 2);
    EXPECT_EQ(info.devFWVersion.GetMinor(), 10);
    EXPECT_EQ(info.devSerNr, "NC-24017");
    EXPECT_EQ(info.devEl1, "EL-31852");
    EXPECT_FALSE(info.calMode) << "the simulator runs the customer set";
    EXPECT_TRUE(info.baseCalDone);
    EXPECT_TRUE(info.tempUnitC);
    EXPECT_FLOAT_EQ(info.offsP1, -1.25);
    EXPECT_FLOAT_EQ(info.offsP2, 0.25);
    EXPECT_TRUE(info.modeRangeSupported);
    EXPECT_TRUE(info.humCalTable.empty());
    EXPECT_TRUE(info.autoPresent);
    EXPECT_EQ(info.autoDevType, "Auto-Nimbo");
    EXPECT_EQ(info.autoDevFW, "1.05");
    EXPECT_EQ(info.autoDevSerNr, "AN-24005");
    EXPECT_EQ(info.autoDevEl1, "EL-41207");
    EXPECT_TRUE(info.HasClockReading());
    EXPECT_TRUE(info.messagesReadAt.IsValid());
    EXPECT_FALSE(Contains(host.statuses, Error(NimboJob::DeviceData)));

    const std::vector<std::string> log = host.Log();
    // Stops the test here if lines are missing, as the next checks index the first three.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "line: ");
    EXPECT_EQ(log[1], "info: NimboCal (2.10) NC-24017 [EL-31852]");
    // rfind with position 0 matches only at the start of the line. The expected text ends after
    // "20" because the rest of the clock reading differs from run to run.
    EXPECT_EQ(log[2].rfind("info: Auto-Nimbo (1.05) AN-24005 [EL-41207] Time=20", 0), 0u) << log[2];

    // The first read that finds the unit ends a set point left from before.
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(sim->Frames(0x91), std::vector<std::string>{kRelease});
}

TEST_F(NimboThreadTest, DeviceReadWithoutTheUnitProbesOnceAndLeavesItsFieldsEmpty)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    const DeviceInfo info = Info();
    EXPECT_EQ(info.devType, "NimboCal");
    EXPECT_FALSE(info.autoPresent);
    EXPECT_TRUE(info.autoDevType.empty());
    EXPECT_TRUE(info.autoDevFW.empty());
    EXPECT_TRUE(info.autoDevSerNr.empty());
    EXPECT_TRUE(info.autoDevEl1.empty());
    // An unread version stays at 0, which tells it from the 1.05 that a connected unit reports.
    EXPECT_EQ(info.autoDevFWVersion.GetMajor(), 0);
    EXPECT_FALSE(info.autoClock.IsValid());
    EXPECT_FALSE(Contains(host.statuses, Error(NimboJob::DeviceData))) << "a missing unit is no failure";
    ASSERT_TRUE(Barrier());
    // 0x9C is the one question that finds out whether the unit is there.
    EXPECT_EQ(sim->Count(0x9C), 1);
    // The range 0x90 to 0x9D also covers the probe itself, so a total of 1 means that the probe
    // was the only request to the unit.
    const std::vector<int> commands = sim->Commands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](int c) { return c >= 0x90 && c <= 0x9D; }),
              1) << "nothing else is asked of a unit that is not there";
}

TEST_F(NimboThreadTest, TraceLogIsSwitchedOnBySetting)
{
    // The setting has to be in place before Start, because the worker logs from its first port
    // open on.
    ASSERT_TRUE(settings->WriteString("1", "General", "EnableRxTxLog"));
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    const std::string trace = ReadBytes(dir.File("TraxPLog/COM007.txt"));
    // 70 01 00 71 is the request that starts a device read: command, data length, one data byte,
    // and the low byte of the sum, 0x70 + 0x01 + 0x00 = 0x71.
    EXPECT_NE(trace.find("-TX- 70 01 00 71"), std::string::npos);
    EXPECT_EQ(trace.find("OnSerPortOpen"), std::string::npos) << "the log starts after the first open";
}

TEST_F(NimboThreadTest, QueuedJobsRunInOrderEachAcknowledgedBeforeTheNextStarts)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // The device read has left frames and texts behind. They are cleared so that the exact lists
    // below hold nothing but the three jobs.
    sim->ClearFrames();
    recorder.entries.clear();
    host.statuses.clear();

    // Starts at -1 so that a hook that never ran cannot pass for a count of 0.
    int temperatureReadsWhileUnacknowledged = -1;
    // The hook runs on the GUI side while the notification is still being handled. It acts on one
    // text only: the empty status that directly follows the progress text of the humidity job,
    // which means that this job is done but not yet acknowledged.
    host.onStatus = [&](const std::string& text) {
        const auto& s = host.statuses;
        if (text.empty() && s.size() >= 2 && s[s.size() - 2] == Progress(NimboJob::Humidity)) {
            // The GUI thread is slow to acknowledge: the worker must wait.
            std::this_thread::sleep_for(300ms);
            // Any temperature request sent during the pause would show up in this count, so it
            // must be read after the sleep.
            temperatureReadsWhileUnacknowledged = sim->Count(0x44);
        }
    };
    nimbo.Request(Job::Humidity());
    nimbo.Request(Job::Temperature());
    nimbo.Request(Job::Pressure());
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 3; }));

    EXPECT_EQ(temperatureReadsWhileUnacknowledged, 0);
    EXPECT_EQ(recorder.Types(), (std::vector<wxEventType>{wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_TEMPERATURE,
                                                           wxEVT_NIMBO_PRESSURE}));
    // Each job shows its progress text and then clears it before the next job's text appears. Any
    // overlap of two jobs would break this alternation.
    EXPECT_EQ(host.statuses, (std::vector<std::string>{Progress(NimboJob::Humidity), "",
                                                        Progress(NimboJob::Temperature), "",
                                                        Progress(NimboJob::Pressure), ""}));
    // One frame for humidity, one for temperature, and two for the pressure job, which reads P1
    // and P2 separately.
    EXPECT_EQ(sim->Commands(), (std::vector<int>{0x41, 0x44, 0x4A, 0x4B}));
    const DeviceInfo info = Info();
    EXPECT_NEAR(info.humidity, 45, 1);
    EXPECT_NEAR(info.temperature, 23, 0.01);
    EXPECT_NEAR(info.pressureP1, 1013.75, 0.01);
    EXPECT_NEAR(info.pressureP2, 1013.25, 0.01);
}

// A window takes a reading from its result, whatever the shared copy holds
// by the time the event is handled.
TEST_F(NimboThreadTest, EachReadingTravelsWithItsResult)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    recorder.entries.clear();
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    ASSERT_TRUE(nimbo.Request(Job::RefTemperature()));
    ASSERT_TRUE(nimbo.Request(Job::Temperature()));
    ASSERT_TRUE(nimbo.Request(Job::Pressure()));
    // The third argument is a tag that the job carries along unchanged; the last check finds the 4
    // again in the result.
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 4)));
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 5; }));

    // The expected results in request order. DBL_MAX stands for "no single value": the pressure
    // job hands on two readings in pressureP1 and pressureP2 and leaves value unset.
    const struct {
        wxEventType type;
        int kind;
        double value;
    } expected[] = {
        {wxEVT_NIMBO_HUMIDITY, NimboJob::Humidity, 45},
        {wxEVT_NIMBO_REF_TEMPERATURE, NimboJob::RefTemperature, 23},
        {wxEVT_NIMBO_TEMPERATURE, NimboJob::Temperature, 23},
        {wxEVT_NIMBO_PRESSURE, NimboJob::Pressure, DBL_MAX},
        {wxEVT_NIMBO_CANDIDATE_VALUE, NimboJob::CandidateValue, 45.1},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const NimboResult& result = recorder.entries[i].result;
        SCOPED_TRACE(result.job.Describe().utf8_string());
        EXPECT_EQ(recorder.entries[i].type, expected[i].type);
        EXPECT_EQ(result.job.kind, expected[i].kind);
        EXPECT_TRUE(result.ok);
        // The marker must match exactly, while real readings may differ from the nominal value by
        // up to 1.
        if (expected[i].value == DBL_MAX) {
            EXPECT_EQ(result.value, DBL_MAX);
        } else {
            EXPECT_NEAR(result.value, expected[i].value, 1);
        }
    }
    EXPECT_NEAR(recorder.entries[3].result.pressureP1, 1013.75, 0.01);
    EXPECT_NEAR(recorder.entries[3].result.pressureP2, 1013.25, 0.01);
    EXPECT_EQ(recorder.entries[4].result.job.Get<NimboJob::Input>().tag, 4);
}

TEST_F(NimboThreadTest, SwitchingJobsReadTheDeviceAfterwards)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // This job is given to the worker itself and not to nimbo, as are the other switching jobs in
    // these tests.
    ASSERT_TRUE(nimbo.GetWorker()->Request(Job::TempUnitF()));
    // The worker queues the device read once the switch is done.
    ASSERT_TRUE(Pump([&] { return sim->Count(0x70) == 2; }));
    // The second 0x70 only shows that the device read has begun. The barrier waits for its end, so
    // the record is filled, and a third read would be counted too.
    ASSERT_TRUE(Barrier());
    EXPECT_FALSE(Info().tempUnitC);
    EXPECT_EQ(sim->Count(0x76), 1);
    EXPECT_EQ(sim->Count(0x70), 2) << "one device read at start, one after the switch";
}

// The parameter is the refusal code that the calibrator gives to the candidate read.
class CandidateRecoveryTest : public WorkerFixture, public testing::WithParamInterface<int>
{
};

// The calibrator refuses one read with a switch position code. The worker must then set mode and
// range again and repeat the read, without showing the window anything of the first attempt.
TEST_P(CandidateRecoveryTest, WrongSwitchPositionIsFixedByModeRangeAndReadAgain)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    sim->ClearFrames();
    char fault[32];
    // For 0x32 this gives "fault nak 32 cmd=4F". Without a times= part the fault hits a single
    // request, so the second attempt goes through.
    std::snprintf(fault, sizeof fault, "fault nak %02X cmd=4F", GetParam());
    ASSERT_EQ(sim->Control(fault), "OK");
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 7)));
    ASSERT_TRUE(Pump([&] { return !recorder.entries.empty(); }));

    // Two full rounds of 0x68, 0x67 and 0x4F: both switch commands are sent again before the read
    // is repeated, and not the read alone.
    EXPECT_EQ(sim->Commands(), (std::vector<int>{0x68, 0x67, 0x4F, 0x68, 0x67, 0x4F}));
    // The refused first attempt must not produce an event of its own.
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].type, wxEVT_NIMBO_CANDIDATE_VALUE);
    // The repeated read still belongs to the original request, tag 7 included, so a window can
    // match the answer to its question.
    EXPECT_EQ(recorder.entries[0].result.job.Get<NimboJob::Input>(), (NimboJob::Input{1, 1, 7}));
    EXPECT_NEAR(Info().candidateValue, 45.1, 1);
    EXPECT_EQ(recorder.entries[0].result.value, Info().candidateValue) << "the reading travels with its result";
    EXPECT_EQ(host.statuses.back(), "");
}

INSTANTIATE_TEST_SUITE_P(Codes, CandidateRecoveryTest, testing::Values(0x32, 0x33));

// With a refusal that never ends, the worker must give up, report the calibrator's code and leave
// no value behind.
TEST_F(NimboThreadTest, CandidateRetriesEndAfterTheirBound)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    sim->ClearFrames();
    ASSERT_EQ(sim->Control("fault nak 32 cmd=4F times=always"), "OK");
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(2, 3, 1)));
    ASSERT_TRUE(Pump([&] { return !recorder.entries.empty(); }));

    // The first attempt plus the allowed retries. The constant comes from the worker, so the test
    // follows a changed bound.
    EXPECT_EQ(sim->Count(0x4F), 1 + NimboThread::kMaxSwitchRetries);
    EXPECT_EQ(recorder.entries[0].result.status, 0x32);
    EXPECT_EQ(Info().candidateValue, DBL_MAX);
    EXPECT_EQ(recorder.entries[0].result.value, DBL_MAX);
    EXPECT_EQ(host.statuses.back(), Error(NimboJob::CandidateValue));
}

TEST_F(NimboThreadTest, AReadWhoseSwitchCommandGoesUnansweredHandsOnNoValue)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // A successful read comes first so that the record holds a real value. Otherwise DBL_MAX at
    // the end could simply mean that it had never been filled.
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 0)));
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 1; }));
    ASSERT_NE(Info().candidateValue, DBL_MAX) << "the first read succeeds";

    // With 0x68 never answered, the job fails at its switch command and has no refusal code from
    // the calibrator to pass on. The status must still differ from 0, or the window could not tell
    // the failure from a success.
    ASSERT_EQ(sim->Control("fault drop cmd=68 times=always"), "OK");
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(2, 1, 1)));
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 2; }));
    EXPECT_EQ(Info().candidateValue, DBL_MAX);
    EXPECT_NE(recorder.entries[1].result.status, 0) << "a failed read reports a status";
    EXPECT_EQ(host.statuses.back(), Error(NimboJob::CandidateValue));
}

// The endless refusal keeps the worker in its retries, and the stop has to reach it there and not
// only between two jobs.
TEST_F(NimboThreadTest, StopRequestEndsTheCandidateRetriesAtOnce)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_EQ(sim->Control("fault nak 32 cmd=4F times=always"), "OK");
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 1)));
    // Waiting for the first 0x4F makes sure that the stop arrives while the job is running and not
    // while it is still queued.
    ASSERT_TRUE(Pump([&] { return sim->Count(0x4F) == 1; }));
    const Clock::time_point start = Clock::now();
    host.closingDown = true;
    nimbo.StopWorker();
    // The remaining retries alone would take several seconds.
    EXPECT_LT(Clock::now() - start, 2500ms);
    // One more read may already be on its way when the stop is requested, hence 2 and not 1.
    EXPECT_LE(sim->Count(0x4F), 2);
}

// A calibrator without the two switch commands is found out by the device read. After that the
// worker sends neither 0x68 nor 0x67, and it does not repeat a refused read either, since it could
// not correct the switch position.
TEST_F(NimboThreadTest, CalibratorWithoutModeRangeCommandsIsNotAskedAgain)
{
    Start({"--no-auto", "--no-mode-range"});
    ASSERT_TRUE(WaitForDeviceRead());
    EXPECT_FALSE(Info().modeRangeSupported);
    sim->ClearFrames();
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 1)));
    ASSERT_TRUE(Pump([&] { return !recorder.entries.empty(); }));
    EXPECT_EQ(sim->Commands(), std::vector<int>{0x4F}) << "the switch position is the operator's business";
    // The code reaches the window unchanged, so it can tell a wrong switch position from other
    // failures.
    EXPECT_EQ(recorder.entries[0].result.status, 0x32);
}

// On a slow line a run asks for each device's reading again before the last
// request was served: a read still in the queue answers the new request too.
TEST_F(NimboThreadTest, AReadStillQueuedIsNotQueuedAgain)
{
    Start({"--no-auto", "--no-mode-range"});
    ASSERT_TRUE(WaitForDeviceRead());
    // With 300 ms for each answer, the ten requests below are queued long before the first reads
    // are done.
    ASSERT_EQ(sim->Control("fault delay 300 cmd=4F times=always"), "OK");
    sim->ClearFrames();
    // Five cycles for two devices make ten requests. If the worker takes up the read of device 1
    // at once, the next cycle may queue that read again, since a running read is no longer in the
    // queue; with the waiting read of device 2 that makes three. If the loop ends before the
    // worker gets going, two are left. A request that is merged with a waiting one still returns
    // true.
    for (int cycle = 0; cycle < 5; ++cycle) {
        for (int unit = 1; unit <= 2; ++unit)
            ASSERT_TRUE(nimbo.Request(Job::CandidateValue(unit, 1, unit - 1)));
    }
    ASSERT_TRUE(Barrier());
    const std::vector<int> commands = sim->Commands();
    const auto reads = std::count(commands.begin(), commands.end(), 0x4F);
    EXPECT_GE(reads, 2);
    EXPECT_LE(reads, 3) << "one running, one waiting per device at most";
}

// Refusal code FE on a switch command means that the command is not supported. The worker notes
// that in the record, even though the device read had found support, and this one read fails with
// the code.
TEST_F(NimboThreadTest, NotSupportedDuringCandidateReadClearsModeRange)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_EQ(sim->Control("fault nak FE cmd=68"), "OK");
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 1)));
    ASSERT_TRUE(Pump([&] { return !recorder.entries.empty(); }));
    EXPECT_FALSE(Info().modeRangeSupported);
    EXPECT_EQ(recorder.entries[0].result.status, 0xFE);
    EXPECT_EQ(host.statuses.back(), Error(NimboJob::CandidateValue));
}

// Follows one set point through its life: requested, running, its message list unreadable, stopped
// at the unit, and released. Each stage is judged by a new message read, which builds the record's
// list afresh.
TEST_F(NimboThreadTest, SetpointRequestAndTheInterruptedMessage)
{
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_EQ(sim->Control("messages 20,A0"), "OK");
    // Of the codes set here only 0x20 and 0x41 reach the record. A0, A5 and BF are left out, and
    // 0xB0, the sign of a running unit, sets setpointSeen and does not appear as a message.
    ASSERT_EQ(sim->Control("automessages A5,41,BF"), "OK");

    ASSERT_TRUE(nimbo.Request(Job::HumiditySetpoint(50.0)));
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    ASSERT_TRUE(Barrier());
    DeviceInfo info = Info();
    EXPECT_TRUE(info.humidityRequested);
    EXPECT_TRUE(info.setpointSeen) << "the running unit reports 0xB0";
    EXPECT_EQ(CodesOf(info), (std::vector<int>{0x20, 0x41}));
    const std::vector<std::string> log = host.Log();
    EXPECT_TRUE(Contains(log, "line: Warn/Err 0x20: Warnung: Feuchte hoch"));
    EXPECT_TRUE(Contains(log, "line: Warn/Err 0x41: Auto-Nimbo: Sollwert wird nicht erreicht "
                              "(Handregler nicht vollst. geoeffnet?)"));

    // A refused or unanswered read of the unit's list is no stop of the unit.
    for (const char* fault : {"fault nak EF cmd=90", "fault drop cmd=90 times=4"}) {
        // The loop covers a refusal and four lost answers. Four is the number of times the worker
        // sends an unanswered request, so the fault is used up by one message read and does not
        // touch the next.
        SCOPED_TRACE(fault);
        ASSERT_EQ(sim->Control(fault), "OK");
        host.statuses.clear();
        ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
        ASSERT_TRUE(Barrier());
        info = Info();
        // The flag keeps its last known state. Clearing it on a failed read would look like a stop
        // of the unit.
        EXPECT_TRUE(info.setpointSeen);
        EXPECT_EQ(CodesOf(info), (std::vector<int>{0x20})) << "only the calibrator's list was read";
        EXPECT_TRUE(Contains(host.statuses, Error(NimboJob::Messages)));
    }

    // The unit no longer lists 0xB0.
    ASSERT_EQ(sim->Control("autostop"), "OK");
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    ASSERT_TRUE(Barrier());
    info = Info();
    EXPECT_FALSE(info.setpointSeen);
    // 0x43 joins the list because a set point is still requested while the unit has stopped
    // running.
    EXPECT_EQ(CodesOf(info), (std::vector<int>{0x20, 0x41, 0x43}));
    // The entry for the stop comes last and counts as a message of the unit, not of the
    // calibrator.
    EXPECT_EQ(info.messages.back().source, DeviceInfo::Message::AutoUnit);

    // The value 121.0 is no humidity but the release. It clears humidityRequested, and with it the
    // 0x43 entry, although the unit is as idle as before.
    ASSERT_TRUE(nimbo.Request(Job::HumiditySetpoint(121.0)));
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    ASSERT_TRUE(Barrier());
    info = Info();
    EXPECT_FALSE(info.humidityRequested);
    EXPECT_EQ(CodesOf(info), (std::vector<int>{0x20, 0x41}));
    // The first release comes from the device read at the start, the last from the request for
    // 121.0. Between them stands the set point: 50.0 is the float 0x42480000, sent low byte first
    // as 00 00 48 42, and the sum 0x91 + 0x04 + 0x48 + 0x42 = 0x11F gives the closing 1F.
    EXPECT_EQ(sim->Frames(0x91), (std::vector<std::string>{kRelease, "9104000048421F", kRelease}));
}

TEST_F(NimboThreadTest, SetpointWithoutTheUnitIsNotRemembered)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // The request is accepted into the queue, and only the worker finds that there is no unit to
    // send it to. So true here does not mean that a set point was sent.
    ASSERT_TRUE(nimbo.Request(Job::HumiditySetpoint(50.0)));
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    ASSERT_TRUE(Barrier());
    EXPECT_FALSE(Info().humidityRequested);
    EXPECT_TRUE(Info().messages.empty());
    EXPECT_EQ(sim->Count(0x91), 0);
}

// Declared early because the table test below needs it before its definition.
bool HasField(const std::string& state, const std::string& field);

// One table write: the faults set beforehand, the text to send, and what must be seen afterwards
// on the wire, in the simulator, in the event and in the record.
struct TableCase
{
    // Also used as the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Control commands without the leading "fault ", which the test adds.
    std::vector<std::string> faults;
    const char* text;
    bool ok;
    // Frames of 0x78 (the customer set's reset) and of 0x62.
    int resets;
    // Repeated entries count as well: two points of which one is lost and sent again make three.
    int appends;
    // What the calibrator holds afterwards, as the simulator shows it.
    const char* table;
    // The record's result.
    const char* result;
    // Status of the notification: the calibrator's first refusal.
    int status;
};

// GoogleTest finds this through the type's namespace and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

class HumCalTableTest : public NimboThreadTest, public testing::WithParamInterface<TableCase>
{
};

TEST_P(HumCalTableTest, WritesTheTriplesAndReadsTheTableBack)
{
    const TableCase& c = GetParam();
    // The small table size brings on an overflow with the third point.
    Start({"--no-auto", "--table-size", "2"});
    ASSERT_TRUE(WaitForDeviceRead());
    for (const std::string& fault : c.faults)
        ASSERT_EQ(sim->Control("fault " + fault), "OK");
    sim->ClearFrames();
    host.statuses.clear();
    // By default the recorder takes readings only; the job tests below expect no event from it for
    // a write. So this test adds the result of write jobs itself.
    nimbo.Subscribe(&recorder, wxEVT_NIMBO_WRITE_DONE);
    recorder.entries.clear();
    ASSERT_TRUE(nimbo.Request(Job::WriteHumCalTable(c.text)));
    ASSERT_TRUE(Barrier());
    std::vector<int> commands = sim->Commands();
    // 0x48 belongs to the barrier. Left in, it would be the last command and hide the read-back
    // that the check on the last command looks for.
    std::erase(commands, 0x48);
    EXPECT_EQ(sim->Count(0x78), c.resets);
    if (c.resets > 0) {
        EXPECT_EQ(commands.front(), 0x78) << "the customer set is active";
    }
    EXPECT_EQ(sim->Count(0x62), c.appends);
    if (c.appends > 0) {
        EXPECT_EQ(commands.back(), 0x75) << "every write ends with the table read back";
    }
    EXPECT_EQ(FirstStatuses(2), (std::vector<std::string>{Progress(NimboJob::WriteHumCalTable),
                                                           c.ok ? "" : Error(NimboJob::WriteHumCalTable)}));
    EXPECT_TRUE(HasField(sim->Control("state"), std::string("customer.table=") + c.table)) << sim->Control("state");
    // The write ran ahead of the barrier, so its event is the first entry and the barrier's
    // tolerance event comes after it.
    ASSERT_FALSE(recorder.entries.empty());
    ASSERT_EQ(recorder.entries[0].type, wxEVT_NIMBO_WRITE_DONE);
    EXPECT_EQ(recorder.entries[0].result.ok, c.ok);
    EXPECT_EQ(recorder.entries[0].result.status, c.status);
    const DeviceInfo info = Info();
    EXPECT_EQ(HumCalWriteReport::Succeeded(info.humCalWrite), c.ok);
    EXPECT_EQ(HumCalWriteReport::RecordResult(info.humCalWrite), c.result);
}

// In the overflow case the third point is refused with 0xEE, which leaves 2 of 3. An incomplete
// triple is noticed before the reset, so the old table survives. When the answer to an append is
// lost, the read-back decides: a point found in the table is not sent twice (two appends for two
// points), while a missing one is sent again (three appends). If the read-back is refused as well,
// the worker cannot know whether the point landed, and it stops after one append.
INSTANTIATE_TEST_SUITE_P(
    Texts, HumCalTableTest,
    testing::Values(
        TableCase{"EmptyOnlyResets", {}, "", true, 1, 0, "-", "OK", 0},
        TableCase{"AllTaken", {}, "0;0;0;100;100;100", true, 1, 2, "0.000,0.000,0.000;100.000,100.000,100.000", "OK",
                  0},
        TableCase{"OverflowIsSentOnButFails", {}, "10;10.5;10;50;50.2;50;90;89.6;90", false, 1, 3,
                  "10.000,10.500,10.000;50.000,50.200,50.000", "Listenueberlauf (2 von 3 Punkten uebernommen)", 0xEE},
        TableCase{"IncompleteTripleErasesNothing", {}, "10;10.5;10;50;50.2", false, 0, 0, "-",
                  "Unvollstaendige Tabelle, nicht gesendet", 0},
        TableCase{"LostAnswerIsNotAppendedTwice", {"drop cmd=62 times=1"}, "0;0;0;100;100;100", true, 1, 2,
                  "0.000,0.000,0.000;100.000,100.000,100.000", "OK", 0},
        TableCase{"EntryThatDidNotLandIsSentAgain", {"lose cmd=62 times=1"},
                  "0;0;0;100;100;100", true, 1, 3, "0.000,0.000,0.000;100.000,100.000,100.000", "OK", 0},
        // The simulator appends before it refuses; the read-back finds it.
        TableCase{"RefusalEndsTheTable", {"nak E0 cmd=62 times=1"}, "0;0;0;100;100;100", false, 1, 1,
                  "0.000,0.000,0.000", "Abgelehnt (0 von 2 Punkten uebernommen); Abweichung beim Zuruecklesen", 0xE0},
        TableCase{"UnknownLandingIsAMismatch", {"drop cmd=62 times=1", "nak E0 cmd=75 times=3"},
                  "0;0;0;100;100;100", false, 1, 1, "0.000,0.000,0.000",
                  "Keine Antwort (0 von 2 Punkten uebernommen); Abweichung beim Zuruecklesen", 0},
        TableCase{"TableNotReadBack", {"nak E0 cmd=75 times=1"}, "0;0;0", false, 1, 1, "0.000,0.000,0.000",
                  "Nicht zurueckgelesen", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NimboThreadTest, FailedAnalogCalibrationModeReadReachesNoSubscriber)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // The mode is switched on and later off again, so the record has to follow the device both
    // times and cannot pass with a default value.
    ASSERT_TRUE(nimbo.GetWorker()->Request(Job::WriteAnalogCalMode(true)));
    ASSERT_TRUE(nimbo.Request(Job::ReadAnalogCalMode()));
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 1; }));
    EXPECT_TRUE(Info().analogCalMode);

    ASSERT_TRUE(nimbo.GetWorker()->Request(Job::WriteAnalogCalMode(false)));
    ASSERT_TRUE(nimbo.Request(Job::ReadAnalogCalMode()));
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 2; }));
    EXPECT_FALSE(Info().analogCalMode);
    EXPECT_EQ(sim->Frames(0x6F), (std::vector<std::string>{"6F010171", "6F010070"}));

    // The fault hits one read only and is set after both good reads.
    ASSERT_EQ(sim->Control("fault nak FD cmd=6E"), "OK");
    host.statuses.clear();
    ASSERT_TRUE(nimbo.Request(Job::ReadAnalogCalMode()));
    ASSERT_TRUE(Barrier());
    // The window would ask its toggle question from a mode nobody read.
    EXPECT_EQ(ResultTypes(), (std::vector<wxEventType>{wxEVT_NIMBO_ANALOG_CAL_MODE, wxEVT_NIMBO_ANALOG_CAL_MODE}));
    EXPECT_EQ(FirstStatuses(2),
              (std::vector<std::string>{Progress(NimboJob::ReadAnalogCalMode), Error(NimboJob::ReadAnalogCalMode)}));
}

TEST_F(NimboThreadTest, PressureAdjustmentLogsOldAndNewPressures)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // The pressures before the adjustment are taken from the record, so they must have been read
    // once. The simulator then trims P1 from 1013.75 to P2's 1013.25, and P2 stays as it is.
    ASSERT_TRUE(nimbo.Request(Job::Pressure()));
    ASSERT_TRUE(nimbo.Request(Job::PressureAdjust()));
    ASSERT_TRUE(Pump([&] { return recorder.entries.size() == 2; }));
    EXPECT_EQ(recorder.entries[1].type, wxEVT_NIMBO_PRESSURE_ADJUST);
    EXPECT_TRUE(recorder.entries[1].result.ok);
    EXPECT_TRUE(Contains(host.Log(),
                         "info: Drucktransmitter-Abgleich (autom.): P1=1013.75;P2=1013.25 --> P1=1013.25;P2=1013.25"));
}

// One answer of the calibrator to the adjustment command, and what the job must make of it.
struct AdjustCase
{
    const char* name;
    const char* fault; // for the adjustment command, or empty
    // The whole sequence on the wire, repeats of an unanswered command included, without the
    // barrier's frame.
    std::vector<int> commands;
    int ok;
    // The status as decimal text: the refusal 0xFD is "253".
    const char* status;
};

void PrintTo(const AdjustCase& c, std::ostream* os)
{
    *os << c.name;
}

class PressureAdjustTest : public NimboThreadTest, public testing::WithParamInterface<AdjustCase>
{
};

TEST_P(PressureAdjustTest, PressuresAreReadAgainWhateverTheAdjustmentAnswered)
{
    const AdjustCase& c = GetParam();
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // An empty string means no fault, so its first character is the terminating zero.
    if (*c.fault) {
        ASSERT_EQ(sim->Control(std::string("fault ") + c.fault), "OK");
    }
    sim->ClearFrames();
    host.statuses.clear();
    ASSERT_TRUE(nimbo.Request(Job::PressureAdjust()));
    ASSERT_TRUE(Barrier());

    std::vector<int> commands = sim->Commands();
    // The barrier's 0x48 is taken out, so that the list can be compared as a whole.
    std::erase(commands, 0x48);
    EXPECT_EQ(commands, c.commands);
    // Exactly one event, also when the adjustment fails: the pressure reads inside the job send no
    // pressure event of their own.
    ASSERT_EQ(ResultTypes(), std::vector<wxEventType>{wxEVT_NIMBO_PRESSURE_ADJUST});
    EXPECT_EQ(recorder.entries[0].result.ok, c.ok == 1);
    EXPECT_EQ(std::to_string(recorder.entries[0].result.status), c.status);
    EXPECT_EQ(FirstStatuses(2), (std::vector<std::string>{Progress(NimboJob::PressureAdjust),
                                                           c.ok ? "" : Error(NimboJob::PressureAdjust)}));
    // The simulator trims P1 to P2 whatever it answers; the record starts
    // without pressures, so only a read fills them.
    const DeviceInfo info = Info();
    EXPECT_NEAR(info.pressureP1, 1013.25, 0.01);
    EXPECT_NEAR(info.pressureP2, 1013.25, 0.01);
    const std::vector<std::string> log = host.Log();
    EXPECT_EQ(std::any_of(log.begin(), log.end(),
                          [](const std::string& line) { return line.starts_with("info: Drucktransmitter-Abgleich"); }),
              c.ok == 1)
        << "only an accepted adjustment is logged";
}

// Without an answer 0x79 goes out four times, the first attempt and three repeats, and both
// pressures are still read after it. The status then stays "0", as there is no refusal code to
// report; only ok tells this case from an accepted one.
INSTANTIATE_TEST_SUITE_P(
    Answers, PressureAdjustTest,
    testing::Values(AdjustCase{"Accepted", "", {0x79, 0x4A, 0x4B}, 1, "0"},
                    AdjustCase{"Refused", "nak FD cmd=79", {0x79, 0x4A, 0x4B}, 0, "253"},
                    AdjustCase{"Unanswered", "drop cmd=79 times=always", {0x79, 0x79, 0x79, 0x79, 0x4A, 0x4B}, 0,
                               "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The job has two results that must not be mixed up: the calibrator accepted the adjustment, but
// reading P1 afterwards failed.
TEST_F(NimboThreadTest, AnAcceptedAdjustmentStaysAcceptedWhenTheReadingAfterItFails)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(nimbo.Request(Job::Pressure()));
    // The first pressure job must be over before the fault is set, or its own 0x4A would use the
    // fault up.
    ASSERT_TRUE(Barrier());
    ASSERT_EQ(sim->Control("fault nak FD cmd=4A"), "OK");
    recorder.entries.clear();
    host.statuses.clear();
    ASSERT_TRUE(nimbo.Request(Job::PressureAdjust()));
    ASSERT_TRUE(Barrier());
    ASSERT_EQ(ResultTypes(), std::vector<wxEventType>{wxEVT_NIMBO_PRESSURE_ADJUST});
    EXPECT_TRUE(recorder.entries[0].result.ok);
    EXPECT_EQ(recorder.entries[0].result.status, 0);
    // The status bar names the pressure reading as the part that failed, while the event still
    // reports an accepted adjustment.
    EXPECT_EQ(FirstStatuses(2), (std::vector<std::string>{Progress(NimboJob::PressureAdjust), Error(NimboJob::Pressure)}));
    // The old P1 of 1013.75 must not stay in the record, since it is no longer true after the
    // adjustment. The log shows the missing value as "---", and P2 is read all the same.
    EXPECT_EQ(Info().pressureP1, DBL_MAX);
    EXPECT_TRUE(Contains(host.Log(),
                         "info: Drucktransmitter-Abgleich (autom.): P1=1013.75;P2=1013.25 --> P1=---;P2=1013.25"));
    std::vector<CalibrationRecord::Row> rows;
    ASSERT_TRUE(CalibrationRecord::ReadNewestFirst(dir.File("MeasData/Calibrations.csv"), rows));
    // One row for the one adjustment. Without this stop the next line could index an empty list.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][11], "OK") << "the record has the adjustment's answer, not the reading's";
}

// One job of the window's menu or a calibration dialog against the simulator.
struct JobCase
{
    // Also used as the suffix of the test's name, with the same limits as in the table cases.
    const char* name;
    std::vector<std::string> simOptions;
    // A control command that prepares the simulator, or empty.
    std::string prepare;
    int kind;
    // Takes the worker itself, as these jobs are requested from it directly.
    std::function<bool(NimboThread&)> request;
    // The job's own frames, before any device read it queues.
    std::vector<std::string> wire;
    // Decides whether the second status is the empty text or the job's error.
    bool ok;
    std::vector<wxEventType> events;
    // If true, exactly one device read must follow the job, otherwise none.
    bool readsDeviceAfter;
    // Looks at the record and at the simulator's state once everything queued has run.
    std::function<void(const DeviceInfo&, const std::string& simState)> check;
};

void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both texts are padded with blanks, so only a whole field matches: "switch=2,4" is not found in
// "switch=2,40". The padding also lets the first and the last field match.
bool HasField(const std::string& state, const std::string& field)
{
    return (" " + state + " ").find(" " + field + " ") != std::string::npos;
}

// The two aliases only shorten the check functions in the table.
std::vector<JobCase> JobCases()
{
    using Info = const DeviceInfo&;
    using State = const std::string&;
    // A frame is the command, the data length, the data and the low byte of the sum. So 24.5, the
    // float 0x41C40000, goes out as 65 05 01 00 00 C4 41 70, and against the simulator's 23
    // degrees it leaves an offset of 1.500. Several cases begin in the opposite state, such as the
    // factory set or Fahrenheit, so that a job without effect would fail. The refused factory
    // switch is still followed by a device read, and a mode and range job without the commands
    // succeeds without sending anything.
    return {
        {"CustomerCal", {"--no-auto", "--factory"}, "", NimboJob::CustomerCal,
         [](NimboThread& w) { return w.Request(Job::CustomerCal()); }, {"530053"}, true, {}, true,
         [](Info info, State) { EXPECT_FALSE(info.calMode); }},
        {"FactoryCal", {"--no-auto"}, "", NimboJob::FactoryCal, [](NimboThread& w) { return w.Request(Job::FactoryCal()); },
         {"520052"}, true, {}, true, [](Info info, State) { EXPECT_TRUE(info.calMode); }},
        {"FactoryCalRefusedByReplacementElectronics", {"--no-auto", "--serial="}, "", NimboJob::FactoryCal,
         [](NimboThread& w) { return w.Request(Job::FactoryCal()); }, {"520052"}, false, {}, true,
         [](Info info, State) { EXPECT_FALSE(info.calMode); }},
        {"ResetHumidityCalCustomer", {"--no-auto"}, "table customer 10;10.5;10;100;100;100",
         NimboJob::ResetHumidityCal, [](NimboThread& w) { return w.Request(Job::ResetHumidityCal()); }, {"780078"}, true,
         {}, true, [](Info info, State state) {
             EXPECT_TRUE(info.humCalTable.empty());
             EXPECT_TRUE(HasField(state, "customer.table=-"));
         }},
        {"ResetHumidityCalFactory", {"--no-auto", "--factory"}, "", NimboJob::ResetHumidityCal,
         [](NimboThread& w) { return w.Request(Job::ResetHumidityCal()); }, {"770077"}, true, {}, true,
         [](Info info, State) { EXPECT_TRUE(info.humCalTable.empty()); }},
        {"FactoryReset", {"--no-auto", "--fahrenheit"}, "", NimboJob::FactoryReset,
         [](NimboThread& w) { return w.Request(Job::FactoryReset()); }, {"580058"}, true, {}, true,
         [](Info info, State) {
             EXPECT_TRUE(info.tempUnitC);
             EXPECT_FALSE(info.baseCalDone);
         }},
        {"RefTemperature", {"--no-auto"}, "temperature 21.5", NimboJob::RefTemperature,
         [](NimboThread& w) { return w.Request(Job::RefTemperature()); }, {"4F02030054"}, true,
         {wxEVT_NIMBO_REF_TEMPERATURE}, false, [](Info info, State) { EXPECT_NEAR(info.refTemperature, 21.5, 0.01); }},
        {"WriteRefTemperature", {"--no-auto"}, "", NimboJob::WriteRefTemperature,
         [](NimboThread& w) { return w.Request(Job::WriteRefTemperature(24.5)); }, {"6505010000C44170"}, true, {}, false,
         [](Info, State state) { EXPECT_TRUE(HasField(state, "customer.offsT=1.500")) << state; }},
        {"WriteMonitorSetpoint", {"--no-auto"}, "", NimboJob::WriteMonitorSetpoint,
         [](NimboThread& w) { return w.Request(Job::WriteMonitorSetpoint(80.0, 2)); }, {"6606010000A0420251"}, true, {},
         false, [](Info, State state) { EXPECT_TRUE(HasField(state, "customer.monitor=30.000,80.000")) << state; }},
        {"ModeRange", {"--no-auto"}, "", NimboJob::ModeRange, [](NimboThread& w) { return w.Request(Job::ModeRange(3, 2)); },
         {"6801026B", "6701046C"}, true, {}, false, [](Info info, State state) {
             EXPECT_TRUE(info.modeRangeSupported);
             EXPECT_TRUE(HasField(state, "switch=2,4")) << state;
         }},
        {"ModeRangeWithoutTheCommands", {"--no-auto", "--no-mode-range"}, "", NimboJob::ModeRange,
         [](NimboThread& w) { return w.Request(Job::ModeRange(3, 2)); }, {}, true, {}, false,
         [](Info info, State) { EXPECT_FALSE(info.modeRangeSupported); }},
    };
}

class JobTest : public NimboThreadTest, public testing::WithParamInterface<JobCase>
{
};

// One body for all the cases: it runs a single job and compares its frames, its first two
// statuses, its events and what it leaves behind.
TEST_P(JobTest, SendsItsCommandsReportsAndLeavesTheRecord)
{
    const JobCase& c = GetParam();
    Start(c.simOptions);
    ASSERT_TRUE(WaitForDeviceRead());
    if (!c.prepare.empty()) {
        // The simulator is changed after the first device read, so the record does not know the
        // new state until the job or its device read fetches it.
        ASSERT_EQ(sim->Control(c.prepare), "OK");
    }
    sim->ClearFrames();
    recorder.entries.clear();
    host.statuses.clear();
    ASSERT_TRUE(c.request(*nimbo.GetWorker()));
    // A device read the job queues runs behind the first barrier.
    ASSERT_TRUE(Barrier());
    // The first barrier is queued before the running job adds its device read, so only a second
    // one is sure to wait for that read.
    ASSERT_TRUE(Barrier());

    std::vector<std::string> wire;
    for (const std::string& frame : sim->Frames()) {
        // The job's own frames end where the device read (70) or the barrier's tolerance read (48)
        // begins. A frame is hex text, so its first two characters are the command.
        if (frame.starts_with("70") || frame.starts_with("48"))
            break;
        wire.push_back(frame);
    }
    EXPECT_EQ(wire, c.wire);
    EXPECT_EQ(FirstStatuses(2), (std::vector<std::string>{Progress(c.kind), c.ok ? "" : Error(c.kind)}));
    EXPECT_EQ(ResultTypes(), c.events);
    // The frames were cleared before the job, so the device read at the start is not counted.
    EXPECT_EQ(sim->Count(0x70), c.readsDeviceAfter ? 1 : 0);
    const std::string state = sim->Control("state");
    c.check(Info(), state);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JobTest, testing::ValuesIn(JobCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NimboThreadTest, DisconnectedPortSkipsJobsAndOnlyTheDeviceReadReports)
{
    // COM8 names the device the simulator creates later, as when an adapter is plugged in.
    ASSERT_TRUE(settings->WriteString(dir.File("ttyNimbo"), "SerialDevices", "COM8"));
    // The port cannot be opened yet, but the worker runs and takes requests.
    StartDisconnected();
    ASSERT_TRUE(Pump([&] { return !host.Log().empty(); }));
    EXPECT_EQ(host.Log(), std::vector<std::string>{"info: FEHLER bei NimboCal-Initialisierung!"});
    NimboThread* worker = nimbo.GetWorker();
    // The first two jobs are skipped without a status text or a reading. The device read behind
    // them does show its progress and its error, which is why the three expected texts leave out
    // the other jobs.
    ASSERT_TRUE(worker->Request(Job::AbortWarmUp()));
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    ASSERT_TRUE(nimbo.Request(Job::DeviceData(0)));
    // This wait also ends for a device read that failed.
    ASSERT_TRUE(WaitForDeviceRead());
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"FEHLER bei NimboCal-Initialisierung!",
                                                        Progress(NimboJob::DeviceData),
                                                        Error(NimboJob::DeviceData)}));
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_TRUE(Info().devType.empty());

    // A new port brings the calibrator in, with a device read of its own.
    sim = std::make_unique<SimDevice>(dir.Path().utf8_string(), std::vector<std::string>{"--no-auto"});
    ASSERT_TRUE(sim->IsOk());
    // The link has to lie where COM8 points to, or the reconnect would try another path.
    ASSERT_EQ(sim->LinkPath(), dir.File("ttyNimbo").utf8_string());
    // The same worker goes on with the new port; it is neither stopped nor started again.
    ASSERT_TRUE(worker->Request(Job::Reconnect("COM8")));
    // The test requests no device read here, so a 0x70 can only come from the reconnect.
    ASSERT_TRUE(Pump([&] { return sim->Count(0x70) == 1; }));
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(Info().devType, "NimboCal");
}

TEST_F(NimboThreadTest, StoppingReleasesTheSetpointEvenWhileANotificationWaits)
{
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    // Lets the release that follows the first device read go out before the frames are cleared, so
    // that the single 0x91 counted at the end belongs to the stop.
    ASSERT_TRUE(Barrier());
    sim->ClearFrames();
    // Nobody processes events from here on: the job's first notification stays unacknowledged.
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    // Time for the worker to take up the job and post its notification. The thread sleeps and does
    // not pump, so nothing acknowledges it.
    std::this_thread::sleep_for(100ms);
    const Clock::time_point start = Clock::now();
    host.closingDown = true;
    // The stop has to end the wait for the acknowledgement, or it would block for good: the thread
    // that should acknowledge is the one that is waiting here.
    nimbo.StopWorker();
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(nimbo.GetWorker(), nullptr);
    const std::vector<std::string> frames = sim->Frames();
    ASSERT_FALSE(frames.empty());
    // The release must be the last frame. A command sent after it could set the unit going again.
    EXPECT_EQ(frames.back(), kRelease);
    EXPECT_EQ(sim->Count(0x91), 1);
    // Delivers the notification that is still queued while the fixture exists. The host is closing
    // down, so the handler ignores it.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}

TEST_F(NimboThreadTest, ANotificationLeftByAStoppedWorkerIsDropped)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    host.statuses.clear();
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    const Clock::time_point limit = Clock::now() + 5s;
    // Polls without handling events, as pumping would acknowledge the very notification that has
    // to stay behind. The time limit keeps a worker that never waits from hanging the test.
    while (!nimbo.GetWorker()->IsWaiting() && Clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(nimbo.GetWorker()->IsWaiting());
    // Not closing down: only the stale-record rule keeps the handler away
    // from the record on the stack of a thread that is gone.
    nimbo.StopWorker();
    // Only now does the old notification reach its handler, after its worker has ended.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    // Not even the progress text may appear, since it would have to be read from the lost record.
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(recorder.entries.empty());
}

// Says who claims to have posted the hand-made notification of the test below.
struct StaleCase
{
    const char* name;
    // Whether the record names the running worker (idle, so not waiting).
    bool fromWorker;
};

void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class StaleRecordTest : public NimboThreadTest, public testing::WithParamInterface<StaleCase>
{
};

// The handler may read a record only if the current worker posted it and is waiting for the
// answer. Each case breaks one of these two conditions.
TEST_P(StaleRecordTest, ARecordNoWaitingWorkerPostedIsNotRead)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Barrier());
    NimboThread* worker = nimbo.GetWorker();
    // The last acknowledgement may not have reached the worker yet.
    ASSERT_TRUE(Pump([&] { return !worker->IsWaiting(); }));
    host.statuses.clear();

    // A valid record with a text of its own. If the handler read it, "stale" would appear among
    // the statuses.
    tNimboThreadNotifyData data(tNimboThreadNotifyData::Status, nullptr);
    data.message = "stale";
    wxNotifyEvent event(wxEVT_NIMBO_THREAD_NOTIFY, wxID_ANY);
    event.SetEventObject(&data);
    const wxMyThread* poster = GetParam().fromWorker ? worker : nullptr;
    // The event carries its poster as a number in the extra long, and the handler compares it with
    // the running worker. A null poster gives 0.
    event.SetExtraLong(static_cast<long>(reinterpret_cast<std::intptr_t>(poster)));
    // ProcessEvent calls the handler directly, so the result can be checked on the next line
    // without pumping.
    nimbo.ProcessEvent(event);
    EXPECT_TRUE(host.statuses.empty());

    // The worker goes on as before.
    ASSERT_TRUE(Barrier());
    // The barrier's job shows its progress and clears it, which proves that the ignored event has
    // not upset the exchange between worker and GUI.
    EXPECT_EQ(FirstStatuses(2), (std::vector<std::string>{Progress(NimboJob::MonitorTolerance), ""}));
}

INSTANTIATE_TEST_SUITE_P(Posters, StaleRecordTest,
                         testing::Values(StaleCase{"NoThread", false}, StaleCase{"WorkerNotWaiting", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NimboThreadTest, NotificationsAreIgnoredWhileClosingDown)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    host.statuses.clear();
    // From here on notifications are dropped without an acknowledgement, although events are still
    // pumped.
    host.closingDown = true;
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    ASSERT_TRUE(nimbo.Request(Job::Temperature()));
    // The pump is expected to run into its limit of 500 ms. A status text would mean that a
    // notification was handled, and a 0x44 that the temperature job had started while the humidity
    // job was still held.
    EXPECT_FALSE(Pump([&] { return !host.statuses.empty() || sim->Count(0x44) > 0; }, 500))
        << "an unacknowledged notification holds the worker";
    // The worker is neither finished nor idle but still held by the first job's notification.
    EXPECT_TRUE(nimbo.GetWorker()->IsWaiting());
}

TEST_F(NimboThreadTest, StoppingWithoutTheUnitSendsNothing)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    // Everything queued has to be through before the frames are cleared, or a late frame would be
    // blamed on the stop.
    ASSERT_TRUE(Barrier());
    sim->ClearFrames();
    host.closingDown = true;
    nimbo.StopWorker();
    // Counts frames of every command. Without a unit there is no set point to release, so the stop
    // leaves out the 0x91 it sends when one is connected.
    EXPECT_EQ(sim->Count(), 0);
}

} // namespace
