#pragma once
#include "base/wxMyVersionInfo.h"
#include "files/CalibratorSnapshot.h"
#include "files/Candidate.h"
#include "files/MeasPoint.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The texts of MeasDocument::EndReason in the file.
namespace RunEndReason {
inline constexpr char Aborted[] = "aborted";
inline constexpr char Timeout[] = "timeout";
inline constexpr char Critical[] = "critical";
inline constexpr char Closed[] = "closed";
} // namespace RunEndReason

// The content of a measurement or configuration file: a run's preparation,
// its results and the state of the calibrator it ran on.
struct MeasDocument
{
    // Invalid when no run was started.
    wxDateTime DateTimeStart;
    // Invalid when no run was completed.
    wxDateTime DateTimeEnd;
    std::vector<Candidate> Candidates;
    std::vector<MeasPoint> Points;
    // The run options: take the values automatically, log at a fixed interval.
    bool AutoTake = false;
    bool LogEnabled = false;
    long LogIntervalSecs = 0;
    // Always empty in this program, but kept and written.
    wxString LogFileName;
    // Why a run ended before its last point (see RunEndReason); empty for
    // a run that was finished, a configuration, or a run that crashed.
    wxString EndReason;
    // The decision rule the run's points are judged by (DecisionRule's
    // texts); empty in files written without one, which are judged by the
    // simple rule.
    wxString DecisionRule;
    // The run's warnings and errors, one per line.
    wxString WarningsLog;
    // The program that wrote the file, with its qualification.
    wxMyVersionInfo ProgramVersion;
    CalibratorSnapshot Calibrator;

    bool operator==(const MeasDocument&) const = default;
};
