#pragma once
#include <wx/string.h>

// What went wrong on the line, counted by kind: the program log gets a
// summary of them so that a bad cable can be found afterwards.
struct LineFaults
{
    int badChecksums = 0;  // bytes dropped that made no frame
    int splitFrames = 0;   // a part of a frame dropped after a pause
    int foreignFrames = 0; // answers to another request
    int retries = 0;       // requests sent again
    int timeouts = 0;      // requests given up without an answer

    bool Any() const { return badChecksums || splitFrames || foreignFrames || retries || timeouts; }
    LineFaults& operator+=(const LineFaults& other);
    // One line for the log, English.
    wxString Summary() const;
};
