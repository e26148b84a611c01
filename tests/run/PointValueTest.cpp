/*
 * Pins how PointValue turns cell text into a double and back, with DBL_MAX as the missing value.
 * Parsing and the humidity range are separate checks: -6 parses, yet IsHumidity refuses it.
 */
#include "run/PointValue.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

struct ValueCase
{
    const char* text;
    bool parsed;
    double value;
    bool humidity;
};

class PointValueTest : public testing::TestWithParam<ValueCase>
{
};

TEST_P(PointValueTest, CellTextsAreNumbersAndHumiditiesFromMinus5To105)
{
    const ValueCase& c = GetParam();
    // A value that no accepted case yields, so a Parse that writes before it fails is caught.
    double value = -99;
    ASSERT_EQ(PointValue::Parse(c.text, value), c.parsed);
    if (!c.parsed) {
        EXPECT_EQ(value, -99) << "a refused text leaves the value alone";
        return;
    }
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(PointValue::IsHumidity(value), c.humidity);
}

// Comma and point both work as the decimal sign. The upper limit is inclusive: 105 is a humidity
// and 105.1 is not. For refused texts the last two fields are not looked at.
INSTANTIATE_TEST_SUITE_P(Texts, PointValueTest,
                         testing::Values(ValueCase{"50", true, 50, true}, ValueCase{"49,5", true, 49.5, true},
                                         ValueCase{"49.5", true, 49.5, true}, ValueCase{"1e1", true, 10, true},
                                         ValueCase{"-5", true, -5, true}, ValueCase{"-6", true, -6, false},
                                         ValueCase{"105", true, 105, true}, ValueCase{"105.1", true, 105.1, false},
                                         // An empty cell is a missing value, never 0.
                                         ValueCase{"", true, DBL_MAX, false}, ValueCase{" ", true, DBL_MAX, false},
                                         ValueCase{"50 %", false, 0, false}, ValueCase{"abc", false, 0, false}));

TEST(PointValueTest, DeviationNeedsBothValues)
{
    EXPECT_DOUBLE_EQ(PointValue::Deviation(50.5, 50), 0.5);
    EXPECT_EQ(PointValue::Deviation(DBL_MAX, 50), DBL_MAX);
    // Plain subtraction would give -DBL_MAX here, which no longer equals the missing value and
    // would be shown as a number.
    EXPECT_EQ(PointValue::Deviation(50, DBL_MAX), DBL_MAX);
    EXPECT_EQ(PointValue::Format(PointValue::Deviation(50.5, 50)), "0.5");
    EXPECT_EQ(PointValue::Format(DBL_MAX), "");
}

} // namespace
