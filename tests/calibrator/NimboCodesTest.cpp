/*
 * Checks the texts shown for message codes and the range that counts as status codes.
 */
#include "calibrator/NimboCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(NimboCodes, KnownCodesHaveTheirTexts)
{
    EXPECT_EQ(GetMessageText(0x10).utf8_string(), "Heizung defekt");
    EXPECT_EQ(GetMessageText(0x40).utf8_string(), "Auto-Nimbo: Vordruck fuer 10%RH zu niedrig");
    EXPECT_EQ(GetMessageText(0x43).utf8_string(),
              "Auto-Nimbo: Automatik-Betrieb unterbrochen (evt. Stromausfall?)");
    EXPECT_EQ(GetMessageText(0xFF).utf8_string(), "CRC Fehler");
}

TEST(NimboCodes, UnknownCodesShowUpperCaseHex)
{
    // A code without a text still gives something to display, padded to two digits.
    EXPECT_EQ(GetMessageText(0x5A).utf8_string(), "unbekannt (0x5A)");
    EXPECT_EQ(GetMessageText(0x00).utf8_string(), "unbekannt (0x00)");
    // B0 lies in the status range tested below but has no message text.
    EXPECT_EQ(GetMessageText(0xB0).utf8_string(), "unbekannt (0xB0)");
}

TEST(NimboCodes, StatusCodesAreA0ToBF)
{
    // Both ends belong to the range; 9F and C0 are its nearest neighbours outside.
    EXPECT_FALSE(NimboCode::IsStatusCode(0x9F));
    EXPECT_TRUE(NimboCode::IsStatusCode(0xA0));
    EXPECT_TRUE(NimboCode::IsStatusCode(0xB0));
    EXPECT_TRUE(NimboCode::IsStatusCode(0xBF));
    EXPECT_FALSE(NimboCode::IsStatusCode(0xC0));
}

} // namespace
