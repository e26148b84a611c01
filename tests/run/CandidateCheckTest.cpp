/*
 * Checks the rules for configured candidate outputs, first row by row and then over a whole list.
 * The firmware version given to the check decides how many units an analogue row may name.
 * CheckRow gives the result for one row, while Validate goes through the list and reports the
 * index of the failing row with a heading and the reason.
 */
#include "run/CandidateCheck.h"

#include <gtest/gtest.h>

namespace {

Candidate Analog(const wxString& unit, int range = 300)
{
    Candidate candidate;
    candidate.OutputKind = Candidate::KIND_ANALOG;
    candidate.RangeCode = range;
    candidate.UnitPort = unit;
    return candidate;
}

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
    const CandidateCheck::Row row = CandidateCheck(wxMyVersionInfo(c.firmware)).CheckRow(Analog(c.unit, c.range));
    EXPECT_EQ(row.error, c.error);
    // For analogue rows an empty error and ok must agree; a digital row can break that link, as
    // the test further down shows.
    EXPECT_EQ(row.ok, wxString(c.error).empty());
}

// The limit changes between 1.99, with units up to 2, and 2.00, with units up to 4. "Unit 2"
// counts as a number, the placeholder does not. With both faults the range text comes first,
// joined without a separator.
INSTANTIATE_TEST_SUITE_P(
    Rows, CandidateRowTest,
    testing::Values(RowCase{"1.99", "3", 300, "Unit ist ungueltig, nur 1 bis 2 erlaubt."},
                    RowCase{"1.99", "2", 300, ""}, RowCase{"2.00", "4", 300, ""},
                    RowCase{"2.00", "5", 300, "Unit ist ungueltig, nur 1 bis 4 erlaubt."},
                    RowCase{"2.00", "Unit 2", 300, ""},
                    RowCase{"2.00", "<Unit 1-4>", 300, "Unit ist ungueltig, nur 1 bis 4 erlaubt."},
                    RowCase{"2.00", "", 0, "Ausgangs-Bereich waehlen.Unit ist ungueltig, nur 1 bis 4 erlaubt."},
                    RowCase{"2.00", "1", 0, "Ausgangs-Bereich waehlen."}));

TEST(CandidateCheckTest, ADigitalRowWithoutPortIsNotOkWithoutText)
{
    Candidate digital;
    digital.OutputKind = Candidate::KIND_DIGITAL;
    digital.RangeCode = 1000;
    digital.UnitPort = "<COM 1..n>";
    const CandidateCheck::Row row = CandidateCheck(wxMyVersionInfo("2.00")).CheckRow(digital);
    EXPECT_FALSE(row.ok);
    // Callers have to look at ok, since an empty error does not mean the row passed.
    EXPECT_EQ(row.error, "");
}

TEST(CandidateCheckTest, TheSecondRowOnAUnitFails)
{
    const CandidateCheck check(wxMyVersionInfo("2.00"));
    // "2" and "Unit 02" name the same unit. The default row passes but still counts, so the
    // duplicate has index 2.
    const CandidateCheck::Result result = check.Validate({Candidate(), Analog("2"), Analog("Unit 02")});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.row, 2);
    EXPECT_EQ(result.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\nUnit-Nummer bereits verwendet!");
}

TEST(CandidateCheckTest, TheFirstBadRowIsReportedWithItsReason)
{
    const CandidateCheck check(wxMyVersionInfo("1.50"));
    // Row 2 is bad as well, but row 1 is the one reported: unit 3 is beyond the 2 units of
    // firmware 1.50.
    const CandidateCheck::Result result = check.Validate({Analog("1"), Analog("3"), Analog("", 0)});
    EXPECT_EQ(result.row, 1);
    EXPECT_EQ(result.message, "Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!\n\n"
                              "Unit ist ungueltig, nur 1 bis 2 erlaubt.");
}

TEST(CandidateCheckTest, ManualRowsAlwaysPass)
{
    // A default candidate is a manual one, so neither the zero range nor the repeated port text
    // matters.
    Candidate manual;
    manual.UnitPort = "anything";
    manual.RangeCode = 0;
    EXPECT_TRUE(CandidateCheck(wxMyVersionInfo()).Validate({manual, manual}).ok);
}

} // namespace
