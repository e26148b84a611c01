#pragma once
#include <wx/string.h>

// The reference temperatures the temperature calibration accepts: 23 °C
// +/- 10 °C, expressed in the calibrator's unit.
class TempCalRange
{
public:
    explicit TempCalRange(bool celsius);

    double GetCentre() const { return m_centre; }
    double GetHalfWidth() const { return m_halfWidth; }
    // "°C" or "°F".
    const wxString& GetUnitText() const { return m_unitText; }
    // "23°C +/- 10°C" or "73°F +/- 18°F".
    wxString RangeLine() const;
    // Both limits belong to the range.
    bool Contains(double value) const;

private:
    double m_centre;
    double m_halfWidth;
    wxString m_unitText;
};
