#pragma once
#include "base/wxMyVersionInfo.h"
#include "calibrator/NimboStatus.h"

#include <wx/defs.h>

#include <span>

class wxMenuBar;

// The main window's menu bar: its items in order, their identifiers and the
// rules that enable them.
namespace MainMenu {

enum Id {
    ID_ABORT_WARMUP = 10030,
    ID_SWITCH_CAL_MODE = 10031,
    ID_SWITCH_TEMP_UNIT = 10032,
    // Also posted by the application after a device read for the automatic
    // pressure adjustment.
    ID_PRESSURE_ADJUST = NimboStatus::kPressureAdjustCommand,
    ID_HUMIDITY_ADJUST_6PT = 10034,
    ID_TEMPERATURE_CAL = 10035,
    ID_MONITOR_CAL = 10036,
    ID_DESIGN_PROTOCOL = 10037,
    ID_PRINT_PROTOCOL = 10038,
    ID_FACTORY_RESET = 10039,
    ID_EXPORT_DATA = 10040,
    ID_CHOOSE_COM_PORT = 10041,
    ID_ANALOG_INPUT_CAL = 10083,
    ID_CALIBRATION_HISTORY = 10087,
    ID_EXIT = wxID_EXIT,
    ID_ABOUT = wxID_ABOUT,
};

enum class Rule {
    // No run and no device read under way.
    DeviceCommand,
    // As DeviceCommand, and the customer calibration is active.
    CustomerCalCommand,
    // Calibrator firmware 1.04 or newer.
    AnalogInput,
    Always,
};

struct Item
{
    // Index of the menu in the menu bar.
    int menu;
    // wxID_SEPARATOR for a separator line.
    int id;
    const char* label;
    const char* help;
    Rule rule;
};

// What the enabling rules look at.
struct State
{
    bool runActive = false;
    bool deviceReadPending = false;
    // The calibrator works with its factory calibration.
    bool calMode = true;
    wxMyVersionInfo firmware;
};

// The menu titles (untranslated), by menu index.
std::span<const char* const> Titles();
// Every item and separator, menu by menu, in menu order.
std::span<const Item> Items();
// The item with this id, or null.
const Item* Find(int id);

bool IsEnabled(Rule rule, const State& state);

// Builds the translated menu bar; the six-point humidity adjustment only
// when it is switched on in the settings.
wxMenuBar* Build(bool withSixPointAdjustment);

} // namespace MainMenu
