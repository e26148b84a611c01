#pragma once
#include "calibrator/DeviceInfo.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The warnings and errors a run has seen: one line per code, with the time
// of the list it first appeared in; it only grows during the run.
class WarningsLog
{
public:
    // "0x05: " and the code's text.
    static wxString Line(unsigned char code);
    // The codes that end a run.
    static bool IsCritical(unsigned char code);

    struct Added
    {
        bool lineAdded = false;
        bool critical = false;
    };

    explicit WarningsLog(wxString timeStampFormat = "%Y-%m-%d %H:%M:%S");

    void Clear() { m_text.clear(); }
    // Adds a line for each code not logged yet; critical is set for any
    // critical code in the list, logged before or not.
    Added Add(const std::vector<DeviceInfo::Message>& messages, const wxDateTime& readAt);
    bool Contains(unsigned char code) const;
    // Lines separated by line feeds.
    const wxString& Text() const { return m_text; }

private:
    wxString m_timeStampFormat;
    wxString m_text;
};
