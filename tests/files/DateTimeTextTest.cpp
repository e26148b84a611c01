/*
 * Compares the date and time functions with wxDateTime's own parser and Format over valid, sloppy
 * and impossible texts, so that the two cannot drift apart unnoticed. The zone is fixed for the
 * run, because the same local time means different instants in different zones. Invalid dates are
 * covered separately: they must give empty texts.
 */
#include "files/DateTimeText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// A time zone with daylight saving for the lifetime of the object.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        // The text is copied because setenv may overwrite what getenv points to.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty means that TZ was not set at all, which the destructor restores by removing it; a TZ
    // set to an empty text is kept apart.
    std::optional<std::string> m_old;
};

// The framework's parser and Format are the reference.
TEST(DateTimeTextTest, ReadsAndWritesAsTheFrameworkDoes)
{
    const TimeZone berlin("Europe/Berlin");
    // The times on 31 March lie on both sides of the hour Berlin skips, and those on 27 October
    // avoid the hour that occurs twice.
    const char* const texts[] = {
        "2024-05-17 14:03:22", "2024-01-01 00:00:00", "2024-2-9 1:2:3",      "2024-02-29 12:00:00",
        "2023-02-29 12:00:00", "2024-13-01 00:00:00", "2024-00-10 00:00:00", "2024-05-32 00:00:00",
        "2024-05-17 24:00:00", "2024-05-17 14:60:00", "2024-05-17 14:03:60", "2024-05-17  14:03:22",
        "2024-05-17 14:03:22x", "2024-05-17 14:03",   "2024-05-17",          "",
        "12024-05-17 14:03:22", "1969-07-20 20:17:40", "2038-01-19 03:14:08", "2024-03-31 01:59:59",
        "2024-03-31 03:00:00", "2024-10-27 01:59:59", "2024-10-27 03:00:00", "2024-05-17T14:03:22",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        wxDateTime expected;
        if (!expected.ParseISOCombined(text, ' '))
            expected = wxDateTime();
        const wxDateTime actual = DateTimeText::Parse(text);
        // Fatal, since the values below can only be compared when both sides agree on validity.
        ASSERT_EQ(actual.IsValid(), expected.IsValid());
        if (!expected.IsValid())
            continue;
        EXPECT_EQ(actual.GetValue(), expected.GetValue());
        EXPECT_EQ(DateTimeText::DateAndTime(actual), expected.Format("%Y-%m-%d %H:%M:%S"));
        EXPECT_EQ(DateTimeText::Date(actual), expected.Format("%Y-%m-%d"));
        EXPECT_EQ(DateTimeText::Time(actual), expected.Format("%H:%M:%S"));
    }
}

TEST(DateTimeTextTest, InvalidIsEmpty)
{
    EXPECT_EQ(DateTimeText::DateAndTime(wxDateTime()), "");
    EXPECT_EQ(DateTimeText::Date(wxDateTime()), "");
    EXPECT_EQ(DateTimeText::Time(wxDateTime()), "");
}

} // namespace
