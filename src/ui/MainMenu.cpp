/*
 * Holds the menu bar as a constant table and derives everything else from it. Build turns the
 * table into translated menus, Find looks an entry up by its identifier, and IsEnabled evaluates
 * an entry's rule against a state the caller passes in. Nothing here stores state, so the caller
 * has to ask again when the state changes.
 */
#include "ui/MainMenu.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <array>

namespace MainMenu {

namespace {

// The position is the menu index that the items below refer to. wxTRANSLATE only marks the texts
// for the catalogue; they are translated when Build runs.
constexpr std::array<const char*, 4> kTitles = {
    wxTRANSLATE("&Operation"),
    wxTRANSLATE("Justage / &Kalibration"),
    wxTRANSLATE("&Abgleich"),
    wxTRANSLATE("&Hilfe"),
};

constexpr Item Separator(int menu)
{
    return {menu, wxID_SEPARATOR, "", "", Rule::Always};
}

// The order within one menu number is the order on screen. An item whose number has no title in
// kTitles would not appear in any menu.
constexpr Item kItems[] = {
    {0, ID_ABORT_WARMUP, wxTRANSLATE("Auf&waermzeit abbrechen"), "", Rule::DeviceCommand},
    Separator(0),
    {0, ID_SWITCH_CAL_MODE, wxTRANSLATE("&Kalibrationsmodus wechseln"),
     wxTRANSLATE("Kalibrationsmodus zwischen Werks- und Kundenkalibration umschalten."), Rule::DeviceCommand},
    {0, ID_SWITCH_TEMP_UNIT, wxTRANSLATE("&Temperatur-Einheit wechseln"),
     wxTRANSLATE("Temperatur-Einheit zwischen °C und °F umschalten."), Rule::DeviceCommand},
    Separator(0),
    {0, ID_DESIGN_PROTOCOL, wxTRANSLATE("Protokoll &designen"), "", Rule::Always},
    {0, ID_PRINT_PROTOCOL, wxTRANSLATE("&Protokoll drucken"), "", Rule::Always},
    Separator(0),
    {0, ID_EXPORT_DATA, wxTRANSLATE("Messdaten expo&rtieren"), "", Rule::Always},
    Separator(0),
    {0, ID_CHOOSE_COM_PORT, wxTRANSLATE("&COM Port waehlen"), "", Rule::DeviceCommand},
    Separator(0),
    {0, ID_EXIT, wxTRANSLATE("&Beenden"), wxTRANSLATE("Beendet das Programm."), Rule::Always},
    {1, ID_HUMIDITY_ADJUST_6PT, wxTRANSLATE("6 Pkt. &Feuchte-Justage"), "", Rule::CustomerCalCommand},
    {1, ID_TEMPERATURE_CAL, wxTRANSLATE("&Temperatur-Justage"), "", Rule::CustomerCalCommand},
    {1, ID_MONITOR_CAL, wxTRANSLATE("Ueber&wachungssensor-Justage"), "", Rule::CustomerCalCommand},
    {1, ID_ANALOG_INPUT_CAL, wxTRANSLATE("Analog&messeingang-Kalibration"), "", Rule::AnalogInput},
    Separator(1),
    {1, ID_FACTORY_RESET, wxTRANSLATE("Au&f Werkseinstellungen ruecksetzen"), "", Rule::DeviceCommand},
    {2, ID_PRESSURE_ADJUST, wxTRANSLATE("&Abgleich"), "", Rule::DeviceCommand},
    {3, ID_CALIBRATION_HISTORY, wxTRANSLATE("Kalibrierhistorie anzeigen"), "", Rule::Always},
    {3, ID_ABOUT, wxTRANSLATE("&Info ueber..."), wxTRANSLATE("Informationen ueber dieses Programm anzeigen."),
     Rule::Always},
};

// The oldest firmware with the analogue-input calibration mode.
const wxMyVersionInfo kAnalogInputFirmware("1.04");

// The texts are UTF-8 (the degree sign) and looked up as such.
wxString Translated(const char* text)
{
    return *text ? wxGetTranslation(wxString::FromUTF8(text)) : wxString();
}

} // namespace

std::span<const char* const> Titles()
{
    return kTitles;
}

std::span<const Item> Items()
{
    return kItems;
}

// Separators share one identifier and so cannot be told apart; asking for it gives null, as does
// an unknown identifier.
const Item* Find(int id)
{
    for (const Item& item : kItems) {
        if (item.id == id && id != wxID_SEPARATOR)
            return &item;
    }
    return nullptr;
}

// CustomerCalCommand needs calMode to be false: with the default State, where it is true, those
// items are off even when idle. AnalogInput looks at the firmware alone, so a run or a pending
// device read does not disable it.
bool IsEnabled(Rule rule, const State& state)
{
    const bool idle = !state.runActive && !state.deviceReadPending;
    switch (rule) {
    case Rule::DeviceCommand:
        return idle;
    case Rule::CustomerCalCommand:
        return idle && !state.calMode;
    case Rule::AnalogInput:
        return state.firmware.IsAtLeast(kAnalogInputFirmware);
    case Rule::Always:
        return true;
    }
    // Reached only by a value outside the enumeration, which counts as disabled.
    return false;
}

wxMenuBar* Build(bool withSixPointAdjustment)
{
    auto* bar = new wxMenuBar;
    for (size_t index = 0; index < kTitles.size(); ++index) {
        auto* menu = new wxMenu;
        for (const Item& item : kItems) {
            // The whole table is scanned once for each title, which keeps the items in table order
            // within their menu.
            if (item.menu != static_cast<int>(index))
                continue;
            if (item.id == wxID_SEPARATOR)
                menu->AppendSeparator();
            else if (item.id != ID_HUMIDITY_ADJUST_6PT || withSixPointAdjustment)
                menu->Append(item.id, Translated(item.label), Translated(item.help));
        }
        // The menu bar takes ownership of the menu, and the caller receives the bar.
        bar->Append(menu, Translated(kTitles[index]));
    }
    return bar;
}

} // namespace MainMenu
