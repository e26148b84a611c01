#pragma once
#include "calibrator/NimboResultEvent.h"

#include <wx/event.h>

// Event types of the calibrator side.

// Worker -> application: event object = the tNimboThreadNotifyData,
// extra long = the posting thread (NimboThread*), id -1.
wxDECLARE_EVENT(wxEVT_NIMBO_THREAD_NOTIFY, wxNotifyEvent);

// Application -> subscribers: the results, as the job table names them.
// The values travel in the event; the application's DeviceInfo copy is
// already updated when it arrives.
wxDECLARE_EVENT(wxEVT_NIMBO_PRESSURE, NimboResultEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_HUMIDITY, NimboResultEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_REF_TEMPERATURE, NimboResultEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_TEMPERATURE, NimboResultEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_MONITOR_TOLERANCE, NimboResultEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_CANDIDATE_VALUE, NimboResultEvent);
wxDECLARE_EVENT(wxEVT_NIMBO_ANALOG_CAL_MODE, NimboResultEvent);
// Whether the calibrator accepted the adjustment; pressures it could not
// read afterwards are DBL_MAX.
wxDECLARE_EVENT(wxEVT_NIMBO_PRESSURE_ADJUST, NimboResultEvent);
// A write job is done (11, 12, 58, 59, 69 or 72).
wxDECLARE_EVENT(wxEVT_NIMBO_WRITE_DONE, NimboResultEvent);
// A job was skipped because the port is not open.
wxDECLARE_EVENT(wxEVT_NIMBO_JOB_DROPPED, NimboResultEvent);
// Never posted; unsubscribes a handler from every type.
wxDECLARE_EVENT(wxEVT_NIMBO_ANY, wxNotifyEvent);

// Application -> main window after device data (int 0; extra long 1 when the
// read succeeded, 0 when it failed) and messages (int 1).
wxDECLARE_EVENT(wxEVT_NIMBO_DEVICE_CHANGED, wxNotifyEvent);
// Application -> itself: the automatic unit's clock is behind.
wxDECLARE_EVENT(wxEVT_NIMBO_CLOCK_CHECK, wxNotifyEvent);
