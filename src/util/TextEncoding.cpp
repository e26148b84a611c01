#include "util/TextEncoding.h"

#include <wx/strconv.h>

#include <array>

namespace {

// Code page 1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same value, as Windows does, so
// that any byte sequence decodes and encodes back unchanged.
constexpr std::array<wchar_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code page 1252 byte for a character, or -1 when it has none.
int ByteOf(wxUniChar ch)
{
    const auto c = static_cast<wchar_t>(ch.GetValue());
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

namespace TextEncoding {

bool HasUtf8Bom(const std::string& bytes)
{
    return bytes.compare(0, 3, kUtf8Bom) == 0;
}

wxString Decode(const std::string& bytes)
{
    if (HasUtf8Bom(bytes))
        return wxString::FromUTF8(bytes.data() + 3, bytes.size() - 3);

    const size_t wide = wxConvUTF8.ToWChar(nullptr, 0, bytes.data(), bytes.size());
    if (wide != wxCONV_FAILED)
        return wxString::FromUTF8(bytes.data(), bytes.size());
    return FromCp1252(bytes);
}

wxString FromCp1252(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (unsigned char b : bytes)
        text += (b >= 0x80 && b < 0xA0) ? wxUniChar(kHigh[b - 0x80]) : wxUniChar(static_cast<int>(b));
    return text;
}

bool FitsCp1252(const wxString& text)
{
    for (wxUniChar ch : text)
        if (ByteOf(ch) < 0)
            return false;
    return true;
}

std::string ToCp1252(const wxString& text)
{
    std::string bytes;
    bytes.reserve(text.length());
    for (wxUniChar ch : text) {
        const int b = ByteOf(ch);
        if (b >= 0)
            bytes += static_cast<char>(b);
        else
            bytes += wxString(ch).utf8_string();
    }
    return bytes;
}

std::string EncodeFile(const wxString& text)
{
    if (FitsCp1252(text))
        return ToCp1252(text);
    return std::string(kUtf8Bom) + text.utf8_string();
}

} // namespace TextEncoding
