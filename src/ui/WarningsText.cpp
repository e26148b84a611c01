#include "ui/WarningsText.h"

#include "calibrator/NimboCodes.h"

namespace WarningsText {

wxString Line(unsigned char code)
{
    return wxString::Format("0x%02x: ", code) + GetMessageText(code);
}

wxString Build(const std::vector<DeviceInfo::Message>& messages)
{
    wxString text;
    for (const DeviceInfo::Message& message : messages) {
        if (!text.empty())
            text += "\n";
        text += Line(message.code);
    }
    return text;
}

} // namespace WarningsText
