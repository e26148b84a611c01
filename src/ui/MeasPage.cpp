/*
 * Lets the operator set up candidates and measuring points in two grids, runs the measurement on
 * them and saves or loads both as a document. The page owns m_run: it hands the run readings,
 * ticks and options, and shows what the run reports back through methods such as MarkPointRow,
 * ShowCountdown and SetRunControls. The points grid has columns per candidate, so the candidates
 * are resized before the points. Modbus ports are opened at first use and dropped when neither a
 * run nor an identity read needs them. Device data is copied between LockDeviceInfo and
 * UnlockDeviceInfo.
 */
#include "ui/MeasPage.h"

#include "base/wxMyUpdateUI.h"
#include "base/ConfirmBox.h"
#include "base/AppSettings.h"
#include "base/ErrorBox.h"
#include "base/SettingKey.h"
#include "base/wxMyApp.h"
#include "base/TextFiles.h"
#include "base/ProgramPaths.h"
#include "base/PathNames.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/DeviceInfo.h"
#include "files/DecisionRule.h"
#include "files/MeasDocumentFile.h"
#include "modbus/ModbusPorts.h"
#include "protocol/ProtocolPrinter.h"
#include "run/CandidateCheck.h"
#include "run/MeasLog.h"
#include "run/PointColumns.h"
#include "run/UncertaintyBudget.h"
#include "ui/ModbusSettingsDlg.h"
#include "ui/MyFrame.h"
#include "ui/MyFrameHost.h"
#include "ui/PointsTable.h"
#include "ui/RunChartPanel.h"
#include "ui/wxGridCellArrStr2IntEditor.h"
#include "ui/wxGridCellArrStr2IntRenderer.h"
#include "ui/wxGridCellDecimalEditor.h"
#include "ui/wxGridCellTimespanSecRenderer.h"
#include "ui/wxMyGrid.h"
#include "util/wxMyString.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>


namespace {

const wxColour kEditable(255, 255, 255);
const wxColour kReadOnly(224, 224, 224);
const wxColour kInfoAlert(255, 255, 128);
const wxColour kInfoAlertText(0, 0, 0);

// The type names tie the formats registered in BuildRunGroup to the columns ResizePoints gives
// them to; both places must use the same constant.
constexpr char kTimeSpanType[] = "myTimeSpanSec";
constexpr char kTimeSpanFormat[] = "%Hh %Mmin";
// Numbers typed or read into the points grid: shown as they stand (set
// point, allowed deviation) or with two decimals (reference and readings).
constexpr char kNumberTextType[] = "myNumberText";
constexpr char kDecimalType[] = "myDecimal2";
// 99 h 59 min: the widest time span the columns show in two digits.
constexpr long kLongestTimeSpan = 99 * 3600 + 59 * 60;
// ShowCountdown passes its value to the gauge unscaled, so a full bar is 100.
constexpr int kGaugeRange = 100;

constexpr char kConfigWildcard[] =
    "Nimbo Configuration Files (*.ncf)|*.ncf|Nimbo Measurement Files (*.nmf)|*.nmf||";

// In the order of the CDT_ columns, since the column number is the index. wxTRANSLATE only marks
// the texts for the catalogue; they are looked up when the grid is built, because this table is
// initialised before a language is chosen.
const char* const kCandidateLabels[MeasPage::CDT_COUNT] = {
    wxTRANSLATE("Ausgang"), wxTRANSLATE("Ber./Prot."), wxTRANSLATE("Unit/Port"),
    wxTRANSLATE("Pruefling"), wxTRANSLATE("Ser.Nr."), wxTRANSLATE("Type"),
    wxTRANSLATE("Hersteller"), wxTRANSLATE("Kunde"), wxTRANSLATE("Kal.Nr."),
};

// The translated texts and the codes of a list, as the choice cells take them.
void Split(const ChoiceList& list, wxArrayString& labels, wxArrayInt& codes)
{
    // Label and code of an entry get the same index in the two lists; that is how the cell's
    // editor and renderer match them.
    for (const ChoiceList::Entry& entry : list.Entries()) {
        labels.Add(wxGetTranslation(entry.text));
        codes.Add(entry.code);
    }
}

// The cell holds the code as a number in text form, while the operator sees and picks the
// translated label. The attribute replaces the one the cell had, including its lock and colour, so
// callers lock the cell afterwards.
void SetChoiceCell(wxGrid* grid, int row, int col, const ChoiceList& list)
{
    wxArrayString labels;
    wxArrayInt codes;
    Split(list, labels, codes);
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(new wxGridCellArrStr2IntRenderer(labels, codes));
    attr->SetEditor(new wxGridCellArrStr2IntEditor(labels, codes));
    attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    // The grid takes over the attribute, so it is not released here.
    grid->SetAttr(row, col, attr);
}

// Turns the cell into a plain text cell, which also takes away a choice list an earlier kind left
// there. As with SetChoiceCell, the lock and colour have to be set again afterwards.
void SetTextCell(wxGrid* grid, int row, int col)
{
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(new wxGridCellStringRenderer);
    attr->SetEditor(new wxGridCellTextEditor);
    attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->SetAttr(row, col, attr);
}

// Lock and colour are changed together, so that grey means "cannot be typed into".
void SetCellLocked(wxGrid* grid, int row, int col, bool locked)
{
    grid->SetReadOnly(row, col, locked);
    grid->SetCellBackgroundColour(row, col, locked ? kReadOnly : kEditable);
}

// The same for every cell of a column that has no attribute of its own: one
// attribute instead of one per cell, which a grid of many rows and columns
// would have to look up and merge for every cell it draws or sizes.
void SetColumnLocked(wxGrid* grid, int col, bool locked)
{
    // An attribute the column already has is changed rather than replaced, which keeps its other
    // settings, such as the renderer and editor of the column's type. GetAttr returns a counted
    // reference and SetColAttr takes it over, so the count stays balanced.
    wxGridCellAttr* attr = grid->GetTable()->GetAttr(-1, col, wxGridCellAttr::Col);
    if (!attr)
        attr = new wxGridCellAttr;
    attr->SetReadOnly(locked);
    attr->SetBackgroundColour(locked ? kReadOnly : kEditable);
    grid->SetColAttr(col, attr);
}

// A grid asks for the room of the rows the page is built with and at most
// two thirds of the screen's width; longer or wider ones scroll in the room
// the page has, so that the window keeps to the screen at every font size
// and the controls beside the grids keep theirs.
void LimitGridSize(wxMyGrid* grid, int rows)
{
    // The height of the first row stands for all of them; an empty grid has none to ask and uses
    // the default. With rows = 5 and 20 pixels a row, the grid asks for at most 100 pixels.
    const int rowHeight = grid->GetNumberRows() > 0 ? grid->GetRowSize(0) : grid->GetDefaultRowSize();
    grid->SetMaxBestWidth(wxDisplay(grid).GetClientArea().width * 2 / 3);
    grid->SetMaxBestHeight(rows * rowHeight);
}

// A text that ToInt refuses counts as 0, so an empty code cell and a mistyped number give the same
// result, and callers need no error path.
int IntOf(const wxString& text)
{
    wxMyString number(text);
    int value = 0;
    return number.ToInt(value) ? value : 0;
}

} // namespace

// m_run gets a reference to the page while the page is still being built. The controls are
// therefore created before m_run is asked to show anything, and the field texts are set before the
// controls whose validators point to them.
MeasPage::MeasPage(wxWindow* parent, MyFrame& frame, MyFrameHost& host)
    : wxPanel(parent), m_frame(frame), m_host(host), m_run(*this)
{
    m_candidateCount = wxString::Format("%d", kInitialCandidates);
    m_pointCount = wxString::Format("%d", kInitialPoints);
    m_logInterval = wxString::Format("%d", MeasRun::kDefaultInterval);
    BuildControls();
    BindEvents();

    ResizeCandidates(kInitialCandidates);
    for (int row = 0; row < kInitialCandidates; ++row)
        SetupCandidateRow(row, true);
    ResizePoints(kInitialPoints, kInitialCandidates);
    // The toolkit's own colours are kept before the first text is shown, because ShowInfo goes
    // back to them when a highlight ends.
    m_infoBackground = m_info->GetBackgroundColour();
    m_infoText = m_info->GetForegroundColour();
    m_run.ShowIdle();
}

// Defined here, where ModbusPorts is a complete type, as deleting the object behind m_modbusPorts
// requires.
MeasPage::~MeasPage() = default;

void MeasPage::BuildControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Spare height is shared 1 : 2 between the groups: 300 extra pixels become 100 for the
    // candidates and 200 for the run.
    sizer->Add(BuildCandidatesGroup(), 1, wxEXPAND | wxALL, 4);
    sizer->Add(BuildRunGroup(), 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    SetSizer(sizer);
}

wxSizer* MeasPage::BuildCandidatesGroup()
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("Prueflinge"));
    wxWindow* box = group->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, ID_CANDIDATE_COUNT_LABEL, _("Anzahl Prueflinge:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The validator links the field to m_candidateCount, but text moves between them only on a
    // transfer call. wxFILTER_NONE lets any text through; CountFrom deals with what is not a
    // number.
    auto* count = new wxTextCtrl(box, ID_CANDIDATE_COUNT, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NONE, &m_candidateCount));
    count->SetToolTip(_("Anzahl der zu vermessenden Prueflinge eingeben und Uebernehmen druecken"));
    row->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(new wxButton(box, ID_CANDIDATES_APPLY, _("Ue&bernehmen")), 0, wxRIGHT, 12);
    auto* read = new wxButton(box, ID_CANDIDATES_READ, _("Prueflinge aus&lesen"));
    read->SetToolTip(_("Prueflinge mit digitaler Kommunikation auslesen"));
    row->Add(read, 0, wxRIGHT, 4);
    row->Add(new wxButton(box, ID_CONFIG_SAVE, _("Konfig. speiche&rn")), 0, wxRIGHT, 4);
    row->Add(new wxButton(box, ID_CONFIG_LOAD, _("K&onfig. laden")));
    group->Add(row, 0, wxALL, 4);

    m_candidates = new wxMyGrid(box, ID_CANDIDATES_GRID);
    // Starts without rows, because ResizeCandidates adds them together with their choice cells and
    // default kind.
    m_candidates->CreateGrid(0, CDT_COUNT);
    for (int col = 0; col < CDT_COUNT; ++col)
        m_candidates->SetColLabelValue(col, wxGetTranslation(kCandidateLabels[col]));
    m_candidates->SetRowLabelSize(wxGRID_AUTOSIZE);
    group->Add(m_candidates, 1, wxEXPAND | wxALL, 4);
    return group;
}

wxSizer* MeasPage::BuildRunGroup()
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("Messablauf"));
    wxWindow* box = group->GetStaticBox();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, ID_POINT_COUNT_LABEL, _("Anzahl Messpunkte:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* count = new wxTextCtrl(box, ID_POINT_COUNT, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NONE, &m_pointCount));
    count->SetToolTip(_("Anzahl der gewuenschten Messpunkte eingeben und Uebernehmen druecken"));
    row->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(new wxButton(box, ID_POINTS_APPLY, _("Ue&bernehmen")), 0, wxRIGHT, 12);
    m_autoTakeBox = new wxCheckBox(box, ID_AUTO_TAKE, _("Messwerte autom. uebernehmen"), wxDefaultPosition,
                                   wxDefaultSize, 0, wxGenericValidator(&m_autoTake));
    m_autoTakeBox->SetToolTip(_("Messwerte nach Ablauf der Stabilisierungszeit automatisch uebernehmen und "
                                "Messablauf fortsetzen?"));
    // Stays disabled until ApplyAutoCapability learns that the automatic taking of values is
    // possible.
    m_autoTakeBox->Disable();
    row->Add(m_autoTakeBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    m_start = new wxButton(box, ID_START, _("&Start"));
    m_start->SetDefault();
    row->Add(m_start);
    group->Add(row, 0, wxALL, 4);

    auto* logRow = new wxBoxSizer(wxHORIZONTAL);
    logRow->Add(new wxCheckBox(box, ID_LOG_ENABLED, _("Messwerte zusaetzlich in fixem Intervall loggen:"),
                               wxDefaultPosition, wxDefaultSize, 0, wxGenericValidator(&m_logEnabled)),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    logRow->Add(new wxTextCtrl(box, ID_LOG_INTERVAL, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               wxTextValidator(wxFILTER_NONE, &m_logInterval)),
                0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    logRow->Add(new wxStaticText(box, ID_LOG_SECONDS, _("Sekunden")), 0, wxALIGN_CENTER_VERTICAL);
    group->Add(logRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

    m_points = new wxMyGrid(box, ID_POINTS_GRID);
    // The types are registered before ResizePoints names them in SetColType.
    m_points->RegisterTimespanType(kTimeSpanFormat, kTimeSpanType);
    m_points->RegisterDataType(kNumberTextType, new wxGridCellStringRenderer, new wxGridCellDecimalEditor);
    m_points->RegisterDataType(kDecimalType, new wxGridCellFloatRenderer(-1, 2), new wxGridCellDecimalEditor);
    // The table is built on m_run, and ValidateRun and BuildDocument take the points from m_run
    // too, not from the grid's cells. The grid owns the table (the true below); m_pointsTable is a
    // plain pointer kept for Resize.
    m_pointsTable = new PointsTable(m_run);
    m_points->SetTable(m_pointsTable, true);
    m_points->SetRowLabelSize(wxGRID_AUTOSIZE);
    m_points->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    group->Add(m_points, 1, wxEXPAND | wxALL, 4);

    auto* progress = new wxBoxSizer(wxHORIZONTAL);
    m_gauge = new wxGauge(box, ID_GAUGE, kGaugeRange);
    progress->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_remaining = new wxStaticText(box, ID_REMAINING, _("00:00 left"));
    progress->Add(m_remaining, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_complete = new wxButton(box, ID_COMPLETE, _("Set&zen"));
    progress->Add(m_complete);
    group->Add(progress, 0, wxEXPAND | wxALL, 4);

    auto* infoGroup = new wxStaticBoxSizer(wxVERTICAL, box, _("Info"));
    m_info = new wxTextCtrl(infoGroup->GetStaticBox(), ID_INFO, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY);
    // Room for the instruction's three lines at any font size.
    m_info->SetInitialSize(wxSize(-1, 4 * m_info->GetCharHeight()));
    infoGroup->Add(m_info, 1, wxEXPAND | wxALL, 4);
    // The chart takes the room beside the instructions.
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(infoGroup, 1, wxEXPAND | wxRIGHT, 4);
    // The panel draws the chart object that m_run holds; ChartChanged tells it that the content is
    // new.
    m_chart = new RunChartPanel(box, ID_CHART, m_run.GetChart());
    bottom->Add(m_chart, 2, wxEXPAND | wxTOP, 4);
    group->Add(bottom, 1, wxEXPAND | wxALL, 4);
    return group;
}

// Button and text events climb from the controls to the page, so they are bound here by
// identifier. The grid events are bound to m_candidates itself, which keeps those of m_points out
// of the candidate handlers.
void MeasPage::BindEvents()
{
    Bind(wxEVT_BUTTON, &MeasPage::OnCandidatesApply, this, ID_CANDIDATES_APPLY);
    Bind(wxEVT_TEXT_ENTER, &MeasPage::OnCandidatesApply, this, ID_CANDIDATE_COUNT);
    Bind(wxEVT_BUTTON, &MeasPage::OnPointsApply, this, ID_POINTS_APPLY);
    Bind(wxEVT_TEXT_ENTER, &MeasPage::OnPointsApply, this, ID_POINT_COUNT);
    Bind(wxEVT_BUTTON, &MeasPage::OnSaveConfig, this, ID_CONFIG_SAVE);
    Bind(wxEVT_BUTTON, &MeasPage::OnLoadConfig, this, ID_CONFIG_LOAD);
    Bind(wxEVT_BUTTON, &MeasPage::OnStart, this, ID_START);
    Bind(wxEVT_BUTTON, &MeasPage::OnComplete, this, ID_COMPLETE);
    Bind(wxEVT_CHECKBOX, &MeasPage::OnAutoTakeClicked, this, ID_AUTO_TAKE);
    Bind(wxEVT_CHECKBOX, &MeasPage::OnLogEnabled, this, ID_LOG_ENABLED);
    m_candidates->Bind(wxEVT_GRID_CELL_CHANGED, &MeasPage::OnCandidateChanged, this);
    m_candidates->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &MeasPage::OnCandidateRightClick, this);
    Bind(wxEVT_BUTTON, &MeasPage::OnReadCandidates, this, ID_CANDIDATES_READ);
    wxMyUpdateUI::Bind(*this, ID_CANDIDATES_READ, &MeasPage::OnUpdateReadCandidates, this);
    // The start button is left out because it also aborts a run. The box for automatic taking is
    // left out because ApplyAutoCapability and SetRunControls switch it themselves.
    for (int id : {ID_CANDIDATE_COUNT_LABEL, ID_CANDIDATE_COUNT, ID_CANDIDATES_APPLY, ID_CONFIG_SAVE, ID_CONFIG_LOAD,
                   ID_POINT_COUNT_LABEL, ID_POINT_COUNT, ID_POINTS_APPLY, ID_LOG_ENABLED})
        wxMyUpdateUI::Bind(*this, id, &MeasPage::OnUpdateIdleOnly, this);
    wxMyUpdateUI::Bind(*this, ID_COMPLETE, &MeasPage::OnUpdateComplete, this);
    wxMyUpdateUI::Bind(*this, ID_LOG_INTERVAL, &MeasPage::OnUpdateLogInterval, this);
    wxMyUpdateUI::Bind(*this, ID_LOG_SECONDS, &MeasPage::OnUpdateLogInterval, this);
    Bind(wxEVT_CHAR_HOOK, &MeasPage::OnCharHook, this);
}

void MeasPage::OnCharHook(wxKeyEvent& event)
{
    // During a run "&Abbrechen" shares Alt+A with the menu "&Abgleich",
    // whose mnemonic the toolkit would serve first: the run's button wins.
    const int key = event.GetKeyCode();
    // The modifiers must be exactly Alt: with Ctrl or Shift held as well, the key goes its usual
    // way.
    if (m_run.IsRunning() && event.GetModifiers() == wxMOD_ALT && (key == 'A' || key == 'a')) {
        // The click is sent as if the button had been pressed and climbs to OnStart, so the abort
        // question appears as it does for the mouse. Returning without Skip keeps the key from the
        // menu.
        wxCommandEvent click(wxEVT_BUTTON, ID_START);
        click.SetEventObject(m_start);
        m_start->ProcessWindowEvent(click);
        return;
    }
    event.Skip();
}

void MeasPage::OnUpdateIdleOnly(wxUpdateUIEvent& event)
{
    event.Enable(!m_run.IsRunning());
}

void MeasPage::OnUpdateComplete(wxUpdateUIEvent& event)
{
    event.Enable(m_run.IsStabilisationElapsed());
}

void MeasPage::OnUpdateLogInterval(wxUpdateUIEvent& event)
{
    const auto* box = static_cast<wxCheckBox*>(FindWindow(ID_LOG_ENABLED));
    event.Enable(!m_run.IsRunning() && box->GetValue());
}

int MeasPage::CountFrom(const wxString& text) const
{
    // Not a number gives no rows, and so does a negative one.
    return std::max(0, IntOf(text));
}

// Gathers a row from two places: the cells and m_modbus, whose entries have no column of their
// own. A row without an entry there keeps the default settings of a new Candidate.
Candidate MeasPage::ReadCandidate(int row) const
{
    Candidate candidate;
    candidate.OutputKind = IntOf(m_candidates->GetCellValue(row, CDT_KIND));
    candidate.RangeCode = IntOf(m_candidates->GetCellValue(row, CDT_RANGE));
    // The texts are filled by position, so the order of Candidate::Texts() has to match the
    // columns from CDT_FIRST_TEXT on. WriteCandidate relies on the same order.
    int col = CDT_FIRST_TEXT;
    for (wxString* text : candidate.Texts())
        *text = m_candidates->GetCellValue(row, col++);
    if (row >= 0 && row < static_cast<int>(m_modbus.size()))
        candidate.Modbus = m_modbus[row];
    return candidate;
}

// The row must already exist in the grid and in m_modbus, so ResizeCandidates comes first. The
// kind is written before the rest because SetupCandidateRow reads it from the cell and then resets
// range and port; values written earlier would be lost.
void MeasPage::WriteCandidate(int row, const Candidate& candidate)
{
    m_candidates->SetCellValue(row, CDT_KIND, wxString::Format("%d", candidate.OutputKind));
    SetupCandidateRow(row, true);
    // A code of 0 is written as an empty cell, which IntOf reads back as 0.
    m_candidates->SetCellValue(row, CDT_RANGE,
                               candidate.RangeCode != 0 ? wxString::Format("%d", candidate.RangeCode) : wxString());
    int col = CDT_FIRST_TEXT;
    for (const wxString* text : candidate.Texts())
        m_candidates->SetCellValue(row, col++, *text);
    m_modbus[row] = candidate.Modbus;
}

void MeasPage::OnCandidateRightClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    // The cursor moves to the clicked row, so the operator sees which candidate the menu belongs
    // to.
    m_candidates->SetGridCursor(row, event.GetCol());
    wxMenu menu;
    menu.Append(ID_MODBUS_SETTINGS, _("&Modbus-Einstellungen..."));
    // EditModbusSettings tests the same conditions again, so it can be called without this menu.
    menu.Enable(ID_MODBUS_SETTINGS, !m_run.IsRunning() && ReadCandidate(row).IsModbus());
    if (m_candidates->GetPopupMenuSelectionFromUser(menu) == ID_MODBUS_SETTINGS)
        EditModbusSettings(row);
}

// Creates the ports at first use. SetRunControls and OnModbusResult drop them again, so the serial
// device map is read anew from the configuration for the next use. Do not keep the returned
// reference beyond the current call.
ModbusPorts& MeasPage::Ports()
{
    if (!m_modbusPorts) {
        // Each answer is handed to the window's thread.
        m_modbusPorts = std::make_unique<ModbusPorts>(
            SerialDeviceMap::Read(wxConfigBase::Get(false)),
            [this](const ModbusReader::Result& result) { CallAfter([this, result] { OnModbusResult(result); }); });
    }
    return *m_modbusPorts;
}

void MeasPage::OnUpdateReadCandidates(wxUpdateUIEvent& event)
{
    bool modbus = false;
    for (int row = 0; row < m_candidates->GetNumberRows() && !modbus; ++row)
        modbus = ReadCandidate(row).IsModbus();
    event.Enable(modbus && !m_run.IsRunning() && !IsReadingIdentities());
}

void MeasPage::OnReadCandidates(wxCommandEvent&)
{
    // A cell still being edited holds its old text in the grid; closing the editor first makes the
    // new port or kind count.
    CommitCellEdits();
    ReadIdentities();
}

// Queues an identity request for each Modbus row that passes the check and returns whether answers
// are awaited. Rows that fail get a note instead. Three Modbus rows, one of them with a bad port,
// give one note, m_identitiesPending = 2 and true; the answers arrive later in OnModbusResult.
bool MeasPage::ReadIdentities()
{
    if (m_run.IsRunning() || IsReadingIdentities())
        return false;
    m_identityNotes.clear();
    // The firmware matters only for analogue rows.
    const CandidateCheck check{wxMyVersionInfo()};
    for (int row = 0; row < m_candidates->GetNumberRows(); ++row) {
        const Candidate candidate = ReadCandidate(row);
        if (!candidate.IsModbus())
            continue;
        const CandidateCheck::Row checked = check.CheckRow(candidate);
        if (!checked.ok) {
            // Only a row without any port says nothing about itself.
            const wxString why = checked.error.empty() ? _("COM-Port ist ungueltig, z.B. COM3 erwartet.") : checked.error;
            m_identityNotes += wxString::Format(_("Pruefling Nr. %d:"), row + 1) + " " + why + "\n";
            continue;
        }
        ModbusReader::Request request;
        request.what = ModbusReader::Request::IDENTITY;
        request.index = row;
        request.settings = candidate.Modbus;
        // The answer comes through CallAfter and is handled on this thread after the loop, so it
        // cannot be counted down before the increment below.
        Ports().Submit(checked.unitPort, {request});
        ++m_identitiesPending;
    }
    // ShowInfo puts the notes in front of the run's text, so the idle text is shown again to bring
    // them up.
    m_run.ShowIdle();
    return m_identitiesPending > 0;
}

void MeasPage::TakeIdentity(int row, const ModbusBus::Identity& identity)
{
    // The grid can be made smaller while requests are under way; an answer for a row that is gone
    // is dropped.
    if (row >= m_candidates->GetNumberRows())
        return;
    if (!identity.ok) {
        m_identityNotes += wxString::Format(_("Pruefling Nr. %d:"), row + 1) + " " +
                           wxString::Format(_("Identifikation nicht lesbar (%s); die eingegebenen Texte bleiben."),
                                            identity.error) +
                           "\n";
        return;
    }
    // An empty answer leaves the operator's own text in the cell.
    if (!identity.vendor.empty())
        m_candidates->SetCellValue(row, CDT_MAKER, identity.vendor);
    // Product "A7" and revision "2.1" become "A7 Rev. 2.1". Without a product the revision stands
    // alone, and with neither the cell stays as it was.
    wxString type = identity.product;
    if (!identity.revision.empty())
        type = type.empty() ? identity.revision : wxString::Format(_("%s Rev. %s"), type, identity.revision);
    if (!type.empty())
        m_candidates->SetCellValue(row, CDT_TYPE, type);
    // The columns show the texts whole, as after a load.
    m_candidates->AutoSizeColumn(CDT_TYPE, false);
    m_candidates->AutoSizeColumn(CDT_MAKER, false);
}

// Takes both kinds of answers on the window's thread. Readings go straight to the run. Identities
// are counted down, and the work after the last one is done once.
void MeasPage::OnModbusResult(const ModbusReader::Result& result)
{
    const int index = result.request.index;
    if (result.request.what == ModbusReader::Request::READING) {
        wxString reason = result.reading.error;
        // The port and address are added only while the row exists, as its cell is read for them.
        // An error "X" on COM3 at address 5 becomes "X (COM3, Modbus-Adresse 5)".
        if (!result.reading.ok && index >= 0 && index < m_candidates->GetNumberRows())
            reason = wxString::Format(_("%s (%s, Modbus-Adresse %d)"), reason,
                                      m_candidates->GetCellValue(index, CDT_UNIT_PORT), result.request.settings.Slave);
        m_run.OnDigitalValue(index, result.reading.ok, result.reading.humidity, reason);
        return;
    }
    TakeIdentity(index, result.identity);
    // Failed answers count too, since TakeIdentity has turned them into notes; otherwise the
    // reading would not come to an end.
    if (--m_identitiesPending > 0)
        return;
    // The ports are free for other programs again, unless a run reads them.
    if (!m_run.IsRunning()) {
        // This runs from the queued call, not inside the ports' own callback, so the ports can be
        // dropped here. If a run is active, SetRunControls drops them when it ends.
        m_modbusPorts.reset();
        m_run.ShowIdle();
    }
}

// Returns true only if the settings really changed; cancelling or confirming the same values gives
// false. The dialog gets the number the operator counts by, so row 0 is candidate 1.
bool MeasPage::EditModbusSettings(int row)
{
    if (row < 0 || row >= static_cast<int>(m_modbus.size()) || m_run.IsRunning() || !ReadCandidate(row).IsModbus())
        return false;
    ModbusSettingsDlg dialog(this, row + 1, m_modbus[row]);
    if (dialog.ShowModal() != wxID_OK || dialog.GetSettings() == m_modbus[row])
        return false;
    m_modbus[row] = dialog.GetSettings();
    return true;
}

// Fits the range and port cells to the kind in the row: a list of ranges or protocols for analogue
// and digital, otherwise plain locked cells. Reset is true after a change of kind, because a code
// from the former list would mean something else in the new one. It is false where the entries
// must survive, as after a run.
void MeasPage::SetupCandidateRow(int row, bool reset)
{
    const int kind = IntOf(m_candidates->GetCellValue(row, CDT_KIND));
    wxString hint;
    const bool coded = kind == Candidate::KIND_ANALOG || kind == Candidate::KIND_DIGITAL;
    if (kind == Candidate::KIND_ANALOG) {
        SetChoiceCell(m_candidates, row, CDT_RANGE, Candidate::AnalogRanges());
        hint = _("<Unit 1-4>");
    } else if (kind == Candidate::KIND_DIGITAL) {
        SetChoiceCell(m_candidates, row, CDT_RANGE, Candidate::DigitalProtocols());
        hint = _("<COM 1..n>");
    } else {
        SetTextCell(m_candidates, row, CDT_RANGE);
    }
    // Going from analogue with range 3 to digital leaves range "0" and the port hint "<COM 1..n>".
    // The hint is ordinary cell content and stays until it is overwritten.
    if (reset) {
        m_candidates->SetCellValue(row, CDT_RANGE, coded ? "0" : "");
        m_candidates->SetCellValue(row, CDT_UNIT_PORT, hint);
    }
    // Comes last, because the range cell has just been given a new attribute without lock or
    // colour.
    const bool locked = !coded || m_run.IsRunning();
    SetCellLocked(m_candidates, row, CDT_RANGE, locked);
    SetCellLocked(m_candidates, row, CDT_UNIT_PORT, locked);
}

// Rows that remain keep their content: going from 5 to 3 deletes two rows from index 3 on. The
// points grid is not touched, so the caller has to follow with ResizePoints to match its columns.
void MeasPage::ResizeCandidates(int count)
{
    count = std::max(0, count);
    m_candidates->BeginBatch();
    if (m_candidates->GetNumberRows() > count)
        m_candidates->DeleteRows(count, m_candidates->GetNumberRows() - count);
    while (m_candidates->GetNumberRows() < count) {
        const int row = m_candidates->GetNumberRows();
        m_candidates->AppendRows(1);
        // The kind is set before SetupCandidateRow, which reads it from the cell.
        m_candidates->SetCellValue(row, CDT_KIND, wxString::Format("%d", Candidate::KIND_MANUAL));
        SetChoiceCell(m_candidates, row, CDT_KIND, Candidate::OutputKinds());
        SetupCandidateRow(row, false);
    }
    // Keeps one settings entry per row; WriteCandidate indexes m_modbus without a check. New rows
    // get default settings.
    m_modbus.resize(count);
    ApplyCandidateReadOnly();
    m_candidates->AutoSizeCells(false);
    m_candidates->EndBatch();
    LimitGridSize(m_candidates, kInitialCandidates);
    // The field shows the rows the grid has, whichever way the count came.
    m_candidateCount = wxString::Format("%d", count);
    // Only this field's validator is run. A transfer for the whole page would overwrite what the
    // operator has typed into other fields but not yet applied.
    FindWindow(ID_CANDIDATE_COUNT)->GetValidator()->TransferToWindow();
}

// Locks every cell during a run. Afterwards range and port are left to SetupCandidateRow, since
// whether they can be edited depends on the row's kind, and its false keeps their content.
void MeasPage::ApplyCandidateReadOnly()
{
    const bool running = m_run.IsRunning();
    m_candidates->SetDefaultCellBackgroundColour(running ? kReadOnly : kEditable);
    for (int row = 0; row < m_candidates->GetNumberRows(); ++row) {
        for (int col = 0; col < CDT_COUNT; ++col) {
            if (col == CDT_RANGE || col == CDT_UNIT_PORT) {
                if (running)
                    SetCellLocked(m_candidates, row, col, true);
            } else {
                SetCellLocked(m_candidates, row, col, running);
            }
        }
        if (!running)
            SetupCandidateRow(row, false);
    }
    m_candidates->ForceRefresh();
}

// Changes rows and columns together, as the number of columns follows from the number of
// candidates. The column types are set again each time, because the resize can bring in new
// columns.
void MeasPage::ResizePoints(int count, int candidates)
{
    count = std::max(0, count);
    candidates = std::max(0, candidates);
    const int cols = PointColumns::Count(candidates);
    m_points->BeginBatch();
    m_pointsTable->Resize(count, candidates);
    for (int col = 0; col < cols; ++col) {
        if (col == PointColumns::StabTime || col == PointColumns::ActualStabTime)
            m_points->SetColType(col, kTimeSpanType);
        else if (col >= PointColumns::RefTemperature)
            m_points->SetColType(col, kDecimalType);
        else
            m_points->SetColType(col, kNumberTextType);
    }
    ApplyPointsReadOnly();
    m_points->AutoSizeLabels();
    // The time spans are filled in later; their columns fit the widest one from the start.
    wxClientDC dc(m_points);
    dc.SetFont(m_points->GetDefaultCellFont());
    // The widest span is 99 * 3600 + 59 * 60 = 359940 seconds, shown as "99h 59min"; two average
    // characters are added as margin.
    const int timeWidth =
        dc.GetTextExtent(wxGridCellTimespanSecRenderer::FormatSeconds(kLongestTimeSpan, kTimeSpanFormat)).x
        + 2 * dc.GetCharWidth();
    for (int col : {PointColumns::StabTime, PointColumns::ActualStabTime}) {
        // Columns are only widened here, so one that its label already made wider stays that way.
        if (m_points->GetColSize(col) < timeWidth)
            m_points->SetColSize(col, timeWidth);
    }
    m_points->EndBatch();
    LimitGridSize(m_points, kInitialPoints);
    // The field shows the rows the grid has, whichever way the count came.
    m_pointCount = wxString::Format("%d", count);
    FindWindow(ID_POINT_COUNT)->GetValidator()->TransferToWindow();
}

// While idle, the columns up to MaxDeviation are the operator's input and the rest are results;
// during a run all are locked. The lock sits on the column, so a cell with its own attribute, as
// MarkPointRow sets, stays open.
void MeasPage::ApplyPointsReadOnly()
{
    const bool running = m_run.IsRunning();
    m_points->SetDefaultCellBackgroundColour(running ? kReadOnly : kEditable);
    for (int col = 0; col < m_points->GetNumberCols(); ++col)
        SetColumnLocked(m_points, col, col > PointColumns::MaxDeviation || running);
    m_points->ForceRefresh();
}

// Closing an open editor stores its text in the table. Needed before cells or points are read, or
// the last entry typed would be missing. For a changed kind this also triggers OnCandidateChanged.
void MeasPage::CommitCellEdits()
{
    for (wxMyGrid* grid : {m_candidates, m_points}) {
        if (grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
    }
}

void MeasPage::MoveCursor(wxMyGrid* grid, int row, int col)
{
    grid->SetGridCursor(row, col);
    grid->MakeCellVisible(row, col);
    grid->SetFocus();
}

// The number of points stays, but the points grid is rebuilt so that its columns match the new
// number of candidates.
void MeasPage::OnCandidatesApply(wxCommandEvent&)
{
    if (m_run.IsRunning())
        return;
    TransferDataFromWindow();
    ResizeCandidates(CountFrom(m_candidateCount));
    ResizePoints(m_points->GetNumberRows(), m_candidates->GetNumberRows());
    m_frame.RequestRelayout();
}

void MeasPage::OnPointsApply(wxCommandEvent&)
{
    if (m_run.IsRunning())
        return;
    TransferDataFromWindow();
    ResizePoints(CountFrom(m_pointCount), CountFrom(m_candidateCount));
    m_frame.RequestRelayout();
}

// A new kind makes the old range and port meaningless, so they are reset. WriteCandidate does this
// itself because its values are not typed by the operator.
void MeasPage::OnCandidateChanged(wxGridEvent& event)
{
    if (event.GetCol() == CDT_KIND)
        SetupCandidateRow(event.GetRow(), true);
    event.Skip();
}

// From the first click on, ApplyAutoCapability no longer ticks the box on its own. A wish left
// over from a loaded file is dropped, as the operator has now decided.
void MeasPage::OnAutoTakeClicked(wxCommandEvent& event)
{
    m_autoTakeSetByOperator = true;
    m_autoTakePending = false;
    event.Skip();
}

void MeasPage::OnLogEnabled(wxCommandEvent& event)
{
    m_logEnabled = event.IsChecked();
}

void MeasPage::ApplyAutoCapability(bool present)
{
    m_autoCapability = present;
    m_autoTakeBox->Enable(present && !m_run.IsRunning());
    // Until the operator or a file has chosen, the box follows the capability. After that it is
    // cleared when the capability is missing and otherwise left alone, except for a wish still
    // waiting from a file: that ticks the box once the capability appears. SetValue sends no
    // checkbox event, so none of this counts as a click.
    if (!m_autoTakeSetByOperator)
        m_autoTakeBox->SetValue(present);
    else if (!present)
        m_autoTakeBox->SetValue(false);
    else if (m_autoTakePending)
        m_autoTakeBox->SetValue(true);
    if (present)
        m_autoTakePending = false;
}

// Checks the calibrator, then whether candidates and points exist, then their contents, and stops
// at the first problem, so the operator sees one message at a time. Nothing is started or changed
// here except the focus and the grid cursor.
bool MeasPage::ValidateRun()
{
    std::vector<Candidate> candidates;
    for (int row = 0; row < m_candidates->GetNumberRows(); ++row)
        candidates.push_back(ReadCandidate(row));
    // What is needed is taken out while the lock is held, and the lock is released before a
    // message box opens; otherwise it would stay held until the operator closes the box.
    const DeviceInfo& info = m_host.LockDeviceInfo();
    const CandidateCheck check(info.devFWVersion);
    // The device read names the calibrator only when it answered.
    const bool answered = !info.devType.empty() && !m_lineLost;
    m_host.UnlockDeviceInfo();
    if (!answered) {
        ErrorBox::Show(_("Der Nimbo antwortet nicht: ohne ihn kann keine Messung laufen.\n\n"
                         "Bitte Verbindung pruefen und die Geraetedaten lesen."),
                       this);
        return false;
    }
    // A run needs a device and a point; the count field is where to add them.
    if (candidates.empty() || m_points->GetNumberRows() == 0) {
        // With both grids empty, the candidates are reported first.
        FindWindow(candidates.empty() ? ID_CANDIDATE_COUNT : ID_POINT_COUNT)->SetFocus();
        ErrorBox::Show(candidates.empty() ? _("Keine Prueflinge konfiguriert!") : _("Keine Messpunkte definiert!"),
                       this);
        return false;
    }
    const CandidateCheck::Result result = check.Validate(candidates);
    if (!result.ok) {
        // The cursor is moved before the box opens, so the row in question is visible behind it.
        MoveCursor(m_candidates, result.row, CDT_KIND);
        ErrorBox::Show(result.message, this);
        return false;
    }
    const AppSettings& settings = m_host.GetAppSettings();
    const MeasRun::PointProblem problem =
        MeasRun::ValidatePoints(m_run.GetPoints(), settings.MeasHumidityRangeMin, settings.MeasHumidityRangeMax);
    if (!problem.ok) {
        MoveCursor(m_points, problem.row, problem.col);
        ErrorBox::Show(problem.message, this);
        return false;
    }
    return true;
}

// One button starts and aborts, depending on the state of the run. The start path collects
// everything the run needs into RunOptions.
void MeasPage::OnStart(wxCommandEvent&)
{
    // The message boxes below keep processing events, so a second click or Alt+A could enter
    // again; the flag turns it away until the first call is done.
    if (m_startBusy)
        return;
    m_startBusy = true;
    CommitCellEdits();
    if (m_run.IsRunning()) {
        // The run goes on while the question is open and may end by itself, so its state is asked
        // again before it is aborted.
        if (ConfirmBox::Ask(_("Messablauf abbrechen?"), this) && m_run.IsRunning())
            m_run.End(RunEndReason::Aborted);
    } else if (ValidateRun()) {
        // Brings the box and the interval field into m_autoTake and m_logInterval, which are
        // copied into the options below.
        TransferDataFromWindow();
        RunOptions options;
        for (int row = 0; row < m_candidates->GetNumberRows(); ++row)
            options.candidates.push_back(ReadCandidate(row));
        options.autoSetting = m_autoCapability;
        options.autoTake = m_autoTake;
        options.logEnabled = m_logEnabled;
        options.intervalText = m_logInterval;
        options.logPath = ProgramPaths::GetProgramDir(true) + "/" + MeasLog::kFileName;
        options.dataFolder = m_frame.GetDataFolder();
        m_frame.NoteRunFolder(options.dataFolder);
        if (const wxMyApp* app = wxMyApp::Current())
            options.timeStampFormat = app->GetLogTimeStampFormat();
        const AppSettings& settings = m_host.GetAppSettings();
        options.startTolerance = settings.MeasStartCountdownTolerance;
        options.maxWaitMinutes = settings.MeasStartCountdownMaxMinutes;
        // Without user settings, uncertainty, decision rule and protocol folder keep the defaults
        // of RunOptions.
        if (wxMyINIConfig* user = wxMyApp::GetUserSettings()) {
            options.uncertainty = UncertaintyBudget::ReadSettings(*user);
            options.decisionRule = DecisionRule::FromText(SettingKeys::DecisionRule.ReadText(*user));
            options.protocolFolder = SettingKeys::AutoSaveFolder.ReadText(*user).Strip(wxString::both);
        }
        // The messages are copied and the lock is released before Start, because methods the run
        // can call on the page, such as IsTempUnitCelsius, take the lock themselves.
        const DeviceInfo& info = m_host.LockDeviceInfo();
        options.messages = info.messages;
        options.messagesReadAt = info.messagesReadAt;
        m_host.UnlockDeviceInfo();
        m_run.Start(options);
    }
    m_startBusy = false;
}

void MeasPage::OnComplete(wxCommandEvent&)
{
    // A reading still being typed has to reach the table before the point is completed.
    CommitCellEdits();
    m_run.CompletePoint(false);
}

// Ends a run without asking, unlike the start button, and records Closed instead of Aborted as the
// reason. Without a run it only closes an open cell editor.
void MeasPage::EndRun()
{
    CommitCellEdits();
    if (m_run.IsRunning())
        m_run.End(RunEndReason::Closed);
}

void MeasPage::OnHumidity(double humidity)
{
    m_run.OnHumidity(humidity);
}

void MeasPage::OnRefTemperature(double refTemperature)
{
    m_run.OnRefTemperature(refTemperature);
}

void MeasPage::OnCandidateValue(const NimboJob::Input& request, int status, double value)
{
    m_run.OnCandidateValue(request, status, value);
}

void MeasPage::OnTick()
{
    m_run.Tick();
}

void MeasPage::OnPoll()
{
    m_run.Poll();
}

void MeasPage::OnMessages()
{
    if (!m_run.IsRunning())
        return;
    const DeviceInfo& info = m_host.LockDeviceInfo();
    // Copied, not referenced, since the device data may change as soon as the lock is released and
    // the run works with the messages after that.
    const std::vector<DeviceInfo::Message> messages = info.messages;
    const wxDateTime readAt = info.messagesReadAt;
    m_host.UnlockDeviceInfo();
    m_run.OnMessages(messages, readAt);
}

// Takes the candidates from the grid, the options from the fields and the points and times from
// m_run. Open editors and fields are brought in first, so the document matches what is on the
// screen.
MeasDocument MeasPage::BuildDocument()
{
    CommitCellEdits();
    TransferDataFromWindow();
    MeasDocument document;
    for (int row = 0; row < m_candidates->GetNumberRows(); ++row)
        document.Candidates.push_back(ReadCandidate(row));
    document.Points = m_run.DocumentPoints();
    document.AutoTake = m_autoTake;
    document.LogEnabled = m_logEnabled;
    document.LogIntervalSecs = IntOf(m_logInterval);
    document.DateTimeStart = m_run.GetStart();
    document.DateTimeEnd = m_run.GetEnd();
    document.WarningsLog = m_run.GetWarningsLog();
    document.EndReason = m_run.GetEndReason();
    // A valid start time tells a measurement from a mere configuration, so the decision rule is
    // written only with one. LoadConfiguration uses the same test before it shows a chart.
    if (document.DateTimeStart.IsValid())
        document.DecisionRule = DecisionRule::Text(m_run.GetDecisionRule());
    if (const wxMyApp* app = wxMyApp::Current())
        document.ProgramVersion = app->GetVersionInfo();

    // The snapshot is taken within the lock, so its values belong together; the document does not
    // depend on the live data afterwards.
    document.Calibrator = m_host.LockDeviceInfo().Snapshot();
    m_host.UnlockDeviceInfo();
    return document;
}

bool MeasPage::SaveDocument(const wxString& path, wxString& reason)
{
    return WriteMeasDocument(path, BuildDocument(), &reason);
}

// Replaces options, candidates and points with those of the file. A refused file is reported
// before grids and fields are touched.
void MeasPage::LoadConfiguration(const wxString& path)
{
    // The file's choice now counts like the operator's, so ApplyAutoCapability no longer ticks the
    // box by itself.
    m_autoTakeSetByOperator = true;
    MeasDocument document;
    wxString refusal;
    if (!ReadMeasDocument(path, document, &refusal)) {
        ErrorBox::Show(refusal, this);
        return;
    }
    // Reads the fields first, so that the transfer back below does not replace unapplied entries
    // with older values.
    TransferDataFromWindow();
    // With the box disabled and the option set in the file, m_autoTake becomes false and the wish
    // is kept in m_autoTakePending until ApplyAutoCapability can fulfil it.
    m_autoTake = m_autoTakeBox->IsEnabled() && document.AutoTake;
    m_autoTakePending = !m_autoTakeBox->IsEnabled() && document.AutoTake;
    m_logEnabled = document.LogEnabled;
    m_logInterval = wxString::Format("%ld", document.LogIntervalSecs);
    TransferDataToWindow();

    // The order matters: rows and m_modbus entries must exist before WriteCandidate fills them,
    // and the points table must have its size before LoadPreparation fills the points.
    ResizeCandidates(static_cast<int>(document.Candidates.size()));
    m_candidates->BeginBatch();
    for (size_t row = 0; row < document.Candidates.size(); ++row)
        WriteCandidate(static_cast<int>(row), document.Candidates[row]);
    m_candidates->EndBatch();
    ResizePoints(static_cast<int>(document.Points.size()), static_cast<int>(document.Candidates.size()));
    m_run.LoadPreparation(document.Points);
    // The points were changed in m_run, past the grid, so it has to be told to draw them again.
    m_points->ForceRefresh();
    // A measurement file shows its run; a configuration leaves the last one.
    if (document.DateTimeStart.IsValid())
        m_run.ShowDocumentChart(document, m_host.GetAppSettings().MeasStartCountdownTolerance);
    m_frame.RequestRelayout();
}

void MeasPage::OnSaveConfig(wxCommandEvent&)
{
    const wxString path = wxFileSelector(_("Konfigurationsdatei speichern"), m_frame.GetConfigFolder(), wxString(),
                                         kConfigExtension, kConfigWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    // An empty path meant that the dialog was cancelled. The folder is remembered before writing,
    // so a failed attempt also opens there next time.
    m_frame.RememberConfigFolder(PathNames::GetDirOfPath(path));
    wxString reason;
    if (!SaveDocument(path, reason))
        ErrorBox::Show(wxString::Format(_("Die Datei \"%s\" konnte nicht geschrieben werden:\n%s"), path, reason),
                       this);
}

void MeasPage::OnLoadConfig(wxCommandEvent&)
{
    const wxString path = wxFileSelector(_("Konfigurationsdatei laden"), m_frame.GetConfigFolder(), wxString(),
                                         kConfigExtension, kConfigWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty() || !TextFiles::FileExists(path))
        return;
    m_frame.RememberConfigFolder(PathNames::GetDirOfPath(path));
    LoadConfiguration(path);
}

CalibratorJobs& MeasPage::GetJobs()
{
    return m_host.GetJobs();
}

// Only queues the request. The answer comes back through OnModbusResult, which uses the index to
// hand it to m_run.OnDigitalValue.
void MeasPage::RequestDigitalValue(int index, const Candidate& candidate)
{
    ModbusReader::Request request;
    request.index = index;
    request.settings = candidate.Modbus;
    // The port name is brought to one form, so " com3 " is submitted as "COM3". Upper returns a
    // copy, so the candidate itself stays unchanged.
    Ports().Submit(candidate.UnitPort.Upper().Trim(true).Trim(false), {request});
}

void MeasPage::ReleaseSetpoint()
{
    m_host.ReleaseAutoNimbo(false, false);
}

bool MeasPage::IsTempUnitCelsius()
{
    const DeviceInfo& info = m_host.LockDeviceInfo();
    // The value is copied before unlocking, as info refers to the shared data.
    const bool celsius = info.tempUnitC;
    m_host.UnlockDeviceInfo();
    return celsius;
}

bool MeasPage::IsModeRangeSupported()
{
    const DeviceInfo& info = m_host.LockDeviceInfo();
    const bool supported = info.modeRangeSupported;
    m_host.UnlockDeviceInfo();
    return supported;
}

void MeasPage::PointChanged(int row, int col)
{
    if (row < m_points->GetNumberRows() && col < m_points->GetNumberCols())
        m_points->RefreshCell(row, col);
}

// Opens the reading cells of manual candidates in this row for typing, or closes them again, and
// moves the cursor there. The reading columns are otherwise locked, so the cell's own attribute
// makes the exception.
void MeasPage::MarkPointRow(int row, bool marked)
{
    if (row >= m_points->GetNumberRows())
        return;
    int cursorCol = PointColumns::SetRH;
    // Goes from the last candidate to the first, so the cursor ends on the first manual one: with
    // candidates analogue, manual, manual it lands on the second. Without a manual candidate it
    // stays on the set point column.
    for (int i = m_candidates->GetNumberRows() - 1; i >= 0; --i) {
        const int col = PointColumns::Reading(i);
        if (ReadCandidate(i).OutputKind != Candidate::KIND_MANUAL || col >= m_points->GetNumberCols())
            continue;
        // Unmarked, the cell follows its column again.
        if (marked)
            SetCellLocked(m_points, row, col, false);
        else
            m_points->SetAttr(row, col, nullptr);
        cursorCol = col;
    }
    m_points->SetGridCursor(row, cursorCol);
    m_points->MakeCellVisible(row, cursorCol);
    m_points->ForceRefresh();
}

// Every tick and notification shows these again; the toolkit restyles and
// redraws a control for each change, so only a real change is handed on.
void MeasPage::ShowCountdown(int gauge, const wxString& label)
{
    if (m_gauge->GetValue() != gauge)
        m_gauge->SetValue(gauge);
    if (m_remaining->GetLabel() != label)
        m_remaining->SetLabel(label);
}

// Notes from the identity read lead the text and keep the field highlighted until the next read or
// the start of a run clears them.
void MeasPage::ShowInfo(const wxString& shown, bool highlighted)
{
    const wxString text = m_identityNotes + shown;
    highlighted = highlighted || !m_identityNotes.empty();
    const wxColour background = highlighted ? kInfoAlert : m_infoBackground;
    // Text and background colour are changed as a pair, so the background alone tells whether
    // either needs changing.
    if (m_info->GetBackgroundColour() != background) {
        m_info->SetBackgroundColour(background);
        m_info->SetForegroundColour(highlighted ? kInfoAlertText : m_infoText);
    }
    // ChangeValue, unlike SetValue, sends no text event.
    if (m_info->GetValue() != text)
        m_info->ChangeValue(text);
}

// Enter sets the current point during a run and starts a run otherwise.
void MeasPage::UseDefaultButton()
{
    (IsRunActive() ? m_complete : m_start)->SetDefault();
}

// Adapts the page to the start or end of a run. m_run must have changed its own state before it
// calls this, because the methods that lock the grids ask m_run.IsRunning() and do not get the
// argument.
void MeasPage::SetRunControls(bool active)
{
    m_frame.RunStateChanged(active);
    if (active) {
        // The notes concern the setup and would otherwise stay in front of the run's instructions.
        m_identityNotes.clear();
    } else if (!IsReadingIdentities()) {
        // The ports are free for other programs between runs.
        m_modbusPorts.reset();
    }
    m_start->SetLabel(active ? _("&Abbrechen") : _("&Start"));
    UseDefaultButton();
    m_autoTakeBox->Enable(!active && m_autoCapability);
    ApplyCandidateReadOnly();
    // The reading cells of the current row stay as the run marked them.
    m_points->SetDefaultCellBackgroundColour(active ? kReadOnly : kEditable);
    // A run that ended early leaves its current row's reading cells open.
    const int current = m_run.GetCurrentPoint();
    // The attributes are removed from all candidate columns, so the cells follow their column
    // again. The current point may lie past the last row, in which case there is nothing to clear.
    if (!active && current < m_points->GetNumberRows()) {
        for (int col = PointColumns::FirstCandidate; col < m_points->GetNumberCols(); ++col)
            m_points->SetAttr(current, col, nullptr);
    }
    ApplyPointsReadOnly();
    // The button's label has changed its length, so the controls are arranged again.
    Layout();
}

bool MeasPage::ConfirmIncompletePoint(const wxString& question)
{
    return ConfirmBox::Ask(question, this, ConfirmBox::Buttons::YesNo);
}

void MeasPage::ShowError(const wxString& text)
{
    m_frame.ShowMessage(text, true);
}

void MeasPage::ReportLogFailure(const wxString& text)
{
    // The toolkit can flash only a window on the screen.
    if (m_frame.IsShownOnScreen())
        m_frame.RequestUserAttention();
    // Shown after the tick that found the failure, so the run's timers go on
    // while the box is open; one box at a time.
    if (m_logFailureShown)
        return;
    // While the box is open, further failures only ask for attention. The text is captured by
    // value because the caller's string may be gone when the queued call runs.
    m_logFailureShown = true;
    CallAfter([this, text] {
        ErrorBox::Show(text, this);
        m_logFailureShown = false;
    });
}

void MeasPage::ChartChanged()
{
    m_chart->ChartChanged();
}

// The run saves through the same document as the configuration button; the valid start time makes
// it a measurement file. Saving also closes an open cell editor, as BuildDocument commits edits.
bool MeasPage::SaveRun(const wxString& path, wxString& reason)
{
    return SaveDocument(path, reason);
}

// Works from the path of a measurement file, not from the page's data, so that file has to be
// written before the protocols.
std::vector<wxString> MeasPage::SaveProtocols(const wxString& measurementFile, const wxString& folder,
                                              wxString& failure)
{
    return ProtocolPrinter(this).SavePdfs(measurementFile, folder, failure);
}
