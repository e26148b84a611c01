#pragma once
#include <wx/string.h>

// The numbers of the points grid's cells as the run reads and writes them.
namespace PointValue {

// A reading or humidity below this is no reading.
constexpr double kLeastReading = 0.01;

// A device's reading that is a value: at least kLeastReading and not the
// missing-value marker DBL_MAX.
bool IsReading(double value);

// A humidity cell (set point, reference, reading): not empty, only digits and
// "-.,Ee+", and between -5 and 105 %RH inclusive.
bool ReadHumidity(const wxString& text, double& value);
// The allowed deviation: read like a humidity, but a negative number counts
// as its amount.
bool ReadDeviation(const wxString& text, double& value);
// Any cell read leniently: an empty or unreadable text is 0.
double ReadOrZero(const wxString& text);
// A measured cell (reference, reading, deviation): an empty or unreadable
// text is the missing-value marker DBL_MAX, never 0.
double ReadOrMissing(const wxString& text);
// "%g"; the missing-value markers give an empty text.
wxString Format(double value);
// Reading minus reference when both cells hold text, else empty.
wxString DeviationText(const wxString& reading, const wxString& reference);

} // namespace PointValue
