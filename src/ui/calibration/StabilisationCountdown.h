#pragma once
#include <wx/string.h>

// The stabilisation countdown of a calibration point: first the wait until
// the calibrator's reading comes within the tolerance of the set point, then
// the stabilisation time running down in one-second ticks.
class StabilisationCountdown
{
public:
    static constexpr int kGaugeRange = 100;

    // A new point: waiting for the set point, nothing counted yet.
    void BeginPoint();
    // Ends waiting when setpoint - tolerance <= reading <= setpoint + tolerance
    // and starts counting the seconds; true when it did.
    bool Arrived(double setpoint, double tolerance, double reading, int seconds);
    // One second has passed; true when the remaining time changed.
    bool Tick();
    // Not waiting, nothing counted.
    void Reset();

    // Bookkeeping after each change; true when the time has just run out.
    bool Update();

    bool IsWaiting() const { return m_waiting; }
    bool IsCounting() const { return m_counting; }
    int GetRemaining() const { return m_remaining; }
    // The gauge position: how much of the time has passed, of kGaugeRange.
    int GaugeValue() const;
    // The remaining time as "mm:ss Rest", translated.
    wxString Text() const;

private:
    int m_total = 0;
    int m_remaining = 0;
    bool m_counting = false;
    bool m_waiting = false;
};
