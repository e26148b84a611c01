#pragma once
#include <wx/string.h>

// One queued job of the worker.
struct NimboJob
{
    // Kinds; the numbers are the ones callers and notifications use.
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
        AnalogCalMode = 65,
        PressureAdjust = 66,
        HumiditySetpoint = 68,
        WriteHumCalTable = 69,
        SetDac = 70,
        ModeRange = 71,
        SetAnalogCalMode = 72
    };

    // Translated progress and error texts of a kind; empty where the kind
    // has none. The message read shares the texts of kind 52.
    static wxString ProgressText(int kind);
    static wxString ErrorText(int kind);

    int kind = 0;
    // Passed back unchanged in the job's notification.
    int param = 0;
    // Arguments; numbers as text, separated by ";".
    wxString text;
};
