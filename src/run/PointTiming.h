#pragma once
#include <wx/datetime.h>

// When a point of the run was started and completed; invalid until then.
struct PointTiming
{
    wxDateTime start;
    wxDateTime end;
};
