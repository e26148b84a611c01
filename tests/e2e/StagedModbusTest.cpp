// A run of the staged nimbocal with two digital devices on one Modbus RTU
// bus and one analogue device, against the simulator: the points complete
// by themselves with each device's own readings, and a device that falls
// silent holds its point until it answers again.
#include "StagedProgramFixture.h"
#include "files/MeasDocumentFile.h"

namespace {

class StagedModbusTest : public StagedProgramFixture
{
};

const float kSetpoints[] = {30, 60};
// The simulated probes read the chamber plus these offsets.
constexpr double kOffset1 = 0.5;
constexpr double kOffset2 = -0.5;

Candidate Probe(int slave)
{
    Candidate probe;
    probe.OutputKind = Candidate::KIND_DIGITAL;
    probe.RangeCode = Candidate::kModbusRtu;
    probe.UnitPort = "COM3";
    probe.Name = wxString::Format("Probe %d", slave);
    probe.Modbus.Slave = slave;
    return probe;
}

// Probe 1 with the defaults (holding register 0, float high word first),
// probe 2 on input registers as a float low word first with its
// temperature, and the analogue device on unit 1; automatic taking.
MeasDocument RunConfiguration()
{
    MeasDocument configuration;
    Candidate second = Probe(2);
    second.Modbus.Function = ModbusSettings::READ_INPUT_REGISTERS;
    second.Modbus.HumidityRegister = 10;
    second.Modbus.TemperatureRegister = 12;
    second.Modbus.ValueType = 1;
    Candidate analog;
    analog.OutputKind = Candidate::KIND_ANALOG;
    analog.RangeCode = 300;
    analog.UnitPort = "1";
    analog.Name = "Analog";
    configuration.Candidates = {Probe(1), second, analog};
    for (float setpoint : kSetpoints) {
        MeasPoint point;
        point.RH = setpoint;
        point.StabTime = 1;
        configuration.Points.push_back(point);
    }
    configuration.AutoTake = true;
    return configuration;
}

TEST_F(StagedModbusTest, TwoProbesOnOneBusAndAnAnalogueDeviceCompleteEveryPointByThemselves)
{
    const std::string bus = m_folder.File("ttyModbus").utf8_string();
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--modbus-link", bus, "--modbus-slave", "1:0.5", "--modbus-slave",
                                            "2:-0.5", "--modbus-baud", "19200"}));
    m_folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=" +
                           m_simulator->Link().utf8_string() + "\nCOM3=" + bus + "\n");
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program =
        StartProgram({WriteConfiguration(RunConfiguration()).utf8_string()}, output);
    ASSERT_NO_FATAL_FAILURE(WaitForDeviceRead());
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());

    // Probe 2 is silent from the start: the first point waits for it.
    ASSERT_EQ(m_simulator->Control("modbus 2 silent"), "OK");
    ASSERT_TRUE(m_screen.Keys(kMainWindow, {"alt+s"})) << m_screen.Output();
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        return m_folder.Log().find("Device under test 2 not read: keine Antwort (COM3, Modbus-Adresse 2)") !=
               std::string::npos;
    })) << m_folder.Log();
    // Long enough for the point's stabilisation and several cycles of readings.
    const auto secondPointAsked = [&] {
        return m_simulator->TraceCount(SimulatorProcess::SetpointRequest(kSetpoints[1])) != 0;
    };
    EXPECT_FALSE(WaitUntil(15000, secondPointAsked)) << "the point completed without probe 2";
    EXPECT_EQ(m_folder.Log().find("Device under test 1 not read"), std::string::npos) << m_folder.Log();

    ASSERT_EQ(m_simulator->Control("modbus 2 ok"), "OK");
    ASSERT_TRUE(WaitUntil(kPointMs, secondPointAsked)) << m_folder.Log();
    EXPECT_NE(m_folder.Log().find("Device under test 2 read again"), std::string::npos) << m_folder.Log();
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        MeasDocument document;
        const std::vector<wxString> files = MeasurementFiles();
        return files.size() == 1 && ReadMeasDocument(files[0], document) && document.DateTimeEnd.IsValid();
    })) << m_folder.Log();

    const std::vector<wxString> files = MeasurementFiles();
    ASSERT_EQ(files.size(), 1u);
    MeasDocument document;
    ASSERT_TRUE(ReadMeasDocument(files[0], document));
    ASSERT_EQ(document.Candidates.size(), 3u);
    EXPECT_TRUE(document.Candidates[1].IsModbus());
    EXPECT_EQ(document.Candidates[1].Modbus.HumidityRegister, 10);
    ASSERT_EQ(document.Points.size(), std::size(kSetpoints));
    for (size_t p = 0; p < std::size(kSetpoints); ++p) {
        SCOPED_TRACE(p);
        const MeasPoint& point = document.Points[p];
        EXPECT_TRUE(point.DateTimeEnd.IsValid());
        EXPECT_NEAR(point.NimboRH, point.RH, 1.0);
        ASSERT_EQ(point.Values.size(), 3u);
        // The chamber settles within a fraction of a second: each reading is
        // the chamber plus its device's offset.
        EXPECT_NEAR(point.Values[0].CdtRH, point.NimboRH + kOffset1, 0.3);
        EXPECT_NEAR(point.Values[1].CdtRH, point.NimboRH + kOffset2, 0.3);
        EXPECT_NEAR(point.Values[2].CdtRH, point.NimboRH + 0.1, 0.3);
        EXPECT_NEAR(point.Values[0].DeviationRH, point.Values[0].CdtRH - point.NimboRH, 0.051);
        EXPECT_NEAR(point.Values[1].DeviationRH, point.Values[1].CdtRH - point.NimboRH, 0.051);
    }
    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));
}

} // namespace
