/*
 * Builds the main window, turns menu commands and buttons into jobs for the host, and passes the
 * results that return as events on to the measurement page or to a question for the operator. The
 * constructor builds the pages before it binds handlers and starts the timers, because those
 * handlers use the pages without a null check. Device data belongs to the host and is read between
 * LockDeviceInfo and UnlockDeviceInfo. The fields show m_values and m_warningsText through
 * validators, so a new value appears once it is assigned and TransferDataToWindow runs. On
 * closing, a running measurement ends before the host shuts down.
 */
#include "ui/MyFrame.h"

#include "ui/AboutDlg.h"
#include "ui/CalibrationHistoryDlg.h"
#include "base/ErrorBox.h"
#include "base/SettingKey.h"
#include "base/WindowIds.h"
#include "base/wxMyApp.h"
#include "base/wxMyINIConfig.h"
#include "base/wxMyFitToContents.h"
#include "calibrator/DeviceInfo.h"
#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboEvents.h"
#include "files/CalibrationRecord.h"
#include "files/ExportCsv.h"
#include "files/MeasDocumentFile.h"
#include "protocol/ProtocolPrinter.h"
#include "report/ReportJob.h"
#include "files/UnfinishedRuns.h"
#include "ui/MainMenu.h"
#include "ui/MeasPage.h"
#include "ui/MyFrameHost.h"
#include "ui/SetpointSpinCtrl.h"
#include "ui/ValueField.h"
#include "ui/WarningsText.h"
#include "ui/calibration/CalibrationLauncher.h"
#include "ui/wxMyStatusBar.h"
#include "ui/wxMyToolbook.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbook.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "images/Data_warn.xpm"
#include "images/config.xpm"
#include "images/const.xpm"
#include "images/meas.xpm"
#include "images/wxApp32x32.xpm"

// Queued by ShowMessage and RequestRelayout, handled by OnMessageRequest; a MessageRequestKind in
// the event's int tells the requests apart.
wxDEFINE_EVENT(wxEVT_MYFRAME_MESSAGE_REQUEST, wxCommandEvent);

namespace {

constexpr int kTickIntervalMs = 1000;
// With three polls to a message request, the messages are asked for about every 9 seconds (3 x
// 3000 ms), while MeasPage::OnPoll runs at each poll.
constexpr int kPollIntervalMs = 3000;
// The messages are read every third poll.
constexpr int kMessagePollTicks = 3;

// Limits and start value of the spin control; OnSetpointStart sends the control's value as it is,
// with no range check of its own.
constexpr int kSetpointMin = 0;
constexpr int kSetpointMax = 100;
constexpr int kSetpointInitial = 50;
constexpr int kSetpointFontFactor = 5;

// The log window shows this many lines without scrolling.
constexpr int kLogLines = 10;

// The default button of each page that has one: Enter on the page presses it.
struct PageDefault
{
    MyFrame::Page page;
    int button;
};

// The measurement page has no entry because UsePageDefault lets MeasPage choose its button. A page
// without an entry leaves the window's default button as it was.
constexpr PageDefault kPageDefaults[] = {
    {MyFrame::PAGE_CONFIG, MyFrame::ID_READ_DEVICE},
    {MyFrame::PAGE_FIXED_SETPOINT, MyFrame::ID_SETPOINT_START},
};

// Texts with a degree sign are UTF-8 and looked up as such.
wxString TranslateUtf8(const char* text)
{
    // FromUTF8 decodes the bytes explicitly; a plain conversion would use the locale's encoding,
    // and a text with "°" could then miss its catalogue entry. The callers mark their texts with
    // wxTRANSLATE, which extracts them but translates nothing at run time.
    return wxGetTranslation(wxString::FromUTF8(text));
}

} // namespace

// The frame is created in two steps: the members are set first, then Create makes the window, so
// that the extra style is in place beforehand. The host is kept by reference and used up to the
// destructor, so it must outlive the window.
MyFrame::MyFrame(MyFrameHost& host, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : m_host(host), m_values(ConfigPageValues::NotRead()), m_tickTimer(this, TIMER_TICK), m_pollTimer(this, TIMER_POLL)
{
    // Lets the data transfers reach the validators of controls nested in panels and pages, not
    // just the frame's direct children.
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    Create(parent, id, title, pos, size, style, "frame");
    for (wxEventType type : {wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_REF_TEMPERATURE, wxEVT_NIMBO_CANDIDATE_VALUE,
                             wxEVT_NIMBO_ANALOG_CAL_MODE, wxEVT_NIMBO_JOB_DROPPED})
        m_host.Subscribe(this, type);

    // The setting is an increase, not a size: 2 on a 9 point font gives 11, and 0 keeps the font.
    // It is applied before the pages are built so that their controls inherit it.
    if (const int increase = m_host.GetFontSize()) {
        wxFont font = GetFont();
        font.SetPointSize(font.GetPointSize() + increase);
        SetFont(font);
    }

    // Stays off when there are no user settings or the stored number is 0.
    bool withSixPointAdjustment = false;
    if (wxMyINIConfig* settings = wxMyApp::GetUserSettings())
        withSixPointAdjustment = SettingKeys::Enable6PtHumidityAdjustment.ReadLong(*settings) != 0;
    SetMenuBar(MainMenu::Build(withSixPointAdjustment));
    // Must come before BindCommands, TransferDataToWindow and the timers: they rely on m_book,
    // m_measPage and the controls with their validators.
    BuildPages();
    CreateStatusBar(1);
    SetFrameIcon();
    BindCommands();
    CreateFolders();

    // Shows the NotRead values that m_values was initialised with until a device read replaces
    // them.
    TransferDataToWindow();
    AttachLogWindow();
    // Started after the pages exist, since both timer handlers call into m_measPage.
    m_tickTimer.Start(kTickIntervalMs);
    m_pollTimer.Start(kPollIntervalMs);
    // The specified size is the least; the contents decide.
    wxMyFitToContents::Install(*this, size);
    Centre();
}

// The timers and the subscriptions, made one by one in the constructor, end here before the
// members go; wxEVT_NIMBO_ANY covers the event types together.
MyFrame::~MyFrame()
{
    m_tickTimer.Stop();
    m_pollTimer.Stop();
    m_host.Unsubscribe(this, wxEVT_NIMBO_ANY);
}

// Pages are added in the order of the enum Page, because its values serve as page index in
// EnablePage and UsePageDefault and as image index in AddPage. A new page needs its place in the
// enum, the picture list and here alike.
void MyFrame::BuildPages()
{
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_book = new wxMyToolbook(panel, ID_PAGE_BOOK);

    // The order of the pictures sets their index: config is 0 like PAGE_CONFIG, and the warning
    // picture is 3 like PAGE_WARNINGS.
    auto* images = new wxImageList(32, 32);
    for (const char* const* picture : {config_xpm, meas_xpm, const_xpm, Data_warn_xpm})
        images->Add(wxBitmap(picture));
    // Assign, unlike Set, hands the list to the book, which deletes it.
    m_book->AssignImageList(images);

    m_book->AddPage(BuildConfigPage(m_book), _("Konfiguration"), true, PAGE_CONFIG);
    m_measPage = new MeasPage(m_book, *this, m_host);
    m_book->AddPage(m_measPage, _("Messung"), false, PAGE_MEASUREMENT);
    m_book->AddPage(BuildFixedSetpointPage(m_book), _("Fixwert RH"), false, PAGE_FIXED_SETPOINT);
    // The page's name has a context of its own: in English the page is
    // "Errors", the error boxes' caption "Error".
    m_book->AddPage(BuildWarningsPage(m_book), wxGETTEXT_IN_CONTEXT("page", "Fehler"), false, PAGE_WARNINGS);
    m_book->Realize();
    // The toolkit styles a page's controls when it first draws the page; only
    // then do they report the size they need, so the window is fitted again.
    for (size_t page = 0; page < m_book->GetPageCount(); ++page) {
        // Each page's handler has its own drawn flag, kept between calls by the mutable lambda, so
        // the window is fitted once per page and not at each repaint. Skip lets the normal
        // painting go on, and CallAfter puts the resizing off until the paint handler has
        // returned.
        m_book->GetPage(page)->Bind(wxEVT_PAINT, [this, drawn = false](wxPaintEvent& event) mutable {
            event.Skip();
            if (drawn)
                return;
            drawn = true;
            CallAfter([this] { wxMyFitToContents::Grow(*this); });
        });
    }
    // Both pages start locked. RefreshFromDevice opens the set point page when an autoPresent
    // device is reported and no run is active, and the warnings page when there is text to show.
    m_book->EnablePage(PAGE_FIXED_SETPOINT, false);
    m_book->EnablePage(PAGE_WARNINGS, false);
    UsePageDefault(PAGE_CONFIG);
    // Not in a read-only value field.
    FindWindow(ID_READ_DEVICE)->SetFocus();

    sizer->Add(m_book, 1, wxEXPAND);
    panel->SetSizer(sizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizer(frameSizer);
}

// The fields are tied to the addresses of m_values' members. RefreshFromDevice may assign a whole
// new ConfigPageValues, as the addresses stay the same, but m_values must not become an object
// that is allocated anew.
wxWindow* MyFrame::BuildConfigPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    // The values keep their width; what the window has beyond their needs
    // goes to the type and firmware column.
    auto* rows = new wxFlexGridSizer(3, wxSize(8, 4));
    // Columns count from 0, so this is the third one.
    rows->AddGrowableCol(2);
    const wxArrayString samples = ConfigPageValues::FieldSamples();
    // Label, value field and, for the serial numbers, the type and firmware.
    const auto addRow = [&](const wxString& label, wxWindowID id, wxString* value, wxWindowID typeId = wxID_NONE,
                            wxString* typeAndFirmware = nullptr) {
        rows->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(new ValueField(page, id, value, samples), 0, wxALIGN_CENTER_VERTICAL);
        if (typeAndFirmware) {
            auto* text = new wxStaticText(page, typeId, wxString());
            // TransferDataToWindow sets the label from the string, so the text can start out
            // empty.
            text->SetValidator(wxGenericValidator(typeAndFirmware));
            rows->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            // Holds the third cell of a row without type and firmware.
            rows->AddSpacer(0);
        }
    };
    addRow(_("Nimbo Seriennr."), ID_DEV_SER_NR, &m_values.devSerNr, ID_DEV_TYPE_AND_FIRMWARE,
           &m_values.devTypeAndFirmware);
    addRow(_("Nimbo Elektronik"), ID_DEV_EL1, &m_values.devEl1);
    addRow(_("AutoNim. Seriennr."), ID_AUTO_DEV_SER_NR, &m_values.autoDevSerNr, ID_AUTO_DEV_TYPE_AND_FIRMWARE,
           &m_values.autoDevTypeAndFirmware);
    addRow(_("AutoNim. Elektronik"), ID_AUTO_DEV_EL1, &m_values.autoDevEl1);
    addRow(_("Aktive Kalibration"), ID_ACTIVE_CALIBRATION, &m_values.activeCalibration);
    addRow(_("Temperatur-Einheit"), ID_TEMPERATURE_UNIT, &m_values.temperatureUnit);
    sizer->Add(rows, 0, wxEXPAND | wxALL, 8);

    auto* read = new wxButton(page, ID_READ_DEVICE, _("&Lesen"));
    sizer->Add(read, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* logBox = new wxStaticBoxSizer(wxVERTICAL, page, _("Log"));
    auto* log = new wxTextCtrl(logBox->GetStaticBox(), ID_LOG_WINDOW, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    // The height follows the font: with characters 16 pixels high, 10 lines ask for 160 pixels.
    // The width is left to the sizer.
    log->SetMinSize(wxSize(wxDefaultCoord, kLogLines * log->GetCharHeight()));
    logBox->Add(log, 1, wxEXPAND | wxALL, 4);
    sizer->Add(logBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Has to be known before the constructor calls AttachLogWindow, which it does after building
    // the pages.
    SetLogWindow(log);

    page->SetSizer(sizer);
    return page;
}

// The controls are children of the static box, not of the page, as wxWidgets advises for controls
// inside a wxStaticBoxSizer. The spin control is kept in m_setpoint because OnSetpointStart reads
// it; the buttons are reached by their ids.
wxWindow* MyFrame::BuildFixedSetpointPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, page, _("Feuchte-Fixwert"));
    wxWindow* box = group->GetStaticBox();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, _("&Sollwert:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_setpoint = new SetpointSpinCtrl(box, ID_SETPOINT, kSetpointMin, kSetpointMax, kSetpointInitial,
                                      kSetpointFontFactor);
    row->Add(m_setpoint, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(row, 0, wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* start = new wxButton(box, ID_SETPOINT_START, _("St&art"));
    buttons->Add(start, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(box, ID_SETPOINT_STOP, _("Sto&pp")));
    group->Add(buttons, 0, wxALL, 8);

    sizer->Add(group, 0, wxALL, 8);
    page->SetSizer(sizer);
    return page;
}

wxWindow* MyFrame::BuildWarningsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, _("Warnungen und Fehler:")), 0, wxALL, 8);
    // The validator copies between the control and m_warningsText in both directions, so
    // UpdateWarnings must write the string after TransferDataFromWindow, or the old text would
    // come back.
    sizer->Add(new wxTextCtrl(page, ID_WARNINGS, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY, wxTextValidator(wxFILTER_NONE, &m_warningsText)),
               1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxButton(page, ID_REFRESH_WARNINGS, _("&Aktualisieren")), 0, wxALL, 8);
    page->SetSizer(sizer);
    return page;
}

// The icon starts as the built-in picture and is replaced when the file exists and also loads; a
// missing or unreadable file therefore still leaves a usable icon.
void MyFrame::SetFrameIcon()
{
    // The picture in the program folder wins; the built-in copy stands in.
    const wxString path = wxMyApp::GetInstallDir() + "/images/wxApp32x32.xpm";
    wxImage image;
    wxIcon icon(wxApp32x32_xpm);
    if (wxMyApp::FileExists(path) && image.LoadFile(path, wxBITMAP_TYPE_XPM))
        icon.CopyFromBitmap(wxBitmap(image));
    SetIcon(icon);
}

// Handlers are bound by id, so a new menu item needs its Bind here besides its entry in MainMenu.
// The enabled state needs no extra work: the loop sends the update event of each item that is not
// a separator to OnUpdateMenu.
void MyFrame::BindCommands()
{
    for (const MainMenu::Item& item : MainMenu::Items()) {
        if (item.id != wxID_SEPARATOR)
            Bind(wxEVT_UPDATE_UI, &MyFrame::OnUpdateMenu, this, item.id);
    }
    Bind(wxEVT_MENU, &MyFrame::OnAbortWarmUp, this, MainMenu::ID_ABORT_WARMUP);
    Bind(wxEVT_MENU, &MyFrame::OnSwitchCalMode, this, MainMenu::ID_SWITCH_CAL_MODE);
    Bind(wxEVT_MENU, &MyFrame::OnSwitchTempUnit, this, MainMenu::ID_SWITCH_TEMP_UNIT);
    Bind(wxEVT_MENU, &MyFrame::OnChooseComPort, this, MainMenu::ID_CHOOSE_COM_PORT);
    Bind(wxEVT_MENU, &MyFrame::OnExit, this, MainMenu::ID_EXIT);
    Bind(wxEVT_MENU, &MyFrame::OnAnalogInputCal, this, MainMenu::ID_ANALOG_INPUT_CAL);
    Bind(wxEVT_MENU, &MyFrame::OnFactoryReset, this, MainMenu::ID_FACTORY_RESET);
    // These ids share one handler, which picks the procedure by the event's id; an id added here
    // needs a case in OnCalibration too.
    for (int id : {MainMenu::ID_PRESSURE_ADJUST, MainMenu::ID_HUMIDITY_ADJUST_6PT, MainMenu::ID_TEMPERATURE_CAL,
                   MainMenu::ID_MONITOR_CAL})
        Bind(wxEVT_MENU, &MyFrame::OnCalibration, this, id);
    Bind(wxEVT_MENU, &MyFrame::OnExportData, this, MainMenu::ID_EXPORT_DATA);
    Bind(wxEVT_MENU, &MyFrame::OnCalibrationHistory, this, MainMenu::ID_CALIBRATION_HISTORY);
    Bind(wxEVT_MENU, &MyFrame::OnDesignProtocol, this, MainMenu::ID_DESIGN_PROTOCOL);
    Bind(wxEVT_MENU, &MyFrame::OnPrintProtocol, this, MainMenu::ID_PRINT_PROTOCOL);
    Bind(wxEVT_MENU, &MyFrame::OnAbout, this, MainMenu::ID_ABOUT);

    Bind(wxEVT_BUTTON, &MyFrame::OnReadDevice, this, ID_READ_DEVICE);
    // The warnings are refreshed by a full device read, the same job as on the first page.
    Bind(wxEVT_BUTTON, &MyFrame::OnReadDevice, this, ID_REFRESH_WARNINGS);
    Bind(wxEVT_UPDATE_UI, &MyFrame::OnUpdateReadDevice, this, ID_REFRESH_WARNINGS);
    Bind(wxEVT_BUTTON, &MyFrame::OnSetpointStart, this, ID_SETPOINT_START);
    Bind(wxEVT_BUTTON, &MyFrame::OnSetpointStop, this, ID_SETPOINT_STOP);

    Bind(wxEVT_NIMBO_DEVICE_CHANGED, &MyFrame::RefreshFromDevice, this);
    Bind(wxEVT_NIMBO_ANALOG_CAL_MODE, &MyFrame::OnAnalogCalMode, this);
    Bind(wxEVT_MYFRAME_MESSAGE_REQUEST, &MyFrame::OnMessageRequest, this);
    Bind(wxEVT_TIMER, &MyFrame::OnTickTimer, this, TIMER_TICK);
    Bind(wxEVT_TIMER, &MyFrame::OnPollTimer, this, TIMER_POLL);
    Bind(wxEVT_TOOLBOOK_PAGE_CHANGED, &MyFrame::OnPageChanged, this, ID_PAGE_BOOK);
    // Before the focused control: the grids and text fields would take
    // Ctrl+PageDown and Ctrl+PageUp as page moves of their own.
    Bind(wxEVT_CHAR_HOOK, &MyFrame::OnPageKey, this);
    Bind(wxEVT_NIMBO_HUMIDITY, &MyFrame::OnHumidity, this);
    Bind(wxEVT_NIMBO_REF_TEMPERATURE, &MyFrame::OnRefTemperature, this);
    Bind(wxEVT_NIMBO_CANDIDATE_VALUE, &MyFrame::OnCandidateValue, this);
    // A job dropped by the worker means its port is gone until a device read
    // succeeds again.
    Bind(wxEVT_NIMBO_JOB_DROPPED, [this](NimboResultEvent&) { m_measPage->NoteLineLost(true); });
    Bind(wxEVT_CLOSE_WINDOW, &MyFrame::OnClose, this);
}

// These are just the starting folders. Export and print move m_dataFolder to the folder of the
// chosen file, and RememberConfigFolder moves m_configFolder.
void MyFrame::CreateFolders()
{
    const wxString programDir = wxMyApp::GetProgramDir(true);
    m_configFolder = programDir + "/MeasCfg";
    m_dataFolder = programDir + "/MeasData";
    wxMyApp::CreateDirectoryTree(m_configFolder);
    wxMyApp::CreateDirectoryTree(m_dataFolder);
}

// No is the default button, so pressing Enter by habit changes nothing; Cancel and closing the box
// also count as a refusal.
bool MyFrame::Confirm(const wxString& question)
{
    return wxMessageBox(question, _("Bestaetigung noetig"), wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION,
                        this) == wxYES;
}

// The box opens later, from OnMessageRequest, and the caller goes on at once without an answer.
// wxQueueEvent takes ownership of the event, so it must not be deleted here.
void MyFrame::ShowMessage(const wxString& text, bool isError)
{
    auto* request = new wxCommandEvent(wxEVT_MYFRAME_MESSAGE_REQUEST);
    request->SetInt(isError ? REQUEST_ERROR_BOX : REQUEST_INFO_BOX);
    request->SetString(text);
    wxQueueEvent(this, request);
}

void MyFrame::NoteUnfinishedRuns()
{
    // Runs go to the data folder of their start, which a file dialog may
    // have moved away from MeasData before the program stopped.
    std::vector<wxString> folders = {m_dataFolder};
    if (wxMyINIConfig* settings = wxMyApp::GetUserSettings()) {
        const wxString last = SettingKeys::LastRunFolder.ReadText(*settings);
        if (!last.empty() && last != m_dataFolder)
            folders.push_back(last);
    }
    wxString list;
    for (const wxString& folder : folders) {
        for (const wxString& path : FindUnfinishedRuns(folder)) {
            wxLogMessage("Unfinished run: %s", path);
            list += path + "\n";
        }
    }
    // Without unfinished runs the operator sees no box.
    if (list.empty())
        return;
    ShowMessage(_("Eine Messung wurde nicht beendet (Absturz oder Stromausfall?). Die bis dahin abgeschlossenen "
                  "Messpunkte stehen in:") +
                    "\n\n" + list + "\n" +
                    _("Die Datei kann wie jede andere Messdatei exportiert und gedruckt werden."),
                false);
}

// NoteUnfinishedRuns reads this setting at a later start. An unchanged folder is not written
// again.
void MyFrame::NoteRunFolder(const wxString& folder)
{
    wxMyINIConfig* settings = wxMyApp::GetUserSettings();
    if (!settings || SettingKeys::LastRunFolder.ReadText(*settings) == folder)
        return;
    SettingKeys::LastRunFolder.Write(*settings, folder);
    // Written out at once: the setting is needed just when the program stops without a normal end.
    settings->Flush();
}

void MyFrame::RequestRelayout()
{
    auto* request = new wxCommandEvent(wxEVT_MYFRAME_MESSAGE_REQUEST);
    request->SetInt(REQUEST_RELAYOUT);
    wxQueueEvent(this, request);
}

// Runs from the event loop after the handler that queued the request has returned, so a modal box
// here does not hold up that handler.
void MyFrame::OnMessageRequest(wxCommandEvent& event)
{
    switch (event.GetInt()) {
    case REQUEST_RELAYOUT: {
        // Hiding the page drops the toolkit's focus, and showing it again
        // does not bring it back: the keyboard would reach no control.
        wxWindow* focus = FindFocus();
        const int selected = m_book->GetSelection();
        // Going to the last page and back hides and shows the current one. ChangeSelection, unlike
        // SetSelection, sends no page events, so OnPageChanged does not run and the default button
        // stays.
        m_book->ChangeSelection(m_book->GetPageCount() - 1);
        m_book->ChangeSelection(selected);
        if (focus && FindFocus() != focus)
            focus->SetFocus();
        // A page keeping its size is not laid out again by being shown:
        // the resized grids get their room here, the window grows if needed.
        wxMyFitToContents::Grow(*this);
        break;
    }
    case REQUEST_ERROR_BOX:
        ErrorBox::Show(event.GetString(), this);
        break;
    case REQUEST_INFO_BOX:
        wxMessageBox(event.GetString(), _("Hinweis"), wxOK | wxICON_INFORMATION, this);
        break;
    }
}

// The event carries two flags: a non-zero int means that just the warnings changed, a non-zero
// extra long that device data was read. With int 0 and extra long 0 the fields go back to NotRead
// and the line-lost mark stays.
void MyFrame::RefreshFromDevice(wxNotifyEvent& event)
{
    if (event.GetExtraLong() != 0)
        m_measPage->NoteLineLost(false);
    // Saves what the controls hold before the members are shown again below. It must precede
    // UpdateWarnings, whose new text it would otherwise overwrite.
    TransferDataFromWindow();
    UpdateWarnings(m_warningsText);
    m_book->EnablePage(PAGE_WARNINGS, !m_warningsText.empty());
    // The warnings are already up to date; m_values, the set point page and the automatic
    // capability keep their state. The return comes before the lock, so nothing has to be
    // unlocked.
    if (event.GetInt() != 0) {
        TransferDataToWindow();
        return;
    }
    // The reference may be used until UnlockDeviceInfo, so From(info) has to run inside the lock.
    // autoPresent is copied because it is needed after it.
    const DeviceInfo& info = m_host.LockDeviceInfo();
    const bool autoPresent = info.autoPresent;
    m_book->EnablePage(PAGE_FIXED_SETPOINT, autoPresent && !IsRunActive());
    m_values = event.GetExtraLong() != 0 ? ConfigPageValues::From(info) : ConfigPageValues::NotRead();
    TransferDataToWindow();
    m_host.UnlockDeviceInfo();
    m_measPage->ApplyAutoCapability(autoPresent);
    // The type and firmware labels take the width they need now.
    wxMyFitToContents::Grow(*this);
}

// The null check makes this answer false as long as the measurement page has not been built.
bool MyFrame::IsRunActive() const
{
    return m_measPage && m_measPage->IsRunActive();
}

// Applies the same rule as RefreshFromDevice, but with the state passed in: with autoPresent set,
// a start locks the set point page and an end opens it again. If the operator should be moved off
// a locked page, the caller has to see to it.
void MyFrame::RunStateChanged(bool active)
{
    const DeviceInfo& info = m_host.LockDeviceInfo();
    const bool autoPresent = info.autoPresent;
    m_host.UnlockDeviceInfo();
    m_book->EnablePage(PAGE_FIXED_SETPOINT, autoPresent && !active);
}

// MeasPage is told before the lock is taken, so its handler does not run inside it; the text is
// built under the lock because it reads the message list.
void MyFrame::UpdateWarnings(wxString& text)
{
    m_measPage->OnMessages();
    const DeviceInfo& info = m_host.LockDeviceInfo();
    text = WarningsText::Build(info.messages);
    m_host.UnlockDeviceInfo();
}

// Called by wxWidgets from CreateStatusBar, which passes on the field count, 1 in the constructor.
// Replacing it is what puts wxMyStatusBar in place of the standard bar.
wxStatusBar* MyFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* bar = new wxMyStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

// An empty text with show set is passed on as show false, so the base class restores instead of
// writing a blank.
void MyFrame::DoGiveHelp(const wxString& text, bool show)
{
    // Without a text, the status text that a former help replaced comes back.
    wxMyFrame::DoGiveHelp(text, show && !text.empty());
}

// wxWidgets sends this often, in idle time or when a menu opens, so it should stay quick. The
// needed device fields are copied under the lock and the rule is evaluated after it; an id that
// MainMenu does not know is disabled.
void MyFrame::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const MainMenu::Item* item = MainMenu::Find(event.GetId());
    if (!item) {
        event.Enable(false);
        return;
    }
    MainMenu::State state;
    state.runActive = IsRunActive();
    state.deviceReadPending = m_host.IsDeviceReadPending();
    const DeviceInfo& info = m_host.LockDeviceInfo();
    state.calMode = info.calMode;
    state.firmware = info.devFWVersion;
    m_host.UnlockDeviceInfo();
    event.Enable(MainMenu::IsEnabled(item->rule, state));
}

// Blocks a second read while one is pending and any read by this button during a run.
void MyFrame::OnUpdateReadDevice(wxUpdateUIEvent& event)
{
    event.Enable(!IsRunActive() && !m_host.IsDeviceReadPending());
}

// HasWorker is tested first, so without a worker the operator is not asked a question that would
// lead to nothing.
void MyFrame::OnAbortWarmUp(wxCommandEvent&)
{
    if (m_host.HasWorker() && Confirm(_("NimboCal Aufwaermzeit wirklich abbrechen?")))
        m_host.GetJobs().Request(Job::AbortWarmUp());
}

// A set calMode means factory calibration and leads to the offer of the customer one. Otherwise
// the factory calibration is offered if a serial number was read; with an empty one there is a
// note and no job.
void MyFrame::OnSwitchCalMode(wxCommandEvent&)
{
    if (!m_host.HasWorker())
        return;
    const DeviceInfo& info = m_host.LockDeviceInfo();
    const bool factoryCal = info.calMode;
    const bool hasSerialNumber = !info.devSerNr.empty();
    // Released before the question: the box waits for the operator, and the lock would be held all
    // that time.
    m_host.UnlockDeviceInfo();

    if (factoryCal) {
        if (Confirm(_("NimboCal arbeitet derzeit mit WERKS-Kalibration.\n\n"
                      "Soll auf KUNDEN-Kalibration umgeschaltet werden?")))
            m_host.GetJobs().Request(Job::CustomerCal());
    } else if (hasSerialNumber) {
        if (Confirm(_("NimboCal arbeitet derzeit mit KUNDEN-Kalibration.\n\n"
                      "Soll auf WERKS-Kalibration umgeschaltet werden?")))
            m_host.GetJobs().Request(Job::FactoryCal());
    } else {
        wxMessageBox(_("Keine Werks-Kalibration verfuegbar! (Tausch-Elektronik?)"), _("Hinweis"),
                     wxOK | wxICON_ERROR, this);
    }
}

// Works like OnSwitchCalMode: copy the state, unlock, then ask. The job names the target unit, so
// with tempUnitC set a Yes requests TempUnitF.
void MyFrame::OnSwitchTempUnit(wxCommandEvent&)
{
    if (!m_host.HasWorker())
        return;
    const DeviceInfo& info = m_host.LockDeviceInfo();
    const bool celsius = info.tempUnitC;
    m_host.UnlockDeviceInfo();

    if (celsius) {
        if (Confirm(TranslateUtf8(wxTRANSLATE("NimboCal arbeitet derzeit in der Einheit °C (Celsius).\n\n"
                                              "Soll auf °F (Fahrenheit) umgeschaltet werden?"))))
            m_host.GetJobs().Request(Job::TempUnitF());
    } else if (Confirm(TranslateUtf8(wxTRANSLATE("NimboCal arbeitet derzeit in der Einheit °F (Fahrenheit).\n\n"
                                                 "Soll auf °C (Celsius) umgeschaltet werden?")))) {
        m_host.GetJobs().Request(Job::TempUnitC());
    }
}

void MyFrame::OnChooseComPort(wxCommandEvent&)
{
    m_host.ChooseComPort();
}

// Close goes through OnClose, so leaving by the menu asks about an active run in the same way as
// the window's close button.
void MyFrame::OnExit(wxCommandEvent&)
{
    Close();
}

// First half of a two-step command: it asks for the present mode, and OnAnalogCalMode continues
// when the result event arrives.
void MyFrame::OnAnalogInputCal(wxCommandEvent&)
{
    m_host.GetJobs().Request(Job::ReadAnalogCalMode());
}

// Second half of the command: the question depends on the mode just reported, and a Yes writes the
// opposite. A value of 1 asks about leaving and requests WriteAnalogCalMode(false); 0 asks about
// activating and requests true.
void MyFrame::OnAnalogCalMode(NimboResultEvent& event)
{
    const bool active = event.Result().value != 0;

    const wxString question = active ? _("Analogkalibrationsmodus ist derzeit aktiv.\n\nMoechten Sie diesen verlassen?")
                                     : _("Analogkalibrationsmodus ist ausgeschaltet.\n\nMoechten Sie diesen aktivieren?");
    if (Confirm(question))
        m_host.GetJobs().Request(Job::WriteAnalogCalMode(!active));
}

void MyFrame::OnFactoryReset(wxCommandEvent&)
{
    if (m_host.HasWorker() && Confirm(_("Wirklich auf Werkseinstellungen ruecksetzen?")))
        m_host.GetJobs().Request(Job::FactoryReset());
}

void MyFrame::OnCalibration(wxCommandEvent& event)
{
    // Lives for one command: the launcher is gone when the chosen procedure returns.
    CalibrationLauncher launcher(m_host.GetCalibrationHost(), this);
    switch (event.GetId()) {
    case MainMenu::ID_PRESSURE_ADJUST:
        launcher.RunPressureAdjust();
        break;
    case MainMenu::ID_HUMIDITY_ADJUST_6PT:
        launcher.RunSixPointAdjust();
        break;
    case MainMenu::ID_TEMPERATURE_CAL:
        launcher.RunTemperatureCal();
        break;
    case MainMenu::ID_MONITOR_CAL:
        launcher.RunMonitorCal();
        break;
    }
}

void MyFrame::OnExportData(wxCommandEvent&)
{
    const wxString path = wxFileSelector(_("Messdaten exportieren"), m_dataFolder, wxString(),
                                         kMeasurementFileExtension, kMeasurementFilesWildcard,
                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    // The path is empty when the operator cancels.
    if (path.empty() || !wxMyApp::FileExists(path))
        return;
    // Moves the start folder of the next export and print dialogs, and of whoever asks
    // GetDataFolder, even if the export then fails.
    m_dataFolder = wxMyApp::GetDirOfPath(path);
    const wxString error = ExportCsv(path);
    // ExportCsv reports success by an empty text.
    if (!error.empty())
        ErrorBox::Show(error, this);
}

void MyFrame::OnCalibrationHistory(wxCommandEvent&)
{
    CalibrationHistoryDlg dialog(this, CalibrationRecord::DefaultPath());
    dialog.ShowModal();
}

void MyFrame::OnDesignProtocol(wxCommandEvent&)
{
    ProtocolPrinter(this).Design();
}

void MyFrame::OnPrintProtocol(wxCommandEvent&)
{
    const wxString path = wxFileSelector(_("Messdaten drucken"), m_dataFolder, wxString(),
                                         kMeasurementFileExtension, kMeasurementFilesWildcard,
                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty())
        return;
    // Shared with OnExportData, so both dialogs open where the last file was chosen.
    m_dataFolder = wxMyApp::GetDirOfPath(path);
    ProtocolPrinter(this).PrintFile(path);
}

void MyFrame::OnAbout(wxCommandEvent&)
{
    const wxMyApp* app = wxMyApp::Current();
    // The lines are set on the object first; Create then makes the window, and ShowModal runs it.
    // Without an application object the title ends after "Info ueber".
    AboutDlg dialog;
    dialog.SetTitleLine(AboutDlg::Default);
    dialog.SetCopyrightLine(AboutDlg::Default);
    dialog.AddExtraLine(ReportJob::GetCreditLine());
    dialog.SetCompany(AboutDlg::Default, AboutDlg::Default, wxString(), wxString());
    dialog.SetLanguageLine(AboutDlg::Default);
    dialog.SetSystemLine(AboutDlg::Default);
    dialog.SetLogoPath(AboutDlg::Default);
    dialog.Create(this, ID_ABOUT_DLG, _("Info ueber") + " " + (app ? app->GetAppTitle() : wxString()),
                  wxDefaultPosition, wxSize(400, 300));
    dialog.ShowModal();
}

// Serves the read button and the refresh button of the warnings page. The data does not arrive
// here but through RefreshFromDevice.
void MyFrame::OnReadDevice(wxCommandEvent&)
{
    m_host.GetJobs().Request(Job::DeviceData());
}

void MyFrame::OnSetpointStart(wxCommandEvent&)
{
    m_host.GetJobs().Request(Job::HumiditySetpoint(m_setpoint->GetValue()));
}

// Unlike the start, the stop is a call to the host and not a job queued here.
void MyFrame::OnSetpointStop(wxCommandEvent&)
{
    m_host.ReleaseAutoNimbo(false, false);
}

// Called once by BuildPages for the first page and then at each page change. The cast skips an id
// whose window is missing or not a button.
void MyFrame::UsePageDefault(int page)
{
    if (page == PAGE_MEASUREMENT) {
        m_measPage->UseDefaultButton();
        return;
    }
    for (const PageDefault& entry : kPageDefaults) {
        if (entry.page == page) {
            if (auto* button = dynamic_cast<wxButton*>(FindWindow(entry.button)))
                button->SetDefault();
        }
    }
}

void MyFrame::OnPageKey(wxKeyEvent& event)
{
    // Through the pages, as in a notebook.
    const int key = event.GetKeyCode();
    // The modifiers must be exactly Ctrl: Ctrl+Shift+PageDown is passed on. Skip is essential for
    // other keys, since this hook sees them before the focused control and would swallow them.
    if (event.GetModifiers() == wxMOD_CONTROL && (key == WXK_PAGEDOWN || key == WXK_PAGEUP))
        m_book->AdvanceToEnabledPage(key == WXK_PAGEDOWN);
    else
        event.Skip();
}

void MyFrame::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    UsePageDefault(event.GetSelection());
    // The toolkit drops the focus with the page it hid; keys would then reach
    // no control, not even the page keys.
    wxWindow* page = m_book->GetCurrentPage();
    wxWindow* focus = FindFocus();
    // IsDescendant is also true for the page itself, so a focus already on or inside the page is
    // left alone; one on the page buttons moves into the page.
    if (page && (!focus || !page->IsDescendant(focus)))
        page->SetFocus();
    // The toolkit measures a page's controls once the page is on screen.
    CallAfter([this] { wxMyFitToContents::Grow(*this); });
}

void MyFrame::OnTickTimer(wxTimerEvent&)
{
    m_measPage->OnTick();
}

// Ticks 1 and 2 just poll the page; the third resets the counter and also requests the messages,
// whose changes come back through RefreshFromDevice.
void MyFrame::OnPollTimer(wxTimerEvent&)
{
    if (++m_pollTicks >= kMessagePollTicks) {
        m_pollTicks = 0;
        m_host.GetJobs().Request(Job::Messages());
    }
    m_measPage->OnPoll();
}

// This and the next two handlers pass results from the host's events on to MeasPage, which does
// the work with them.
void MyFrame::OnHumidity(NimboResultEvent& event)
{
    m_measPage->OnHumidity(event.Result().value);
}

void MyFrame::OnRefTemperature(NimboResultEvent& event)
{
    m_measPage->OnRefTemperature(event.Result().value);
}

void MyFrame::OnCandidateValue(NimboResultEvent& event)
{
    const NimboResult& result = event.Result();
    // The job inside the result tells which input the value belongs to. The status goes along, so
    // it is for MeasPage to judge whether the value can be used.
    m_measPage->OnCandidateValue(result.job.Get<NimboJob::Input>(), result.status, result.value);
}

// The order matters: a refused close returns before anything is shut down, so the run goes on;
// otherwise the run ends while the host still works, then the host shuts down.
void MyFrame::OnClose(wxCloseEvent& event)
{
    if (IsRunActive()) {
        // A forced close (the program ends without the operator) asks nothing.
        if (event.CanVeto() && !Confirm(_("Messablauf abbrechen?"))) {
            event.Veto();
            return;
        }
        m_measPage->EndRun();
    }
    m_host.Shutdown();
    // Skip lets the default handler destroy the window; without it the window would stay open.
    event.Skip();
}
