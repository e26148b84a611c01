#pragma once
#include <wx/log.h>

// Formats log lines like the framework, except that error and warning lines
// carry the English prefixes "Error: " and "Warning: " in every language:
// the log is the operator's record and stays English like the program's
// own lines.
class MyLogFormatter : public wxLogFormatter
{
public:
    wxString Format(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) const override;
};
