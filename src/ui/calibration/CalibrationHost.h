#pragma once
#include <wx/event.h>

class CalibratorJobs;
struct AppSettings;
struct DeviceInfo;

// What the calibration dialogs need from the application: the shared
// calibrator state, the worker's jobs, the settings and the end of the
// program. The application object implements it; GUI thread only.
class CalibrationHost
{
public:
    // The shared DeviceInfo may be read between these two calls; never keep
    // it locked across a dialog.
    virtual DeviceInfo& LockDeviceInfo() = 0;
    virtual void UnlockDeviceInfo() = 0;
    virtual void Subscribe(wxEvtHandler* handler, wxEventType type) = 0;
    // wxEVT_NIMBO_ANY removes the handler from every type.
    virtual void Unsubscribe(wxEvtHandler* handler, wxEventType type) = 0;

    virtual const AppSettings& GetAppSettings() const = 0;
    // Points added to the default font size; 0 leaves it.
    virtual int GetFontSize() const = 0;
    // The program was started to adjust the pressure transmitter and end.
    virtual bool GetAutoPressureAdjust() const = 0;
    // Closes the main window by force, which ends the program.
    virtual void EndProgram() = 0;

    // Where the dialogs' jobs go; each does nothing and returns false
    // without a worker.
    virtual CalibratorJobs& GetJobs() = 0;
    // Ends the program-controlled set point of the automatic humidity unit
    // or, with restoreAir, switches the compressed air back on; with
    // askFirst only after the operator confirms.
    virtual void ReleaseAutoNimbo(bool askFirst, bool restoreAir) = 0;

protected:
    ~CalibrationHost() = default;
};
