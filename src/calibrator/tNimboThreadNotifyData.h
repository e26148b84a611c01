#pragma once
#include "calibrator/NimboResult.h"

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
        // A job the table reports is done.
        Result = 4,
        // A job was skipped for lack of a connection.
        JobDropped = 17
    };

    tNimboThreadNotifyData() = default;
    tNimboThreadNotifyData(int kind_, const DeviceInfo* info_) : kind(kind_), deviceInfo(info_) {}

    int kind = 0;
    // The worker's record; null for kinds 1 to 3 and 17.
    const DeviceInfo* deviceInfo = nullptr;
    // Kinds 4 and 17: the job and what it came to.
    NimboResult result;
    // Kind 3: the status text; kind 2: an optional detail.
    wxString message;
};
