/*
 * Checks how PointCells reads, writes and prints the cells of one measured point, addressed by the
 * column numbers of PointColumns. DBL_MAX stands for a missing value, which Text shows as an empty
 * string. The parameterised test writes one column and looks for the value both through Get and in
 * the struct itself, so a column mapped to the wrong field fails even when Set and Get agree with
 * each other.
 */
#include "run/PointCells.h"

#include "run/PointColumns.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Each column is one field of the point, and only that one.
struct ColumnCase
{
    int col;
    // Null for a column that belongs to a candidate; then candidate and value pick the number
    // inside Values instead.
    double MeasPoint::*field;
    int candidate;
    double CdtValue::*value;
};

class PointCellsColumnTest : public testing::TestWithParam<ColumnCase>
{
};

TEST_P(PointCellsColumnTest, AColumnIsItsFieldAlone)
{
    const ColumnCase& c = GetParam();
    MeasPoint point = PointCells::Blank(2);
    PointCells::Set(point, c.col, 42.5);
    EXPECT_EQ(PointCells::Get(point, c.col), 42.5);
    const double& field = c.field ? point.*c.field : point.Values[c.candidate].*c.value;
    EXPECT_EQ(field, 42.5);
    for (int other = 0; other < PointColumns::Count(2); ++other) {
        if (other != c.col) {
            EXPECT_EQ(PointCells::Get(point, other), DBL_MAX) << "column " << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, PointCellsColumnTest,
    testing::Values(ColumnCase{PointColumns::SetRH, &MeasPoint::RH, 0, nullptr},
                    ColumnCase{PointColumns::StabTime, &MeasPoint::StabTime, 0, nullptr},
                    ColumnCase{PointColumns::MaxDeviation, &MeasPoint::MaxDeviationRH, 0, nullptr},
                    ColumnCase{PointColumns::ActualStabTime, &MeasPoint::ActualStabTime, 0, nullptr},
                    ColumnCase{PointColumns::RefTemperature, &MeasPoint::NimboTemp, 0, nullptr},
                    ColumnCase{PointColumns::RefRH, &MeasPoint::NimboRH, 0, nullptr},
                    ColumnCase{PointColumns::Reading(0), nullptr, 0, &CdtValue::CdtRH},
                    ColumnCase{PointColumns::Deviation(0), nullptr, 0, &CdtValue::DeviationRH},
                    ColumnCase{PointColumns::Reading(1), nullptr, 1, &CdtValue::CdtRH},
                    ColumnCase{PointColumns::Deviation(1), nullptr, 1, &CdtValue::DeviationRH}));

TEST(PointCellsTest, AColumnBeyondThePointsCandidatesIsEmptyAndTakesNothing)
{
    MeasPoint point = PointCells::Blank(1);
    // Reading(1) needs a second candidate and this point has one, so Set must drop the value and
    // leave Values at size 1.
    PointCells::Set(point, PointColumns::Reading(1), 50);
    EXPECT_EQ(point.Values.size(), 1u);
    EXPECT_EQ(PointCells::Get(point, PointColumns::Reading(1)), DBL_MAX);
    EXPECT_EQ(PointCells::Text(point, PointColumns::Reading(1)), "");
}

TEST(PointCellsTest, TextsAreEmptyWhenMissingAndWholeSecondsSinceTheSetPoint)
{
    MeasPoint point = PointCells::Blank(1);
    EXPECT_EQ(PointCells::Text(point, PointColumns::ActualStabTime), "");
    EXPECT_EQ(PointCells::Text(point, PointColumns::SetRH), "");
    // Seven digits, because a default six-digit format would print 1.23457e+06 here instead of
    // whole seconds.
    point.ActualStabTime = 1234567;
    point.RH = 49.25;
    point.Values[0].DeviationRH = -0.2;
    EXPECT_EQ(PointCells::Text(point, PointColumns::ActualStabTime), "1234567");
    EXPECT_EQ(PointCells::Text(point, PointColumns::SetRH), "49.25");
    EXPECT_EQ(PointCells::Text(point, PointColumns::Deviation(0)), "-0.2");
}

TEST(PointCellsTest, ThePreparationIsWhatWasEnteredAlone)
{
    MeasPoint point = PointCells::Blank(1);
    // Gives each column its own number, 10, 11, 12 and so on, so a measured value carried over by
    // Preparation cannot pass for a blank one.
    for (int col = 0; col < PointColumns::Count(1); ++col)
        PointCells::Set(point, col, 10 + col);
    point.DateTimeStart = point.DateTimeEnd = wxDateTime(17, wxDateTime::May, 2024, 14, 3, 22);
    const MeasPoint prepared = PointCells::Preparation(point, 2);
    EXPECT_EQ(prepared.RH, point.RH);
    EXPECT_EQ(prepared.StabTime, point.StabTime);
    EXPECT_EQ(prepared.MaxDeviationRH, point.MaxDeviationRH);
    // Preparation was asked for two candidates though the source has one, and both must come out
    // blank. Starting at ActualStabTime relies on the entered columns having lower numbers.
    for (int col = PointColumns::ActualStabTime; col < PointColumns::Count(2); ++col)
        EXPECT_EQ(PointCells::Get(prepared, col), DBL_MAX) << "column " << col;
    EXPECT_FALSE(prepared.DateTimeStart.IsValid());
    EXPECT_FALSE(prepared.DateTimeEnd.IsValid());
}

} // namespace
