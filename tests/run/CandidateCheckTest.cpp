/*
 * Checks the rules that CandidateCheck, built for a firmware version, applies to the candidates of
 * a run. CheckRow judges one candidate alone and gives a verdict, an error text and the port in
 * its normal form. Validate goes through a list and gives the index of the failing row, with a
 * message that puts a fixed heading before the reason. The builders Analog and Modbus make a good
 * row unless an argument spoils it, so a case differs from a good row in just what it tests. Texts
 * are compared in full, so a changed wording in the checker fails here.
 */
#include "run/CandidateCheck.h"

#include <gtest/gtest.h>

namespace {

// Range code 300 is one the checker accepts, so a row made from a unit alone can fail just for
// that unit.
Candidate Analog(const wxString& unit, int range = 300)
{
    Candidate candidate;
    candidate.OutputKind = Candidate::KIND_ANALOG;
    candidate.RangeCode = range;
    candidate.UnitPort = unit;
    return candidate;
}

// The error is also the verdict: an empty text means that the row must be ok.
struct RowCase
{
    const char* firmware;
    const char* unit;
    int range;
    const char* error;
};

class CandidateRowTest : public testing::TestWithParam<RowCase>
{
};

TEST_P(CandidateRowTest, AnalogueRowsNeedARangeAndAUnitOfTheFirmware)
{
    const RowCase& c = GetParam();
    // The checker is built for each case because the highest unit depends on the firmware: 2 with
    // 1.99, 4 with 2.00.
    const CandidateCheck::Row row = CandidateCheck(wxMyVersionInfo(c.firmware)).CheckRow(Analog(c.unit, c.range));
    EXPECT_EQ(row.error, c.error);
    EXPECT_EQ(row.ok, wxString(c.error).empty());
}

// The errors of one row are joined without a separator, the range first. "Unit 2" counts as unit
// 2, while the placeholder "<Unit 1-4>" is refused although it holds digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, CandidateRowTest,
    testing::Values(RowCase{"1.99", "3", 300, "Unit ist ungueltig, nur 1 bis 2 erlaubt."},
                    RowCase{"1.99", "2", 300, ""}, RowCase{"2.00", "4", 300, ""},
                    RowCase{"2.00", "5", 300, "Unit ist ungueltig, nur 1 bis 4 erlaubt."},
                    RowCase{"2.00", "Unit 2", 300, ""},
                    RowCase{"2.00", "<Unit 1-4>", 300, "Unit ist ungueltig, nur 1 bis 4 erlaubt."},
                    RowCase{"2.00", "", 0, "Ausgangs-Bereich waehlen.Unit ist ungueltig, nur 1 bis 4 erlaubt."},
                    RowCase{"2.00", "1", 0, "Ausgangs-Bereich waehlen."}));

// A row can fail without any text, so a caller must look at ok; an empty error does not prove
// success.
TEST(CandidateCheckTest, ADigitalRowWithoutPortIsNotOkWithoutText)
{
    Candidate digital;
    digital.OutputKind = Candidate::KIND_DIGITAL;
    digital.RangeCode = 1000;
    digital.UnitPort = "<COM 1..n>";
    const CandidateCheck::Row row = CandidateCheck(wxMyVersionInfo("2.00")).CheckRow(digital);
    EXPECT_FALSE(row.ok);
    EXPECT_EQ(row.error, "");
}

TEST(CandidateCheckTest, TheSecondRowOnAUnitFails)
{
    const CandidateCheck check(wxMyVersionInfo("2.00"));
    // Units are compared by number, so "2" and "Unit 02" clash. The manual row in front uses no
    // unit but is counted, which makes the failing index 2.
    const CandidateCheck::Result result = check.Validate({Candidate(), Analog("2"), Analog("Unit 02")});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.row, 2);
    EXPECT_EQ(result.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\nUnit-Nummer bereits verwendet!");
}

TEST(CandidateCheckTest, TheFirstBadRowIsReportedWithItsReason)
{
    const CandidateCheck check(wxMyVersionInfo("1.50"));
    // Unit 3 is too high for firmware 1.50, so row 1 fails. Row 2 is bad in range and unit, but
    // its reasons must not reach the message.
    const CandidateCheck::Result result = check.Validate({Analog("1"), Analog("3"), Analog("", 0)});
    EXPECT_EQ(result.row, 1);
    EXPECT_EQ(result.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\n"
                              "Unit ist ungueltig, nur 1 bis 2 erlaubt.");
}

TEST(CandidateCheckTest, ManualRowsAlwaysPass)
{
    // A default-made candidate is manual: its unit text and range code are not judged, and two
    // equal ones do not clash.
    Candidate manual;
    manual.UnitPort = "anything";
    manual.RangeCode = 0;
    EXPECT_TRUE(CandidateCheck(wxMyVersionInfo()).Validate({manual, manual}).ok);
}

} // namespace

namespace {

// Settings that are not given here keep their defaults, which the checker accepts.
Candidate Modbus(const wxString& port, int slave, int baud = 19200)
{
    Candidate candidate;
    candidate.OutputKind = Candidate::KIND_DIGITAL;
    candidate.RangeCode = Candidate::kModbusRtu;
    candidate.UnitPort = port;
    candidate.Modbus.Slave = slave;
    candidate.Modbus.Baud = baud;
    return candidate;
}

struct ModbusRowCase
{
    const char* port;
    int slave;
    const char* unitPort;
    const char* error;
};

class ModbusRowTest : public testing::TestWithParam<ModbusRowCase>
{
};

TEST_P(ModbusRowTest, AModbusRowNeedsACOMPortAndSettingsThatCanBeUsed)
{
    const ModbusRowCase& c = GetParam();
    const CandidateCheck::Row row = CandidateCheck(wxMyVersionInfo("2.00")).CheckRow(Modbus(c.port, c.slave));
    EXPECT_EQ(row.error, c.error);
    EXPECT_EQ(row.ok, wxString(c.error).empty());
    EXPECT_EQ(row.unitPort, c.unitPort);
}

// The port is trimmed and put in capitals, so " com12 " comes back as "COM12". Its number starts
// at 1 and must end the text. A bad address does not spoil the port: COM2 with address 0 still
// gives "COM2". With both wrong, the port's text comes first.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModbusRowTest,
    testing::Values(ModbusRowCase{"COM3", 1, "COM3", ""}, ModbusRowCase{" com12 ", 247, "COM12", ""},
                    ModbusRowCase{"COM0", 1, "", "COM-Port ist ungueltig, z.B. COM3 erwartet."},
                    ModbusRowCase{"3", 1, "", "COM-Port ist ungueltig, z.B. COM3 erwartet."},
                    ModbusRowCase{"COM3x", 1, "", "COM-Port ist ungueltig, z.B. COM3 erwartet."},
                    ModbusRowCase{"COM-1", 1, "", "COM-Port ist ungueltig, z.B. COM3 erwartet."},
                    ModbusRowCase{"COM2", 0, "COM2", "Modbus-Adresse ist ungueltig, nur 1 bis 247 erlaubt."},
                    ModbusRowCase{"COM", 300, "",
                                  "COM-Port ist ungueltig, z.B. COM3 erwartet.Modbus-Adresse ist ungueltig, nur 1 bis "
                                  "247 erlaubt."}));

TEST(CandidateCheckTest, AModbusRowWithBadSettingsFailsWithTheirReasons)
{
    const CandidateCheck check(wxMyVersionInfo("2.00"));
    Candidate probe = Modbus("COM3", 1);
    // Port and address are good, so the function's reason is the one text that may follow the
    // heading.
    probe.Modbus.Function = 6;
    const CandidateCheck::Result result = check.Validate({Candidate(), probe});
    EXPECT_EQ(result.row, 1);
    EXPECT_EQ(result.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\n"
                              "Modbus-Funktion ist ungueltig, nur 03 oder 04 erlaubt.");
}

TEST(CandidateCheckTest, DevicesOnOnePortNeedTheirOwnAddressesAndTheSameLine)
{
    const CandidateCheck check(wxMyVersionInfo("2.00"));
    // One bus with two devices, another port with address 1 again.
    EXPECT_TRUE(check.Validate({Modbus("COM3", 1), Modbus("COM3", 2), Modbus("COM4", 1, 9600)}).ok);

    // Ports are compared in their normal form, so "com3" is the bus of "COM3", where address 1 is
    // taken. The same address on COM4 is another bus, hence row 2 and not row 1.
    const CandidateCheck::Result address = check.Validate({Modbus("COM3", 1), Modbus("COM4", 1), Modbus("com3", 1)});
    EXPECT_EQ(address.row, 2);
    EXPECT_EQ(address.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\n"
                               "Modbus-Adresse an diesem Port bereits verwendet!");

    // One case differs from the first device in baud rate, 9600 against 19200, the other in
    // parity. The addresses differ as well, so the address rule cannot be what fails.
    Candidate odd = Modbus("COM3", 3);
    odd.Modbus.Parity = 'O';
    for (const Candidate& other : {Modbus("COM3", 2, 9600), odd}) {
        const CandidateCheck::Result line = check.Validate({Modbus("COM3", 1), other});
        EXPECT_EQ(line.row, 1);
        EXPECT_EQ(line.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\n"
                                "Baudrate und Paritaet muessen an einem Port fuer alle Prueflinge gleich sein!");
    }
}

} // namespace
