#include "files/DateTimeText.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr long kSecondsPerDay = 86400;

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Seconds east of UTC of the local time zone at that instant. localtime_r,
// unlike mktime, reads the zone file only once.
long OffsetAt(time_t instant)
{
    std::tm parts{};
    return localtime_r(&instant, &parts) ? parts.tm_gmtoff : 0;
}

// The instant whose local time has these parts, as mktime finds it outside
// a change of the clock.
wxDateTime FromLocal(int year, int month, int day, int hour, int minute, int second)
{
    const time_t asUtc = static_cast<time_t>(DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600
                                             + minute * 60 + second);
    // The offset at the first guess settles it unless the clock changes
    // between the guess and the true instant.
    const time_t guess = asUtc - OffsetAt(asUtc);
    return wxDateTime(static_cast<time_t>(asUtc - OffsetAt(guess)));
}

// Reads the fields of one date-time text from left to right.
class Scanner
{
public:
    explicit Scanner(const wxString& text)
        : m_pos(text.begin())
        , m_end(text.end())
    {
    }

    // A number of 1 to maxDigits digits.
    bool Number(size_t maxDigits, int& value)
    {
        value = 0;
        size_t digits = 0;
        while (digits < maxDigits && m_pos != m_end && *m_pos >= '0' && *m_pos <= '9') {
            value = value * 10 + static_cast<int>((*m_pos).GetValue() - '0');
            ++m_pos;
            ++digits;
        }
        return digits > 0;
    }

    bool Char(char c)
    {
        if (m_pos == m_end || *m_pos != c)
            return false;
        ++m_pos;
        return true;
    }

    bool Blanks()
    {
        size_t count = 0;
        while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\t')) {
            ++m_pos;
            ++count;
        }
        return count > 0;
    }

    bool AtEnd() const { return m_pos == m_end; }

private:
    wxString::const_iterator m_pos;
    wxString::const_iterator m_end;
};

wxString DatePart(const wxDateTime::Tm& parts)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.mon + 1, parts.mday);
    return wxString::FromAscii(text);
}

wxString TimePart(const wxDateTime::Tm& parts)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.hour, parts.min, parts.sec);
    return wxString::FromAscii(text);
}

} // namespace

wxString DateTimeText::DateAndTime(const wxDateTime& value)
{
    if (!value.IsValid())
        return wxString();
    const wxDateTime::Tm parts = value.GetTm();
    return DatePart(parts) + ' ' + TimePart(parts);
}

wxString DateTimeText::Date(const wxDateTime& value)
{
    return value.IsValid() ? DatePart(value.GetTm()) : wxString();
}

wxString DateTimeText::Time(const wxDateTime& value)
{
    return value.IsValid() ? TimePart(value.GetTm()) : wxString();
}

wxDateTime DateTimeText::Parse(const wxString& text)
{
    Scanner scan(text);
    int year, month, day, hour, minute, second;
    const bool read = scan.Number(4, year) && scan.Char('-') && scan.Number(2, month) && scan.Char('-')
                      && scan.Number(2, day) && scan.Blanks() && scan.Number(2, hour) && scan.Char(':')
                      && scan.Number(2, minute) && scan.Char(':') && scan.Number(2, second) && scan.AtEnd();
    if (!read || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59
        || second > 61)
        return wxDateTime();
    return FromLocal(year, month, day, hour, minute, second);
}
