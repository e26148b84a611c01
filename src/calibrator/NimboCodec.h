#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

// Byte layouts of values on the calibrator link.
namespace NimboCodec {

inline constexpr int kFloatSize = 4;
inline constexpr int kClockSize = 7;

// IEEE-754 single precision, little-endian; the host side works in double.
void PutFloat(unsigned char* out, double value);
double GetFloat(const unsigned char* in);

// A text payload: the bytes up to the zero terminator, or all count bytes
// without one, in code page 1252, even where they would form valid UTF-8.
wxString GetText(const unsigned char* in, int count);

// Clock of the automatic humidity unit: second, minute, hour, weekday
// (1..7, Sunday = 1), day of month, month 1..12, year - 2000, from the
// local broken-down time.
void EncodeClock(const wxDateTime& time, unsigned char* out);
// The weekday byte is ignored. Bytes that name no real date or time give
// false and leave out unchanged, so a garbled answer never builds a bogus date.
bool DecodeClock(const unsigned char* in, wxDateTime& out);

} // namespace NimboCodec
