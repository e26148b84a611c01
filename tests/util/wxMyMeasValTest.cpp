/*
 * Checks a bounded history that keeps values and their time stamps in two parallel deques, oldest
 * first. Add appends to both and drops from the front what exceeds the limit, so equal positions
 * belong to the same reading.
 */
#include "util/wxMyMeasVal.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Readings 1..count with stamps 1001..1000+count.
void AddReadings(wxMyMeasVal& history, int count)
{
    // A failed ASSERT leaves this helper, not the calling test.
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(history.Add(i, 1000 + i));
}

TEST(wxMyMeasValTest, NewHistoryIsEmpty)
{
    const wxMyMeasVal history;
    // DBL_MAX stands for "no reading yet".
    EXPECT_EQ(history.Last(), DBL_MAX);
    EXPECT_TRUE(history.GetValues().empty());
    EXPECT_TRUE(history.GetStamps().empty());
    EXPECT_EQ(history.GetHistoryLimit(), 50);
}

TEST(wxMyMeasValTest, KeepsTheNewestFiftyReadings)
{
    wxMyMeasVal history;
    AddReadings(history, 51);
    ASSERT_EQ(history.GetValues().size(), 50u);
    ASSERT_EQ(history.GetStamps().size(), 50u);
    EXPECT_EQ(history.Last(), 51);
    // Reading 51 pushes out reading 1, so value 2 and stamp 1002 are now the oldest.
    EXPECT_EQ(history.GetValues().front(), 2);
    EXPECT_EQ(history.GetStamps().front(), 1002);
    EXPECT_EQ(history.GetStamps().back(), 1051);
}

TEST(wxMyMeasValTest, LimitOfZeroOrLessKeepsEverything)
{
    for (int limit : {0, -1}) {
        wxMyMeasVal history;
        history.SetHistoryLimit(limit);
        AddReadings(history, 120);
        EXPECT_EQ(history.GetValues().size(), 120u) << limit;
        EXPECT_EQ(history.GetValues().front(), 1) << limit;
        EXPECT_EQ(history.Last(), 120) << limit;
    }
}

TEST(wxMyMeasValTest, LoweredLimitDropsTheOldestOnTheNextReading)
{
    wxMyMeasVal history;
    AddReadings(history, 10);
    history.SetHistoryLimit(3);
    ASSERT_TRUE(history.Add(11, 1011));
    // Of eleven readings eight are gone, so a lowered limit costs more than one old reading.
    EXPECT_EQ(history.GetValues(), (std::deque<double>{9, 10, 11}));
    EXPECT_EQ(history.GetStamps(), (std::deque<double>{1009, 1010, 1011}));
}

} // namespace
