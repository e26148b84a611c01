/*
 * Pins down how NimboCodec turns floats, texts and clock times into link bytes and back. The tests
 * work on plain byte arrays without frames, checksums or a port, so a failure here points at the
 * conversion itself.
 */
#include "calibrator/NimboCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Widening to int makes gtest print numbers rather than characters when two lists differ.
std::vector<int> Bytes(const unsigned char* data, int count)
{
    return std::vector<int>(data, data + count);
}

TEST(NimboCodec, FloatIsSinglePrecisionLittleEndian)
{
    unsigned char out[4] = {};
    NimboCodec::PutFloat(out, 1.5);
    EXPECT_EQ(Bytes(out, 4), (std::vector<int>{0x00, 0x00, 0xC0, 0x3F}));
    NimboCodec::PutFloat(out, -121.0);
    EXPECT_EQ(Bytes(out, 4), (std::vector<int>{0x00, 0x00, 0xF2, 0xC2}));
    EXPECT_DOUBLE_EQ(NimboCodec::GetFloat(out), -121.0);
    NimboCodec::PutFloat(out, 23.45);
    // 23.45 has no exact binary form, so the result is compared in single precision. 1.5 and -121
    // are exact and can be compared byte by byte.
    EXPECT_FLOAT_EQ(static_cast<float>(NimboCodec::GetFloat(out)), 23.45f);
}

struct TextCase {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* utf8; // the text expected
};

// The link is code page 1252 only: bytes that would form UTF-8 are still
// one character each, and a UTF-8 BOM is three characters, not a marker.
TEST(NimboCodec, TextIsCodePage1252UpToItsTerminator)
{
    const TextCase cases[] = {
        {"Ascii", {'N', 'C', '-', '1'}, "NC-1"},
        {"StopsAtZero", {'A', 0x00, 'B'}, "A"},
        {"Empty", {}, ""},
        {"LooksLikeUtf8", {0xC3, 0xA9}, "Ã©"},
        {"LooksLikeUtf8Bom", {0xEF, 0xBB, 0xBF, 'X'}, "ï»¿X"},
        {"DegreeAndUmlaut", {0xB0, 'C', ' ', 0xFC}, "°C ü"},
        {"Euro", {0x80}, "€"},
        {"UndefinedByte", {0x81}, "\xC2\x81"},
    };
    for (const TextCase& c : cases) {
        // An empty vector may give a null data pointer, so that case also covers a null pointer
        // with count 0.
        const wxString text = NimboCodec::GetText(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(text.utf8_string(), c.utf8) << c.name;
    }
}

TEST(NimboCodec, TextEndsAtTheGivenCount)
{
    // The count wins over a terminator further on: 2 gives AB although the zero comes after C. A
    // count of 0 or less gives an empty text.
    const unsigned char bytes[] = {'A', 'B', 'C', 0x00};
    EXPECT_EQ(NimboCodec::GetText(bytes, 2), "AB");
    EXPECT_EQ(NimboCodec::GetText(bytes, 0), "");
    EXPECT_EQ(NimboCodec::GetText(bytes, -1), "");
}

TEST(NimboCodec, ClockEncodesLocalTimeWithSundayAsOne)
{
    unsigned char out[7] = {};
    // Tuesday.
    NimboCodec::EncodeClock(wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9), out);
    EXPECT_EQ(Bytes(out, 7), (std::vector<int>{0x09, 0x07, 0x0E, 0x03, 0x05, 0x03, 0x18}));
    // 3 March 2024 is a Sunday and gives 1, so the Tuesday above gives 3.
    NimboCodec::EncodeClock(wxDateTime(3, wxDateTime::Mar, 2024, 0, 0, 0), out);
    EXPECT_EQ(out[3], 1);
    // The year is sent less 2000, so 2207 gives 207, which needs the byte to be taken as unsigned.
    NimboCodec::EncodeClock(wxDateTime(31, wxDateTime::Dec, 2207, 23, 59, 59), out);
    EXPECT_EQ(out[6], 207);
}

TEST(NimboCodec, ClockDecodesLocalTimeAndIgnoresWeekday)
{
    // The weekday 7F names no day, yet the time is accepted, because the date follows from day,
    // month and year.
    const unsigned char in[7] = {0x09, 0x07, 0x0E, 0x7F, 0x05, 0x03, 0x18};
    wxDateTime out;
    ASSERT_TRUE(NimboCodec::DecodeClock(in, out));
    EXPECT_EQ(out, wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 9));
    EXPECT_EQ(out.GetMillisecond(), 0);
}

TEST(NimboCodec, ClockRejectsBytesThatNameNoTime)
{
    // Except for the last row, one thing is wrong per row, so each range check is tried by itself.
    const unsigned char cases[][7] = {
        {60, 0, 0, 1, 1, 1, 24},  // second
        {0, 60, 0, 1, 1, 1, 24},  // minute
        {0, 0, 24, 1, 1, 1, 24},  // hour
        {0, 0, 0, 1, 0, 1, 24},   // day 0
        {0, 0, 0, 1, 30, 2, 24},  // 30 February
        {0, 0, 0, 1, 29, 2, 23},  // 29 February outside a leap year
        {0, 0, 0, 1, 1, 0, 24},   // month 0
        {0, 0, 0, 1, 1, 13, 24},  // month 13
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const auto& in : cases) {
        wxDateTime out;
        EXPECT_FALSE(NimboCodec::DecodeClock(in, out)) << int(in[0]) << " " << int(in[4]);
        // The variable starts invalid, so this shows that rejected bytes do not leave a date in
        // it.
        EXPECT_FALSE(out.IsValid());
    }
    // The same day and month as in the rejected 2023 row, now in a leap year.
    const unsigned char leapDay[7] = {0, 0, 0, 1, 29, 2, 24};
    wxDateTime out;
    EXPECT_TRUE(NimboCodec::DecodeClock(leapDay, out));
}

} // namespace
