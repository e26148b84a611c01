#pragma once
#include "files/Candidate.h"
#include "files/MeasDocument.h"

#include <wx/string.h>

#include <vector>

// What the run's chart shows, without a window: over the seconds since the
// run's start the calibrator's humidity, the set points with the band in
// which the run takes them as reached, and each device's readings. Values
// are added in the order of time.
class RunChart
{
public:
    struct Sample
    {
        double seconds = 0;
        double value = 0;
    };
    // From its start until the next set point's start or the chart's end.
    struct Setpoint
    {
        double seconds = 0;
        double value = 0;
        double tolerance = 0;
    };
    struct Device
    {
        wxString name;
        std::vector<Sample> samples;
    };

    // The short name of a device in the legend: its number, then its name,
    // serial number or input, whichever is given first.
    static wxString DeviceName(const Candidate& candidate, int index);
    // The points of a measurement file: each set point from its point's
    // start, the humidity and the readings at its completion.
    static RunChart FromDocument(const MeasDocument& document, double tolerance);

    // Empty, with one series per device.
    void Clear(const std::vector<Candidate>& candidates = {});
    void AddHumidity(double seconds, double value);
    void AddSetpoint(double seconds, double value, double tolerance);
    void AddReading(int device, double seconds, double value);
    // The chart reaches this time even without a value: the run ended.
    void Extend(double seconds);

    bool IsEmpty() const;
    // The latest time of the chart.
    double GetEnd() const { return m_end; }
    const std::vector<Sample>& GetHumidity() const { return m_humidity; }
    const std::vector<Setpoint>& GetSetpoints() const { return m_setpoints; }
    const std::vector<Device>& GetDevices() const { return m_devices; }

private:
    void Reach(double seconds);

    std::vector<Sample> m_humidity;
    std::vector<Setpoint> m_setpoints;
    std::vector<Device> m_devices;
    double m_end = 0;
};
