/*
 * Shows the calibration dialogs one at a time, each living on the stack of the method that runs
 * it, and lets the dialog's result code decide what follows. The pressure adjustment turns that
 * code into a bool, on which the six-point sequence builds before it asks about the reset and
 * opens the fine calibration. The other two commands show a single dialog and ignore its result.
 */
#include "ui/calibration/CalibrationLauncher.h"

#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboJob.h"
#include "ui/calibration/BaseCalDlg.h"
#include "ui/calibration/CalibrationHost.h"
#include "ui/calibration/FineCalDlg.h"
#include "ui/calibration/TempCalDlg.h"
#include "ui/calibration/WatchCalDlg.h"

#include <wx/msgdlg.h>

// A window that cannot be created counts as cancelled, so a caller stops as if the operator had
// declined.
int CalibrationLauncher::RunModal(CalDlg& dialog, wxWindowID id)
{
    // Each dialog gives itself its title while it builds.
    if (!dialog.Create(m_parent, id, wxString()))
        return wxID_CANCEL;
    return dialog.ShowModal();
}

bool CalibrationLauncher::RunPressureAdjust()
{
    const bool automatic = m_host.GetAutoPressureAdjust();
    int result;
    {
        // Closing the dialog may still hand the worker a job, before the
        // program ends.
        BaseCalDlg dialog(m_host);
        dialog.SetAutomatic(automatic);
        result = RunModal(dialog, ID_CAL_DLG);
    }
    if (result != wxID_OK)
        return false;
    if (automatic)
        m_host.EndProgram();
    return true;
}

void CalibrationLauncher::RunSixPointAdjust()
{
    // An adjustment that ended the program ends the sequence too.
    if (!RunPressureAdjust() || m_host.GetAutoPressureAdjust())
        return;
    const int answer = wxMessageBox(_("Feuchte-Kalibrationsdaten wirklich ruecksetzen?"), _("Bestaetigung noetig"),
                                    wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION, m_parent);
    if (answer != wxYES)
        return;
    FineCalDlg dialog(m_host);
    // Request tells whether a worker took the job, not that the reset has finished; the dialog
    // words its cancel question by that.
    dialog.SetTableReset(m_host.GetJobs().Request(Job::ResetHumidityCal()));
    RunModal(dialog, ID_FINE_CAL_DLG);
}

void CalibrationLauncher::RunTemperatureCal()
{
    TempCalDlg dialog(m_host);
    RunModal(dialog, ID_CAL_DLG);
}

void CalibrationLauncher::RunMonitorCal()
{
    WatchCalDlg dialog(m_host);
    RunModal(dialog, ID_CAL_DLG);
}
