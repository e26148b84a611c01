/*
 * Checks how bytes become text and text becomes bytes again. Decode takes valid UTF-8, with or
 * without a BOM, as UTF-8 and other bytes as Cp1252. EncodeFile writes Cp1252 where the text fits
 * and UTF-8 with a BOM otherwise, so that Decode can read back both forms.
 */
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    wxString text;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesText)
{
    EXPECT_EQ(TextEncoding::Decode(GetParam().bytes), GetParam().text);
}

// The degree literal is split before the C, since a hex escape would take that letter as a further
// digit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeTest,
    testing::Values(
        DecodeCase{"Ascii", "abc=1", "abc=1"},
        DecodeCase{"Cp1252Degree", "25\xB0" "C", wxString::FromUTF8("25°C")},
        DecodeCase{"Cp1252Euro", "\x80", wxString::FromUTF8("€")},
        DecodeCase{"Utf8", "\xC3\xBC", wxString::FromUTF8("ü")},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBF\xC3\xBC", wxString::FromUTF8("ü")},
        DecodeCase{"UndefinedByte", "\x81", wxString(wxUniChar(0x81))},
        DecodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Undefined bytes such as 0x81 must survive as well, so FitsCp1252 has to accept the code points
// Decode gives them.
TEST(TextEncodingTest, Cp1252RoundTripsEveryByte)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    all += '\xFF'; // keeps the sequence invalid UTF-8
    const wxString text = TextEncoding::Decode(all);
    ASSERT_TRUE(TextEncoding::FitsCp1252(text));
    EXPECT_EQ(TextEncoding::EncodeFile(text), all);
}

TEST(TextEncodingTest, TextOutsideCp1252IsWrittenAsUtf8WithBom)
{
    const wxString text = wxString::FromUTF8("Ω=1 °");
    const std::string bytes = TextEncoding::EncodeFile(text);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + text.utf8_string());
    EXPECT_EQ(TextEncoding::Decode(bytes), text);
}

TEST(TextEncodingTest, ToCp1252KeepsForeignCharactersAsUtf8)
{
    // The result mixes encodings: the degree sign is the single byte B0, the Omega the UTF-8 pair
    // CE A9.
    EXPECT_EQ(TextEncoding::ToCp1252(wxString::FromUTF8("a°Ω")), "a\xB0\xCE\xA9");
}

} // namespace
