// The calibration record's lines: fields that survive any text, the header
// of a new file, newest first on reading, and a failed append that leaves
// the file as it was.
#include "TempDir.h"
#include "Unprivileged.h"
#include "files/CalibrationRecord.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Row = CalibrationRecord::Row;

// Builds an entry with the fields for the Auto columns left unset, so a written line shows them as
// three empty fields: "1.04;;;;Referenztemperatur". The values text holds semicolons itself, which
// forces quoting in that column. The date is given day first and appears in the file as 2025-03-03
// 14:05:09.
CalibrationRecord::Entry Sample(const wxString& change, bool ok, int status)
{
    CalibrationRecord::Entry entry;
    entry.time = wxDateTime(3, wxDateTime::Mar, 2025, 14, 5, 9);
    entry.devType = "Nimbo 2";
    entry.devSerNr = "12345";
    entry.devEl1 = "E-77";
    entry.devFW = "1.04";
    entry.change = change;
    entry.values = "0;0;0;15;15.2;15.1";
    entry.user = "lab";
    entry.ok = ok;
    entry.status = status;
    return entry;
}

struct LineCase
{
    // Each case is used in both directions: formatting the fields must give the line, and parsing
    // the line must give the same fields, empty ones included.
    std::vector<const char*> fields;
    const char* line;
};

// A last empty field still gets its separator, so "a;b;" is three fields and not two. A separator,
// a quote or a line break inside a field puts it in quotes, and inner quotes are doubled. Letters
// beyond ASCII alone need no quoting.
const LineCase kLines[] = {
    {{"a", "b", ""}, "a;b;"},
    {{"1;2;3", "x"}, "\"1;2;3\";x"},
    {{"say \"hi\"", "y"}, "\"say \"\"hi\"\"\";y"},
    {{"two\nlines", ""}, "\"two\nlines\";"},
    {{"Gr\u00fc\u00dfe \u0141ukasz", "z"}, "Gr\u00fc\u00dfe \u0141ukasz;z"},
};

TEST(CalibrationRecordTest, FieldsAreQuotedWhereNeededAndReadBackUnchanged)
{
    for (const LineCase& c : kLines) {
        Row fields;
        for (const char* field : c.fields)
            fields.push_back(wxString::FromUTF8(field));
        const wxString line = wxString::FromUTF8(c.line);
        EXPECT_EQ(CalibrationRecord::FormatLine(fields), line);
        EXPECT_EQ(CalibrationRecord::ParseLine(line), fields) << c.line;
    }
}

TEST(CalibrationRecordTest, ANewFileGetsItsHeaderAndReadsNewestFirst)
{
    TempDir dir;
    const wxString path = dir.File("MeasData/Calibrations.csv");
    wxString reason;
    ASSERT_TRUE(CalibrationRecord::Append(path, Sample("Referenztemperatur", true, 6), reason)) << reason;
    ASSERT_TRUE(CalibrationRecord::Append(path, Sample("Feinkalibriertabelle", false, 0xFC), reason)) << reason;
    // Not ok with status 0 reads as "Keine Antwort", while not ok with another status, as 0xFC
    // above, reads as "Abgelehnt".
    CalibrationRecord::Entry unanswered = Sample("Werkseinstellungen", false, 0);
    unanswered.user = wxString::FromUTF8("\u0141ukasz");
    ASSERT_TRUE(CalibrationRecord::Append(path, unanswered, reason)) << reason;

    const std::string bytes = ReadBytes(path);
    const std::string header = "Zeit;Typ;Seriennummer;Elektronik;Firmware;Auto-Typ;Auto-Seriennummer;"
                               "Auto-Firmware;Aenderung;Werte;Benutzer;Ergebnis;Status\n";
    EXPECT_NE(bytes.find(header), std::string::npos);
    EXPECT_NE(bytes.find("2025-03-03 14:05:09;Nimbo 2;12345;E-77;1.04;;;;Referenztemperatur;"
                         "\"0;0;0;15;15.2;15.1\";lab;OK;6\n"),
              std::string::npos)
        << bytes;

    std::vector<Row> rows;
    ASSERT_TRUE(CalibrationRecord::ReadNewestFirst(path, rows));
    // Three appends give three rows, so the header line is not handed out as a row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], CalibrationRecord::Fields(unanswered));
    EXPECT_EQ(rows[0][11], "Keine Antwort");
    EXPECT_EQ(rows[1][11], "Abgelehnt");
    // The status is written in decimal: 0xFC becomes 252.
    EXPECT_EQ(rows[1][12], "252");
    EXPECT_EQ(rows[2][8], "Referenztemperatur");
    EXPECT_EQ(rows[2][9], "0;0;0;15;15.2;15.1");
}

TEST(CalibrationRecordTest, AMissingFileIsAnEmptyRecord)
{
    TempDir dir;
    // Starts with a row in the vector, because reading must replace what the caller passes in and
    // not add to it.
    std::vector<Row> rows{Row{"stale"}};
    EXPECT_TRUE(CalibrationRecord::ReadNewestFirst(dir.File("Calibrations.csv"), rows));
    EXPECT_TRUE(rows.empty());
}

TEST(CalibrationRecordTest, AFailedAppendLeavesTheFileAsItWas)
{
    TempDir dir;
    const wxString path = dir.File("Calibrations.csv");
    wxString reason;
    ASSERT_TRUE(CalibrationRecord::Append(path, Sample("Referenztemperatur", true, 6), reason));
    const std::string before = ReadBytes(path);

    ::chmod(dir.Path().fn_str(), 0555);
    ::chmod(path.fn_str(), 0666);
    // The file itself stays writable and only its folder is not, so an append that wrote straight
    // into the file would succeed here and give 1. A failure without a reason gives 2, and the
    // expected failure with a reason gives 0. The superuser would pass the folder's mode bits,
    // hence the unprivileged run.
    const int result = RunUnprivileged([&path] {
        wxString why;
        if (CalibrationRecord::Append(path, Sample("Werkseinstellungen", true, 6), why))
            return 1;
        return why.empty() ? 2 : 0;
    });
    ::chmod(dir.Path().fn_str(), 0700);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(path), before);
}

} // namespace
