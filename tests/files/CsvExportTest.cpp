/*
 * Exports measurement documents to CSV inside a temporary folder and compares the written bytes,
 * or the lines before they become a file. Export() first writes the document to disk and then
 * exports that file, while LinesOf() asks for the lines directly and touches no file. The opener
 * handed to ExportCsv merely collects paths in `opened`, which shows whether a file would have
 * been opened and which one. An empty result of ExportCsv means success; otherwise it is the
 * message for the user.
 */
#include "files/CsvExport.h"
#include "files/ExportCsv.h"
#include "files/MeasDocumentFile.h"

#include "FileSizeLimit.h"
#include "SampleDocument.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include "util/TextEncoding.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CsvExportTest : public testing::Test
{
protected:
    // Exports the document written as `name`; records what would be opened.
    wxString Export(const MeasDocument& document, const wxString& name = "2024-05-17_14_03_22.nmf")
    {
        measPath = dir.File(name);
        EXPECT_TRUE(WriteMeasDocument(measPath, document));
        return ExportCsv(measPath, Recorder());
    }

    // The lambda keeps `this`, so it must not outlive the fixture. It appends and never clears,
    // which is why a test that exports more than once in a row has to empty `opened` itself.
    CsvOpener Recorder()
    {
        return [this](const wxString& path) { opened.push_back(path); };
    }

    std::vector<wxString> LinesOf(const MeasDocument& document)
    {
        return CsvExport::Lines(document);
    }

    TempDir dir;
    wxString measPath;
    std::vector<wxString> opened;
};

TEST_F(CsvExportTest, SampleUnderGermanAndEnglishNumberSettings)
{
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"de_DE.UTF-8", "Sample-de.csv"},
        {"en_US.UTF-8", "Sample-en.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const NumericLocale numbers(c.locale);
        // Without this check a machine that lacks the locale would compare the output of some
        // other number format with the expected file.
        ASSERT_TRUE(numbers.IsOk());
        opened.clear();
        const wxString csvPath = dir.File("Sample.csv");
        ASSERT_TRUE(wxCopyFile(DataFile("Sample.nmf"), dir.File("Sample.nmf")));

        EXPECT_EQ(ExportCsv(dir.File("Sample.nmf"), Recorder()), "");
        EXPECT_EQ(ReadBytes(csvPath), DataBytes(c.expected));
        EXPECT_EQ(opened, std::vector<wxString>{csvPath});
    }
}

TEST_F(CsvExportTest, WritesNextToTheFileAndReplacesAnOlderExport)
{
    const wxString csvPath = dir.File("2024-05-17_14_03_22.csv");
    ASSERT_TRUE(WriteBytes(csvPath, "older export\n"));
    EXPECT_EQ(Export(SampleDocument()), "");
    // "Prueflinge" and its line feed are 11 bytes; finding them at the very start also shows that
    // no byte order mark was written and that nothing of the older export is left there.
    EXPECT_EQ(ReadBytes(csvPath).substr(0, 11), "Prueflinge\n");
    EXPECT_EQ(opened, std::vector<wxString>{csvPath});
    // The last extension alone is replaced, so "run.v2" keeps its ".v2". A dot in a folder name is
    // no extension: "/data.d/run" just gets ".csv" appended.
    EXPECT_EQ(CsvExport::CsvPath("/data/run.v2.nmf"), "/data/run.v2.csv");
    EXPECT_EQ(CsvExport::CsvPath("/data.d/run"), "/data.d/run.csv");
}

TEST_F(CsvExportTest, WithoutWarningsTheSoftwareLineFollowsTheEmptyLine)
{
    MeasDocument document = SampleDocument();
    document.WarningsLog.clear();
    document.DateTimeEnd = wxDateTime();
    document.Calibrator.tempUnitC = false;
    document.Calibrator.calMode = false;
    document.ProgramVersion.SetQualified(false);
    const std::vector<wxString> lines = LinesOf(document);

    // The last eight lines are the last point, two empty lines, the software, the two devices, the
    // temperature unit and the calibration mode. With an empty warnings log nothing stands between
    // the empty lines and the software.
    const std::vector<wxString> tail(lines.end() - 8, lines.end());
    EXPECT_EQ(tail, (std::vector<wxString>{";3;75;;00:10:00;00:00:00;0;0;", "", "", "Software;V1.00.000 (Build 0001) TEST",
                                           "NimboCal 2;2.01;N-1234;E-77", "Auto-Nimbo;1.10;A-55;E-88",
                                           "Temperatureinheit;Fahrenheit", "Kalibrationsmodus;Kunde"}));
    // With n candidates the heading of the points is at index 4 + n, here 6, and the first point
    // follows at 5 + n. The unit in the heading follows tempUnitC, and each candidate adds two
    // columns.
    EXPECT_EQ(lines[6], wxString::FromUTF8("Uhrzeit;Nr.;Soll RH;max. zul. Abw. RH;Sollzeit;Istzeit;Nim T [°F];Nim RH;"
                                           "#1 RH;#1 Abw.;#2 RH;#2 Abw.;"));
}

// A range text appears for an analogue candidate with a listed code. Code 0, the unlisted 400 and
// the codes of a digital device leave the field empty, and the unknown kind 7 leaves the kind
// empty as well. The fields stay in place in all these cases, so the port and the name do not move
// to other columns.
TEST_F(CsvExportTest, CandidateKindsAndRanges)
{
    const struct {
        int kind;
        int range;
        const char* fields; // number, kind, range
    } cases[] = {
        {Candidate::KIND_MANUAL, 0, "1;Manuelle Eingabe;;"},
        {Candidate::KIND_ANALOG, 0, "1;Analog (NimboCal);;"},
        {Candidate::KIND_ANALOG, 100, "1;Analog (NimboCal);0..1 V;"},
        {Candidate::KIND_ANALOG, 600, "1;Analog (NimboCal);4..20 mA;"},
        {Candidate::KIND_ANALOG, 400, "1;Analog (NimboCal);;"},
        {Candidate::KIND_DIGITAL, 1000, "1;Digital;;"},
        {Candidate::KIND_DIGITAL, Candidate::kModbusRtu, "1;Digital;;"},
        {7, 5000, "1;;;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.range));
        MeasDocument document;
        Candidate candidate;
        candidate.OutputKind = c.kind;
        candidate.RangeCode = c.range;
        candidate.UnitPort = "COM3";
        candidate.Name = "a \"b\"";
        document.Candidates.push_back(candidate);
        // Index 2 is the line of the first candidate. The quotes in its name are doubled and the
        // field is put in quotes, as CSV readers expect.
        EXPECT_EQ(LinesOf(document)[2], wxString(c.fields) + "COM3;\"a \"\"b\"\"\";;;;;;");
    }
}

// Fractions of a second are cut off, not rounded: 912.9 is 15 * 60 + 12 and gives "00:15:12".
// Hours do not wrap at a day, so 90000 s are 25 hours, and the hour field may grow to three
// digits. A span as absurd as 1e300 gives an empty field.
TEST_F(CsvExportTest, TimeSpansCountHoursBeyondADay)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"}, {900, "00:15:00"}, {912.9, "00:15:12"}, {86399, "23:59:59"}, {90000, "25:00:00"},
        {360000, "100:00:00"}, {1e300, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        MeasDocument document;
        MeasPoint point;
        point.StabTime = c.seconds;
        document.Points.push_back(point);
        EXPECT_EQ(LinesOf(document)[5], wxString::Format(";1;0;;%s;00:00:00;0;0;", c.text));
    }
}

TEST_F(CsvExportTest, MissingValuesAreEmptyFields)
{
    // Three candidates put the first point at index 8. The reference temperature and both fields
    // of the second candidate are missing, yet their separators remain, so 51 still stands under
    // the third candidate.
    EXPECT_EQ(LinesOf(MissingValuesDocument())[8], ";1;50;;00:15:00;00:00:00;;49.5;50.2;0.7;;;51;1.5;");
}

TEST_F(CsvExportTest, TextsOutsideCodePage1252MakeAUtf8File)
{
    MeasDocument document = SampleDocument();
    document.Candidates[1].Customer = wxString::FromUTF8("Łódź");
    EXPECT_EQ(Export(document), "");
    const std::string bytes = ReadBytes(dir.File("2024-05-17_14_03_22.csv"));
    ASSERT_TRUE(TextEncoding::HasUtf8Bom(bytes));
    // The expected text is the stored export converted to UTF-8 with one customer replaced. A
    // single character outside the code page thus changes the encoding of the whole file, but no
    // other text in it.
    std::string expected = DataBytes("Sample-en.csv");
    expected = TextEncoding::Decode(expected).utf8_string();
    const std::string customer = "Kunde 2";
    expected.replace(expected.find(customer), customer.size(), "Łódź");
    // Skips the three bytes of the byte order mark, which the assertion above has found.
    EXPECT_EQ(bytes.substr(3), expected);
}

TEST_F(CsvExportTest, RefusedFileIsReportedAndNothingIsWrittenOrOpened)
{
    // Format version 2 is newer than what the reader accepts, so the export ends before it reaches
    // the CSV file.
    measPath = dir.File("New.nmf");
    ASSERT_TRUE(WriteBytes(measPath, "[Head]\nFormatVersion=2\n"));
    const wxString csvPath = dir.File("New.csv");
    ASSERT_TRUE(WriteBytes(csvPath, "older export\n"));

    EXPECT_EQ(ExportCsv(measPath, Recorder()), MeasDocumentRefusedText());
    EXPECT_EQ(ReadBytes(csvPath), "older export\n");
    EXPECT_TRUE(opened.empty());
}

TEST_F(CsvExportTest, FailedWriteKeepsTheOlderExportAndOpensNothing)
{
    const std::string older = "older export\n";
    const wxString csvPath = dir.File("2024-05-17_14_03_22.csv");
    const wxString expectedStart = "Schreiben der Export-Datei fehlgeschlagen!\n\n" + csvPath + "\n";

    {
        SCOPED_TRACE("full disk");
        ASSERT_TRUE(WriteBytes(csvPath, older));
        measPath = dir.File("2024-05-17_14_03_22.nmf");
        ASSERT_TRUE(WriteMeasDocument(measPath, SampleDocument()));
        wxString message;
        {
            // The limit starts after the document was written, so it is the export that exceeds
            // 300 bytes. It ends with the block, before the checks.
            const FileSizeLimit limit(300);
            ASSERT_TRUE(limit.IsOk());
            message = ExportCsv(measPath, Recorder());
        }
        EXPECT_EQ(message, expectedStart + std::strerror(EFBIG));
        EXPECT_EQ(ReadBytes(csvPath), older);
        EXPECT_TRUE(opened.empty());
        wxArrayString files;
        // The two files are the document and the older export.
        EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &files), 2u) << "no temporary file stays";
    }
    {
        SCOPED_TRACE("read-only folder");
        ::chmod(dir.Path().fn_str(), 0555);
        // Root ignores permission bits, so the export has to run without privileges for the folder
        // to be read-only to it. The result tells the failures apart: 1 is a wrong message, 2 an
        // opened file. It uses the document that the block above wrote to measPath.
        const int result = RunUnprivileged([this, &expectedStart] {
            const wxString message = ExportCsv(measPath, Recorder());
            if (message != expectedStart + std::strerror(EACCES))
                return 1;
            return opened.empty() ? 0 : 2;
        });
        ::chmod(dir.Path().fn_str(), 0700);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(csvPath), older);
    }
}

} // namespace
