/*
 * Joins the messages' log lines, putting the line feed before a line once text exists, so none
 * trails.
 */
#include "ui/WarningsText.h"

#include "run/WarningsLog.h"

namespace WarningsText {

wxString Build(const std::vector<DeviceInfo::Message>& messages)
{
    wxString text;
    for (const DeviceInfo::Message& message : messages) {
        if (!text.empty())
            text += "\n";
        text += WarningsLog::Line(message.code);
    }
    return text;
}

} // namespace WarningsText
