#pragma once
#include <wx/string.h>

// Codes of the calibrator. The same byte values are message codes in the
// warning/error lists and error codes of refused commands.
namespace NimboCode {

inline constexpr unsigned char RangeSwitchWrong = 0x32;
inline constexpr unsigned char UnitSwitchWrong = 0x33;
// Added by the program itself when a requested set point is no longer run.
inline constexpr unsigned char AutoInterrupted = 0x43;
// Added by the program itself when a read got no answer.
inline constexpr unsigned char NoAnswer = 0x01;
inline constexpr unsigned char ListOverflow = 0xEE;
inline constexpr unsigned char ListEnd = 0xEF;
inline constexpr unsigned char NotSupported = 0xFE;

// Status codes within the message lists; never shown as messages.
inline constexpr unsigned char StatusFirst = 0xA0;
inline constexpr unsigned char StatusLast = 0xBF;
// The automatic unit is running a set point.
inline constexpr unsigned char SetpointActive = 0xB0;

inline constexpr bool IsStatusCode(int code)
{
    return code >= StatusFirst && code <= StatusLast;
}

} // namespace NimboCode

// The translated text of a message or error code; unknown codes give
// "unbekannt (0xNN)".
wxString GetMessageText(int code);
