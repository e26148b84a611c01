/*
 * Writes measurement documents to a temporary folder, reads them back and compares both the bytes
 * and the resulting objects. Stored sample files fix the layout, and texts built in the tests
 * cover older and newer format versions, gaps, missing values and damaged content. Reading is
 * lenient: damaged content or a missing file still succeeds and gives what could be read, whereas
 * a newer format, too many points or too large a file is refused with a text. In memory DBL_MAX
 * marks a missing number; in the file it is an empty field. Failed writes must leave the old file
 * as it was.
 */
#include "files/MeasDocumentFile.h"
#include "modbus/ModbusValue.h"

#include "FileSizeLimit.h"
#include "SampleDocument.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

// Hidden files count too, so a temporary file left behind under a name with a leading dot is also
// noticed.
size_t FileCount(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    return files.size();
}

class MeasDocumentFileTest : public testing::Test
{
protected:
    // Reads a file made of the bytes.
    MeasDocument Read(const std::string& bytes, bool expectedResult = true)
    {
        const wxString path = dir.File("In.nmf");
        EXPECT_TRUE(WriteBytes(path, bytes));
        MeasDocument document;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot stand in a function that returns a document.
        EXPECT_EQ(ReadMeasDocument(path, document), expectedResult);
        return document;
    }

    TempDir dir;
};

TEST_F(MeasDocumentFileTest, WritesTheLayoutWithDotsWhateverTheLocale)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const NumericLocale numbers(locale);
        // German numbers have a decimal comma, which is the case of interest here. If the locale
        // could not be set, the pass would prove nothing, so the test stops.
        ASSERT_TRUE(numbers.IsOk());
        const wxString path = dir.File("Sample.nmf");
        ASSERT_TRUE(WriteMeasDocument(path, SampleDocument()));
        EXPECT_EQ(ReadBytes(path), DataBytes("Sample.nmf"));
    }
}

TEST_F(MeasDocumentFileTest, ReadsWhatItWroteUnderEitherLocale)
{
    MeasDocument document = SampleDocument();
    // Code page 1252 has no "Ł": the file becomes UTF-8 with BOM.
    document.Candidates[0].Customer = wxString::FromUTF8("Łódź Sp. z o.o.");
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const NumericLocale numbers(locale);
        ASSERT_TRUE(numbers.IsOk());
        const wxString path = dir.File("RoundTrip.nmf");
        ASSERT_TRUE(WriteMeasDocument(path, document));
        // The bytes are the same under both locales, so a file may be written under one and read
        // under the other.
        EXPECT_EQ(ReadBytes(path), DataBytes("Utf8.nmf"));

        MeasDocument read;
        ASSERT_TRUE(ReadMeasDocument(path, read));
        ExpectSameDocument(read, document);
    }
}

TEST_F(MeasDocumentFileTest, UncertaintyBudgetAndDecisionRuleRoundTrip)
{
    MeasDocument document = SampleDocument();
    document.DecisionRule = "guarded";
    // The manual device's single typed reading has no repeatability.
    MeasUncertainty& typed = document.Points[0].Values[0].Uncertainty;
    // The order is U, uRef, uStab, uRep, uRes, N, as the keys in the expected text below show. The
    // DBL_MAX for uRep comes out as the empty key "uRep=".
    typed = {0.8200609733428347, 0.375, 0.0816, DBL_MAX, 0.0288675, 1};
    MeasUncertainty& measured = document.Points[0].Values[1].Uncertainty;
    measured = {0.5, 0.2, 0.05, 0.125, 0.00288675, 37};
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const NumericLocale numbers(locale);
        ASSERT_TRUE(numbers.IsOk());
        const wxString path = dir.File("Budget.nmf");
        ASSERT_TRUE(WriteMeasDocument(path, document));
        const std::string bytes = ReadBytes(path);
        // The rule is the last key of the head, directly before the candidates.
        EXPECT_NE(bytes.find("Fehler B\nDecisionRule=guarded\n[Cdt]\n"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("[MeasPt01-Cdt01]\nRH=35.7\nDevRH=0.22\nU=0.820061\nuRef=0.375\nuStab=0.0816\n"
                             "uRep=\nuRes=0.0288675\nN=1\n[MeasPt01-Cdt02]\nRH=35.3\nDevRH=-0.18\nU=0.5\nuRef=0.2\n"
                             "uStab=0.05\nuRep=0.125\nuRes=0.00288675\nN=37\n[MeasPt02-Cdt01]\n"),
                  std::string::npos)
            << bytes;
        // Values without a budget keep their two keys.
        EXPECT_NE(bytes.find("[MeasPt02-Cdt01]\nRH=50.1\nDevRH=0.08\n[MeasPt02-Cdt02]"), std::string::npos) << bytes;

        MeasDocument read;
        ASSERT_TRUE(ReadMeasDocument(path, read));
        // The file keeps six significant digits.
        document.Points[0].Values[0].Uncertainty.U = 0.820061;
        // U was written as 0.820061, so the expected document has to take the rounded number
        // before the comparison. The change stays for the second locale, where the rounded number
        // gives the same text again.
        ExpectSameDocument(read, document);
    }
}

// Writing the document back has to give the same bytes: neither a DecisionRule key nor empty
// uncertainty keys may appear in a file that had none. N = 0 together with DBL_MAX in the other
// fields is the state of a value without a budget.
TEST_F(MeasDocumentFileTest, FilesWithoutBudgetReadAsBeforeAndStayUnchanged)
{
    MeasDocument document;
    ASSERT_TRUE(ReadMeasDocument(DataFile("Sample.nmf"), document));
    EXPECT_TRUE(document.DecisionRule.empty());
    for (const MeasPoint& point : document.Points) {
        for (const CdtValue& value : point.Values) {
            EXPECT_FALSE(value.Uncertainty.IsComputed());
            EXPECT_EQ(value.Uncertainty.U, DBL_MAX);
            EXPECT_EQ(value.Uncertainty.uStab, DBL_MAX);
            EXPECT_EQ(value.Uncertainty.N, 0);
        }
    }
    ExpectSameDocument(document, SampleDocument());
    const wxString path = dir.File("Again.nmf");
    ASSERT_TRUE(WriteMeasDocument(path, document));
    EXPECT_EQ(ReadBytes(path), DataBytes("Sample.nmf"));
}

TEST_F(MeasDocumentFileTest, PointWithoutAllowedDeviationHasAnEmptySecondField)
{
    MeasDocument document;
    MeasPoint point;
    point.RH = 50;
    point.StabTime = 900;
    document.Points.push_back(point);
    const wxString path = dir.File("Point.nmf");
    ASSERT_TRUE(WriteMeasDocument(path, document));
    // Field 1 is the set humidity and field 2 the allowed deviation, empty as it was not set.
    // Field 8 is the stabilisation time, field 9 the actual one, 10 and 11 are start and end, 12
    // and 13 the reference temperature and humidity.
    EXPECT_NE(ReadBytes(path).find("\n[MeasPts]\nPt01=50;;;;;;;900;0;;;0;0;\n[App]\n"), std::string::npos)
        << ReadBytes(path);
}

TEST_F(MeasDocumentFileTest, LineBreaksInTextsStayInTheirLine)
{
    // A line break written as it is would end the value early, and the rest would be read as a
    // line of its own. Both CR and LF are therefore turned into a blank each, so "\r\n" gives two.
    // The warnings log is the exception: it keeps its LF, and just the CR becomes a blank.
    MeasDocument document = SampleDocument();
    document.Candidates[0].Name = "Sensor\nA";
    document.Calibrator.devType = "Nimbo\r\nCal";
    document.LogFileName = "a\rb";
    document.WarningsLog = "first\nsecond\r\nthird";
    const wxString path = dir.File("Breaks.nmf");
    ASSERT_TRUE(WriteMeasDocument(path, document));

    MeasDocument read;
    ASSERT_TRUE(ReadMeasDocument(path, read));
    ASSERT_EQ(read.Candidates.size(), 2u);
    EXPECT_EQ(read.Candidates[0].Name, "Sensor A");
    // The calibration number is a later field of the same line as the name, so it would be lost if
    // the name had broken the line.
    EXPECT_EQ(read.Candidates[0].CalNo, "K-17");
    EXPECT_EQ(read.Calibrator.devType, "Nimbo  Cal");
    EXPECT_EQ(read.LogFileName, "a b");
    EXPECT_EQ(read.WarningsLog, "first\nsecond \nthird");
}

TEST_F(MeasDocumentFileTest, FormatVersionZeroHasSevenFieldPoints)
{
    MeasDocument document;
    ASSERT_TRUE(ReadMeasDocument(DataFile("Version0.nmf"), document));
    ASSERT_EQ(document.Points.size(), 2u);
    EXPECT_EQ(document.Points[0].RH, 50);
    // The old layout has no field for the allowed deviation; it reads as 0.
    EXPECT_EQ(document.Points[0].MaxDeviationRH, 0);
    EXPECT_EQ(document.Points[0].StabTime, 900);
    EXPECT_EQ(document.Points[0].ActualStabTime, 0);
    EXPECT_FALSE(document.Points[0].DateTimeStart.IsValid());
    EXPECT_TRUE(document.Points[0].Values.empty());
    const MeasPoint& second = document.Points[1];
    EXPECT_EQ(second.RH, 80);
    EXPECT_EQ(second.StabTime, 1200);
    EXPECT_EQ(second.ActualStabTime, 1250);
    EXPECT_EQ(second.DateTimeStart, At(2019, 3, 4, 10, 0, 0));
    EXPECT_EQ(second.DateTimeEnd, At(2019, 3, 4, 10, 20, 50));
    EXPECT_EQ(second.NimboTemp, 22.5);
    EXPECT_EQ(second.NimboRH, 79.9);
    ASSERT_EQ(second.Values.size(), 1u);
    EXPECT_EQ(second.Values[0].CdtRH, 80.2);
    ASSERT_EQ(document.Candidates.size(), 1u);
    EXPECT_EQ(document.Candidates[0].Name, wxString::FromUTF8("Fühler 1"));
    EXPECT_EQ(document.ProgramVersion.GetLongText(), "V0.09.002 (Build 0017) TEST");
    EXPECT_FALSE(document.Calibrator.tempUnitC);
    EXPECT_EQ(document.Calibrator.offsT, 0.1);

    // Without a format version a file is of version 0.
    for (const char* head : {"[Head]\n", ""}) {
        SCOPED_TRACE(head);
        // The seven fields are humidity, stabilisation time, actual time, start, end, reference
        // temperature and reference humidity. Taken for version 1, the 900 in the second field
        // would be an allowed deviation and StabTime would not receive it.
        const MeasDocument old = Read(std::string(head) + "[MeasPts]\nPt01=50;900;0;;;0;0;\n");
        ASSERT_EQ(old.Points.size(), 1u);
        EXPECT_EQ(old.Points[0].RH, 50);
        EXPECT_EQ(old.Points[0].StabTime, 900);
    }
}

TEST_F(MeasDocumentFileTest, NewerFormatIsRefused)
{
    // Apart from its version the text is well formed, so the version alone causes the refusal.
    Read("[Head]\nFormatVersion=2\n[Cdt]\nCdt01=0;0;;A;;;;;;\n", false);
    EXPECT_EQ(MeasDocumentRefusedText(),
              "Laden der Messdaten fehlgeschlagen! Mit neuerer Programmversion gespeichert?");
}

// Points in the layout of format version 1, numbered from 1.
std::string PointLines(size_t count)
{
    std::string lines = "[Head]\nFormatVersion=1\n[Cdt]\nCdt01=0;0;;A;;;;;;\n[MeasPts]\n";
    // Numbers have at least two digits and grow as needed: Pt01, Pt99, Pt100, up to Pt10001 for
    // one point more than the limit.
    for (size_t n = 1; n <= count; ++n)
        lines += "Pt" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "=50;;;;;;;900;0;;;0;0;\n";
    return lines;
}

TEST_F(MeasDocumentFileTest, MorePointsOrBytesThanARunNeedsAreRefused)
{
    // Exactly the limit must still be accepted; the first row of the table below goes one beyond
    // it.
    const MeasDocument most = Read(PointLines(kMaxMeasPoints));
    EXPECT_EQ(most.Points.size(), kMaxMeasPoints);

    const struct {
        const char* name;
        std::function<bool(const wxString&)> make;
        const char* refusal;
    } cases[] = {
        {"one point more", [](const wxString& path) { return WriteBytes(path, PointLines(kMaxMeasPoints + 1)); },
         "Laden der Messdaten fehlgeschlagen! Die Datei hat mehr als 10000 Messpunkte."},
        // A valid head, then a hole up to one byte beyond the limit: the
        // size alone refuses it, before anything is read.
        {"one byte more",
         [](const wxString& path) {
             // truncate() lengthens the file here without writing data, so on a file system with
             // sparse files the 64 MiB take up next to no space.
             return WriteBytes(path, PointLines(1)) && ::truncate(path.fn_str(), kMaxMeasDocumentSize + 1) == 0;
         },
         "Laden der Messdaten fehlgeschlagen! Die Datei ist groesser als 64 MiB."},
    };
    for (const auto& c : cases) {
        const wxString path = dir.File("Big.nmf");
        ASSERT_TRUE(c.make(path)) << c.name;
        MeasDocument document;
        // The document starts with a candidate so that the empty list afterwards proves that a
        // refusal clears what was there before.
        document.Candidates.resize(1);
        wxString refusal;
        EXPECT_FALSE(ReadMeasDocument(path, document, &refusal)) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
        EXPECT_TRUE(document.Points.empty()) << c.name;
        EXPECT_TRUE(document.Candidates.empty()) << c.name;
    }

    wxString refusal;
    MeasDocument document;
    ASSERT_TRUE(WriteBytes(dir.File("New.nmf"), "[Head]\nFormatVersion=2\n"));
    EXPECT_FALSE(ReadMeasDocument(dir.File("New.nmf"), document, &refusal));
    // A newer format reports the same text through the pointer as the function gives, so callers
    // may use either.
    EXPECT_EQ(refusal, MeasDocumentRefusedText());
}

// Numbering is followed from 1 until a key is missing or empty. Cdt02 is missing, so Cdt03 is not
// read; Pt02 is empty, so Pt03 is not read. The values of a point go no further than the
// candidates, which is why the section MeasPt01-Cdt03 adds nothing.
TEST_F(MeasDocumentFileTest, GapsEndTheLists)
{
    const MeasDocument document = Read("[Cdt]\nCdt01=0;0;;A;;;;;;\nCdt03=0;0;;C;;;;;;\n"
                                       "[MeasPts]\nPt01=50;;;;;;;900;0;;;0;0;\nPt02=\nPt03=60;;;;;;;900;0;;;0;0;\n"
                                       "[MeasPt01-Cdt01]\nRH=50.5\nDevRH=0.5\n"
                                       "[MeasPt01-Cdt03]\nRH=51\nDevRH=1\n");
    ASSERT_EQ(document.Candidates.size(), 1u);
    EXPECT_EQ(document.Candidates[0].Name, "A");
    ASSERT_EQ(document.Points.size(), 1u);
    ASSERT_EQ(document.Points[0].Values.size(), 1u);
    EXPECT_EQ(document.Points[0].Values[0].CdtRH, 50.5);
}

TEST_F(MeasDocumentFileTest, MissingValuesAreEmptyFieldsAndReadBackMissing)
{
    const wxString path = dir.File("Missing.nmf");
    ASSERT_TRUE(WriteMeasDocument(path, MissingValuesDocument()));
    const std::string bytes = ReadBytes(path);
    // Field 12, the reference temperature, is empty while field 13 keeps its 49.5. Writing a 0
    // instead would turn the missing reading into a measured one.
    EXPECT_NE(bytes.find("Pt01=50;;;;;;;900;0;;;;49.5;\n"), std::string::npos) << bytes;
    // The section is written although both values are missing, which keeps the second candidate's
    // place in front of the third.
    EXPECT_NE(bytes.find("[MeasPt01-Cdt02]\nRH=\nDevRH=\n"), std::string::npos) << bytes;

    MeasDocument read;
    ASSERT_TRUE(ReadMeasDocument(path, read));
    ASSERT_EQ(read.Points.size(), 1u);
    EXPECT_EQ(read.Points[0].NimboTemp, DBL_MAX);
    EXPECT_EQ(read.Points[0].NimboRH, 49.5);
    ASSERT_EQ(read.Points[0].Values.size(), 3u);
    EXPECT_EQ(read.Points[0].Values[1].CdtRH, DBL_MAX);
    EXPECT_EQ(read.Points[0].Values[1].DeviationRH, DBL_MAX);
    EXPECT_EQ(read.Points[0].Values[2].CdtRH, 51);
}

// The first candidate has a section with empty keys and the second has no section at all; both
// read as missing. They still take their places in the list, because a value's index is the index
// of its candidate and the third reading must not move forward.
TEST_F(MeasDocumentFileTest, AMissingReadingDoesNotEndThePointsValues)
{
    const MeasDocument document = Read("[Cdt]\nCdt01=0;0;;A;;;;;;\nCdt02=0;0;;B;;;;;;\nCdt03=0;0;;C;;;;;;\n"
                                       "[MeasPts]\nPt01=50;;;;;;;900;0;;;23;50;\nPt02=60;;;;;;;900;0;;;23;60;\n"
                                       "[MeasPt01-Cdt01]\nRH=\nDevRH=\n"
                                       "[MeasPt01-Cdt03]\nRH=51\nDevRH=1\n");
    ASSERT_EQ(document.Points.size(), 2u);
    const std::vector<CdtValue>& values = document.Points[0].Values;
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].CdtRH, DBL_MAX);
    EXPECT_EQ(values[1].CdtRH, DBL_MAX);
    EXPECT_EQ(values[1].DeviationRH, DBL_MAX);
    EXPECT_EQ(values[2].CdtRH, 51);
    EXPECT_EQ(values[2].DeviationRH, 1);
    // A point written without values keeps none.
    EXPECT_TRUE(document.Points[1].Values.empty());
}

std::string RandomBytes(size_t count)
{
    // The fixed seed gives the same bytes in each run, as the standard defines the sequence of
    // mt19937, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The sample's lines, sections last to first and keys within them reversed.
std::string Reordered(const std::string& bytes)
{
    // Each inner vector starts with its section line, and a key is inserted right behind it, which
    // reverses the keys: [A] a b [B] c becomes [B] c [A] b a. The text must begin with a section
    // line, since back() needs an entry, and must end with a line feed: without one find() gives
    // npos, and npos + 1 sets start to 0 again.
    std::vector<std::vector<std::string>> sections;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end - start);
        if (line.starts_with("["))
            sections.push_back({line});
        else
            sections.back().insert(sections.back().begin() + 1, line);
        start = end + 1;
    }
    std::string result;
    for (auto section = sections.rbegin(); section != sections.rend(); ++section)
        for (const std::string& line : *section)
            result += line + "\n";
    return result;
}

// DBL_MAX is a finite number, so a missing value passes this check; infinities and NaN are what it
// finds. Uncertainties are not looked at.
bool AllNumbersFinite(const MeasDocument& document)
{
    bool finite = std::isfinite(document.Calibrator.offsP1) && std::isfinite(document.Calibrator.offsP2)
                  && std::isfinite(document.Calibrator.offsT);
    for (const MeasPoint& point : document.Points) {
        for (double value : {point.RH, point.MaxDeviationRH, point.StabTime, point.ActualStabTime, point.NimboTemp,
                             point.NimboRH})
            finite = finite && std::isfinite(value);
        for (const CdtValue& value : point.Values)
            finite = finite && std::isfinite(value.CdtRH) && std::isfinite(value.DeviationRH);
    }
    return finite;
}

TEST_F(MeasDocumentFileTest, BadInputGivesWhatTheFileHolds)
{
    const std::string sample = DataBytes("Sample.nmf");
    const std::string megabyte(1 << 20, 'x');
    std::string thousand = "[Cdt]\n";
    // %02d sets a minimum width, so the names run from Cdt01 to Cdt1000 just as the reader counts
    // them.
    for (int n = 1; n <= 1000; ++n)
        thousand += wxString::Format("Cdt%02d=0;0;;N%d;;;;;;\n", n, n).utf8_string();
    thousand += "[MeasPts]\nPt01=50;;;;;;;900;0;;;0;0;\n";
    for (int n = 1; n <= 1000; ++n)
        thousand += wxString::Format("[MeasPt01-Cdt%02d]\nRH=%d\nDevRH=0\n", n, n).utf8_string();

    const struct {
        const char* name;
        std::string bytes; // the file is missing when empty and `missing`
        bool missing;
        std::function<void(const MeasDocument&)> check;
    } cases[] = {
        {"missing", "", true, [](const MeasDocument& d) { EXPECT_TRUE(d.Candidates.empty() && d.Points.empty()); }},
        {"empty", "", false, [](const MeasDocument& d) { EXPECT_TRUE(d.Candidates.empty() && d.Points.empty()); }},
        {"binary", RandomBytes(64 * 1024), false,
         [](const MeasDocument& d) { EXPECT_TRUE(d.Candidates.empty() && d.Points.empty()); }},
        {"not an INI file", "Dies ist ein Brief.\nMit = Zeichen und [Klammern\n]\n", false,
         [](const MeasDocument& d) { EXPECT_TRUE(d.Candidates.empty() && d.Points.empty()); }},
        {"truncated in a line", sample.substr(0, sample.find("Pt02=") + 23), false,
         [](const MeasDocument& d) {
             EXPECT_EQ(d.Candidates.size(), 2u);
             ASSERT_EQ(d.Points.size(), 2u);
             // The cut falls inside the second point's line. The fields in front of it are read,
             // and the start time behind it is invalid.
             EXPECT_EQ(d.Points[1].StabTime, 90000);
             EXPECT_EQ(d.Points[1].ActualStabTime, 900);
             EXPECT_FALSE(d.Points[1].DateTimeStart.IsValid());
             // Even the complete first point has no values, because their sections come after the
             // list of points and were cut off; the same holds for the program version.
             EXPECT_TRUE(d.Points[0].Values.empty());
             EXPECT_EQ(d.ProgramVersion.GetNumericText(), "0.0.0.0");
         }},
        {"keys out of order", Reordered(sample), false,
         [](const MeasDocument& d) { ExpectSameDocument(d, SampleDocument()); }},
        {"absurd numbering", "[Cdt]\nCdt99999=0;0;;A;;;;;;\n[MeasPts]\nPt99999=50;\n[MeasPt99999-Cdt01]\nRH=1\n",
         false, [](const MeasDocument& d) { EXPECT_TRUE(d.Candidates.empty() && d.Points.empty()); }},
        {"numbers out of range", "[Head]\nFormatVersion=1\nAddLogIntervalSecs=99999999999999999999\n"
                                 "[Cdt]\nCdt01=0;0;;A;;;;;;\n[MeasPts]\nPt01=1e999;nan;;;;;;-inf;--;;;-1e999;inf;\n"
                                 "[MeasPt01-Cdt01]\nRH=nan\nDevRH=-inf\n"
                                 "[Nimbo]\nOffsetP1=1e999\nOffsetP2=--\nOffsetT=nan\n",
         false,
         [](const MeasDocument& d) {
             ASSERT_EQ(d.Points.size(), 1u);
             EXPECT_EQ(d.Points[0].Values.size(), 1u);
             // Infinite, NaN and unreadable numbers do not make the point or its value vanish, but
             // none of them may get through into the document.
             EXPECT_TRUE(AllNumbersFinite(d));
             EXPECT_EQ(d.LogIntervalSecs, 0);
         }},
        {"values of a megabyte", "[Head]\nWarnErrLog=" + megabyte + "|" + megabyte + "\n[Cdt]\nCdt01=0;0;;" + megabyte
                                     + ";;;;;;\n[MeasPts]\nPt01=" + megabyte + "\n",
         false,
         [&megabyte](const MeasDocument& d) {
             // The "|" between the two texts stands for a line break and counts as one character:
             // 2 * 1048576 + 1 = 2097153.
             EXPECT_EQ(d.WarningsLog.length(), 2 * megabyte.size() + 1);
             ASSERT_EQ(d.Candidates.size(), 1u);
             EXPECT_EQ(d.Candidates[0].Name.length(), megabyte.size());
             ASSERT_EQ(d.Points.size(), 1u);
             EXPECT_EQ(d.Points[0].RH, 0);
         }},
        {"a megabyte of quotes", "[Cdt]\nCdt01=0;0;;" + std::string(1 << 20, '"') + "\n", false,
         [](const MeasDocument& d) {
             ASSERT_EQ(d.Candidates.size(), 1u);
             // The field has 1048576 quotes. The outer two enclose it, and the other 1048574 are
             // pairs that give one quote each: 524287, which is 2^19 - 1.
             EXPECT_EQ(d.Candidates[0].Name.length(), (1u << 19) - 1);
         }},
        {"a thousand candidates", thousand, false,
         [](const MeasDocument& d) {
             ASSERT_EQ(d.Candidates.size(), 1000u);
             EXPECT_EQ(d.Candidates[999].Name, "N1000");
             ASSERT_EQ(d.Points.size(), 1u);
             ASSERT_EQ(d.Points[0].Values.size(), 1000u);
             EXPECT_EQ(d.Points[0].Values[999].CdtRH, 1000);
         }},
        {"UTF-8 without BOM", "[Cdt]\nCdt01=0;0;;\xC5\x81\xC3\xB3" "d\xC5\xBA;;;;;;\n", false,
         [](const MeasDocument& d) {
             ASSERT_EQ(d.Candidates.size(), 1u);
             EXPECT_EQ(d.Candidates[0].Name, wxString::FromUTF8("Łódź"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = dir.File("Bad.nmf");
        ::unlink(path.fn_str());
        if (!c.missing) {
            ASSERT_TRUE(WriteBytes(path, c.bytes));
        }
        // Starting from a filled document shows that reading replaces the contents: anything of
        // the sample that stayed would fail the checks for empty lists.
        MeasDocument document = SampleDocument();
        // None of these inputs counts as refused, not even the missing file.
        EXPECT_TRUE(ReadMeasDocument(path, document));
        c.check(document);
    }
}

TEST_F(MeasDocumentFileTest, FailedWriteKeepsTheOldFile)
{
    const std::string old = "[Head]\nFormatVersion=1\nStartTS=2020-01-01 00:00:00\n";
    const wxString path = dir.File("Run.nmf");

    {
        SCOPED_TRACE("full disk");
        ASSERT_TRUE(WriteBytes(path, old));
        wxString reason;
        bool written = true;
        {
            // 200 bytes are too few for the sample document but enough for the old file above,
            // which is written before the limit applies. The block ends the limit before the
            // checks run.
            const FileSizeLimit limit(200);
            ASSERT_TRUE(limit.IsOk());
            written = WriteMeasDocument(path, SampleDocument(), &reason);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(reason, wxString(std::strerror(EFBIG)));
        EXPECT_EQ(ReadBytes(path), old);
        // The one file is the old one, so the failed write has left no temporary file behind.
        EXPECT_EQ(FileCount(dir.Path()), 1u);
    }
    {
        SCOPED_TRACE("read-only folder");
        ::chmod(dir.Path().fn_str(), 0555);
        // Permission bits do not stop root, hence the run without privileges. A result of 1 means
        // that the write succeeded, 2 that it failed for another reason than EACCES. The folder
        // becomes writable again before the checks.
        const int result = RunUnprivileged([&path] {
            wxString reason;
            if (WriteMeasDocument(path, SampleDocument(), &reason))
                return 1;
            return reason == wxString(std::strerror(EACCES)) ? 0 : 2;
        });
        ::chmod(dir.Path().fn_str(), 0700);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(FileCount(dir.Path()), 1u);
    }
}

} // namespace

namespace {

// A digital device read over Modbus RTU beside a manual one.
MeasDocument ModbusDocument()
{
    // The manual device comes first, so the Modbus device is number 2 and its section carries that
    // number. Its settings are filled in one by one, so the written section can be checked key by
    // key.
    MeasDocument document;
    Candidate manual;
    manual.Name = "Sensor A";
    Candidate modbus;
    modbus.OutputKind = Candidate::KIND_DIGITAL;
    modbus.RangeCode = Candidate::kModbusRtu;
    modbus.UnitPort = "COM3";
    modbus.Name = "Probe B";
    modbus.Modbus.Slave = 7;
    modbus.Modbus.Function = ModbusSettings::READ_INPUT_REGISTERS;
    modbus.Modbus.HumidityRegister = 100;
    modbus.Modbus.TemperatureRegister = 102;
    modbus.Modbus.ValueType = ModbusValue::FLOAT_LOW_WORD_FIRST;
    modbus.Modbus.Scale = 0.01;
    modbus.Modbus.Baud = 9600;
    modbus.Modbus.Parity = 'N';
    document.Candidates = {manual, modbus};
    MeasPoint point;
    point.RH = 50;
    point.StabTime = 900;
    document.Points = {point};
    return document;
}

} // namespace

TEST_F(MeasDocumentFileTest, AModbusDeviceKeepsItsSettingsInASectionOfItsOwn)
{
    const MeasDocument document = ModbusDocument();
    const wxString path = dir.File("Modbus.ncf");
    ASSERT_TRUE(WriteMeasDocument(path, document));
    const std::string bytes = ReadBytes(path);
    // The function and the value type are stored as numbers, here 4 and 1. The section stands
    // between the candidates and the points, and the manual device gets none.
    EXPECT_NE(bytes.find("[Cdt]\nCdt01=0;0;;Sensor A;;;;;;\nCdt02=2000;3000;COM3;Probe B;;;;;;\n"
                         "[Cdt02-Modbus]\nSlave=7\nFunction=4\nRegisterRH=100\nRegisterT=102\nValueType=1\n"
                         "Scale=0.01\nBaud=9600\nParity=N\n[MeasPts]\n"),
              std::string::npos)
        << bytes;
    MeasDocument read;
    ASSERT_TRUE(ReadMeasDocument(path, read));
    ExpectSameDocument(read, document);

    // Without a temperature register the key stays empty and reads back so.
    MeasDocument humidityOnly = document;
    humidityOnly.Candidates[1].Modbus.TemperatureRegister = ModbusSettings::kNoRegister;
    ASSERT_TRUE(WriteMeasDocument(path, humidityOnly));
    EXPECT_NE(ReadBytes(path).find("RegisterT=\n"), std::string::npos);
    // `read` still holds register 102 from the first reading. The comparison thus also shows that
    // an empty key gives "no register" and does not leave the earlier number in place.
    ASSERT_TRUE(ReadMeasDocument(path, read));
    ExpectSameDocument(read, humidityOnly);
}

TEST_F(MeasDocumentFileTest, WithoutItsSectionAModbusDeviceHasTheDefaultSettings)
{
    MeasDocument document = ModbusDocument();
    const wxString path = dir.File("Modbus.ncf");
    ASSERT_TRUE(WriteMeasDocument(path, document));
    std::string bytes = ReadBytes(path);
    const size_t from = bytes.find("[Cdt02-Modbus]");
    const size_t to = bytes.find("[MeasPts]");
    ASSERT_NE(from, std::string::npos);
    // Cuts from the section's first line up to the points. This removes exactly one section,
    // because nothing else is written between the two.
    bytes.erase(from, to - from);

    // The file as a program without the section wrote it: everything else
    // reads as before.
    document.Candidates[1].Modbus = ModbusSettings();
    ExpectSameDocument(Read(bytes), document);
}

TEST_F(MeasDocumentFileTest, UnreadableModbusKeysKeepTheirDefaults)
{
    const MeasDocument read = Read("[Head]\nFormatVersion=1\n[Cdt]\nCdt01=2000;3000;COM1;P;;;;;;\n"
                                   "[Cdt01-Modbus]\nSlave=x\nFunction=4\nRegisterT=\nScale=\nParity=o\n");
    ASSERT_EQ(read.Candidates.size(), 1u);
    // Starts from the defaults and changes the two settings that can be read. "Slave=x" is not a
    // number, RegisterT and Scale are empty, and the baud rate has no key, so these keep their
    // defaults. The lower-case "o" is accepted and stored as 'O'.
    ModbusSettings expected;
    expected.Function = ModbusSettings::READ_INPUT_REGISTERS;
    expected.Parity = 'O';
    EXPECT_TRUE(read.Candidates[0].Modbus == expected);
}
