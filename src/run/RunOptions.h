#pragma once
#include "calibrator/DeviceInfo.h"
#include "files/Candidate.h"
#include "files/DecisionRule.h"
#include "run/UncertaintyBudget.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// What a run starts with: the validated candidates, the run options, the
// settings that bound it and the calibrator's messages at the start.
struct RunOptions
{
    std::vector<Candidate> candidates;
    // The calibrator has an automatic humidity unit that sets the points.
    bool autoSetting = false;
    // Complete points by themselves once stabilised and read.
    bool autoTake = false;
    bool logEnabled = false;
    // The interval field as it stands; see MeasRun::IntervalSeconds.
    wxString intervalText;
    wxString logPath;
    wxString dataFolder;
    wxString timeStampFormat = "%Y-%m-%d %H:%M:%S";
    double startTolerance = 1.0;
    int maxWaitMinutes = 10;
    UncertaintyBudget::Settings uncertainty;
    DecisionRule::Rule decisionRule = DecisionRule::Rule::Simple;
    // Each device's protocol is saved here as a PDF at the run's regular
    // end; empty: none is.
    wxString protocolFolder;
    std::vector<DeviceInfo::Message> messages;
    wxDateTime messagesReadAt;
};
