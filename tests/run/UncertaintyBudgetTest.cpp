#include "run/UncertaintyBudget.h"

#include "TempDir.h"
#include "base/wxMyINIConfig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <initializer_list>

namespace {

ReadingStats Stats(std::initializer_list<double> values)
{
    ReadingStats stats;
    for (double value : values)
        stats.Add(value);
    return stats;
}

// A term that is not available is DBL_MAX, never a number.
void ExpectTerm(double actual, double expected, const char* name)
{
    if (expected == DBL_MAX)
        EXPECT_EQ(actual, DBL_MAX) << name;
    else
        EXPECT_NEAR(actual, expected, 1e-9) << name;
}

TEST(ReadingStatsTest, SampleStandardDeviationFromTwoReadingsOn)
{
    struct Case {
        std::initializer_list<double> readings;
        double stdDev;
    };
    const Case cases[] = {
        {{}, DBL_MAX},
        {{50.0}, DBL_MAX},
        // Two equal readings: a spread of 0 that was measured.
        {{50.0, 50.0}, 0},
        {{50.2, 50.4}, 0.14142135623730950},
        {{49.9, 50.0, 50.1, 50.0}, 0.08164965809277376},
        // Far from 0 the sums do not lose the spread.
        {{1e9 + 0.1, 1e9 + 0.2, 1e9 + 0.3}, 0.1},
    };
    for (const Case& c : cases) {
        const ReadingStats stats = Stats(c.readings);
        EXPECT_EQ(stats.Count(), static_cast<long>(c.readings.size()));
        if (c.stdDev == DBL_MAX)
            EXPECT_EQ(stats.StdDev(), DBL_MAX) << c.readings.size();
        else
            EXPECT_NEAR(stats.StdDev(), c.stdDev, 1e-6) << c.readings.size();
    }
}

TEST(UncertaintyBudgetTest, ResolutionOfATypedValueIsItsLastDigit)
{
    const struct {
        const char* typed;
        double resolution;
    } cases[] = {
        {"30,4", 0.1}, {"30.4", 0.1}, {"30", 1}, {"59.50", 0.01}, {" 45,125 ", 0.001},
        {"3.04e1", 0.1}, {"304E-1", 0.1}, {"-0,5", 0.1}, {"", DBL_MAX}, {"abc", DBL_MAX},
    };
    for (const auto& c : cases) {
        const double resolution = UncertaintyBudget::TypedResolution(c.typed);
        if (c.resolution == DBL_MAX)
            EXPECT_EQ(resolution, DBL_MAX) << c.typed;
        else
            EXPECT_NEAR(resolution, c.resolution, 1e-12) << c.typed;
    }
}

TEST(UncertaintyBudgetTest, WorkedExamplesOfEachTermAndTheirCombination)
{
    // U(ref) = 0.5 + 0.005 x 50 = 0.75 %RH (k = 2), so u(ref) = 0.375.
    const UncertaintyBudget::Settings settings{0.5, 0.005, 0.01};
    struct Case {
        const char* name;
        double setRH;
        std::initializer_list<double> reference;
        std::initializer_list<double> device;
        double resolution;
        double uRef, uStab, uRep, uRes, U;
        long n;
    };
    const Case cases[] = {
        // Only the reference: U is the reference's own.
        {"reference", 50, {}, {}, DBL_MAX, 0.375, DBL_MAX, DBL_MAX, DBL_MAX, 0.75, 0},
        // The relative part grows with the set humidity: 0.5 + 0.005 x 75 = 0.875.
        {"reference at 75", 75, {}, {}, DBL_MAX, 0.4375, DBL_MAX, DBL_MAX, DBL_MAX, 0.875, 0},
        // s(49.9, 50.0, 50.1, 50.0) = sqrt(0.02 / 3).
        {"stability", 50, {49.9, 50.0, 50.1, 50.0}, {}, DBL_MAX, 0.375, 0.0816496581, DBL_MAX, DBL_MAX,
         2 * 0.3837859647, 0},
        // s(50.2, 50.4) = sqrt(0.02).
        {"repeatability", 50, {}, {50.2, 50.4}, DBL_MAX, 0.375, DBL_MAX, 0.1414213562, DBL_MAX, 2 * 0.4007804885,
         2},
        // 0.1 / sqrt(12).
        {"resolution", 50, {}, {}, 0.1, 0.375, DBL_MAX, DBL_MAX, 0.0288675135, 0.7522189398, 0},
        // 2 x sqrt(0.140625 + 0.0066667 + 0.02 + 0.00083333) = 2 x 0.4100305.
        {"all four", 50, {49.9, 50.0, 50.1, 50.0}, {50.2, 50.4}, 0.1, 0.375, 0.0816496581, 0.1414213562,
         0.0288675135, 0.8200609733, 2},
        // One reading each: the spreads are not available, not 0.
        {"one reading", 50, {50.0}, {50.3}, 0.1, 0.375, DBL_MAX, DBL_MAX, 0.0288675135, 0.7522189398, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeasUncertainty budget =
            UncertaintyBudget::Compute(settings, c.setRH, Stats(c.reference), Stats(c.device), c.resolution);
        EXPECT_TRUE(budget.IsComputed());
        ExpectTerm(budget.uRef, c.uRef, "uRef");
        ExpectTerm(budget.uStab, c.uStab, "uStab");
        ExpectTerm(budget.uRep, c.uRep, "uRep");
        ExpectTerm(budget.uRes, c.uRes, "uRes");
        EXPECT_NEAR(budget.U, c.U, 1e-9);
        EXPECT_EQ(budget.N, c.n);
    }
}

TEST(UncertaintyBudgetTest, SettingsComeFromTheSettingsFileOrTheirDefaults)
{
    const struct {
        const char* file;
        UncertaintyBudget::Settings expected;
    } cases[] = {
        {"", {0.5, 0.005, 0.01}},
        {"[Protocol]\nUncRefAbs=0,3\nUncRefRel= 0.01 \nUncAnalogResolution=0.1\n", {0.3, 0.01, 0.1}},
        {"[Protocol]\nUncRefAbs=abc\n", {0, 0.005, 0.01}},
        {"[Protocol]\nUncRefAbs=-0.4\nUncAnalogResolution=-0,05\n", {0.4, 0.005, 0.05}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        ASSERT_TRUE(WriteBytes(dir.File("NimboCal.ini"), c.file));
        wxMyINIConfig config(dir.File("NimboCal.ini"));
        const UncertaintyBudget::Settings settings = UncertaintyBudget::ReadSettings(config);
        EXPECT_DOUBLE_EQ(settings.refAbs, c.expected.refAbs);
        EXPECT_DOUBLE_EQ(settings.refRel, c.expected.refRel);
        EXPECT_DOUBLE_EQ(settings.analogResolution, c.expected.analogResolution);
    }
}

} // namespace
