/*
 * Reads humidity, temperature and identification through ModbusBus from simulated devices.
 * SimulatedBus is given its devices as "slave:offset", supplies the path that ModbusBus opens, and
 * takes text commands through Control that give a single device a fault or clear it. Probe builds
 * the settings for a request, which a test may then adjust. Errors come back in the result, as ok
 * false with a German text. Several tests keep using one ModbusBus after a change of slave or a
 * failed read, because the devices share the line.
 */
#include "modbus/ModbusBus.h"

#include "SimulatedBus.h"
#include "modbus/ModbusValue.h"
#include "nimbosim/ModbusLine.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using nimbosim::ModbusLine;

// Leaves the temperature register, function and scale at the defaults of ModbusSettings; with
// these no temperature is read.
ModbusSettings Probe(int slave, int reg = ModbusLine::kHumidityHighFirst, int type = ModbusValue::FLOAT_HIGH_WORD_FIRST)
{
    ModbusSettings settings;
    settings.Slave = slave;
    settings.HumidityRegister = reg;
    settings.ValueType = type;
    return settings;
}

// The register numbers, value type and scale of a case must match, since the simulated line keeps
// the same quantities in different registers for each encoding.
struct TypeCase
{
    const char* what;
    int function;
    int humidity;
    int temperature;
    int type;
    double scale;
};

// Prints the description when a test fails. It cannot serve as the test name because of its spaces
// and commas, so the cases are numbered.
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.what;
}

class ModbusBusTypeTest : public testing::TestWithParam<TypeCase>
{
};

TEST_P(ModbusBusTypeTest, ReadsHumidityAndTemperatureOfEachDeviceOnTheBus)
{
    const TypeCase& c = GetParam();
    SimulatedBus sim({"3:0.5", "7:-1.25"});
    ASSERT_TRUE(sim.IsOk());
    ModbusBus bus(sim.BusPath());
    // Slave 3 is read again after slave 7, so a slave address that stuck from the previous request
    // would show as the wrong offset.
    for (const auto& [slave, offset] : {std::pair{3, 0.5}, std::pair{7, -1.25}, std::pair{3, 0.5}}) {
        SCOPED_TRACE(slave);
        ModbusSettings settings = Probe(slave, c.humidity, c.type);
        settings.Function = c.function;
        settings.TemperatureRegister = c.temperature;
        settings.Scale = c.scale;
        const ModbusBus::Reading reading = bus.Read(settings);
        ASSERT_TRUE(reading.ok) << reading.error;
        // Integers carry tenths only.
        EXPECT_NEAR(reading.humidity, SimulatedBus::kHumidity + offset, c.type == ModbusValue::INT16_SCALED ? 0.051 : 1e-4);
        // The tolerance stays at 1e-4 for integers in tenths too, so the simulated temperature
        // must be a whole number of tenths. The offset of a device applies to its humidity alone.
        EXPECT_NEAR(reading.temperature, SimulatedBus::kTemperature, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ModbusBusTypeTest,
    testing::Values(TypeCase{"holding, float high word first", ModbusSettings::READ_HOLDING_REGISTERS,
                             ModbusLine::kHumidityHighFirst, ModbusLine::kTemperatureHighFirst,
                             ModbusValue::FLOAT_HIGH_WORD_FIRST, 1},
                    TypeCase{"input, float low word first", ModbusSettings::READ_INPUT_REGISTERS,
                             ModbusLine::kHumidityLowFirst, ModbusLine::kTemperatureLowFirst,
                             ModbusValue::FLOAT_LOW_WORD_FIRST, 1},
                    TypeCase{"input, integer in tenths", ModbusSettings::READ_INPUT_REGISTERS,
                             ModbusLine::kHumidityInt16, ModbusLine::kTemperatureInt16, ModbusValue::INT16_SCALED,
                             0.1}));

TEST(ModbusBusTest, WithoutTemperatureRegisterOnlyTheHumidityIsRead)
{
    SimulatedBus sim({"1"});
    ASSERT_TRUE(sim.IsOk());
    ModbusBus bus(sim.BusPath());
    const ModbusBus::Reading reading = bus.Read(Probe(1));
    ASSERT_TRUE(reading.ok) << reading.error;
    EXPECT_NEAR(reading.humidity, SimulatedBus::kHumidity, 1e-4);
    // DBL_MAX marks a value that was not read, so callers must check for it before using the
    // temperature.
    EXPECT_EQ(reading.temperature, DBL_MAX);
    // The simulator's count shows that no second request for the temperature went out.
    EXPECT_EQ(sim.Control("modbus 1 reads"), "OK 1");
}

struct FaultCase
{
    const char* fault;
    const char* error;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.fault;
}

class ModbusBusFaultTest : public testing::TestWithParam<FaultCase>
{
};

// The fault is set for slave 2 while slave 5 shares the line. The good reads that follow use the
// same ModbusBus, so a failure must not leave the connection unusable or stale bytes in front of
// the next answer.
TEST_P(ModbusBusFaultTest, AFailedReadSaysWhyAndTheNextGoodOneReadsAgain)
{
    const FaultCase& c = GetParam();
    SimulatedBus sim({"2", "5"});
    ASSERT_TRUE(sim.IsOk());
    ModbusBus bus(sim.BusPath());
    ASSERT_EQ(sim.Control(std::string("modbus 2 ") + c.fault), "OK");

    const ModbusBus::Reading failed = bus.Read(Probe(2));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, c.error);
    EXPECT_EQ(failed.humidity, DBL_MAX);
    // The other device on the bus is not affected.
    EXPECT_TRUE(bus.Read(Probe(5)).ok);

    ASSERT_EQ(sim.Control("modbus 2 ok"), "OK");
    const ModbusBus::Reading again = bus.Read(Probe(2));
    EXPECT_TRUE(again.ok) << again.error;
}

// Exception codes appear with two digits, so 2 becomes 02. Code 11 has no explanation in brackets
// and shows the bare form of the message.
INSTANTIATE_TEST_SUITE_P(Faults, ModbusBusFaultTest,
                         testing::Values(FaultCase{"silent", "keine Antwort"}, FaultCase{"crc", "CRC-Fehler"},
                                         FaultCase{"exception 2", "Modbus-Ausnahme 02 (Register-Adresse ungueltig)"},
                                         FaultCase{"exception 6", "Modbus-Ausnahme 06 (Geraet beschaeftigt)"},
                                         FaultCase{"exception 11", "Modbus-Ausnahme 11"}));

TEST(ModbusBusTest, ARegisterBeyondTheDevicesMapIsAnException)
{
    SimulatedBus sim({"1"});
    ASSERT_TRUE(sim.IsOk());
    ModbusBus bus(sim.BusPath());
    const ModbusBus::Reading reading = bus.Read(Probe(1, 1000));
    EXPECT_FALSE(reading.ok);
    EXPECT_EQ(reading.error, "Modbus-Ausnahme 02 (Register-Adresse ungueltig)");
}

TEST(ModbusBusTest, APortThatCannotOpenSaysSo)
{
    // Constructing the bus with a bad path reports nothing; the error appears in the result of the
    // first read.
    ModbusBus bus("/nonexistent/ttyModbus");
    const ModbusBus::Reading reading = bus.Read(Probe(1));
    EXPECT_FALSE(reading.ok);
    // Compares the beginning alone, leaving the rest of the message open.
    EXPECT_TRUE(reading.error.StartsWith("Port /nonexistent/ttyModbus kann nicht geoeffnet werden")) << reading.error;
}

TEST(ModbusBusTest, ReadsTheIdentificationOfEachDevice)
{
    SimulatedBus sim({"4", "9"});
    ASSERT_TRUE(sim.IsOk());
    ModbusBus bus(sim.BusPath());
    for (int slave : {4, 9}) {
        const ModbusBus::Identity identity = bus.ReadIdentity(Probe(slave));
        ASSERT_TRUE(identity.ok) << identity.error;
        EXPECT_EQ(identity.vendor, "Nimbo Sim");
        // The product name contains the slave number, which proves that the answer came from the
        // device addressed.
        EXPECT_EQ(identity.product, wxString::Format("MB-RH %d", slave));
        EXPECT_EQ(identity.revision, "1.0");
    }
    // Readings go on after an identification on the same line.
    EXPECT_TRUE(bus.Read(Probe(4)).ok);
}

TEST(ModbusBusTest, ADeviceWithoutIdentificationAnswersWithAnException)
{
    SimulatedBus sim({"4"});
    ASSERT_TRUE(sim.IsOk());
    ModbusBus bus(sim.BusPath());
    ASSERT_EQ(sim.Control("modbus 4 noident"), "OK");
    const ModbusBus::Identity identity = bus.ReadIdentity(Probe(4));
    EXPECT_FALSE(identity.ok);
    EXPECT_EQ(identity.error, "Modbus-Ausnahme 01 (Funktion nicht unterstuetzt)");
    // The same request now gets no answer at all, which must be told apart from a device that
    // refuses the function.
    ASSERT_EQ(sim.Control("modbus 4 silent"), "OK");
    EXPECT_EQ(bus.ReadIdentity(Probe(4)).error, "keine Antwort");
}

} // namespace
