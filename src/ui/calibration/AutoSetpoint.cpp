/*
 * Hands humidity set points to the worker and remembers that one was requested, so that Release
 * and the destructor release the unit just once.
 */
#include "ui/calibration/AutoSetpoint.h"

#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboJob.h"
#include "ui/calibration/CalibrationHost.h"

AutoSetpoint::~AutoSetpoint()
{
    Release();
}

bool AutoSetpoint::Request(double value)
{
    // Set even if the job is refused, so a release still follows.
    m_changed = true;
    return m_host.GetJobs().Request(Job::HumiditySetpoint(value));
}

void AutoSetpoint::Release()
{
    if (!m_changed)
        return;
    m_changed = false;
    m_host.ReleaseAutoNimbo(false, false);
}
