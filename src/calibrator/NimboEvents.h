#pragma once
#include <wx/event.h>

// Event types of the calibrator side. All are wxNotifyEvents.

// Worker -> application: event object = the tNimboThreadNotifyData,
// extra long = the posting thread (NimboThread*), id -1.
wxDECLARE_EVENT(wxEVT_NIMBO_THREAD_NOTIFY, wxNotifyEvent);

// Application -> subscribers, id 0. They carry no measured value: the
// subscriber reads the application's DeviceInfo copy under its lock.
wxDECLARE_EVENT(wxEVT_NIMBO_PRESSURE, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_HUMIDITY, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_REF_TEMPERATURE, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_TEMPERATURE, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_MONITOR_TOLERANCE, wxNotifyEvent);
// String = the job text "channel;range;tag", int = last status.
wxDECLARE_EVENT(wxEVT_NIMBO_CANDIDATE_VALUE, wxNotifyEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_ANALOG_CAL_MODE, wxNotifyEvent);
// Int = the calibrator accepted the adjustment, string = its status as "%d";
// pressures it could not read afterwards are DBL_MAX.
wxDECLARE_EVENT(wxEVT_NIMBO_PRESSURE_ADJUST, wxNotifyEvent);
// A write job is done. Int = ok, string = last status as "%d", extra long =
// the job's kind (11, 12, 58, 59, 69 or 72).
wxDECLARE_EVENT(wxEVT_NIMBO_WRITE_DONE, wxNotifyEvent);
// A job was skipped because the port is not open; extra long = its kind.
wxDECLARE_EVENT(wxEVT_NIMBO_JOB_DROPPED, wxNotifyEvent);
// Never posted; unsubscribes a handler from every type.
wxDECLARE_EVENT(wxEVT_NIMBO_ANY, wxNotifyEvent);

// Application -> main window after device data (int 0; extra long 1 when the
// read succeeded, 0 when it failed) and messages (int 1).
wxDECLARE_EVENT(wxEVT_NIMBO_DEVICE_CHANGED, wxNotifyEvent);
// Application -> itself: the automatic unit's clock is behind.
wxDECLARE_EVENT(wxEVT_NIMBO_CLOCK_CHECK, wxNotifyEvent);
