/*
 * Runs ConvertTemperature over a table of single conversions and over the pairs of the three known
 * units. The function converts its first argument in place and returns whether it could. Each
 * check therefore works on a copy and looks at both the result and the value left behind.
 */
#include "util/TemperatureUnit.h"

#include <gtest/gtest.h>

namespace {

using namespace TemperatureUnit;

struct ConvertCase {
    double value;
    int from;
    int to;
    bool ok;
    // On failure this is the input itself, because a refused conversion must leave the value
    // alone.
    double expected;
};

TEST(ConvertTemperatureTest, ConvertsBetweenUnitCodes)
{
    const ConvertCase cases[] = {
        {23.0, Celsius, Fahrenheit, true, 73.4},
        {73.4, Fahrenheit, Celsius, true, 23.0},
        {23.0, Celsius, Kelvin, true, 296.15},
        {296.15, Kelvin, Celsius, true, 23.0},
        {32.0, Fahrenheit, Kelvin, true, 273.15},
        {273.15, Kelvin, Fahrenheit, true, 32.0},
        {-40.0, Celsius, Fahrenheit, true, -40.0},
        {100.0, Fahrenheit, Fahrenheit, true, 100.0},
        {23.0, Celsius, 99, false, 23.0},
        {23.0, 99, Celsius, false, 23.0},
        // The same unit is left as it is, whatever the code.
        {23.0, 99, 99, true, 23.0},
        {23.0, 0, 0, true, 23.0},
        {23.0, 99, 98, false, 23.0},
    };
    for (const ConvertCase& c : cases) {
        double value = c.value;
        EXPECT_EQ(ConvertTemperature(value, c.from, c.to), c.ok) << c.from << "->" << c.to;
        // The tolerance absorbs rounding: 23 * 1.8 + 32 need not give exactly the double 73.4.
        EXPECT_NEAR(value, c.expected, 1e-9) << c.from << "->" << c.to;
    }
}

TEST(ConvertTemperatureTest, EveryPairRoundTrips)
{
    const int units[] = {Celsius, Fahrenheit, Kelvin};
    for (int from : units) {
        for (int to : units) {
            double value = 37.5;
            ASSERT_TRUE(ConvertTemperature(value, from, to));
            ASSERT_TRUE(ConvertTemperature(value, to, from));
            EXPECT_NEAR(value, 37.5, 1e-9) << from << "<->" << to;
        }
    }
}

} // namespace
