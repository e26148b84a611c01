/*
 * Converts a temperature in two steps, from the source unit to Celsius and from there to the
 * target, so a further unit needs just one formula each way.
 */
#include "util/TemperatureUnit.h"

#include <mutex>

namespace {

constexpr double kKelvinOffset = 273.15;
constexpr double kFahrenheitOffset = 32.0;
constexpr double kCelsiusToFahrenheit = 1.8;
constexpr double kFahrenheitToCelsius = 0.5555555555555556;

std::mutex g_convertMutex;

bool IsKnownUnit(int unit)
{
    return unit == TemperatureUnit::Celsius || unit == TemperatureUnit::Fahrenheit ||
           unit == TemperatureUnit::Kelvin;
}

} // namespace

bool ConvertTemperature(double& value, int fromUnit, int toUnit)
{
    std::lock_guard<std::mutex> lock(g_convertMutex);
    // Comes before the check of the codes, so that two equal unknown codes still succeed.
    if (fromUnit == toUnit)
        return true;
    if (!IsKnownUnit(fromUnit) || !IsKnownUnit(toUnit))
        return false;

    // Every pair goes through Celsius.
    double celsius = value;
    // 212 Fahrenheit gives 180 * 0.5555555555555556, about 100 Celsius, which the second step
    // turns into about 373.15 Kelvin.
    if (fromUnit == TemperatureUnit::Fahrenheit)
        celsius = (value - kFahrenheitOffset) * kFahrenheitToCelsius;
    else if (fromUnit == TemperatureUnit::Kelvin)
        celsius = value - kKelvinOffset;

    if (toUnit == TemperatureUnit::Celsius)
        value = celsius;
    else if (toUnit == TemperatureUnit::Fahrenheit)
        value = celsius * kCelsiusToFahrenheit + kFahrenheitOffset;
    else
        value = celsius + kKelvinOffset;
    return true;
}
