#pragma once

class CalibrationHost;

// A humidity set point that a calibration dialog asks the automatic unit
// for; what was asked for is released again, at the latest when the dialog
// goes.
class AutoSetpoint
{
public:
    explicit AutoSetpoint(CalibrationHost& host) : m_host(host) {}
    ~AutoSetpoint();
    AutoSetpoint(const AutoSetpoint&) = delete;
    AutoSetpoint& operator=(const AutoSetpoint&) = delete;

    // Returns whether the job was handed over.
    bool Request(double value);
    // Nothing happens unless a set point was requested since the last release.
    void Release();

private:
    CalibrationHost& m_host;
    bool m_changed = false;
};
