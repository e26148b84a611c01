#pragma once
#include "calibrator/DeviceInfo.h"

#include <wx/event.h>
#include <wx/string.h>

#include <span>
#include <variant>
#include <vector>

class NimboResultEvent;
class NimboThread;
struct NimboResult;

// One queued job of the worker: its kind and its typed arguments. The kinds
// are declared once, in the table of NimboJob.cpp; the functions of the
// namespace Job below make the jobs callers hand to CalibratorJobs.
struct NimboJob
{
    // Kinds; the numbers are the ones the log names.
    enum Kind {
        Reconnect = 1,
        AbortWarmUp = 6,
        CustomerCal = 7,
        FactoryCal = 8,
        TempUnitC = 9,
        TempUnitF = 10,
        ResetHumidityCal = 11,
        FactoryReset = 12,
        SetAutoClock = 34,
        DeviceData = 51,
        Messages = 52,
        Pressure = 53,
        Humidity = 54,
        RefTemperature = 55,
        Temperature = 56,
        MonitorTolerance = 57,
        WriteRefTemperature = 58,
        WriteMonitorSetpoint = 59,
        CandidateValue = 61,
        ReadAnalogCalMode = 65,
        PressureAdjust = 66,
        HumiditySetpoint = 68,
        WriteHumCalTable = 69,
        SetDac = 70,
        ModeRange = 71,
        WriteAnalogCalMode = 72
    };

    // The arguments of the kinds that take some.
    struct Port
    {
        wxString name;
        bool operator==(const Port&) const = default;
    };
    struct Value
    {
        double value = 0;
        bool operator==(const Value&) const = default;
    };
    struct MonitorSetpoint
    {
        double value = 0;
        // 1 or 2.
        int point = 0;
        bool operator==(const MonitorSetpoint&) const = default;
    };
    // An input of the calibrator; tag is only passed back with the result.
    struct Input
    {
        int channel = 0;
        int range = 0;
        int tag = 0;
        bool operator==(const Input&) const = default;
    };
    struct Dac
    {
        int a = 0;
        int b = 0;
        double value = 0;
        bool operator==(const Dac&) const = default;
    };
    struct Switches
    {
        int channel = 0;
        int range = 0;
        bool operator==(const Switches&) const = default;
    };
    struct OnOff
    {
        bool on = false;
        bool operator==(const OnOff&) const = default;
    };
    // The fine-calibration triples, and the text they were entered as, which
    // the record of calibrations keeps. complete is false for a text whose
    // numbers make no whole triples: nothing of it is written.
    struct Table
    {
        std::vector<DeviceInfo::HumCalPoint> points;
        wxString entered;
        bool complete = true;
        bool operator==(const Table&) const = default;
    };
    using Args = std::variant<std::monostate, Port, Value, MonitorSetpoint, Input, Dac, Switches, OnOff, Table>;

    // Runs a job on the worker thread and fills in its result.
    using Handler = void (NimboThread::*)(const NimboJob& job, NimboResult& result);

    // One row of the table: everything the program knows of a kind.
    struct Spec
    {
        int kind = 0;
        // The kind as a description of a job names it.
        const char* name = nullptr;
        // Translated for the status bar; null where the kind has none.
        const char* progress = nullptr;
        const char* error = nullptr;
        Handler handler = nullptr;
        // The worker reports the result to the application.
        bool reported = false;
        // What the application posts to the windows then; null where it
        // handles the result itself (device data, messages).
        const wxEventTypeTag<NimboResultEvent>* event = nullptr;
        // The device data are read again afterwards.
        bool readDeviceAfter = false;
        // The status bar shows success or the error text afterwards; false
        // where the handler shows its own.
        bool showsOutcome = true;
        // Runs without an open port; every other kind is dropped then.
        bool withoutPort = false;
        // Queued only once while the same job still waits (a device's read).
        bool queuedOnce = false;
    };

    // The rows, in the order of the kinds.
    static std::span<const Spec> Rows();
    // The row of a kind; null for a kind that does not exist.
    static const Spec* Find(int kind);
    // Translated progress and error texts of a kind; empty where the kind
    // has none. The message read shares the texts of kind 52.
    static wxString ProgressText(int kind);
    static wxString ErrorText(int kind);

    // The arguments ";"-separated, real numbers in numberFormat: "1;3;7",
    // "0;0;-0.100000"; the entered text of a table, the name of a port.
    wxString ArgsText(const char* numberFormat = "%f") const;
    // The kind's name and the arguments with "%g": "CandidateValue 1;3;7".
    wxString Describe() const;

    template <class T>
    const T& Get() const
    {
        return std::get<T>(args);
    }

private:
    static const Spec kTable[];

public:
    int kind = 0;
    // Passed back unchanged in the job's result.
    int param = 0;
    Args args;
};

// The jobs, one function a kind.
namespace Job {

NimboJob Reconnect(const wxString& portName);
NimboJob AbortWarmUp();
NimboJob CustomerCal();
NimboJob FactoryCal();
NimboJob TempUnitC();
NimboJob TempUnitF();
NimboJob ResetHumidityCal();
NimboJob FactoryReset();
NimboJob SetAutoClock();
// param 2 makes the application open the pressure adjustment afterwards.
NimboJob DeviceData(int param = 0);
NimboJob Messages(int param = 0);
NimboJob Pressure();
NimboJob Humidity();
NimboJob RefTemperature();
NimboJob Temperature();
NimboJob MonitorTolerance();
NimboJob WriteRefTemperature(double value);
NimboJob WriteMonitorSetpoint(double value, int point);
// tag is only passed back with the result.
NimboJob CandidateValue(int channel, int range, int tag);
// Reads whether the analog input calibration is on.
NimboJob ReadAnalogCalMode();
NimboJob PressureAdjust();
// 105 %RH or more ends the program-controlled set point.
NimboJob HumiditySetpoint(double value);
// Number triples as entered, every number separated from the next by ";".
NimboJob WriteHumCalTable(const wxString& text);
NimboJob SetDac(int a, int b, double value);
NimboJob ModeRange(int channel, int range);
// Switches the analog input calibration on or off.
NimboJob WriteAnalogCalMode(bool on);

} // namespace Job
