#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// Calibrations.csv in the data folder: one line for every calibration that
// was sent to the calibrator, ";"-separated, the oldest first. A field that
// holds a ";", a quote or a line end is quoted, its quotes doubled. The file
// is replaced atomically for every line, so a line is complete or absent.
class CalibrationRecord
{
public:
    // One calibration as sent and as answered.
    struct Entry
    {
        wxDateTime time;
        wxString devType;
        wxString devSerNr;
        wxString devEl1;
        wxString devFW;
        // Empty without the automatic unit.
        wxString autoDevType;
        wxString autoDevSerNr;
        wxString autoDevFW;
        wxString change;
        // The values as sent, ";"-separated; empty for a plain command.
        wxString values;
        wxString user;
        bool ok = false;
        // The calibrator's status byte; 0 when it did not answer.
        int status = 0;
        // What came of it, where ok and status cannot say it (a table the
        // calibrator took only in part); empty: from ok and status.
        wxString result;
    };

    using Row = std::vector<wxString>;

    static constexpr char kFileName[] = "Calibrations.csv";

    // <program folder>/MeasData/Calibrations.csv
    static wxString DefaultPath();

    // The column titles, the file's first line.
    static Row Header();
    // The entry's fields in the order of the header.
    static Row Fields(const Entry& entry);
    // The fields as one line without its line end.
    static wxString FormatLine(const Row& fields);
    // A line split into its fields.
    static Row ParseLine(const wxString& line);

    // Adds the entry's line, creating the folder and the file with its
    // header when they are missing; on failure the file stays as it was and
    // `reason` says why.
    static bool Append(const wxString& path, const Entry& entry, wxString& reason);
    // The lines after the header, newest first; false when the file cannot
    // be read (a missing file is an empty record).
    static bool ReadNewestFirst(const wxString& path, std::vector<Row>& rows);
};
