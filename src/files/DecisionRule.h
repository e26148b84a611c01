#pragma once
#include <wx/string.h>

// How a point's deviation is judged against its allowed deviation.
// `simple`: pass when |deviation| <= allowed. `guarded` (guard band of the
// expanded uncertainty U): pass when |deviation| + U <= allowed, fail when
// |deviation| - U > allowed, otherwise inconclusive. Deviation and U are
// judged as the protocol prints them, to two decimals.
namespace DecisionRule {

enum class Rule { Simple, Guarded };
// None: nothing to judge (no allowed deviation or no deviation).
enum class Verdict { None, Pass, Fail, Inconclusive };

// The texts of the setting and of the measurement file.
inline constexpr char kSimple[] = "simple";
inline constexpr char kGuarded[] = "guarded";

// Anything but "guarded" is the simple rule, which files without a rule
// were judged by.
Rule FromText(const wxString& text);
wxString Text(Rule rule);

// `allowed` 0 or missing (DBL_MAX) means none was given; a missing U
// leaves the guarded rule inconclusive.
Verdict Judge(Rule rule, double deviation, double allowed, double U);

} // namespace DecisionRule
