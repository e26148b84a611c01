/*
 * Shows one device's Modbus settings in a modal dialog and hands back a changed set only after it
 * has passed a check. The constructor turns the settings into texts and list indices held in
 * members, and each control's validator points at one of those members. On "&OK", Accept() moves
 * the controls' contents back into the members, Collect() builds a ModbusSettings from them, and
 * Problems() decides whether it replaces m_settings. Until then m_settings keeps the values the
 * dialog was opened with, so a cancelled dialog changes nothing.
 */
#include "ui/ModbusSettingsDlg.h"

#include "base/ErrorBox.h"
#include "base/WindowIds.h"
#include "base/wxMyApp.h"
#include "base/wxMyFitToContents.h"
#include "modbus/ModbusValue.h"
#include "util/wxMyString.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// A list selection is used directly as an index into this table, so kFunctionTexts must keep the
// same order and length.
const int kFunctions[] = {ModbusSettings::READ_HOLDING_REGISTERS, ModbusSettings::READ_INPUT_REGISTERS};
const char* const kFunctionTexts[] = {wxTRANSLATE("03 Holding-Register"), wxTRANSLATE("04 Input-Register")};
// Shares its index with ModbusSettings::kParities: entry 0 here labels the first character there,
// and so on.
const char* const kParityTexts[] = {wxTRANSLATE("keine"), wxTRANSLATE("gerade"), wxTRANSLATE("ungerade")};

wxString Decimal(int value)
{
    return wxString::Format("%d", value);
}

// A text that is not a whole number gives a number no setting allows.
int IntOf(const wxString& text)
{
    // Works on a copy because Trim changes the string; blanks around a number are accepted, so "
    // 12 " gives 12.
    wxMyString number(text);
    number.Trim(true).Trim(false);
    int value = 0;
    return number.ToInt(value) ? value : std::numeric_limits<int>::min();
}

// A value missing from the list gives 0, so the dialog then preselects the first entry instead of
// none.
template <typename T, size_t N>
int IndexOf(const T (&list)[N], const T& value)
{
    const auto found = std::find(std::begin(list), std::end(list), value);
    return found == std::end(list) ? 0 : static_cast<int>(found - std::begin(list));
}

wxSizerFlags Label()
{
    return wxSizerFlags().CentreVertical().Right();
}

} // namespace

ModbusSettingsDlg::ModbusSettingsDlg(wxWindow* parent, int number, const ModbusSettings& settings)
    : m_settings(settings)
{
    if (const auto* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    Create(parent, ID_MODBUS_SETTINGS_DLG, wxString::Format(_("Modbus-Einstellungen Pruefling Nr. %d"), number));
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);

    m_slave = Decimal(settings.Slave);
    m_function = IndexOf(kFunctions, settings.Function);
    m_humidityRegister = Decimal(settings.HumidityRegister);
    m_temperature = settings.HasTemperature();
    // Without a temperature the field starts empty; ticking the box then requires a register to be
    // typed, as an empty text is no number.
    m_temperatureRegister = m_temperature ? Decimal(settings.TemperatureRegister) : wxString();
    const auto types = ModbusValue::Types();
    const auto type = std::ranges::find(types, settings.ValueType, &ModbusValue::Entry::type);
    m_type = type == types.end() ? 0 : static_cast<int>(type - types.begin());
    wxMyString scale;
    scale.SetDouble(settings.Scale);
    m_scale = scale;
    const auto bauds = ModbusSettings::BaudRates();
    const auto baud = std::ranges::find(bauds, settings.Baud);
    // An unlisted rate falls back to that of default-constructed settings. That default must be in
    // BaudRates(), or the index would lie one past the list.
    m_baud = static_cast<int>((baud == bauds.end() ? std::ranges::find(bauds, ModbusSettings().Baud) : baud) -
                              bauds.begin());
    // strchr also finds the terminating zero, so a Parity of 0 would yield an index behind the
    // last parity; the second test below maps it to 0.
    const char* parity = std::strchr(ModbusSettings::kParities, settings.Parity);
    m_parity = parity && settings.Parity ? static_cast<int>(parity - ModbusSettings::kParities) : 0;

    wxArrayString functions, typeTexts, baudTexts, parities;
    for (const char* text : kFunctionTexts)
        functions.Add(wxGetTranslation(text));
    for (const ModbusValue::Entry& entry : types)
        typeTexts.Add(wxGetTranslation(entry.text));
    for (int rate : bauds)
        baudTexts.Add(Decimal(rate));
    for (const char* text : kParityTexts)
        parities.Add(wxGetTranslation(text));

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    // Adds one grid row. The label is created just before its field so that its "&" shortcut leads
    // to that field. The validator keeps the pointer, so `value` must be a member that lives as
    // long as the control.
    const auto text = [&](const wxString& label, wxString* value, wxWindowID id) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), Label());
        grid->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 wxTextValidator(wxFILTER_NONE, value)),
                  wxSizerFlags().Expand());
    };
    const auto choice = [&](const wxString& label, const wxArrayString& choices, int* value, wxWindowID id) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), Label());
        grid->Add(new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, choices, 0, wxGenericValidator(value)),
                  wxSizerFlags().Expand());
    };
    text(_("Modbus-&Adresse:"), &m_slave, ID_SLAVE);
    choice(_("&Funktion:"), functions, &m_function, ID_FUNCTION);
    text(_("&Feuchte-Register:"), &m_humidityRegister, ID_HUMIDITY_REGISTER);
    // Fills the label column, so that the check box lands in the second one.
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, ID_TEMPERATURE, _("&Temperatur lesen"), wxDefaultPosition, wxDefaultSize, 0,
                             wxGenericValidator(&m_temperature)));
    text(_("Te&mperatur-Register:"), &m_temperatureRegister, ID_TEMPERATURE_REGISTER);
    choice(_("&Datentyp:"), typeTexts, &m_type, ID_TYPE);
    text(_("Fa&ktor (16 Bit):"), &m_scale, ID_SCALE);
    choice(_("&Baudrate:"), baudTexts, &m_baud, ID_BAUD);
    choice(_("&Paritaet:"), parities, &m_parity, ID_PARITY);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->Add(ok, wxSizerFlags().Border(wxRIGHT));
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Abbrechen")));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, wxSizerFlags(1).Expand().Border());
    top->Add(buttons, wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizer(top);

    // OnOk does not skip the event, so wxDialog's own handling of the button cannot close the
    // dialog after a refused input.
    Bind(wxEVT_BUTTON, &ModbusSettingsDlg::OnOk, this, wxID_OK);
    // Asks the check box itself, since m_temperature changes only when the data are transferred.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(static_cast<wxCheckBox*>(FindWindow(ID_TEMPERATURE))->GetValue());
    }, ID_TEMPERATURE_REGISTER);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int selection = static_cast<wxChoice*>(FindWindow(ID_TYPE))->GetSelection();
        // Without a selection the index is -1, so it is tested before the list is accessed.
        event.Enable(selection >= 0 && ModbusValue::Types()[selection].type == ModbusValue::INT16_SCALED);
    }, ID_SCALE);
    wxMyFitToContents::Install(*this);
    Centre();
}

// Reads the members, not the controls, so TransferDataFromWindow() must have run before. The lists
// are indexed unchecked and rely on each choice having a selection.
ModbusSettings ModbusSettingsDlg::Collect() const
{
    ModbusSettings settings;
    settings.Slave = IntOf(m_slave);
    settings.Function = kFunctions[m_function];
    settings.HumidityRegister = IntOf(m_humidityRegister);
    // With the box clear, whatever is left in the register field is ignored.
    settings.TemperatureRegister = m_temperature ? IntOf(m_temperatureRegister) : ModbusSettings::kNoRegister;
    settings.ValueType = ModbusValue::Types()[m_type].type;
    // The factor counts only for integers; typed with "," or ".".
    wxMyString scale(m_scale);
    double factor = 0;
    if (scale.ToDouble(factor, true))
        settings.Scale = factor;
    else
        settings.Scale = settings.ValueType == ModbusValue::INT16_SCALED ? std::nan("") : m_settings.Scale;
    settings.Baud = ModbusSettings::BaudRates()[m_baud];
    settings.Parity = ModbusSettings::kParities[m_parity];
    return settings;
}

bool ModbusSettingsDlg::Accept()
{
    if (!Validate() || !TransferDataFromWindow())
        return false;
    // Collected into a local first, so that refused values never reach GetSettings().
    const ModbusSettings settings = Collect();
    const wxString problems = settings.Problems();
    if (!problems.empty()) {
        ErrorBox::Show(problems, this);
        return false;
    }
    m_settings = settings;
    return true;
}

void ModbusSettingsDlg::OnOk(wxCommandEvent&)
{
    // EndModal requires that the dialog was opened with ShowModal; Accept() itself does not close
    // anything.
    if (Accept())
        EndModal(wxID_OK);
}
