#pragma once
#include <wx/string.h>

class NimboHost;
struct DeviceInfo;
struct NimboResult;

// Turns the worker's reports of the calibrations it sent into lines of the
// calibration record (Calibrations.csv). Reports of other jobs, and jobs
// that were never sent, leave the record alone. GUI thread.
class CalibrationLog
{
public:
    explicit CalibrationLog(NimboHost& host) : m_host(host) {}

    // The record's name of the change a job makes; empty for a job that
    // changes no calibration.
    static wxString ChangeName(int jobKind);

    // Appends the line of a job that changes a calibration, with the
    // calibrator as the worker read it; a record that cannot be written is
    // named in the log.
    void Note(const NimboResult& result, const DeviceInfo& info);

private:
    NimboHost& m_host;
};
