/*
 * Collects a run's curves as samples over seconds, either fed one by one or rebuilt from a
 * measurement file through the same adders. Clear creates the device series that AddReading needs,
 * so it comes first. Humidities and readings that are not finite or too small are dropped on
 * entry, and what is kept can only move the end time forward.
 */
#include "run/RunChart.h"

#include "run/PointValue.h"

#include <algorithm>
#include <cmath>

namespace {

// The run's rule; an infinite value would leave no scale to draw on.
bool IsValue(double value)
{
    return std::isfinite(value) && PointValue::IsReading(value);
}

} // namespace

wxString RunChart::DeviceName(const Candidate& candidate, int index)
{
    for (const wxString* text : {&candidate.Name, &candidate.SerialNo, &candidate.UnitPort}) {
        // Trim changes the string in place, so it works on a copy; a name of only blanks falls
        // through to the serial number.
        const wxString trimmed = wxString(*text).Trim().Trim(false);
        if (!trimmed.empty())
            return wxString::Format("%d %s", index + 1, trimmed);
    }
    return wxString::Format("%d", index + 1);
}

RunChart RunChart::FromDocument(const MeasDocument& document, double tolerance)
{
    RunChart chart;
    chart.Clear(document.Candidates);
    // Without a start time of its own, the file counts from its first point with a valid start;
    // with neither, the chart keeps its device series but no samples.
    wxDateTime origin = document.DateTimeStart;
    for (const MeasPoint& point : document.Points) {
        if (!origin.IsValid() && point.DateTimeStart.IsValid())
            origin = point.DateTimeStart;
    }
    if (!origin.IsValid())
        return chart;
    const auto seconds = [&](const wxDateTime& time) { return (time - origin).GetMilliseconds().ToDouble() / 1000; };
    for (const MeasPoint& point : document.Points) {
        if (point.DateTimeStart.IsValid())
            chart.AddSetpoint(seconds(point.DateTimeStart), point.RH, tolerance);
        if (!point.DateTimeEnd.IsValid())
            continue;
        const double at = seconds(point.DateTimeEnd);
        chart.AddHumidity(at, point.NimboRH);
        // Values beyond the candidate list have no series and are dropped by AddReading.
        for (size_t device = 0; device < point.Values.size(); ++device)
            chart.AddReading(static_cast<int>(device), at, point.Values[device].CdtRH);
    }
    if (document.DateTimeEnd.IsValid())
        chart.Extend(seconds(document.DateTimeEnd));
    return chart;
}

void RunChart::Clear(const std::vector<Candidate>& candidates)
{
    m_humidity.clear();
    m_setpoints.clear();
    m_devices.clear();
    for (size_t index = 0; index < candidates.size(); ++index)
        m_devices.push_back({DeviceName(candidates[index], static_cast<int>(index)), {}});
    m_end = 0;
}

void RunChart::Reach(double seconds)
{
    m_end = std::max(m_end, seconds);
}

void RunChart::AddHumidity(double seconds, double value)
{
    if (!IsValue(value))
        return;
    m_humidity.push_back({seconds, value});
    Reach(seconds);
}

void RunChart::AddSetpoint(double seconds, double value, double tolerance)
{
    // Unlike a reading, a set point is kept at any value, even 0; a tolerance of -1 is stored as
    // 1.
    m_setpoints.push_back({seconds, value, std::abs(tolerance)});
    Reach(seconds);
}

void RunChart::AddReading(int device, double seconds, double value)
{
    if (device < 0 || device >= static_cast<int>(m_devices.size()) || !IsValue(value))
        return;
    m_devices[device].samples.push_back({seconds, value});
    Reach(seconds);
}

void RunChart::Extend(double seconds)
{
    Reach(seconds);
}

bool RunChart::IsEmpty() const
{
    return m_humidity.empty() && m_setpoints.empty() &&
           std::ranges::all_of(m_devices, [](const Device& device) { return device.samples.empty(); });
}
