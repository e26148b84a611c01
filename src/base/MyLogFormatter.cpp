/*
 * Puts a fixed English prefix before error and warning texts and hands them to the base formatter
 * as plain messages, which get no prefix there; other levels go through unchanged.
 */
#include "base/MyLogFormatter.h"

namespace {

constexpr char kErrorPrefix[] = "Error: ";
constexpr char kWarningPrefix[] = "Warning: ";

} // namespace

wxString MyLogFormatter::Format(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) const
{
    // The framework's time stamp, without its translated level prefix.
    switch (level) {
    case wxLOG_Error:
        return wxLogFormatter::Format(wxLOG_Message, kErrorPrefix + msg, info);
    case wxLOG_Warning:
        return wxLogFormatter::Format(wxLOG_Message, kWarningPrefix + msg, info);
    default:
        return wxLogFormatter::Format(level, msg, info);
    }
}
