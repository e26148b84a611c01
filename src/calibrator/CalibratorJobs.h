#pragma once

struct NimboJob;

// Where the windows hand the calibrator's jobs over (make them with the
// functions of the namespace Job). The application's calibrator status
// implements it; the hosts of the windows hand it out. GUI thread only.
class CalibratorJobs
{
public:
    // Queues the job; false, and nothing queued, without a worker.
    virtual bool Request(const NimboJob& job) = 0;

protected:
    ~CalibratorJobs() = default;
};
