#pragma once
#include "files/Candidate.h"

#include <wx/string.h>

#include <vector>

class CalibratorJobs;

// What a measurement run needs from around it: the worker's jobs, the
// calibrator's current values, the points grid, the display and the
// operator. The main window implements it; a test implements it without one.
class RunHost
{
public:
    // Where the run's jobs go.
    virtual CalibratorJobs& GetJobs() = 0;
    // A digital device read by the program itself (Candidate::IsModbus);
    // the answer comes back through MeasRun::OnDigitalValue.
    virtual void RequestDigitalValue(int index, const Candidate& candidate) = 0;
    // Ends a humidity set point that the program requested.
    virtual void ReleaseSetpoint() = 0;
    // The calibrator shows temperatures in degrees Celsius.
    virtual bool IsTempUnitCelsius() = 0;
    // The calibrator switches its own mode and range for each input.
    virtual bool IsModeRangeSupported() = 0;

    // A value of the run's points changed (PointColumns): shown again.
    virtual void PointChanged(int row, int col) = 0;
    // The row being measured: its manual reading cells open for input.
    virtual void MarkPointRow(int row, bool marked) = 0;

    virtual void ShowCountdown(int gauge, const wxString& label) = 0;
    // Highlighted while a candidate's reading failed.
    virtual void ShowInfo(const wxString& text, bool highlighted) = 0;
    // The controls follow the run's start and end; at the start every point
    // is shown again.
    virtual void SetRunControls(bool active) = 0;
    // Yes/No with No preselected; true only for Yes.
    virtual bool ConfirmIncompletePoint(const wxString& question) = 0;
    // Shown once the current handler has returned.
    virtual void ShowError(const wxString& text) = 0;
    // A line of the interval log could not be written: draws the operator's
    // attention and tells why.
    virtual void ReportLogFailure(const wxString& text) = 0;
    // The run's chart has new values or was cleared.
    virtual void ChartChanged() = 0;
    // Writes the run as a measurement file; false with a reason on failure.
    virtual bool SaveRun(const wxString& path, wxString& reason) = 0;
    // Saves the protocol of each device of the measurement file as a PDF in
    // the folder; the files written, and what failed in `failure`.
    virtual std::vector<wxString> SaveProtocols(const wxString& measurementFile, const wxString& folder,
                                                wxString& failure) = 0;

protected:
    ~RunHost() = default;
};
