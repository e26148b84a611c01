/*
 * Checks the log that collects device messages. Add writes a dated line for each new code, and
 * separately reports whether a line was added and whether the list holds a critical code.
 */
#include "run/WarningsLog.h"

#include <gtest/gtest.h>

namespace {

const wxDateTime kReadAt(17, wxDateTime::May, 2024, 14, 3, 22);

TEST(WarningsLogTest, ACodeIsLoggedOnceHoweverOftenItIsRead)
{
    WarningsLog log;
    const std::vector<DeviceInfo::Message> messages = {{DeviceInfo::Message::Calibrator, 0x20}};
    EXPECT_TRUE(log.Add(messages, kReadAt).lineAdded);
    EXPECT_FALSE(log.Add(messages, kReadAt + wxTimeSpan::Minutes(1)).lineAdded);
    // The line keeps the time of the first reading, not that of the repeat a minute later.
    EXPECT_EQ(log.Text(), "[2024-05-17 14:03:22] 0x20: Warnung: Feuchte hoch");
    EXPECT_TRUE(log.Add({{DeviceInfo::Message::Calibrator, 0x21}}, kReadAt).lineAdded);
    EXPECT_EQ(log.Text().Freq('\n'), 1);
}

TEST(WarningsLogTest, CriticalCodesAreFlaggedEvenWhenLoggedBefore)
{
    WarningsLog log;
    const std::vector<DeviceInfo::Message> messages = {{DeviceInfo::Message::Calibrator, 0x31}};
    EXPECT_TRUE(log.Add(messages, kReadAt).critical);
    const WarningsLog::Added again = log.Add(messages, kReadAt);
    EXPECT_TRUE(again.critical);
    EXPECT_FALSE(again.lineAdded);
}

TEST(WarningsLogTest, TheCriticalCodes)
{
    // Goes through all 256 codes, so a code that wrongly becomes critical is noticed as well as
    // one that is lost.
    for (int code = 0; code < 256; ++code) {
        const bool expected = code == 0x10 || code == 0x11 || code == 0x12 || code == 0x13 || code == 0x16 ||
                              code == 0x30 || code == 0x31 || code == 0x43;
        EXPECT_EQ(WarningsLog::IsCritical(static_cast<unsigned char>(code)), expected) << code;
    }
}

} // namespace
