#pragma once
#include "base/MyLogFormatter.h"

#include <wx/log.h>

// The log target of the monthly log file. Each finished line (time stamp and
// level prefix added by the framework) is appended to the file named by the
// application's log file name pattern, placed in the program folder when the
// pattern has no folder part. A line that cannot be written is lost silently.
// Level prefixes are English in every language (MyLogFormatter).
class MyLogStderr : public wxLogStderr
{
public:
    MyLogStderr() : wxLogStderr(nullptr) { delete SetFormatter(new MyLogFormatter); }

    // Appends one finished line; also used for lines that bypass the
    // framework's logging (LogLine from other threads).
    static void WriteLine(const wxString& line);

protected:
    void DoLogText(const wxString& msg) override;
};
