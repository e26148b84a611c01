/*
 * Judges table rows of deviation, allowed deviation and uncertainty U by the simple and the
 * guarded rule, and checks how the rules are named in text form. The rows sit on both sides of
 * each limit, where a change in rounding or comparison shows first.
 */
#include "files/DecisionRule.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using DecisionRule::Rule;
using DecisionRule::Verdict;

// Gives a failure message a readable verdict. The switch has no default, so a compiler that warns
// about unhandled enumerators can point out a new one.
const char* Name(Verdict verdict)
{
    switch (verdict) {
    case Verdict::None:
        return "none";
    case Verdict::Pass:
        return "pass";
    case Verdict::Fail:
        return "fail";
    case Verdict::Inconclusive:
        return "inconclusive";
    }
    return "?";
}

// 51.2 - 50.0 is slightly more than 1.2 in binary floating point and passes because the values are
// rounded first. Likewise U = 0.356 counts as 0.36, which lowers the pass limit to 0.84 and makes
// 0.85 inconclusive.
TEST(DecisionRuleTest, OutcomesAtTheirBoundaries)
{
    const struct {
        Rule rule;
        double deviation;
        double allowed;
        // DBL_MAX marks a missing value. The simple rule does without U, while a missing deviation
        // or allowed deviation gives no verdict at all.
        double U;
        Verdict verdict;
    } cases[] = {
        // simple: |deviation| <= allowed, judged as printed (two decimals).
        {Rule::Simple, 1.2, 1.2, 0.35, Verdict::Pass},
        {Rule::Simple, 51.2 - 50.0, 1.2, DBL_MAX, Verdict::Pass},
        {Rule::Simple, -1.2, 1.2, 0.35, Verdict::Pass},
        {Rule::Simple, 1.204, 1.2, 0.35, Verdict::Pass},
        {Rule::Simple, 1.206, 1.2, 0.35, Verdict::Fail},
        {Rule::Simple, 1.21, 1.2, 0.35, Verdict::Fail},
        // guarded with U = 0.35: pass up to 0.85, fail beyond 1.55.
        {Rule::Guarded, 0.85, 1.2, 0.35, Verdict::Pass},
        {Rule::Guarded, -0.85, 1.2, 0.35, Verdict::Pass},
        {Rule::Guarded, 0.86, 1.2, 0.35, Verdict::Inconclusive},
        {Rule::Guarded, 1.2, 1.2, 0.35, Verdict::Inconclusive},
        {Rule::Guarded, 1.55, 1.2, 0.35, Verdict::Inconclusive},
        {Rule::Guarded, 1.56, 1.2, 0.35, Verdict::Fail},
        {Rule::Guarded, -1.56, 1.2, 0.35, Verdict::Fail},
        // U as printed: 0.354 is 0.35.
        {Rule::Guarded, 0.85, 1.2, 0.354, Verdict::Pass},
        {Rule::Guarded, 0.85, 1.2, 0.356, Verdict::Inconclusive},
        // An allowed deviation counts by its amount.
        {Rule::Guarded, 0.85, -1.2, 0.35, Verdict::Pass},
        // Without U the guard band is unknown.
        {Rule::Guarded, 0.1, 1.2, DBL_MAX, Verdict::Inconclusive},
        // Nothing to judge.
        {Rule::Simple, 0.1, 0, 0.35, Verdict::None},
        {Rule::Guarded, 0.1, DBL_MAX, 0.35, Verdict::None},
        {Rule::Guarded, DBL_MAX, 1.2, 0.35, Verdict::None},
    };
    for (const auto& c : cases) {
        const Verdict verdict = DecisionRule::Judge(c.rule, c.deviation, c.allowed, c.U);
        EXPECT_EQ(verdict, c.verdict) << DecisionRule::Text(c.rule) << " deviation " << c.deviation << " allowed "
                                      << c.allowed << " U " << c.U << ": " << Name(verdict);
    }
}

TEST(DecisionRuleTest, TextsOfTheSettingAndTheFile)
{
    // Case and surrounding blanks do not matter when reading the name; writing gives the
    // lower-case form.
    EXPECT_EQ(DecisionRule::FromText("guarded"), Rule::Guarded);
    EXPECT_EQ(DecisionRule::FromText(" Guarded "), Rule::Guarded);
    // What a file without a rule and an unknown text were judged by.
    for (const char* text : {"simple", "", "strict"})
        EXPECT_EQ(DecisionRule::FromText(text), Rule::Simple) << text;
    EXPECT_EQ(DecisionRule::Text(Rule::Simple), "simple");
    EXPECT_EQ(DecisionRule::Text(Rule::Guarded), "guarded");
}

} // namespace
