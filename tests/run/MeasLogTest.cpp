/*
 * Checks the text of the measurement log and how it reaches the disk. Header and data lines are
 * built as strings first, then Append adds them to a file with a line end. Number format and file
 * encoding are checked separately.
 */
#include "run/MeasLog.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <wx/intl.h>

namespace {

TEST(MeasLogTest, HeaderNamesTheUnitAndEveryCandidate)
{
    EXPECT_EQ(MeasLog::HeaderLine(2, true), wxString::FromUTF8("Datum;Zeit;Nimbo Temp. [°C];Nimbo RH;Prfl. 1;Prfl. 2;"));
    EXPECT_EQ(MeasLog::HeaderLine(0, false), wxString::FromUTF8("Datum;Zeit;Nimbo Temp. [°F];Nimbo RH;"));
}

TEST(MeasLogTest, MissingValuesAreEmptyFields)
{
    const wxDateTime at(3, wxDateTime::Jan, 2025, 8, 5, 9);
    // DBL_MAX marks a missing value, which still gets its semicolon so that later fields keep
    // their column.
    EXPECT_EQ(MeasLog::DataLine(at, DBL_MAX, 50.004, {12.346, DBL_MAX}), "2025-01-03;08:05:09;;50.00;12.35;;");
}

// The program runs in the language's locale; a German one logs decimal
// commas while the fields stay separated by semicolons.
TEST(MeasLogTest, NumbersFollowTheGermanLocale)
{
    wxLocale german;
    ASSERT_TRUE(german.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT)) << "locales-all is installed";
    const wxDateTime at(3, wxDateTime::Jan, 2025, 8, 5, 9);
    EXPECT_EQ(MeasLog::DataLine(at, 1023.456, 50.004, {12.346, DBL_MAX, 0.5}),
              "2025-01-03;08:05:09;1023,46;50,00;12,35;;0,50;");
}

TEST(MeasLogTest, LinesAreAppendedInCodePage1252)
{
    TempDir folder;
    const wxString path = folder.File(MeasLog::kFileName);
    ASSERT_TRUE(MeasLog::Append(path, MeasLog::HeaderLine(1, true)));
    ASSERT_TRUE(MeasLog::Append(path, "x;"));
    // The degree sign must be the single byte B0. The literal is split there because the C would
    // otherwise be read as another hex digit.
    EXPECT_EQ(ReadBytes(path), "Datum;Zeit;Nimbo Temp. [\xB0" "C];Nimbo RH;Prfl. 1;\nx;\n");
}

TEST(MeasLogTest, AnUnwritableFileFails)
{
    EXPECT_FALSE(MeasLog::Append("/nonexistent-folder/MeasLog.csv", "x;"));
}

} // namespace
