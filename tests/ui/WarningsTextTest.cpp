/*
 * Checks how device messages become text: input order is kept, each line starts with the code in
 * lower-case hex, and a code without a known text is shown as unknown, with its hex digits in
 * upper case.
 */
#include "ui/WarningsText.h"

#include <gtest/gtest.h>

namespace {

TEST(WarningsTextTest, OneLinePerMessageWithoutTrailingLineFeed)
{
    const std::vector<DeviceInfo::Message> messages = {
        {DeviceInfo::Message::Calibrator, 0x2F},
        {DeviceInfo::Message::AutoUnit, 0x43},
        {DeviceInfo::Message::Calibrator, 0x5A},
    };
    EXPECT_EQ(WarningsText::Build(messages), "0x2f: Warnung: Nimbo ist noch nicht aufgewaermt\n"
                                             "0x43: Auto-Nimbo: Automatik-Betrieb unterbrochen (evt. Stromausfall?)\n"
                                             "0x5a: unbekannt (0x5A)");
}

TEST(WarningsTextTest, EmptyWithoutMessages)
{
    EXPECT_EQ(WarningsText::Build({}), "");
}

} // namespace
