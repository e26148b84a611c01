/*
 * Keeps the calibrator's messages as one text, a time-stamped line per code. Add asks Contains
 * whether a code is already logged, and Contains searches the text itself, so Line's code format
 * and that search must change together.
 */
#include "run/WarningsLog.h"

#include "calibrator/NimboCodes.h"
#include "util/wxMyString.h"

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned char kCriticalCodes[] = {0x10, 0x11, 0x12, 0x13, 0x16, 0x30, 0x31, NimboCode::AutoInterrupted};

} // namespace

wxString WarningsLog::Line(unsigned char code)
{
    return wxString::Format("0x%02x: ", code) + GetMessageText(code);
}

bool WarningsLog::IsCritical(unsigned char code)
{
    return std::ranges::find(kCriticalCodes, code) != std::end(kCriticalCodes);
}

WarningsLog::WarningsLog(wxString timeStampFormat)
    : m_timeStampFormat(std::move(timeStampFormat))
{
}

bool WarningsLog::Contains(unsigned char code) const
{
    // Two digits with a leading zero, as Line writes them: code 5 is looked up as "05".
    const wxString wanted = wxString::Format("%02x", code);
    wxMyString rest(m_text);
    wxString line;
    while (rest.GetNextToken(line, '\n', '"', false)) {
        const size_t at = line.find("0x");
        if (at != wxString::npos && line.Mid(at + 2, 2) == wanted)
            return true;
    }
    return false;
}

WarningsLog::Added WarningsLog::Add(const std::vector<DeviceInfo::Message>& messages, const wxDateTime& readAt)
{
    Added added;
    for (const DeviceInfo::Message& message : messages) {
        if (!Contains(message.code)) {
            if (!m_text.empty())
                m_text += "\n";
            const wxString stamp = readAt.IsValid() ? readAt.Format(m_timeStampFormat) : wxString();
            m_text += "[" + stamp + "] " + Line(message.code);
            added.lineAdded = true;
        }
        // Checked outside the duplicate test, so a critical code is reported again even when its
        // line is already there.
        if (IsCritical(message.code))
            added.critical = true;
    }
    return added;
}
