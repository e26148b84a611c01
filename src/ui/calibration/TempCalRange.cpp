#include "ui/calibration/TempCalRange.h"

#include "util/TemperatureUnit.h"

namespace {

constexpr double kCentreC = 23.0;
constexpr double kHalfWidthC = 10.0;
// A temperature difference of 1 °C in °F.
constexpr double kFahrenheitPerCelsius = 1.8;
// The °F limits come out of the conversion a few ulps off their decimal
// values (55.4, 91.4); those values still belong to the range.
constexpr double kLimitSlack = 1e-9;

} // namespace

TempCalRange::TempCalRange(bool celsius) : m_centre(kCentreC), m_halfWidth(kHalfWidthC)
{
    m_unitText = wxString::FromUTF8("\u00B0") + (celsius ? "C" : "F");
    if (!celsius) {
        ConvertTemperature(m_centre, TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit);
        m_halfWidth *= kFahrenheitPerCelsius;
    }
}

wxString TempCalRange::RangeLine() const
{
    return wxString::Format("%.0f%s +/- %.0f%s", m_centre, m_unitText, m_halfWidth, m_unitText);
}

bool TempCalRange::Contains(double value) const
{
    return value >= m_centre - m_halfWidth - kLimitSlack && value <= m_centre + m_halfWidth + kLimitSlack;
}
