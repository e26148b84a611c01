/*
 * Runs the humidity fine calibration as a set of event handlers that work together through the
 * current row, the enable flags and the countdown. Start clears the table and picks the mode from
 * the stabilisation time. In step mode the polled humidity readings fill the current row and can
 * start the countdown, whose end enables the next button; that button checks the row and moves on.
 * Saving checks the whole table again and hands it to the worker as one write job, whose success
 * ends the dialog.
 */
#include "ui/calibration/FineCalDlg.h"

#include "base/AppSettings.h"
#include "calibrator/HumCalWriteReport.h"
#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "ui/calibration/CalibrationHost.h"
#include "ui/calibration/NumberEntry.h"
#include "ui/wxGridCellDecimalEditor.h"
#include "ui/wxMyGrid.h"
#include "util/wxMyString.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <algorithm>
#include <cfloat>

namespace {

constexpr int kBorder = 8;
const wxColour kEditable(255, 255, 255);
const wxColour kLocked(224, 224, 224);

// The least sizes of the table; it grows from them with the font.
constexpr int kRowLabelWidth = 50;
constexpr int kColLabelHeight = 25;
constexpr int kRowHeight = 25;
constexpr int kColWidth = 50;
constexpr int kDecimals = 2;
// BuildControls registers the renderer and editor under this name and FillTable assigns it to the
// columns, so both must use the same string.
constexpr char kDecimalType[] = "fineCalDecimal2";

// wxTRANSLATE only marks the texts for the catalogue; FillTable translates them at run time. The
// order has to match the column constants of FineCalTable, which index this array.
const char* const kColumnLabels[FineCalTable::COL_COUNT] = {
    wxTRANSLATE("Soll %rH"),
    wxTRANSLATE("Nimbo %rH"),
    wxTRANSLATE("Referenz %rH"),
    wxTRANSLATE("Abw. %rH"),
};

wxString WaitingInstruction(bool useAuto, bool first)
{
    wxString approach;
    if (first)
        approach = useAuto ? _("* Erster Kalibrationspunkt wird automatisch eingestellt")
                           : _("* Nimbo auf ersten Kalibrationspunkt einstellen");
    else
        approach = useAuto ? _("* Naechster Kalibrationspunkt wird automatisch eingestellt")
                           : _("* Nimbo auf naechsten Kalibrationspunkt einstellen");
    return approach + "\n" +
           _("* Warten, bis Stabilisierungszeit abgelaufen ist\n* Referenzwert eingeben und anschliessend WEITER "
             "druecken");
}

} // namespace

FineCalDlg::FineCalDlg(CalibrationHost& host)
    : CalDlg(host), m_setpoint(host), m_countdownTimer(this, TIMER_COUNTDOWN), m_pollTimer(this, TIMER_POLL)
{
    m_host.Subscribe(this, wxEVT_NIMBO_HUMIDITY);
    Bind(wxEVT_NIMBO_HUMIDITY, &FineCalDlg::OnHumidity, this);
    // Both timers send wxEVT_TIMER to this dialog; the id in each binding keeps the countdown and
    // the poll apart.
    Bind(wxEVT_TIMER, &FineCalDlg::OnCountdownTimer, this, TIMER_COUNTDOWN);
    Bind(wxEVT_TIMER, &FineCalDlg::OnPollTimer, this, TIMER_POLL);
    Bind(wxEVT_BUTTON, &FineCalDlg::OnStart, this, ID_START);
    Bind(wxEVT_BUTTON, &FineCalDlg::OnNext, this, ID_NEXT);
    Bind(wxEVT_BUTTON, &FineCalDlg::OnSave, this, wxID_OK);
    Bind(wxEVT_BUTTON, &FineCalDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CHECKBOX, &FineCalDlg::OnUseAuto, this, ID_USE_AUTO);
    Bind(wxEVT_GRID_CELL_CHANGED, &FineCalDlg::OnCellChanged, this, ID_TABLE);
    Bind(wxEVT_UPDATE_UI, &FineCalDlg::OnUpdateStart, this, ID_START);
    Bind(wxEVT_UPDATE_UI, &FineCalDlg::OnUpdateNext, this, ID_NEXT);
    Bind(wxEVT_UPDATE_UI, &FineCalDlg::OnUpdateSave, this, wxID_OK);
}

FineCalDlg::~FineCalDlg()
{
    m_countdownTimer.Stop();
    m_pollTimer.Stop();
}

wxSizer* FineCalDlg::BuildControls()
{
    SetTitle(_("Feuchte-Kalibration"));
    const AppSettings& settings = m_host.GetAppSettings();
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, _("Optionen"));
    wxWindow* optionsBox = options->GetStaticBox();
    auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
    timeRow->Add(new wxStaticText(optionsBox, ID_STABTIME_LABEL, _("Stabilisierungszei&t:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder / 2);
    // The validator holds a pointer to the member, so the default text assigned further down still
    // reaches the control when the dialog transfers its data, and OnStart fetches the typed text
    // the same way.
    timeRow->Add(new wxTextCtrl(optionsBox, ID_STABTIME, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxGenericValidator(&m_stabilisationText)),
                 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder / 2);
    timeRow->Add(new wxStaticText(optionsBox, ID_STABTIME_UNIT, _("min")), 0, wxALIGN_CENTER_VERTICAL);
    timeRow->AddStretchSpacer();
    auto* start = new wxButton(optionsBox, ID_START, _("St&art"));
    timeRow->Add(start, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(timeRow, 0, wxEXPAND | wxALL, kBorder / 2);
    // The presence of the automatic unit sets both the initial tick and whether the box can be
    // changed. Without the unit the member stays false and StartPoint requests no set point.
    m_useAuto = ReadDevice(&DeviceInfo::autoPresent);
    auto* useAuto = new wxCheckBox(optionsBox, ID_USE_AUTO, _("Auto-N&imbo verwenden"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxGenericValidator(&m_useAuto));
    useAuto->Enable(m_useAuto);
    options->Add(useAuto, 0, wxALL, kBorder / 2);
    top->Add(options, 0, wxEXPAND | wxALL, kBorder);

    auto* table = new wxStaticBoxSizer(wxVERTICAL, this, _("Kalibrationstabelle"));
    wxWindow* tableBox = table->GetStaticBox();
    m_grid = new wxMyGrid(tableBox, ID_TABLE);
    // Numbers typed with either separator; a text that is none stays out of the cell.
    m_grid->RegisterDataType(kDecimalType, new wxGridCellFloatRenderer(-1, kDecimals), new wxGridCellDecimalEditor);
    // The grid starts without rows; FillTable inserts one for each set point, so the grid's row
    // count serves as the number of calibration points in the other methods.
    m_grid->CreateGrid(0, FineCalTable::COL_COUNT);
    // The grid takes its label font from the system, not from the dialog.
    wxFont labelFont = GetFont();
    labelFont.MakeBold();
    m_grid->SetLabelFont(labelFont);
    m_grid->SetDefaultCellFont(GetFont());
    m_grid->SetRowLabelSize(kRowLabelWidth);
    m_grid->SetColLabelSize(kColLabelHeight);
    m_grid->SetDefaultRowSize(kRowHeight);
    m_grid->SetDefaultColSize(kColWidth);
    table->Add(m_grid, 1, wxEXPAND | wxALL, kBorder / 2);
    auto* progress = new wxBoxSizer(wxHORIZONTAL);
    m_gauge = new wxGauge(tableBox, ID_GAUGE, StabilisationCountdown::kGaugeRange, wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL);
    progress->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    m_countdownText = new wxStaticText(tableBox, ID_COUNTDOWN, m_countdown.Text());
    progress->Add(m_countdownText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    m_next = new wxButton(tableBox, ID_NEXT, _("W&eiter"));
    progress->Add(m_next, 0, wxALIGN_CENTER_VERTICAL);
    table->Add(progress, 0, wxEXPAND | wxALL, kBorder / 2);
    top->Add(table, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);

    top->Add(CreateInfoBox(ID_INFO), 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    top->Add(CreateButtons(), 0, wxALIGN_RIGHT | wxALL, kBorder);
    // Has to follow CreateButtons, which makes the save button the default. OnStart and OnNext
    // pass the role on as the procedure advances.
    start->SetDefault();
    // The format drops trailing zeros: 30.0 appears as 30, while 2.5 stays 2.5.
    m_stabilisationText = wxString::Format("%g", settings.FineCalDefaultStabtime);
    FillTable();
    return top;
}

void FineCalDlg::Begin()
{
    SetInstruction(_("Stellen Sie sicher, dass\n* Nimbo akklimatisiert ist\n"
                     "* Nimbo seit mind. 2 Stunden eingeschaltet ist (warm up)\n* ABGLEICH durchgefuehrt wurde\n\n"
                     "Um die Feuchte-Kalibration durchzufuehren:\n* Stabilisierungszeit anpassen (optional)\n"
                     "* Schaltflaeche START druecken"));
    m_countdownTimer.Start(kCountdownMs);
    // Polling begins before the operator presses Start; OnHumidity drops those early readings
    // because m_running is still false.
    m_pollTimer.Start(kPollMs);
    m_countdown.Reset();
    ShowCountdownState();
    // "St&art" shares its mnemonic with "&Abbrechen", which in GTK only moves
    // the focus between them; with the focus the keyboard starts at once.
    FindWindow(ID_START)->SetFocus();
}

void FineCalDlg::FillTable()
{
    const AppSettings& settings = m_host.GetAppSettings();
    m_deviationTolerance = settings.FineCalDesired2NimboTolerance;
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    for (int col = 0; col < FineCalTable::COL_COUNT; ++col)
        m_grid->SetColLabelValue(col, wxGetTranslation(kColumnLabels[col]));
    const std::vector<wxString> setpoints = FineCalTable::Setpoints(settings.FineCalCustomerPoints);
    for (size_t index = 0; index < setpoints.size(); ++index) {
        const int row = static_cast<int>(index);
        // Inserts one row at the end: at index 2 the rows 0 and 1 exist, so the new row becomes
        // row 2.
        m_grid->InsertRows(row);
        m_grid->SetCellValue(row, FineCalTable::COL_SETPOINT, setpoints[index]);
        m_grid->SetCellAlignment(row, FineCalTable::COL_SETPOINT, wxALIGN_CENTRE, wxALIGN_CENTRE);
        // A column format covers all rows, so setting it once is enough. The set point column
        // keeps its default format.
        if (row == 0) {
            for (int col = FineCalTable::COL_NIMBO; col < FineCalTable::COL_COUNT; ++col)
                m_grid->SetColFormatCustom(col, kDecimalType);
        }
        // The whole table starts read-only; OnStart then opens one reference cell in step mode, or
        // both reading columns in table mode.
        for (int col = 0; col < FineCalTable::COL_COUNT; ++col)
            SetCellLocked(row, col, true);
    }
    // Labels and cells sized from the font, never below the least sizes.
    m_grid->AutoSizeLabels();
    // A measured width of 30 becomes 50, while one of 72 stays 72.
    m_grid->SetRowLabelSize(std::max(m_grid->GetRowLabelSize(), kRowLabelWidth));
    m_grid->SetColLabelSize(std::max(m_grid->GetColLabelSize(), kColLabelHeight));
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
        m_grid->SetRowSize(row, std::max(m_grid->GetRowSize(row), kRowHeight));
    for (int col = 0; col < FineCalTable::COL_COUNT; ++col)
        m_grid->SetColSize(col, std::max(m_grid->GetColSize(col), kColWidth));
}

// OnStart, OnNext and OnSave call this first, because a value still in the open editor is not yet
// in the cell they check, clear or send. The typed text must be read before the editor closes,
// since afterwards only the cell's value is left to compare.
bool FineCalDlg::CommitCellEdit()
{
    if (!m_grid->IsCellEditControlEnabled())
        return true;
    const int row = m_grid->GetGridCursorRow();
    const int col = m_grid->GetGridCursorCol();
    const wxString before = m_grid->GetCellValue(row, col);
    wxString typed = before;
    if (wxGridCellEditor* editor = m_grid->GetCellEditor(row, col)) {
        typed = editor->GetValue();
        // GetCellEditor returns a counted reference, which has to be given back here.
        editor->DecRef();
    }
    m_grid->DisableCellEditControl();
    // An unchanged cell alone does not prove a refusal. With 45.20 in the cell, typing 45.2 may
    // leave it as it was, but both parse to the same number and the edit passes. Typing 4x also
    // leaves 45.20, yet is no number, so the error is shown and the caller stops.
    const wxString after = m_grid->GetCellValue(row, col);
    // An editor that refuses a text keeps the cell as it was.
    if (after == before && typed.Strip(wxString::both) != before &&
        !(NumberEntry::IsNumberWithin(typed, -DBL_MAX, DBL_MAX) &&
          NumberEntry::Parse(typed) == NumberEntry::Parse(before))) {
        ShowError(FineCalTable::FaultText(col == FineCalTable::COL_REFERENCE ? FineCalTable::Fault::ReferenceInvalid
                                                                              : FineCalTable::Fault::NimboInvalid));
        MoveCursor(row, col);
        m_grid->SetFocus();
        return false;
    }
    return true;
}

// The status is not used: the text is built from the write report and the table in the shared
// device state, each copied out under the lock before the description is made.
wxString FineCalDlg::DescribeWriteFailure(int)
{
    return HumCalWriteReport::Describe(ReadDevice(&DeviceInfo::humCalWrite), ReadDevice(&DeviceInfo::humCalTable));
}

void FineCalDlg::SetCellLocked(int row, int col, bool locked)
{
    // The grid keeps the merged attributes of the cell last looked at (the
    // cursor's); the cell's own are the ones to change.
    m_grid->RefreshAttr(row, col);
    m_grid->SetReadOnly(row, col, locked);
    m_grid->SetCellBackgroundColour(row, col, locked ? kLocked : kEditable);
}

// Does nothing for a row past the end, so callers may ask for row 0 even when the table is empty.
void FineCalDlg::MoveCursor(int row, int col)
{
    if (row < m_grid->GetNumberRows())
        m_grid->SetGridCursor(row, col);
}

// Opens only the reference cell, because in step mode OnHumidity supplies the Nimbo reading of the
// row.
void FineCalDlg::UnlockRow(int row)
{
    SetCellLocked(row, FineCalTable::COL_REFERENCE, false);
    MoveCursor(row, FineCalTable::COL_REFERENCE);
    m_grid->SetFocus();
}

// The values stay in the row; OnSave reads them later together with the other rows.
void FineCalDlg::LockRow(int row)
{
    SetCellLocked(row, FineCalTable::COL_REFERENCE, true);
    MoveCursor(row, FineCalTable::COL_REFERENCE);
}

// Also wipes the readings and deviations of an earlier run, but keeps the set points. The
// deviation column needs no locking here, since it stays locked from FillTable on.
void FineCalDlg::LockAllRows()
{
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        for (int col = FineCalTable::COL_NIMBO; col < FineCalTable::COL_COUNT; ++col)
            m_grid->SetCellValue(row, col, wxString());
        SetCellLocked(row, FineCalTable::COL_NIMBO, true);
        SetCellLocked(row, FineCalTable::COL_REFERENCE, true);
    }
    MoveCursor(0, FineCalTable::COL_NIMBO);
    m_grid->ForceRefresh();
}

void FineCalDlg::UnlockAllRows()
{
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        SetCellLocked(row, FineCalTable::COL_NIMBO, false);
        SetCellLocked(row, FineCalTable::COL_REFERENCE, false);
    }
    MoveCursor(0, FineCalTable::COL_NIMBO);
    // The operator types the table from its first cell on.
    m_grid->SetFocus();
    m_grid->ForceRefresh();
}

FineCalTable::Row FineCalDlg::RowAt(int row) const
{
    return {m_grid->GetCellValue(row, FineCalTable::COL_SETPOINT), m_grid->GetCellValue(row, FineCalTable::COL_NIMBO),
            m_grid->GetCellValue(row, FineCalTable::COL_REFERENCE)};
}

void FineCalDlg::UpdateDeviation(int row)
{
    // Setting a cell from code raises no cell-changed event, so this does not lead back into
    // OnCellChanged. OnHumidity has to call this method itself for the same reason.
    m_grid->SetCellValue(row, FineCalTable::COL_DEVIATION, FineCalTable::Deviation(RowAt(row)));
}

int FineCalDlg::StabilisationSeconds() const
{
    // Converts minutes to whole seconds and cuts off the rest: 2.5 gives 150, but 0.01 gives 0.6
    // and so 0, which selects table mode. The text comes from the member, not from the control, so
    // OnStart has to transfer it first.
    return static_cast<int>(NumberEntry::Parse(m_stabilisationText) * 60.0);
}

void FineCalDlg::ShowCountdownState()
{
    // This only ever switches the flag on. Code that begins a new wait has to clear it, as
    // StartPoint does after its callers have shown the reset countdown.
    if (m_countdown.Update())
        m_nextEnabled = true;
    ShowCountdown(m_countdown, m_gauge, m_countdownText);
}

void FineCalDlg::StartPoint(int row)
{
    m_countdown.BeginPoint();
    m_nextEnabled = false;
    const wxString setpoint = m_grid->GetCellValue(row, FineCalTable::COL_SETPOINT);
    // Without the automatic unit, or with a set point text that is not valid, nothing is requested
    // and the operator has to bring the chamber there by hand.
    if (m_useAuto && FineCalTable::IsValidCell(setpoint))
        Queued(m_setpoint.Request(NumberEntry::Parse(setpoint)));
}

// Works on the cell texts and stops at the first fault, then puts the cursor in the column that
// FineCalTable names for it.
bool FineCalDlg::CheckRow(int row)
{
    const FineCalTable::Fault fault = FineCalTable::Check(RowAt(row), m_deviationTolerance);
    if (fault == FineCalTable::Fault::None)
        return true;
    ShowError(FineCalTable::FaultText(fault));
    MoveCursor(row, FineCalTable::FaultColumn(fault));
    m_grid->SetFocus();
    return false;
}

void FineCalDlg::OnStart(wxCommandEvent&)
{
    if (!CommitCellEdit())
        return;
    if (m_running && !Confirm(_("Laufenden Vorgang abbrechen?")))
        return;
    m_countdown.Reset();
    ShowCountdownState();
    // Gives up the set point of an earlier run before StartPoint may ask for a new one.
    m_setpoint.Release();
    LockAllRows();
    // Needed before the mode is chosen, because StabilisationSeconds and StartPoint read the
    // members behind the controls.
    TransferDataFromWindow();
    m_pointsDone = false;
    auto* save = static_cast<wxButton*>(FindWindow(wxID_OK));
    // A time of 30 minutes gives 1800 seconds and starts step mode at row 0; a time of 0, or a
    // table without points, leads to table mode.
    if (StabilisationSeconds() > 0 && m_grid->GetNumberRows() > 0) {
        m_currentRow = 0;
        UnlockRow(0);
        m_saveEnabled = false;
        m_next->SetDefault();
        StartPoint(0);
        SetInstruction(WaitingInstruction(m_useAuto, true));
    } else {
        UnlockAllRows();
        m_nextEnabled = false;
        // Saving is possible at once in table mode, since OnSave checks each row itself before
        // anything is sent.
        m_saveEnabled = true;
        save->SetDefault();
        SetInstruction(_("* Kalibrationstabelle ausfuellen") + "\n" +
                       _("* SPEICHERN druecken, um Kalibrationsdaten an Nimbo zu uebertragen"));
    }
    m_running = true;
    // Asks straight away, so the first reading need not wait up to three seconds for the poll
    // timer.
    Queued(m_host.GetJobs().Request(Job::Humidity()));
}

void FineCalDlg::OnNext(wxCommandEvent&)
{
    if (!CommitCellEdit())
        return;
    const int row = m_currentRow;
    if (!CheckRow(row))
        return;
    m_countdown.Reset();
    ShowCountdownState();
    LockRow(row);
    // With six points, leaving row 4 opens row 5; after row 5 the test 6 < 6 fails and the run is
    // complete.
    if (row + 1 < m_grid->GetNumberRows()) {
        m_currentRow = row + 1;
        UnlockRow(m_currentRow);
        StartPoint(m_currentRow);
        SetInstruction(WaitingInstruction(m_useAuto, false));
        return;
    }
    // m_currentRow still names the last row, so without this flag further readings would overwrite
    // values that were just checked. OnStart clears it again.
    m_pointsDone = true;
    m_nextEnabled = false;
    m_saveEnabled = true;
    static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
    SetInstruction(_("* SPEICHERN druecken, um Kalibrationsdaten an Nimbo zu uebertragen"));
}

void FineCalDlg::OnSave(wxCommandEvent&)
{
    if (!CommitCellEdit())
        return;
    std::vector<FineCalTable::Row> rows;
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        // One faulty row stops the save before any job is requested, so the worker gets either the
        // full table or nothing. In table mode this is the first check the rows go through.
        if (!CheckRow(row))
            return;
        rows.push_back(RowAt(row));
    }
    const bool handedOver = m_host.GetJobs().Request(Job::WriteHumCalTable(FineCalTable::CalibrationText(rows)));
    // Set once the worker takes the job, without waiting for success, because a write that fails
    // midway leaves the calibrator's old table no longer intact. A request that is not taken
    // leaves an earlier true in place.
    m_tableReset = m_tableReset || handedOver;
    // The dialog stays open until the callback runs, so after a failure the typed values are still
    // there to be sent again.
    AwaitWrite(handedOver, NimboJob::WriteHumCalTable, [this] { EndWith(wxID_OK); },
               _("Die Feuchte-Kalibrationsdaten im Nimbo sind jetzt unvollstaendig. Die Tabelle bleibt erhalten; "
                 "SPEICHERN sendet sie erneut."));
    m_setpoint.Release();
}

void FineCalDlg::OnCancel(wxCommandEvent&)
{
    wxString question = _("Wirklich abbrechen und evt. Aenderungen verwerfen?");
    if (m_tableReset)
        question = _("Die Feuchte-Kalibrationsdaten im Nimbo wurden bereits zurueckgesetzt; die alte Tabelle ist "
                     "nicht mehr im Nimbo.") +
                   "\n\n" + question;
    if (Confirm(question))
        EndWith(wxID_CANCEL);
}

// A change during a run takes effect at the next StartPoint; the point in progress goes on as it
// was begun.
void FineCalDlg::OnUseAuto(wxCommandEvent& event)
{
    m_useAuto = event.IsChecked();
}

void FineCalDlg::OnCellChanged(wxGridEvent& event)
{
    const int col = event.GetCol();
    if (col == FineCalTable::COL_NIMBO || col == FineCalTable::COL_REFERENCE)
        UpdateDeviation(event.GetRow());
    event.Skip();
}

void FineCalDlg::OnHumidity(NimboResultEvent& event)
{
    const int seconds = StabilisationSeconds();
    // Readings are dropped before the start, after the last point and in table mode, where they
    // would overwrite what the operator typed.
    if (!m_running || m_pointsDone || seconds <= 0)
        return;
    const double humidity = event.Result().value;
    wxMyString text;
    text.SetDouble(humidity);
    const wxString setpoint = m_grid->GetCellValue(m_currentRow, FineCalTable::COL_SETPOINT);
    if (m_countdown.Arrived(NumberEntry::Parse(setpoint), m_host.GetAppSettings().FineCalStartCountdownTolerance,
                           humidity, seconds)) {
        // Cleared before the state is shown, because ShowCountdownState can set it again and must
        // have the last word.
        m_nextEnabled = false;
        ShowCountdownState();
    }
    // The reading is stored whether or not the set point has been reached, so the row follows the
    // chamber until the operator moves on.
    m_grid->SetCellValue(m_currentRow, FineCalTable::COL_NIMBO, text);
    UpdateDeviation(m_currentRow);
}

void FineCalDlg::OnCountdownTimer(wxTimerEvent&)
{
    // The timer ticks from Begin on, even with no point in progress; the result of Tick decides
    // whether the display is refreshed.
    if (m_countdown.Tick())
        ShowCountdownState();
}

void FineCalDlg::OnPollTimer(wxTimerEvent&)
{
    // The answer arrives later as an event in OnHumidity. Polling also goes on outside a run, so a
    // missing worker shows up in the Info box within one interval.
    Queued(m_host.GetJobs().Request(Job::Humidity()));
}

void FineCalDlg::OnUpdateStart(wxUpdateUIEvent& event)
{
    // A restart would clear the table while it is being written, and a failed write needs it for
    // another try.
    event.Enable(!IsWriting());
}

void FineCalDlg::OnUpdateNext(wxUpdateUIEvent& event)
{
    event.Enable(m_nextEnabled && !IsWriting());
}

void FineCalDlg::OnUpdateSave(wxUpdateUIEvent& event)
{
    // OnSave leaves m_saveEnabled set, so the button comes back by itself when the write is over
    // and the table can be sent again.
    event.Enable(m_saveEnabled && !IsWriting());
}
