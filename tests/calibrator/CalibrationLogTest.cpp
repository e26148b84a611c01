// Every calibration the worker sends leaves one line in Calibrations.csv,
// with the calibrator's answer; jobs that were never sent leave none.
#include "WorkerFixture.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboThread.h"
#include "files/CalibrationRecord.h"

#include <wx/utils.h>

#include <functional>

namespace {

using Row = CalibrationRecord::Row;

// Column positions of the record's header.
size_t Column(const char* title)
{
    // A title that the header lacks gives the number of columns, one past the last cell of a row,
    // so titles must be spelled exactly as in the header.
    const Row header = CalibrationRecord::Header();
    return static_cast<size_t>(std::find(header.begin(), header.end(), title) - header.begin());
}

class CalibrationLogTest : public WorkerFixture
{
protected:
    std::vector<Row> Rows()
    {
        // Newest first, so rows[0] is the last change sent. The file is read anew on each call.
        std::vector<Row> rows;
        EXPECT_TRUE(CalibrationRecord::ReadNewestFirst(dir.File("MeasData/Calibrations.csv"), rows));
        return rows;
    }
};

struct ChangeCase
{
    const char* change;
    // Returns whether the job was accepted for the worker, not whether the calibrator carried it
    // out: it is true even when the calibrator refuses or no port is open.
    std::function<bool(NimboStatus&)> request;
    const char* values;
    // The command that the fault refuses.
    int command;
    const char* refusedResult = "Abgelehnt";
};

// Each row has a command of its own, because the test sets a refusal per row and does not lift it
// again. The text of the fine calibration table holds nine numbers, three points of three, hence 0
// von 3.
const ChangeCase kChanges[] = {
    {"Referenztemperatur", [](NimboStatus& n) { return n.Request(Job::WriteRefTemperature(23.5)); }, "23.50 \u00B0C", 0x65},
    {"Ueberwachungssensor-Sollwert", [](NimboStatus& n) { return n.Request(Job::WriteMonitorSetpoint(30.0, 1)); },
     "30 %rH (Punkt 1)", 0x66},
    {"Feinkalibriertabelle", [](NimboStatus& n) { return n.Request(Job::WriteHumCalTable("0;0;0;15;15.2;15.1;100;100;100")); },
     "0;0;0;15;15.2;15.1;100;100;100", 0x62, 
     // The simulator appends before it refuses; the read-back finds it.
     "Abgelehnt (0 von 3 Punkten uebernommen); Abweichung beim Zuruecklesen"},
    {"Drucktransmitter-Abgleich", [](NimboStatus& n) { return n.Request(Job::PressureAdjust()); }, "", 0x79},
    {"Analogkalibrationsmodus", [](NimboStatus& n) { return n.GetWorker()->Request(Job::WriteAnalogCalMode(true)); }, "1",
     0x6F},
    {"Werkseinstellungen", [](NimboStatus& n) { return n.GetWorker()->Request(Job::FactoryReset()); }, "", 0x58},
    {"Feinkalibriertabelle zurueckgesetzt", [](NimboStatus& n) { return n.GetWorker()->Request(Job::ResetHumidityCal()); },
     "", 0x78},
};

TEST_F(CalibrationLogTest, EachChangeSentIsRecordedWithTheCalibratorsAnswer)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    const DeviceInfo info = Info();
    ASSERT_FALSE(info.devSerNr.empty());
    size_t expected = 0;
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.change);
        ASSERT_TRUE(c.request(nimbo));
        // The first job has to be finished before the fault is set, otherwise it could be refused
        // itself.
        ASSERT_TRUE(Barrier());
        // For 0x65 the line sent is: fault nak FC cmd=65.
        ASSERT_TRUE(sim->Control("fault nak FC cmd=" + wxString::Format("%02X", c.command).utf8_string()).starts_with("OK"));
        ASSERT_TRUE(c.request(nimbo));
        ASSERT_TRUE(Barrier());
        // Two rows per change, one accepted and one refused; after the third change the file holds
        // six.
        expected += 2;

        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), expected);
        const Row& refused = rows[0];
        const Row& accepted = rows[1];
        for (const Row* row : {&refused, &accepted}) {
            ASSERT_EQ(row->size(), CalibrationRecord::Header().size());
            EXPECT_EQ((*row)[Column("Aenderung")], c.change);
            EXPECT_EQ((*row)[Column("Werte")].utf8_string(), c.values);
            EXPECT_EQ((*row)[Column("Typ")], info.devType);
            EXPECT_EQ((*row)[Column("Seriennummer")], info.devSerNr);
            EXPECT_EQ((*row)[Column("Firmware")], info.devFW);
            EXPECT_EQ((*row)[Column("Benutzer")], wxGetUserId());
            // A blank separates date and time, where ISO 8601 has a T.
            EXPECT_TRUE(wxDateTime().ParseISOCombined((*row)[Column("Zeit")], ' ')) << (*row)[Column("Zeit")];
        }
        EXPECT_EQ(accepted[Column("Ergebnis")], "OK");
        EXPECT_EQ(refused[Column("Ergebnis")].utf8_string(), c.refusedResult);
        // The status is recorded in decimal: 0xFC is 15 * 16 + 12 = 252.
        EXPECT_EQ(refused[Column("Status")], "252") << "the calibrator's refusal 0xFC";
    }
}

TEST_F(CalibrationLogTest, ReferenceTemperatureIsRecordedInTheCalibratorsUnit)
{
    Start({"--no-auto", "--fahrenheit"});
    ASSERT_TRUE(WaitForDeviceRead());
    // The number is recorded unconverted and only the unit's name follows the calibrator. 75.2 °F
    // is 24 °C, so a conversion would show in the row.
    ASSERT_TRUE(nimbo.Request(Job::WriteRefTemperature(75.2)));
    ASSERT_TRUE(Barrier());
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][Column("Werte")].utf8_string(), "75.20 \u00B0F");
}

TEST_F(CalibrationLogTest, ReadingsAndJobsNeverSentRecordNothing)
{
    Start({"--no-auto"});
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(nimbo.Request(Job::RefTemperature()));
    ASSERT_TRUE(nimbo.Request(Job::MonitorTolerance()));
    ASSERT_TRUE(nimbo.Request(Job::ReadAnalogCalMode()));
    // Without this wait the check below could pass before the three jobs have run.
    ASSERT_TRUE(Barrier());
    EXPECT_FALSE(wxFileExists(dir.File("MeasData/Calibrations.csv"))) << "no calibration was sent";
}

TEST_F(CalibrationLogTest, JobsDroppedWithoutAPortRecordNothing)
{
    wxEvtHandler drops;
    size_t dropped = 0;
    drops.Bind(wxEVT_NIMBO_JOB_DROPPED, [&](wxNotifyEvent&) { ++dropped; });
    // Subscribed before the worker starts, so that no drop is missed; the count waited for below
    // might otherwise not be reached.
    nimbo.Subscribe(&drops, wxEVT_NIMBO_JOB_DROPPED);
    StartDisconnected();
    for (const ChangeCase& c : kChanges)
        ASSERT_TRUE(c.request(nimbo)) << c.change;
    ASSERT_TRUE(Pump([&] { return dropped == std::size(kChanges); }));
    EXPECT_FALSE(wxFileExists(dir.File("MeasData/Calibrations.csv")));
    // drops is a local and is destroyed before the fixture's nimbo, which must not keep a pointer
    // to it.
    nimbo.Unsubscribe(&drops, wxEVT_NIMBO_JOB_DROPPED);
}

} // namespace
