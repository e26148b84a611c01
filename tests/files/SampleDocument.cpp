#include "SampleDocument.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>

wxDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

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
    analog.Name = "Probe;\"X\"";
    analog.SerialNo = "S-2";
    analog.Type = "HT2";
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
    first.Values = {{35.7, 0.22}, {35.3, -0.18}};
    MeasPoint second;
    second.RH = 50;
    second.StabTime = 90000;
    second.ActualStabTime = 90012;
    second.DateTimeStart = At(2024, 5, 17, 14, 20, 14);
    second.DateTimeEnd = At(2024, 5, 18, 15, 20, 26);
    second.NimboTemp = 23.05;
    second.NimboRH = 50.02;
    second.Values = {{50.1, 0.08}, {49.9, -0.12}};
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
    document.Candidates.resize(3);
    MeasPoint point;
    point.RH = 50;
    point.StabTime = 900;
    point.NimboTemp = DBL_MAX;
    point.NimboRH = 49.5;
    point.Values = {{50.2, 0.7}, {DBL_MAX, DBL_MAX}, {51, 1.5}};
    document.Points.push_back(point);
    return document;
}

wxString DataFile(const wxString& name)
{
    return wxString(NIMBO_SOURCE_DIR) + "/tests/files/data/" + name;
}

std::string DataBytes(const wxString& name)
{
    return ReadBytes(DataFile(name));
}

void ExpectSameDocument(const MeasDocument& actual, const MeasDocument& expected)
{
    // The records compare every field they have, so a field that a file
    // does not keep fails here without being named.
    ASSERT_EQ(actual.Candidates.size(), expected.Candidates.size());
    for (size_t i = 0; i < expected.Candidates.size(); ++i)
        EXPECT_TRUE(actual.Candidates[i] == expected.Candidates[i]) << "candidate " << i + 1;
    ASSERT_EQ(actual.Points.size(), expected.Points.size());
    for (size_t i = 0; i < expected.Points.size(); ++i)
        EXPECT_TRUE(actual.Points[i] == expected.Points[i]) << "point " << i + 1;
    EXPECT_TRUE(actual.Calibrator == expected.Calibrator) << "calibrator";
    EXPECT_TRUE(actual.ProgramVersion == expected.ProgramVersion)
        << "program version " << actual.ProgramVersion.GetNumericText() << " instead of "
        << expected.ProgramVersion.GetNumericText();
    EXPECT_TRUE(actual == expected) << "document (times, run options, texts)";
}
