/*
 * Keeps one point's wait and countdown as plain state with no timer of its own; the caller
 * supplies readings and ticks and calls Update after each change.
 */
#include "ui/calibration/StabilisationCountdown.h"

#include <wx/intl.h>

#include <algorithm>

void StabilisationCountdown::BeginPoint()
{
    m_waiting = true;
}

bool StabilisationCountdown::Arrived(double setpoint, double tolerance, double reading, int seconds)
{
    if (!m_waiting || reading < setpoint - tolerance || reading > setpoint + tolerance)
        return false;
    m_waiting = false;
    m_total = m_remaining = seconds;
    return true;
}

bool StabilisationCountdown::Tick()
{
    if (m_remaining <= 0)
        return false;
    --m_remaining;
    return true;
}

void StabilisationCountdown::Reset()
{
    m_counting = false;
    m_waiting = false;
    m_total = m_remaining = 0;
}

bool StabilisationCountdown::Update()
{
    if (m_remaining > 0) {
        m_counting = true;
        return false;
    }
    // m_counting still holds the state of the previous call, so true comes once per run; a time of
    // 0 seconds never sets it and gives false.
    const bool ranOut = m_counting;
    m_counting = false;
    return ranOut;
}

int StabilisationCountdown::GaugeValue() const
{
    if (m_total <= 0)
        return 0;
    // This is the share still to run: 75 of 300 seconds give 25, so the gauge shows 75.
    const unsigned passed = static_cast<unsigned>(m_remaining) * kGaugeRange / static_cast<unsigned>(m_total);
    return kGaugeRange - static_cast<int>(std::min(passed, static_cast<unsigned>(kGaugeRange)));
}

wxString StabilisationCountdown::Text() const
{
    return wxString::Format(_("%02d:%02d Rest"), m_remaining / 60, m_remaining % 60);
}
