#pragma once
#include "calibrator/NimboJob.h"

#include <cfloat>

// What a job came to, as the windows receive it.
struct NimboResult
{
    // The request answered, with its arguments.
    NimboJob job;
    bool ok = false;
    // The calibrator's last status: its ACK status byte or NAK code; for a
    // candidate's read that got no answer NimboCode::NoAnswer.
    unsigned char status = 0;
    // The reading: humidity, a temperature, the monitoring tolerance, the
    // candidate's input, the analog calibration mode (1 on, 0 off); DBL_MAX
    // when none was read.
    double value = DBL_MAX;
    // The pressure reads and the adjustment: the transmitters afterwards.
    double pressureP1 = DBL_MAX;
    double pressureP2 = DBL_MAX;
};
