/*
 * Converts floats, texts and clock times between host types and the byte layouts of the link. The
 * functions keep no state and check no buffer size, so the caller provides kFloatSize or
 * kClockSize bytes.
 */
#include "calibrator/NimboCodec.h"

#include "util/TextEncoding.h"

#include <bit>
#include <cstdint>
#include <string>

namespace NimboCodec {

void PutFloat(unsigned char* out, double value)
{
    // Narrowed to float before the bits are taken. 1.0 gives 0x3F800000 and goes out as 00 00 80
    // 3F.
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    for (int i = 0; i < kFloatSize; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

double GetFloat(const unsigned char* in)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < kFloatSize; ++i)
        bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

wxString GetText(const unsigned char* in, int count)
{
    // A count of zero or less skips the loop and gives an empty text.
    std::string bytes;
    for (int i = 0; i < count && in[i] != 0; ++i)
        bytes += static_cast<char>(in[i]);
    return TextEncoding::FromCp1252(bytes);
}

void EncodeClock(const wxDateTime& time, unsigned char* out)
{
    const wxDateTime::Tm tm = time.GetTm(wxDateTime::Local);
    out[0] = static_cast<unsigned char>(tm.sec);
    out[1] = static_cast<unsigned char>(tm.min);
    out[2] = static_cast<unsigned char>(tm.hour);
    // wxDateTime counts weekdays from Sunday = 0 and months from January = 0, hence the + 1 on
    // both.
    out[3] = static_cast<unsigned char>(time.GetWeekDay(wxDateTime::Local) + 1);
    out[4] = static_cast<unsigned char>(tm.mday);
    out[5] = static_cast<unsigned char>(tm.mon + 1);
    // The low byte of year - 2000 is the unit's year byte for every year.
    out[6] = static_cast<unsigned char>(tm.year - 2000);
}

bool DecodeClock(const unsigned char* in, wxDateTime& out)
{
    const int sec = in[0], min = in[1], hour = in[2];
    const int day = in[4], month = in[5], year = 2000 + in[6];
    // The month must be checked before it is cast and used for the day count. Seven zero bytes
    // fail here on month 0.
    if (sec > 59 || min > 59 || hour > 23 || month < 1 || month > 12 || day < 1)
        return false;
    const auto wxMonth = static_cast<wxDateTime::Month>(month - 1);
    // Leap years count: 29 February passes for 2024 and fails for 2023.
    if (day > wxDateTime::GetNumberOfDays(wxMonth, year))
        return false;
    out.Set(static_cast<wxDateTime::wxDateTime_t>(day), wxMonth, year,
            static_cast<wxDateTime::wxDateTime_t>(hour),
            static_cast<wxDateTime::wxDateTime_t>(min),
            static_cast<wxDateTime::wxDateTime_t>(sec), 0);
    return true;
}

} // namespace NimboCodec
