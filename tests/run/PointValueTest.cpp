/*
 * Checks how grid cells become numbers and numbers become text. Each table row goes through both
 * readers, which shows where the limits for humidities and deviations differ.
 */
#include "run/PointValue.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

struct ValueCase
{
    const char* text;
    bool humidityOk;
    bool deviationOk;
    double value;
};

class PointValueTest : public testing::TestWithParam<ValueCase>
{
};

TEST_P(PointValueTest, HumidityCellsTakeNumbersFromMinus5To105)
{
    const ValueCase& c = GetParam();
    double humidity = -99;
    EXPECT_EQ(PointValue::ReadHumidity(c.text, humidity), c.humidityOk);
    double deviation = -99;
    EXPECT_EQ(PointValue::ReadDeviation(c.text, deviation), c.deviationOk);
    // The deviation comes back without its sign, so "-5" gives 5. "-6" is too low for a humidity
    // but is still a deviation of 6.
    if (c.deviationOk) {
        EXPECT_DOUBLE_EQ(deviation, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PointValueTest,
                         testing::Values(ValueCase{"50", true, true, 50}, ValueCase{"49,5", true, true, 49.5},
                                         ValueCase{"1e1", true, true, 10}, ValueCase{"-5", true, true, 5},
                                         ValueCase{"-6", false, true, 6}, ValueCase{"105", true, true, 105},
                                         ValueCase{"105.1", false, false, 0}, ValueCase{"", false, false, 0},
                                         ValueCase{"50 %", false, false, 0}, ValueCase{"abc", false, false, 0}));

TEST(PointValueTest, DeviationNeedsBothCells)
{
    EXPECT_EQ(PointValue::DeviationText("50.5", "50"), "0.5");
    // Text that is no number counts as 0, which gives 0 - 50 = -50; only an empty cell leaves the
    // result empty.
    EXPECT_EQ(PointValue::DeviationText("x", "50"), "-50");
    EXPECT_EQ(PointValue::DeviationText("", "50"), "");
    EXPECT_EQ(PointValue::DeviationText("50", ""), "");
    EXPECT_EQ(PointValue::Format(DBL_MAX), "");
}

} // namespace
