/*
 * Builds two measurement documents in memory and compares two documents field by field, the
 * candidates and points among them. The builders fill plain structures and touch no file, while
 * DataFile and DataBytes reach the fixture files. The comparison descends from the document
 * through its candidates and points to the single values, and the trace numbers these records from
 * 1. Numbers are compared exactly, so a value that passed through text has to come back as the
 * same double.
 */
#include "SampleDocument.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>

// Takes the month as people count it, 1 to 12. wxDateTime::Month starts at zero, so 5 is passed on
// as 4, which is May.
wxDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

// Fields not set here, such as LogFileName and EndReason, keep the defaults of MeasDocument. The
// points follow one another without a gap: each later one starts at the second the one before it
// ended.
MeasDocument SampleDocument()
{
    MeasDocument document;
    document.DateTimeStart = At(2024, 5, 17, 14, 3, 22);
    document.DateTimeEnd = At(2024, 5, 18, 16, 45, 10);
    document.AutoTake = true;
    document.LogEnabled = false;
    document.LogIntervalSecs = 10;
    document.WarningsLog = "[2024-05-17 14:03:22] 0x21: Warnung A\n[2024-05-17 15:00:00] 0x35: Fehler B";

    Candidate manual;
    manual.Name = "Sensor A";
    manual.SerialNo = "12345";
    manual.Type = "HT1";
    manual.Maker = "Maker";
    manual.Customer = "Customer";
    manual.CalNo = "K-17";
    Candidate analog;
    analog.OutputKind = Candidate::KIND_ANALOG;
    analog.RangeCode = 600;
    analog.UnitPort = "2";
    // The escapes leave the name Probe;"X" in memory.
    analog.Name = "Probe;\"X\"";
    analog.SerialNo = "S-2";
    analog.Type = "HT2";
    // Decoded explicitly as UTF-8, so the umlaut does not depend on the locale the tests run
    // under.
    analog.Maker = wxString::FromUTF8("Müller GmbH");
    analog.Customer = "Kunde 2";
    analog.CalNo = "K-18";
    document.Candidates = {manual, analog};

    MeasPoint first;
    first.RH = 35.5;
    first.MaxDeviationRH = 2;
    first.StabTime = 900;
    first.ActualStabTime = 912;
    first.DateTimeStart = At(2024, 5, 17, 14, 3, 22);
    first.DateTimeEnd = At(2024, 5, 17, 14, 20, 14);
    first.NimboTemp = 23.1;
    first.NimboRH = 35.48;
    // One entry per candidate, in the order of Candidates. The second number is the reading minus
    // NimboRH: 35.7 - 35.48 = 0.22 and 35.3 - 35.48 = -0.18.
    first.Values = {{35.7, 0.22}, {35.3, -0.18}};
    MeasPoint second;
    second.RH = 50;
    second.StabTime = 90000;
    // Matches the two times below: 14:20:14 to 15:20:26 on the next day is 25 h 12 s, or 90012 s.
    // That is more than the 86400 s of a day, so a duration shown as a time of day would lose the
    // day.
    second.ActualStabTime = 90012;
    second.DateTimeStart = At(2024, 5, 17, 14, 20, 14);
    second.DateTimeEnd = At(2024, 5, 18, 15, 20, 26);
    second.NimboTemp = 23.05;
    second.NimboRH = 50.02;
    second.Values = {{50.1, 0.08}, {49.9, -0.12}};
    // DateTimeEnd, the reference readings and Values stay at their defaults, although the document
    // itself has an end time.
    MeasPoint open;
    open.RH = 75;
    open.StabTime = 600;
    open.DateTimeStart = At(2024, 5, 18, 15, 20, 26);
    document.Points = {first, second, open};

    document.ProgramVersion.Parse("1.0.0.1");
    document.ProgramVersion.MarkQualified();

    CalibratorSnapshot& nimbo = document.Calibrator;
    nimbo.calMode = true;
    nimbo.tempUnitC = true;
    nimbo.devSerNr = "N-1234";
    nimbo.devType = "NimboCal 2";
    nimbo.devEl1 = "E-77";
    nimbo.devFW = "2.01";
    nimbo.autoDevSerNr = "A-55";
    nimbo.autoDevType = "Auto-Nimbo";
    nimbo.autoDevEl1 = "E-88";
    nimbo.autoDevFW = "1.10";
    nimbo.offsP1 = 0.5;
    nimbo.offsP2 = -0.25;
    nimbo.offsT = 0;
    return document;
}

MeasDocument MissingValuesDocument()
{
    MeasDocument document;
    // Three default candidates, to match the three values of the point below.
    document.Candidates.resize(3);
    MeasPoint point;
    point.RH = 50;
    point.StabTime = 900;
    // DBL_MAX marks a missing number here and in the second value. The other deviations still fit
    // the reference: 50.2 - 49.5 = 0.7 and 51 - 49.5 = 1.5.
    point.NimboTemp = DBL_MAX;
    point.NimboRH = 49.5;
    point.Values = {{50.2, 0.7}, {DBL_MAX, DBL_MAX}, {51, 1.5}};
    document.Points.push_back(point);
    return document;
}

wxString DataFile(const wxString& name)
{
    // Built from the source directory, so the tests find their data whatever the working directory
    // is.
    return wxString(NIMBO_SOURCE_DIR) + "/tests/files/data/" + name;
}

std::string DataBytes(const wxString& name)
{
    return ReadBytes(DataFile(name));
}

namespace {

void ExpectSameCandidate(const Candidate& actual, const Candidate& expected)
{
    EXPECT_EQ(actual.OutputKind, expected.OutputKind);
    EXPECT_EQ(actual.RangeCode, expected.RangeCode);
    EXPECT_EQ(actual.UnitPort, expected.UnitPort);
    EXPECT_EQ(actual.Name, expected.Name);
    EXPECT_EQ(actual.SerialNo, expected.SerialNo);
    EXPECT_EQ(actual.Type, expected.Type);
    EXPECT_EQ(actual.Maker, expected.Maker);
    EXPECT_EQ(actual.Customer, expected.Customer);
    EXPECT_EQ(actual.CalNo, expected.CalNo);
    EXPECT_TRUE(actual.Modbus == expected.Modbus);
}

// Two invalid times count as equal. Validity is checked first because an invalid wxDateTime must
// not be formatted; fractions of a second are not compared.
void ExpectSameTime(const wxDateTime& actual, const wxDateTime& expected)
{
    ASSERT_EQ(actual.IsValid(), expected.IsValid());
    if (expected.IsValid()) {
        EXPECT_EQ(actual.Format("%Y-%m-%d %H:%M:%S"), expected.Format("%Y-%m-%d %H:%M:%S"));
    }
}

void ExpectSamePoint(const MeasPoint& actual, const MeasPoint& expected)
{
    EXPECT_EQ(actual.RH, expected.RH);
    EXPECT_EQ(actual.MaxDeviationRH, expected.MaxDeviationRH);
    EXPECT_EQ(actual.StabTime, expected.StabTime);
    EXPECT_EQ(actual.ActualStabTime, expected.ActualStabTime);
    ExpectSameTime(actual.DateTimeStart, expected.DateTimeStart);
    ExpectSameTime(actual.DateTimeEnd, expected.DateTimeEnd);
    EXPECT_EQ(actual.NimboTemp, expected.NimboTemp);
    EXPECT_EQ(actual.NimboRH, expected.NimboRH);
    // A different count leaves this function before the loop could index past the end of
    // actual.Values. Only this point is cut short; the caller goes on with the next one.
    ASSERT_EQ(actual.Values.size(), expected.Values.size());
    for (size_t i = 0; i < expected.Values.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(i + 1));
        EXPECT_EQ(actual.Values[i].CdtRH, expected.Values[i].CdtRH);
        EXPECT_EQ(actual.Values[i].DeviationRH, expected.Values[i].DeviationRH);
    }
}

} // namespace

void ExpectSameDocument(const MeasDocument& actual, const MeasDocument& expected)
{
    ExpectSameTime(actual.DateTimeStart, expected.DateTimeStart);
    ExpectSameTime(actual.DateTimeEnd, expected.DateTimeEnd);
    EXPECT_EQ(actual.AutoTake, expected.AutoTake);
    EXPECT_EQ(actual.LogEnabled, expected.LogEnabled);
    EXPECT_EQ(actual.LogIntervalSecs, expected.LogIntervalSecs);
    EXPECT_EQ(actual.LogFileName, expected.LogFileName);
    EXPECT_EQ(actual.WarningsLog, expected.WarningsLog);
    EXPECT_EQ(actual.EndReason, expected.EndReason);
    EXPECT_EQ(actual.ProgramVersion.GetNumericText(), expected.ProgramVersion.GetNumericText());
    EXPECT_EQ(actual.ProgramVersion.IsQualified(), expected.ProgramVersion.IsQualified());

    // A different count ends the whole comparison here, so points and calibrator data are then not
    // compared.
    ASSERT_EQ(actual.Candidates.size(), expected.Candidates.size());
    for (size_t i = 0; i < expected.Candidates.size(); ++i) {
        SCOPED_TRACE("candidate " + std::to_string(i + 1));
        ExpectSameCandidate(actual.Candidates[i], expected.Candidates[i]);
    }
    ASSERT_EQ(actual.Points.size(), expected.Points.size());
    for (size_t i = 0; i < expected.Points.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i + 1));
        ExpectSamePoint(actual.Points[i], expected.Points[i]);
    }

    const CalibratorSnapshot& a = actual.Calibrator;
    const CalibratorSnapshot& e = expected.Calibrator;
    EXPECT_EQ(a.calMode, e.calMode);
    EXPECT_EQ(a.tempUnitC, e.tempUnitC);
    EXPECT_EQ(a.devSerNr, e.devSerNr);
    EXPECT_EQ(a.devType, e.devType);
    EXPECT_EQ(a.devEl1, e.devEl1);
    EXPECT_EQ(a.devFW, e.devFW);
    EXPECT_EQ(a.autoDevSerNr, e.autoDevSerNr);
    EXPECT_EQ(a.autoDevType, e.autoDevType);
    EXPECT_EQ(a.autoDevEl1, e.autoDevEl1);
    EXPECT_EQ(a.autoDevFW, e.autoDevFW);
    EXPECT_EQ(a.offsP1, e.offsP1);
    EXPECT_EQ(a.offsP2, e.offsP2);
    EXPECT_EQ(a.offsT, e.offsT);
}

