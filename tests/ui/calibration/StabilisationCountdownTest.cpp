/*
 * Exercises the countdown by itself, with ticks made by hand. A point is begun, an accepted
 * reading starts its time, ticks count it down, and Update refreshes the gauge and reports the
 * end.
 */
#include "ui/calibration/StabilisationCountdown.h"

#include <gtest/gtest.h>

namespace {

TEST(StabilisationCountdownTest, WithoutTimeTheGaugeIsEmptyAndNothingRunsOut)
{
    StabilisationCountdown countdown;
    countdown.Reset();
    EXPECT_FALSE(countdown.Update());
    EXPECT_EQ(countdown.GaugeValue(), 0);
    EXPECT_EQ(countdown.Text(), "00:00 Rest");

    countdown.BeginPoint();
    ASSERT_TRUE(countdown.Arrived(15, 1, 15, 0));
    // The reading was accepted and ended the waiting, but with no time to count no end may be
    // reported.
    EXPECT_FALSE(countdown.Update()) << "a time of 0 never counted";
    EXPECT_FALSE(countdown.IsCounting());
    EXPECT_FALSE(countdown.IsWaiting());
    EXPECT_EQ(countdown.GaugeValue(), 0);
    EXPECT_FALSE(countdown.Tick());
}

TEST(StabilisationCountdownTest, TicksFillTheGaugeAndTheEndIsReportedOnce)
{
    StabilisationCountdown countdown;
    countdown.BeginPoint();
    EXPECT_FALSE(countdown.Arrived(15, 1, 13.99, 7)) << "outside the tolerance";
    ASSERT_TRUE(countdown.Arrived(15, 1, 14, 7));
    EXPECT_FALSE(countdown.Arrived(15, 1, 15, 7)) << "only while waiting";
    EXPECT_FALSE(countdown.Update());
    EXPECT_TRUE(countdown.IsCounting());
    EXPECT_EQ(countdown.Text(), "00:07 Rest");
    // 100 - remaining * 100 / total, in whole numbers.
    const int gauge[] = {15, 29, 43, 58, 72, 86, 100};
    for (int tick = 0; tick < 7; ++tick) {
        ASSERT_TRUE(countdown.Tick());
        // True on the seventh tick alone. After the first, 6 seconds remain: 600 / 7 is 85 in
        // whole numbers, so the gauge shows 15.
        EXPECT_EQ(countdown.Update(), tick == 6) << tick;
        EXPECT_EQ(countdown.GaugeValue(), gauge[tick]) << tick;
    }
    EXPECT_FALSE(countdown.IsCounting());
    EXPECT_FALSE(countdown.Tick());
    EXPECT_FALSE(countdown.Update());
}

TEST(StabilisationCountdownTest, MinutesAndSecondsOfTheRemainingTime)
{
    StabilisationCountdown countdown;
    countdown.BeginPoint();
    ASSERT_TRUE(countdown.Arrived(75, 5, 80, 3725));
    // 3725 = 62 * 60 + 5; minutes run past 59 instead of turning into hours.
    EXPECT_EQ(countdown.Text(), "62:05 Rest");
}

} // namespace
