#pragma once
#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboJob.h"

#include <string>
#include <vector>

// The calibrator's jobs as a window hands them over, recorded in order as
// "Kind arguments" ("CandidateValue 1;3;7", "HumiditySetpoint 50"); with
// worker false nothing is taken, as without a worker.
class RecordingJobs : public CalibratorJobs
{
public:
    bool Request(const NimboJob& job) override
    {
        if (!worker)
            return false;
        jobs.push_back(job.Describe().utf8_string());
        return true;
    }

    bool worker = true;
    // A fake may add its other calls here, where their order matters.
    std::vector<std::string> jobs;
};
