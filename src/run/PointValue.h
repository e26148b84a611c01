#pragma once
#include <wx/string.h>

// The numbers of the points grid: what the run takes as a value, and the
// texts of its cells.
namespace PointValue {

// A reading or humidity below this is no reading.
constexpr double kLeastReading = 0.01;

// A device's reading that is a value: at least kLeastReading and not the
// missing-value marker DBL_MAX.
bool IsReading(double value);
// A humidity (set point, reference, reading): between -5 and 105 %RH
// inclusive, and so never the missing-value marker.
bool IsHumidity(double value);
// A cell's text as a number, with either separator: empty is the
// missing-value marker DBL_MAX; false for a text that is no number.
bool Parse(const wxString& text, double& value);
// "%g"; the missing-value markers give an empty text.
wxString Format(double value);
// Reading minus reference, missing when either is.
double Deviation(double reading, double reference);

} // namespace PointValue
