/*
 * Decides which numbers count as values in the points grid and converts between cell text and
 * number, with DBL_MAX as the missing value.
 */
#include "run/PointValue.h"

#include "util/wxMyString.h"

#include <cfloat>

namespace PointValue {

namespace {

constexpr double kHumidityMin = -5;
constexpr double kHumidityMax = 105;

} // namespace

bool IsReading(double value)
{
    return value >= kLeastReading && value != DBL_MAX;
}

bool IsHumidity(double value)
{
    return value >= kHumidityMin && value <= kHumidityMax;
}

bool Parse(const wxString& text, double& value)
{
    wxMyString number(text);
    number.Trim(true).Trim(false);
    if (number.empty()) {
        value = DBL_MAX;
        return true;
    }
    // Parsed into a local first, so a rejected text leaves the caller's value as it was.
    double parsed = 0;
    if (!number.IsNumberText("-.,Ee+", 0) || !number.ToDouble(parsed, true))
        return false;
    value = parsed;
    return true;
}

wxString Format(double value)
{
    return wxMyString().SetDouble(value);
}

double Deviation(double reading, double reference)
{
    // Two missing values would otherwise subtract to 0 and pass for a perfect match.
    return reading == DBL_MAX || reference == DBL_MAX ? DBL_MAX : reading - reference;
}

} // namespace PointValue
