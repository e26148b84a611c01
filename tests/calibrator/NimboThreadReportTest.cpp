// What the worker tells a waiting window besides the plain readings: the
// result of each write job, and that a job was skipped for lack of a port.
#include "WorkerFixture.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboThread.h"

#include <functional>

namespace {

// The two report events as a subscriber receives them.
class ReportRecorder : public wxEvtHandler
{
public:
    // A flat copy of one event, so a test can compare its fields after the event itself is gone.
    struct Entry
    {
        wxEventType type;
        long job;
        int ok;
        // The status byte as decimal text: 0xFC is stored as "252".
        std::string status;
    };

    // Both event types go to one handler, and the type stored in each entry tells them apart.
    // wxEventTypeTag turns a type known only at run time into the typed tag that Bind needs for
    // NimboResultEvent.
    ReportRecorder()
    {
        for (wxEventType type : {wxEVT_NIMBO_WRITE_DONE, wxEVT_NIMBO_JOB_DROPPED})
            Bind(wxEventTypeTag<NimboResultEvent>(type), &ReportRecorder::OnEvent, this);
    }

    std::vector<Entry> entries;

private:
    void OnEvent(NimboResultEvent& event)
    {
        const NimboResult& result = event.Result();
        entries.push_back({event.GetEventType(), result.job.kind, result.ok ? 1 : 0, std::to_string(result.status)});
    }
};

class NimboThreadReportTest : public WorkerFixture
{
protected:
    // The base fixture is set up first. Subscribing here, before a test starts the worker, means
    // no report can be missed.
    void SetUp() override
    {
        WorkerFixture::SetUp();
        nimbo.Subscribe(&reports, wxEVT_NIMBO_WRITE_DONE);
        nimbo.Subscribe(&reports, wxEVT_NIMBO_JOB_DROPPED);
    }

    ReportRecorder reports;
};

struct WriteCase
{
    const char* what;
    int kind;
    std::function<bool(NimboStatus&)> request;
    // The command that the fault refuses.
    int command;
};

const WriteCase kWrites[] = {
    {"reference temperature", NimboJob::WriteRefTemperature,
     [](NimboStatus& n) { return n.Request(Job::WriteRefTemperature(23.5)); }, 0x65},
    {"monitoring set point", NimboJob::WriteMonitorSetpoint,
     [](NimboStatus& n) { return n.Request(Job::WriteMonitorSetpoint(30.0, 1)); }, 0x66},
    {"calibration table", NimboJob::WriteHumCalTable,
     [](NimboStatus& n) { return n.Request(Job::WriteHumCalTable("0;0;0;15;15.2;15.1;100;100;100")); }, 0x62},
};

TEST_F(NimboThreadReportTest, WriteJobsReportTheirResultWithTheirKind)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.what);
        // Entry 0 is then this case's accepted write and entry 1 its refused one.
        reports.entries.clear();
        ASSERT_TRUE(c.request(nimbo));
        ASSERT_TRUE(Pump([&] { return !reports.entries.empty(); }));
        // The fault is set only after the first result has arrived, so it hits the second request
        // alone. For 0x65 the control line reads "fault nak FC cmd=65".
        ASSERT_TRUE(sim->Control("fault nak FC cmd=" + wxString::Format("%02X", c.command).utf8_string()).starts_with("OK"));
        ASSERT_TRUE(c.request(nimbo));
        ASSERT_TRUE(Pump([&] { return reports.entries.size() == 2; }));
        // Checked before the barrier, whose own job puts newer texts at the end of the list.
        EXPECT_EQ(host.statuses.back(), Error(c.kind)) << "still shown in the status bar";
        ASSERT_TRUE(Barrier());
        // Counted again after the barrier: a surplus report for either write would have arrived by
        // now.
        ASSERT_EQ(reports.entries.size(), 2u);
        for (const ReportRecorder::Entry& entry : reports.entries) {
            EXPECT_EQ(entry.type, wxEVT_NIMBO_WRITE_DONE);
            EXPECT_EQ(entry.job, c.kind);
        }
        EXPECT_EQ(reports.entries[0].ok, 1);
        EXPECT_EQ(reports.entries[1].ok, 0);
        EXPECT_EQ(reports.entries[1].status, "252") << "the calibrator's refusal 0xFC";
    }
}

TEST_F(NimboThreadReportTest, JobsWithoutAPortAreReportedAsDroppedWithoutAStatusText)
{
    StartDisconnected();
    // The failed open shows its own text; the dropped jobs add none.
    ASSERT_TRUE(Pump([&] { return !host.Log().empty() && !host.statuses.empty(); }));
    // The snapshot is taken once the failed open has shown its text; taken earlier, that text
    // would look like one from a dropped job.
    const std::vector<std::string> shownBefore = host.statuses;
    ASSERT_TRUE(nimbo.Request(Job::Pressure()));
    ASSERT_TRUE(nimbo.Request(Job::Humidity()));
    ASSERT_TRUE(nimbo.Request(Job::WriteHumCalTable("0;0;0;100;100;100")));
    ASSERT_TRUE(Pump([&] { return reports.entries.size() == 3; }));
    const long kinds[] = {NimboJob::Pressure, NimboJob::Humidity, NimboJob::WriteHumCalTable};
    // The drops come in the order of the requests, and a write is dropped like a read.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports.entries[i].type, wxEVT_NIMBO_JOB_DROPPED);
        EXPECT_EQ(reports.entries[i].job, kinds[i]);
    }
    EXPECT_EQ(host.statuses, shownBefore);
    EXPECT_TRUE(recorder.entries.empty()) << "no reading is reported";
}

} // namespace
