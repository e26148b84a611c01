#include "calibrator/NimboCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(NimboCodes, KnownCodesHaveTheirTexts)
{
    EXPECT_EQ(GetMessageText(0x10), "Heizung defekt");
    EXPECT_EQ(GetMessageText(0x40), "Auto-Nimbo: Vordruck fuer 10%RH zu niedrig");
    EXPECT_EQ(GetMessageText(0x43),
              "Auto-Nimbo: Automatik-Betrieb unterbrochen (evt. Stromausfall?)");
    EXPECT_EQ(GetMessageText(0xFF), "CRC Fehler");
}

TEST(NimboCodes, UnknownCodesShowUpperCaseHex)
{
    EXPECT_EQ(GetMessageText(0x5A), "unbekannt (0x5A)");
    EXPECT_EQ(GetMessageText(0x00), "unbekannt (0x00)");
    EXPECT_EQ(GetMessageText(0xB0), "unbekannt (0xB0)");
}

TEST(NimboCodes, StatusCodesAreA0ToBF)
{
    EXPECT_FALSE(NimboCode::IsStatusCode(0x9F));
    EXPECT_TRUE(NimboCode::IsStatusCode(0xA0));
    EXPECT_TRUE(NimboCode::IsStatusCode(0xB0));
    EXPECT_TRUE(NimboCode::IsStatusCode(0xBF));
    EXPECT_FALSE(NimboCode::IsStatusCode(0xC0));
}

} // namespace
