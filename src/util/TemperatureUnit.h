#pragma once

// Temperature unit codes as the calibrator and the stored files use them.
namespace TemperatureUnit {

inline constexpr int Celsius = 50;
inline constexpr int Fahrenheit = 53;
inline constexpr int Kelvin = 56;

} // namespace TemperatureUnit

// Converts value in place between two unit codes. The same code on both
// sides leaves the value as it is and succeeds, known or not; otherwise an
// unknown code leaves the value unchanged and gives false. Safe to call from
// any thread.
bool ConvertTemperature(double& value, int fromUnit, int toUnit);
