#pragma once
#include <wx/event.h>

class CalibrationHost;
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
    // A device read handed over with RequestDeviceData has not reported back.
    virtual bool IsDeviceReadPending() const = 0;
    virtual bool HasWorker() const = 0;

    // The worker's notification events that the window receives.
    virtual void Subscribe(wxEvtHandler* handler, wxEventType type) = 0;
    // wxEVT_NIMBO_ANY removes the handler from every type.
    virtual void Unsubscribe(wxEvtHandler* handler, wxEventType type) = 0;

    // Jobs for the worker; each does nothing and returns false without one.
    // RequestDeviceData also marks the device read as pending.
    virtual bool RequestDeviceData(int param) = 0;
    virtual bool RequestMessages(int param) = 0;
    virtual bool RequestAbortWarmUp() = 0;
    virtual bool RequestCustomerCal() = 0;
    virtual bool RequestFactoryCal() = 0;
    virtual bool RequestTempUnitC() = 0;
    virtual bool RequestTempUnitF() = 0;
    virtual bool RequestFactoryReset() = 0;
    virtual bool RequestAnalogCalMode() = 0;
    virtual bool RequestSetAnalogCalMode(bool on) = 0;
    virtual bool RequestHumiditySetpoint(double value) = 0;
    // Ends the program-controlled set point of the automatic humidity unit
    // or, with restoreAir, switches the compressed air back on.
    virtual void ReleaseAutoNimbo(bool askFirst, bool restoreAir) = 0;

    // The COM port dialog; a confirmed port goes to the worker.
    virtual void ChooseComPort() = 0;
    // The main window closes: the worker stops and the end is logged.
    virtual void Shutdown() = 0;
    // Points added to the default font size; 0 leaves it.
    virtual int GetFontSize() const = 0;
    // What the calibration dialogs the window opens work with.
    virtual CalibrationHost& GetCalibrationHost() = 0;

protected:
    ~MyFrameHost() = default;
};
