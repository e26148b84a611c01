#pragma once
#include "base/wxMyVersionInfo.h"
#include "files/CalibratorSnapshot.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The connected calibrator as last read: a plain value record, copied whole.
// The worker fills its own copy; the application keeps a second one behind
// its lock. Doubles equal to DBL_MAX mean that no value was read.
struct DeviceInfo
{
    // One point of the humidity fine-calibration table.
    struct HumCalPoint
    {
        double a = 0;
        double b = 0;
        double c = 0;
        bool operator==(const HumCalPoint&) const = default;
    };

    // The last write of the fine-calibration table (job 69), point by point
    // as the calibrator answered, and the table read back afterwards.
    struct HumCalWrite
    {
        enum Answer { Taken, Overflow, Refused, NoAnswer, NotSent };
        struct Point
        {
            HumCalPoint values;
            Answer answer = NotSent;
            // The calibrator's refusal code.
            unsigned char code = 0;
        };

        // The text held a number that makes no whole triple: nothing was sent.
        bool incomplete = false;
        // The table of the active set was emptied first; else the code the
        // calibrator refused it with (0: no answer).
        bool reset = false;
        unsigned char resetCode = 0;
        std::vector<Point> points;
        // The table was read back after writing ...
        bool readBack = false;
        // ... and holds exactly the points taken, in their order.
        bool matches = false;
    };

    // One current warning or error.
    struct Message
    {
        enum Source { AutoUnit = 0, Calibrator = 1 };
        int source = Calibrator;
        unsigned char code = 0;
    };

    // Back to the values before any read.
    void Reset();

    // Both the unit's clock and the PC time of its reading are known.
    bool HasClockReading() const { return autoClock.IsValid() && autoClockReadAt.IsValid(); }
    // How far the unit's clock is behind the PC clock (negative: ahead).
    wxTimeSpan ClockLag() const { return autoClockReadAt - autoClock; }
    // The unit answered its clock read with no date: its clock lost its time.
    bool ClockLost() const { return autoClockReadAt.IsValid() && !autoClock.IsValid(); }
    // The unit is present and its clock wants setting: it lost its time, or
    // it is more than limitS whole seconds behind (milliseconds truncated);
    // a clock running ahead never does.
    bool ClockWantsSetting(long limitS) const;
    // ClockLag as "%D Tage %H Stunden %M Minuten %S Sekunden", translated.
    wxString FormatClockLag() const;
    // The part of this state that a measurement file records.
    CalibratorSnapshot Snapshot() const;

    bool autoPresent = false;
    bool modeRangeSupported = true;
    bool analogCalMode = false;
    wxString devType;
    wxString autoDevType;
    wxString devSerNr;
    wxString autoDevSerNr;
    wxString devEl1;
    wxString autoDevEl1;
    wxString devFW;
    wxString autoDevFW;
    wxMyVersionInfo devFWVersion;
    wxMyVersionInfo autoDevFWVersion;
    bool calMode = true;
    bool baseCalDone = false;
    bool tempUnitC = true;
    bool broadcastOn = false;
    unsigned char broadcastValue = 0;
    double offsP1 = 0;
    double offsP2 = 0;
    double offsT = 0;
    // Invalid when not read or when the unit answered no date.
    wxDateTime autoClock;
    // PC local time when the unit answered the clock read.
    wxDateTime autoClockReadAt;
    std::vector<HumCalPoint> humCalTable;
    HumCalWrite humCalWrite;
    std::vector<Message> messages;
    wxDateTime messagesReadAt;
    double pressureP1 = 0;
    double pressureP2 = 0;
    double humidity = 0;
    double refTemperature = 0;
    double temperature = 0;
    double monitorTolerance = 0;
    double candidateValue = 0;
    // A set point below 105 %RH was the last one sent to the automatic unit.
    bool humidityRequested = false;
    // The last message read reported 0xB0, or a set point was just sent.
    bool setpointSeen = false;
};
