#pragma once
#include <wx/object.h>
#include <wx/string.h>

struct DeviceInfo;

// One notification from the worker to the application. It lives on the
// worker's stack and is valid only while the worker waits for the
// acknowledgement (see wxMyThread::SendNotification).
class tNimboThreadNotifyData : public wxObject
{
public:
    enum Kind {
        PortOpened = 1,
        PortFailed = 2,
        Status = 3,
        DeviceData = 4,
        Messages = 5,
        Pressure = 6,
        Humidity = 7,
        RefTemperature = 8,
        Temperature = 9,
        MonitorTolerance = 10,
        CandidateValue = 11,
        AnalogCalMode = 14,
        PressureAdjust = 15,
        // A write job (11, 12, 58, 59, 69, 72) is done; job = its kind.
        WriteDone = 16,
        // A job was skipped for lack of a connection; job = its kind.
        JobDropped = 17
    };

    tNimboThreadNotifyData() = default;
    tNimboThreadNotifyData(int kind_, bool ok_, const DeviceInfo* info_, int param_)
        : kind(kind_), ok(ok_), deviceInfo(info_), param(param_)
    {
    }

    int kind = 0;
    int ok = 0;
    // Last status of the protocol: ACK status byte or NAK code.
    unsigned char status = 0;
    // The worker's record; null for kinds 1 to 3.
    const DeviceInfo* deviceInfo = nullptr;
    int param = 0;
    // Kinds 15, 16 and 17: the kind of the job reported.
    int job = 0;
    // Kinds 11 and 16: the job text (for 16 the values as sent).
    wxString text;
    // Kind 3: the status text; kind 2: an optional detail.
    wxString message;
};
