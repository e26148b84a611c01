#pragma once
#include <wx/event.h>

class CalibrationHost;
class CalibratorJobs;
struct AppSettings;
struct DeviceInfo;

// What the main window needs from the application: the shared calibrator
// state, the worker's jobs and the shell's services. The application object
// implements it; GUI thread only.
class MyFrameHost
{
public:
    // The shared DeviceInfo may be read between these two calls; never keep
    // it locked across a dialog.
    virtual DeviceInfo& LockDeviceInfo() = 0;
    virtual void UnlockDeviceInfo() = 0;
    // A device read handed over through GetJobs has not reported back.
    virtual bool IsDeviceReadPending() const = 0;
    virtual bool HasWorker() const = 0;

    // The worker's notification events that the window receives.
    virtual void Subscribe(wxEvtHandler* handler, wxEventType type) = 0;
    // wxEVT_NIMBO_ANY removes the handler from every type.
    virtual void Unsubscribe(wxEvtHandler* handler, wxEventType type) = 0;

    // Where the window's jobs go, the measurement run's too; each does
    // nothing and returns false without a worker. A device read handed over
    // is pending until it reports back.
    virtual CalibratorJobs& GetJobs() = 0;
    // Ends the program-controlled set point of the automatic humidity unit
    // or, with restoreAir, switches the compressed air back on.
    virtual void ReleaseAutoNimbo(bool askFirst, bool restoreAir) = 0;

    // The COM port dialog; a confirmed port goes to the worker.
    virtual void ChooseComPort() = 0;
    // The main window closes: the worker stops and the end is logged.
    virtual void Shutdown() = 0;
    // Points added to the default font size; 0 leaves it.
    virtual int GetFontSize() const = 0;
    // The limits of a measurement run.
    virtual const AppSettings& GetAppSettings() const = 0;
    // What the calibration dialogs the window opens work with.
    virtual CalibrationHost& GetCalibrationHost() = 0;

protected:
    ~MyFrameHost() = default;
};
