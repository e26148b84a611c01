#pragma once
#include "base/wxMyVersionInfo.h"
#include "files/Candidate.h"

#include <wx/string.h>

#include <vector>

// The checks of the candidates before a run: each row on its own, then the
// list with its shared analogue input units.
class CandidateCheck
{
public:
    struct Row
    {
        bool ok = false;
        int outputKind = Candidate::KIND_MANUAL;
        int rangeCode = 0;
        // Only the digits for an analogue row, "COM<n>" for a Modbus row;
        // a hint ("<...") is empty.
        wxString unitPort;
        // The analogue unit number, 0 when there is none.
        int unit = 0;
        // The reasons, one after the other; may be empty for a row not ok.
        wxString error;
    };

    struct Result
    {
        bool ok = true;
        // The first row with a problem, -1 when there is none.
        int row = -1;
        wxString message;
    };

    // The highest analogue unit number depends on the calibrator's firmware.
    explicit CandidateCheck(const wxMyVersionInfo& firmware);

    Row CheckRow(const Candidate& candidate) const;
    // Stops at the first row with a problem; manual rows always pass.
    Result Validate(const std::vector<Candidate>& candidates) const;
    int HighestUnit() const { return m_highestUnit; }

private:
    int m_highestUnit;
};
