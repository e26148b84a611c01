/*
 * Checks the exact text with which the Modbus settings report their own faults. Each case starts
 * from default settings, applies one change function and compares the whole result of Problems(),
 * where an empty text means the settings are accepted. The first case pins down that the defaults
 * are valid; without that, the other cases would carry extra text.
 */
#include "modbus/ModbusSettings.h"

#include "modbus/ModbusValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct ProblemCase
{
    const char* what;
    // Applied to freshly made default settings, so a case states just what differs from them.
    std::function<void(ModbusSettings&)> change;
    // Compared in full: a second, unexpected complaint fails the case as well as a missing one.
    const char* problems;
};

// Found by GoogleTest through the argument's namespace; a failing case is then shown by its name
// instead of its raw bytes.
void PrintTo(const ProblemCase& c, std::ostream* os)
{
    *os << c.what;
}

class ModbusSettingsProblemTest : public testing::TestWithParam<ProblemCase>
{
};

TEST_P(ModbusSettingsProblemTest, NamesEachProblemInTheStyleOfTheRowChecks)
{
    const ProblemCase& c = GetParam();
    SCOPED_TRACE(c.what);
    ModbusSettings settings;
    c.change(settings);
    EXPECT_EQ(settings.Problems(), c.problems);
}

// The limits are tried from both sides: address 247 passes and 248 fails, a float at register
// 65534 passes and at 65535 fails. The complaint about a register names the highest start that
// fits the value type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModbusSettingsProblemTest,
    testing::Values(
        ProblemCase{"defaults", [](ModbusSettings&) {}, ""},
        ProblemCase{"the last address", [](ModbusSettings& s) { s.Slave = 247; }, ""},
        ProblemCase{"address 0 is the broadcast",
                    [](ModbusSettings& s) { s.Slave = 0; }, "Modbus-Adresse ist ungueltig, nur 1 bis 247 erlaubt."},
        ProblemCase{"address 248", [](ModbusSettings& s) { s.Slave = 248; },
                    "Modbus-Adresse ist ungueltig, nur 1 bis 247 erlaubt."},
        ProblemCase{"input registers", [](ModbusSettings& s) { s.Function = 4; }, ""},
        ProblemCase{"function 6 writes", [](ModbusSettings& s) { s.Function = 6; },
                    "Modbus-Funktion ist ungueltig, nur 03 oder 04 erlaubt."},
        ProblemCase{"unknown type", [](ModbusSettings& s) { s.ValueType = 9; }, "Modbus-Datentyp waehlen."},
        ProblemCase{"a float ends in the last register", [](ModbusSettings& s) { s.HumidityRegister = 65534; }, ""},
        ProblemCase{"a float past the last register", [](ModbusSettings& s) { s.HumidityRegister = 65535; },
                    "Feuchte-Register ist ungueltig, nur 0 bis 65534 erlaubt."},
        ProblemCase{"an integer in the last register",
                    [](ModbusSettings& s) {
                        // An integer takes one register and may sit in 65535. A float takes two,
                        // so its last start is 65534, with the second half in 65535.
                        s.ValueType = ModbusValue::INT16_SCALED;
                        s.HumidityRegister = 65535;
                    },
                    ""},
        ProblemCase{"a negative register", [](ModbusSettings& s) { s.HumidityRegister = -2; },
                    "Feuchte-Register ist ungueltig, nur 0 bis 65534 erlaubt."},
        ProblemCase{"a temperature register past the end", [](ModbusSettings& s) { s.TemperatureRegister = 70000; },
                    "Temperatur-Register ist ungueltig, nur 0 bis 65534 erlaubt."},
        ProblemCase{"factor 0 for an integer",
                    [](ModbusSettings& s) {
                        // The type has to be changed too, because the factor is checked for
                        // integers; a factor of 0 with the default float type is accepted further
                        // down.
                        s.ValueType = ModbusValue::INT16_SCALED;
                        s.Scale = 0;
                    },
                    "Faktor ist ungueltig, er darf nicht 0 sein."},
        ProblemCase{"factor NaN for an integer",
                    [](ModbusSettings& s) {
                        s.ValueType = ModbusValue::INT16_SCALED;
                        // NaN compares unequal to 0, so a plain comparison with 0 would let it
                        // through.
                        s.Scale = std::nan("");
                    },
                    "Faktor ist ungueltig, er darf nicht 0 sein."},
        ProblemCase{"a float takes no factor", [](ModbusSettings& s) { s.Scale = 0; }, ""},
        ProblemCase{"an unusual baud rate", [](ModbusSettings& s) { s.Baud = 14400; }, "Baudrate ist ungueltig."},
        ProblemCase{"odd parity", [](ModbusSettings& s) { s.Parity = 'O'; }, ""},
        ProblemCase{"mark parity", [](ModbusSettings& s) { s.Parity = 'M'; }, "Paritaet ist ungueltig."},
        ProblemCase{"no parity character", [](ModbusSettings& s) { s.Parity = '\0'; }, "Paritaet ist ungueltig."},
        // The texts follow one another without separator, as the row checks' do.
        ProblemCase{"several at once",
                    [](ModbusSettings& s) {
                        // The complaints come in a fixed order, address before baud rate,
                        // whichever field was set first.
                        s.Slave = 0;
                        s.Baud = 0;
                    },
                    "Modbus-Adresse ist ungueltig, nur 1 bis 247 erlaubt.Baudrate ist ungueltig."}));

} // namespace
