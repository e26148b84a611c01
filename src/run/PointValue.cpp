#include "run/PointValue.h"

#include "util/wxMyString.h"

#include <cfloat>
#include <cmath>

namespace PointValue {

namespace {

constexpr double kHumidityMin = -5;
constexpr double kHumidityMax = 105;

bool ReadNumber(const wxString& text, bool absolute, double& value)
{
    wxMyString number(text);
    if (number.empty() || !number.IsNumberText("-.,Ee+", 0))
        return false;
    double parsed = 0;
    if (!number.ToDouble(parsed, true))
        return false;
    if (absolute)
        parsed = std::fabs(parsed);
    if (parsed < kHumidityMin || parsed > kHumidityMax)
        return false;
    value = parsed;
    return true;
}

} // namespace

bool ReadHumidity(const wxString& text, double& value)
{
    return ReadNumber(text, false, value);
}

bool ReadDeviation(const wxString& text, double& value)
{
    return ReadNumber(text, true, value);
}

double ReadOrZero(const wxString& text)
{
    wxMyString number(text);
    double value = 0;
    return number.ToDouble(value, true) ? value : 0;
}

double ReadOrMissing(const wxString& text)
{
    wxMyString number(text);
    double value = 0;
    return number.ToDouble(value, true) ? value : DBL_MAX;
}

wxString Format(double value)
{
    return wxMyString().SetDouble(value);
}

wxString DeviationText(const wxString& reading, const wxString& reference)
{
    if (reading.empty() || reference.empty())
        return wxString();
    return Format(ReadOrZero(reading) - ReadOrZero(reference));
}

bool IsReading(double value)
{
    return value >= kLeastReading && value != DBL_MAX;
}

} // namespace PointValue
