// The worker's life around its jobs: idling, losing and regaining its port,
// and shutting down.
#include "ThreadSwitches.h"
#include "WorkerFixture.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboThread.h"

#include <wx/app.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kPortFailed = "FEHLER bei NimboCal-Initialisierung!";

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Times each named thread woke during one idle second.
std::vector<long> WakeupsPerSecond(const std::vector<std::string>& names)
{
    std::vector<pid_t> threads;
    for (const std::string& name : names) {
        const std::vector<pid_t> named = ThreadSwitches::Named(name);
        EXPECT_EQ(named.size(), 1u) << name;
        threads.insert(threads.end(), named.begin(), named.end());
    }
    std::vector<long> before;
    for (pid_t thread : threads)
        before.push_back(ThreadSwitches::Voluntary(thread));
    std::this_thread::sleep_for(1s);
    std::vector<long> wakeups;
    for (size_t i = 0; i < threads.size(); ++i)
        wakeups.push_back(ThreadSwitches::Voluntary(threads[i]) - before[i]);
    return wakeups;
}

class NimboThreadLifecycleTest : public WorkerFixture
{
protected:
    // Runs a job whose first notification nobody acknowledges, so that what
    // is queued next stays queued until the worker is stopped.
    void HoldTheWorker(const std::function<bool()>& request)
    {
        // What the job before still reports is acknowledged first, so the
        // wait below is the held job's own.
        const Clock::time_point quietBy = Clock::now() + 5s;
        for (int quiet = 0; quiet < 5 && Clock::now() < quietBy;) {
            wxAppConsole::GetInstance()->ProcessPendingEvents();
            quiet = nimbo.GetWorker()->IsWaiting() ? 0 : quiet + 1;
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(request());
        const Clock::time_point limit = Clock::now() + 5s;
        while (!nimbo.GetWorker()->IsWaiting() && Clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(nimbo.GetWorker()->IsWaiting());
    }

    void Stop()
    {
        host.closingDown = true;
        nimbo.StopWorker();
        wxAppConsole::GetInstance()->ProcessPendingEvents();
    }

    // The statuses shown since the first mark ones.
    std::vector<std::string> After(size_t mark) const
    {
        return {host.statuses.begin() + static_cast<long>(std::min(mark, host.statuses.size())),
                host.statuses.end()};
    }

    // The simulator's state line has this key=value pair.
    bool SimState(const std::string& pair) { return (sim->Control("state") + " ").find(" " + pair + " ") != std::string::npos; }
};

TEST_F(NimboThreadLifecycleTest, AnIdleWorkerAndItsReceiveThreadDoNotWake)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Barrier());
    std::this_thread::sleep_for(100ms);
    const std::vector<long> wakeups = WakeupsPerSecond({"NimboWorker", "NimboRx"});
    ASSERT_EQ(wakeups.size(), 2u);
    // Polling for a stop request every 10 ms would be about 100.
    EXPECT_LE(wakeups[0], 3) << "worker";
    EXPECT_LE(wakeups[1], 3) << "receive thread";
}

TEST_F(NimboThreadLifecycleTest, ShutDownStillReturnsTheCalibratorToASafeState)
{
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(nimbo.Request(Job::SetDac(0, 0, 0.0)));
    ASSERT_TRUE(nimbo.Request(Job::HumiditySetpoint(50.0)));
    ASSERT_TRUE(Barrier());
    ASSERT_TRUE(SimState("air=off"));
    ASSERT_TRUE(SimState("running=1"));
    sim->ClearFrames();

    HoldTheWorker([&] { return nimbo.Request(Job::Humidity()); });
    ASSERT_TRUE(nimbo.Request(Job::HumiditySetpoint(40.0)));
    nimbo.ReleaseAutoNimbo(false, true);
    ASSERT_TRUE(nimbo.Request(Job::SetDac(0, 0, 0.0)));
    ASSERT_TRUE(nimbo.Request(Job::ModeRange(2, 3)));
    ASSERT_TRUE(nimbo.Request(Job::CandidateValue(1, 1, 7)));
    ASSERT_TRUE(nimbo.Request(Job::ModeRange(0, 0)));
    nimbo.ReleaseAutoNimbo(false, false);
    Stop();

    // The running read is finished; the air, the switches' rest position and
    // the release go out before the shut-down command, in the order queued.
    EXPECT_EQ(sim->Commands(), (std::vector<int>{0x41, 0x99, 0x68, 0x67, 0x91, 0x91}));
    EXPECT_TRUE(SimState("air=on"));
    EXPECT_TRUE(SimState("running=0"));
    const std::vector<std::string> log = host.Log();
    EXPECT_TRUE(Contains(log, "line: Job 68 (40.000000) dropped at shut-down"));
    EXPECT_TRUE(Contains(log, "line: Job 70 (0;0;0.000000) dropped at shut-down"));
    EXPECT_TRUE(Contains(log, "line: Job 61 (1;1;7) dropped at shut-down"));
    EXPECT_TRUE(Contains(log, "line: Job 71 (2;3) dropped at shut-down"));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("at shut-down") != std::string::npos; }),
              4);
}

TEST_F(NimboThreadLifecycleTest, ShutDownOnADeadLineSendsNothingAfterTheFirstSilence)
{
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Barrier());
    HoldTheWorker([&] { return nimbo.Request(Job::Humidity()); });
    ASSERT_EQ(sim->Control("fault drop times=always"), "OK");
    sim->ClearFrames();
    nimbo.ReleaseAutoNimbo(false, true);
    nimbo.ReleaseAutoNimbo(false, false);
    Stop();

    // The running read and the air each give up after four sendings; the
    // release and the shut-down command would each add as much again.
    EXPECT_EQ(sim->Commands(), (std::vector<int>{0x41, 0x41, 0x41, 0x41, 0x99, 0x99, 0x99, 0x99}));
    const std::vector<std::string> log = host.Log();
    EXPECT_TRUE(Contains(log, "line: Job 70 (0;0;-0.100000) got no answer at shut-down"));
    EXPECT_TRUE(Contains(log, "line: Job 68 (121.000000) dropped at shut-down"));
    EXPECT_TRUE(Contains(log, "line: Set point release skipped at shut-down: the calibrator does not answer"));
}

TEST_F(NimboThreadLifecycleTest, ShutDownWithALostPortDropsEveryJob)
{
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Barrier());
    ASSERT_EQ(sim->Control("unplug"), "OK");
    ASSERT_TRUE(Pump([&] { return Contains(host.statuses, kPortFailed); }));
    // Without a port only the device read reports, so it is the one held.
    HoldTheWorker([&] { return nimbo.Request(Job::DeviceData(0)); });
    nimbo.ReleaseAutoNimbo(false, true);
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    const Clock::time_point start = Clock::now();
    Stop();
    EXPECT_LT(Clock::now() - start, 2s) << "nothing is waited for";
    const std::vector<std::string> log = host.Log();
    EXPECT_TRUE(Contains(log, "line: Job 70 (0;0;-0.100000) dropped at shut-down"));
    EXPECT_TRUE(Contains(log, "line: Job 54 dropped at shut-down"));
}

TEST_F(NimboThreadLifecycleTest, AFailedMessagePollStaysShownUntilAnExchangeSucceeds)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Barrier());
    ASSERT_EQ(sim->Control("fault drop cmd=80 times=4"), "OK");
    size_t mark = host.statuses.size();
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(After(mark), (std::vector<std::string>{Progress(NimboJob::Messages), Progress(NimboJob::Messages),
                                                      Error(NimboJob::Messages),
                                                      Progress(NimboJob::MonitorTolerance), ""}));

    mark = host.statuses.size();
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    ASSERT_TRUE(Pump([&] { return host.statuses.size() == mark + 4; }));
    EXPECT_EQ(After(mark), (std::vector<std::string>{Progress(NimboJob::Messages), Progress(NimboJob::Messages),
                                                      "", ""}));
}

TEST_F(NimboThreadLifecycleTest, APulledPortIsShownAsFailedAndReadAgainOnceItIsBack)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Barrier());

    const size_t mark = host.statuses.size();
    ASSERT_EQ(sim->Control("unplug"), "OK");
    ASSERT_TRUE(Pump([&] { return Contains(After(mark), kPortFailed); }));
    EXPECT_EQ(After(mark), std::vector<std::string>{kPortFailed});
    EXPECT_TRUE(Contains(host.Log(), "line: Serial port COM7 lost; opening it again every 3 s"));

    // The message poll of the main window finds no port and shows nothing.
    ASSERT_TRUE(nimbo.Request(Job::Messages(0)));
    EXPECT_FALSE(Pump([&] { return host.statuses.size() > mark + 1; }, 500));
    // Losing the line costs no wake-ups: neither thread waits in steps.
    const std::vector<long> wakeups = WakeupsPerSecond({"NimboWorker", "NimboRx"});
    ASSERT_EQ(wakeups.size(), 2u);
    EXPECT_LE(wakeups[0], 3) << "worker";
    EXPECT_LE(wakeups[1], 3) << "receive thread";

    // Plugged in again, the terminal is a new one behind the same link.
    sim->ClearFrames();
    ASSERT_EQ(sim->Control("plug").rfind("OK /dev/", 0), 0u);
    const Clock::time_point plugged = Clock::now();
    ASSERT_TRUE(WaitForDeviceRead());
    EXPECT_LT(Clock::now() - plugged, std::chrono::milliseconds(NimboThread::kReopenIntervalMs) + 5s);
    EXPECT_TRUE(Contains(host.Log(), "line: Serial port COM7 open again"));
    EXPECT_EQ(sim->Count(0x70), 1) << "one device read after the port came back";
    EXPECT_EQ(Info().devType, "NimboCal");
    EXPECT_EQ(host.statuses.back(), "");
    const std::vector<std::string> shown = After(mark);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kPortFailed), 1)
        << "the failed attempts before the plug are shown once";
}

TEST_F(NimboThreadLifecycleTest, UnusableLineSettingsAreLoggedWithTheDefaultsUsed)
{
    ASSERT_TRUE(settings->WriteString("14400", "General", "Baud"));
    ASSERT_TRUE(settings->WriteString("8X1", "General", "Bits"));
    Start();
    const std::vector<std::string> expected = {"line: Setting Baud=\"14400\" cannot be used; 9600 used",
                                               "line: Setting Bits=\"8X1\": parity 'X' cannot be used; N used"};
    ASSERT_TRUE(Pump([&] {
        const std::vector<std::string> log = host.Log();
        return std::search(log.begin(), log.end(), expected.begin(), expected.end()) != log.end();
    })) << testing::PrintToString(host.Log());
    // 9600 8N1 is the simulator's line: the device is read.
    nimbo.Request(Job::DeviceData(0));
    EXPECT_TRUE(WaitForDeviceRead());
}

TEST_F(NimboThreadLifecycleTest, LineFaultsGetOneSummaryLineInTheLog)
{
    Start({"--fault", "checksum times=1", "--fault", "foreign times=1"});
    nimbo.Request(Job::DeviceData(0));
    ASSERT_TRUE(WaitForDeviceRead());
    // Within the minute nothing is logged yet; at the end what was gathered is.
    const auto summaries = [&] {
        std::vector<std::string> found;
        for (const std::string& line : host.Log())
            if (line.rfind("line: Line faults within a minute: ", 0) == 0)
                found.push_back(line);
        return found;
    };
    EXPECT_TRUE(summaries().empty());
    nimbo.StopWorker();
    const std::vector<std::string> lines = summaries();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(host.Log());
    EXPECT_NE(lines[0].find("bad checksums 1,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("foreign frames 1,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("retries 1,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("time-outs 0"), std::string::npos) << lines[0];
}

} // namespace
