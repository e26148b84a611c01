#pragma once
#include <wx/defs.h>

class CalibrationDialogBase;
class CalibrationHost;
class wxWindow;

// Opens the calibration dialogs from the main window's menu commands, each
// modally over the parent, and runs the six-point humidity adjustment.
class CalibrationLauncher
{
public:
    enum DialogId { ID_CAL_DLG = 10059, ID_FINE_CAL_DLG = 10061 };

    CalibrationLauncher(CalibrationHost& host, wxWindow* parent) : m_host(host), m_parent(parent) {}

    // The pressure transmitter adjustment; true when it ended with OK. In
    // the automatic mode of the program that also ends the program.
    bool RunPressureAdjust();
    // The pressure adjustment, the reset of the humidity calibration and
    // the fine calibration, each only after the one before went ahead.
    void RunSixPointAdjust();
    void RunTemperatureCal();
    void RunMonitorCal();

private:
    int RunModal(CalibrationDialogBase& dialog, wxWindowID id);

    CalibrationHost& m_host;
    wxWindow* m_parent;
};
