/*
 * Checks the table rules of the fine calibration on plain text, without a dialog or calibrator:
 * splitting the set point list, the deviation shown, the text sent on saving and the faults that
 * stop a save.
 */
#include "ui/calibration/FineCalTable.h"

#include <gtest/gtest.h>

namespace {

TEST(FineCalTableTest, SetpointsAreTheTrimmedFieldsOfTheList)
{
    EXPECT_EQ(FineCalTable::Setpoints("15;35;55;75;85"), (std::vector<wxString>{"15", "35", "55", "75", "85"}));
    // Quotes protect a semicolon inside a field; the blanks around the fields are dropped.
    EXPECT_EQ(FineCalTable::Setpoints(" 20 ; \"30;5\" ;40"), (std::vector<wxString>{"20", "30;5", "40"}));
    EXPECT_TRUE(FineCalTable::Setpoints("").empty());
}

TEST(FineCalTableTest, DeviationOnlyWhenBothReadingsAreThere)
{
    EXPECT_EQ(FineCalTable::Deviation({"15", "15.25", "15,5"}), "-0.25");
    EXPECT_EQ(FineCalTable::Deviation({"15", "15.25", ""}), "");
    EXPECT_EQ(FineCalTable::Deviation({"15", "", "15"}), "");
    EXPECT_EQ(FineCalTable::Deviation({"15", "abc", "15"}), "-15") << "an unreadable text counts as 0";
}

TEST(FineCalTableTest, CalibrationTextFramesTheRowsAsTheyStand)
{
    EXPECT_EQ(FineCalTable::CalibrationText({}), "0;0;0;100;100;100");
    // Cell texts are passed on unchanged, so "15,20" keeps its comma and its trailing zero.
    EXPECT_EQ(FineCalTable::CalibrationText({{"15", "15,20", "15.1"}, {"35", "35", "34.9"}}),
              "0;0;0;15;15,20;15.1;35;35;34.9;100;100;100");
}

TEST(FineCalTableTest, ChecksInTheirOrder)
{
    using Fault = FineCalTable::Fault;
    // The order is reading, its deviation, then reference. The second row also lacks a reference,
    // yet its reading, 1.21 off with 1.2 allowed, is reported first.
    const struct {
        FineCalTable::Row row;
        Fault fault;
    } cases[] = {
        {{"15", "", "15"}, Fault::NimboInvalid},
        {{"15", "16.21", ""}, Fault::NimboDeviation},
        {{"15", "13.8", "x"}, Fault::ReferenceInvalid},
        {{"15", "16,2", "105"}, Fault::None},
        {{"100", "105.01", "100"}, Fault::NimboInvalid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FineCalTable::Check(c.row, 1.2), c.fault) << c.row.nimbo << " " << c.row.reference;
    }
    EXPECT_EQ(FineCalTable::FaultColumn(Fault::ReferenceInvalid), FineCalTable::COL_REFERENCE);
    EXPECT_EQ(FineCalTable::FaultColumn(Fault::NimboDeviation), FineCalTable::COL_NIMBO);
}

} // namespace
