/*
 * Judges a deviation against its limit by the simple or the guarded rule, on values rounded
 * through their printed text so that the verdict agrees with the figures a reader sees.
 */
#include "files/DecisionRule.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace DecisionRule {

namespace {

// Sums of printed hundredths are not exact in binary.
constexpr double kSlack = 1e-9;

// The value as "%.2f" prints it.
double Printed(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::strtod(text, nullptr);
}

} // namespace

Rule FromText(const wxString& text)
{
    // Blanks around the text and its case do not matter.
    return text.Strip(wxString::both).IsSameAs(kGuarded, false) ? Rule::Guarded : Rule::Simple;
}

wxString Text(Rule rule)
{
    return rule == Rule::Guarded ? kGuarded : kSimple;
}

Verdict Judge(Rule rule, double deviation, double allowed, double U)
{
    allowed = std::fabs(allowed);
    // Missing values must leave before Printed: DBL_MAX has 309 digits and would be cut short in
    // its buffer.
    if (allowed == 0 || allowed == DBL_MAX || deviation == DBL_MAX)
        return Verdict::None;
    const double amount = Printed(std::fabs(deviation));
    if (rule == Rule::Simple)
        return amount <= allowed + kSlack ? Verdict::Pass : Verdict::Fail;
    if (U == DBL_MAX)
        return Verdict::Inconclusive;
    const double guard = Printed(U);
    // With allowed 1.00 and U 0.30, 0.70 passes, 1.31 fails, and 0.71 to 1.30 is inconclusive.
    if (amount + guard <= allowed + kSlack)
        return Verdict::Pass;
    if (amount - guard > allowed + kSlack)
        return Verdict::Fail;
    return Verdict::Inconclusive;
}

} // namespace DecisionRule
