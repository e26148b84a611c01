#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

// The local date-times of the data files: "%Y-%m-%d %H:%M:%S" in the
// measurement files, "%Y-%m-%d" and "%H:%M:%S" in the CSV; an invalid
// date-time is an empty text.
//
// They read and write what wxDateTime's parser and Format do with these
// formats, without their cost: the C library's mktime, which the framework
// calls for every parsed text, and strftime re-read the time zone file each
// time, and a file holds two date-times per point.
class DateTimeText
{
public:
    static wxString DateAndTime(const wxDateTime& value);
    static wxString Date(const wxDateTime& value);
    static wxString Time(const wxDateTime& value);

    // "%Y-%m-%d %H:%M:%S" as the framework's parser takes it: a year of up to
    // four digits, the other numbers of one or two, blanks between date and
    // time, seconds up to 61; invalid for anything else, or when the text
    // does not end after the seconds.
    static wxDateTime Parse(const wxString& text);
};
