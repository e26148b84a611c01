/*
 * Pins the structure of the main menu and the rules for enabling its commands. Two tests build the
 * menu bar without a window, flatten each menu into a list of labels and compare it whole, so
 * order, separators and wording all count. The third feeds device and program states to the
 * enabling rule directly, without building a menu.
 */
#include "ui/MainMenu.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

namespace {

// The items of one menu, "-" for a separator.
std::vector<wxString> Labels(wxMenu* menu)
{
    std::vector<wxString> labels;
    // GetItemLabel keeps the ampersands, so a moved or lost access key fails the comparison too.
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
    return labels;
}

TEST(MainMenuTest, MenusAndItemsInOrder)
{
    // No frame takes the bar over, so the test owns it and deletes it together with its menus.
    const std::unique_ptr<wxMenuBar> bar(MainMenu::Build(false));
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Operation");
    EXPECT_EQ(bar->GetMenuLabel(1), "Justage / &Kalibration");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Abgleich");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Hilfe");

    const std::vector<wxString> operation = {
        "Auf&waermzeit abbrechen", "-", "&Kalibrationsmodus wechseln", "&Temperatur-Einheit wechseln", "-",
        "Protokoll &designen", "&Protokoll drucken", "-", "Messdaten expo&rtieren", "-", "&COM Port waehlen", "-",
        "&Beenden"};
    // Menu 1 is left out here because its items depend on the argument of Build; the next test
    // covers it.
    EXPECT_EQ(Labels(bar->GetMenu(0)), operation);
    EXPECT_EQ(Labels(bar->GetMenu(2)), std::vector<wxString>{"&Abgleich"});
    EXPECT_EQ(Labels(bar->GetMenu(3)), (std::vector<wxString>{"Kalibrierhistorie anzeigen", "&Info ueber..."}));

    const struct {
        int id;
        const char* help;
    } helps[] = {
        {MainMenu::ID_SWITCH_CAL_MODE, "Kalibrationsmodus zwischen Werks- und Kundenkalibration umschalten."},
        {MainMenu::ID_SWITCH_TEMP_UNIT, "Temperatur-Einheit zwischen °C und °F umschalten."},
        {MainMenu::ID_EXIT, "Beendet das Programm."},
        {MainMenu::ID_ABOUT, "Informationen ueber dieses Programm anzeigen."},
        {MainMenu::ID_ABORT_WARMUP, ""},
    };
    // The texts are UTF-8 and one contains degree signs, hence the explicit conversion. The id is
    // printed because a failure in the loop would not show which entry it was.
    for (const auto& entry : helps)
        EXPECT_EQ(bar->GetHelpString(entry.id), wxString::FromUTF8(entry.help)) << entry.id;
}

TEST(MainMenuTest, SixPointAdjustmentOnlyWhenSwitchedOn)
{
    const std::vector<wxString> without = {"&Temperatur-Justage", "Ueber&wachungssensor-Justage",
                                           "Analog&messeingang-Kalibration", "-",
                                           "Au&f Werkseinstellungen ruecksetzen"};
    const std::unique_ptr<wxMenuBar> off(MainMenu::Build(false));
    EXPECT_EQ(Labels(off->GetMenu(1)), without);
    // FindItem searches the whole bar, so the item must not turn up in another menu either.
    EXPECT_EQ(off->FindItem(MainMenu::ID_HUMIDITY_ADJUST_6PT), nullptr);

    std::vector<wxString> with = without;
    // The switch may change nothing but this one item at the top; the rest of the list is reused
    // from the case without it.
    with.insert(with.begin(), "6 Pkt. &Feuchte-Justage");
    const std::unique_ptr<wxMenuBar> on(MainMenu::Build(true));
    EXPECT_EQ(Labels(on->GetMenu(1)), with);
}

TEST(MainMenuTest, EnablingRules)
{
    using MainMenu::Rule;
    // Device commands need an idle run and no pending read, whatever the calibration mode;
    // customer calibration commands also need calMode to be false. The analog input depends on the
    // firmware alone: 1.03 and an unknown version are refused, 1.04 is enough, and 2.10 stays
    // enabled during a run with a read pending.
    const struct {
        Rule rule;
        bool runActive;
        bool deviceReadPending;
        bool calMode;
        const char* firmware;
        bool enabled;
    } cases[] = {
        {Rule::DeviceCommand, false, false, true, "1.00", true},
        {Rule::DeviceCommand, true, false, false, "2.00", false},
        {Rule::DeviceCommand, false, true, false, "2.00", false},
        {Rule::CustomerCalCommand, false, false, false, "1.00", true},
        {Rule::CustomerCalCommand, false, false, true, "2.00", false},
        {Rule::CustomerCalCommand, true, false, false, "2.00", false},
        {Rule::CustomerCalCommand, false, true, false, "2.00", false},
        {Rule::AnalogInput, false, false, true, "1.03", false},
        {Rule::AnalogInput, false, false, true, "", false},
        {Rule::AnalogInput, false, false, true, "1.04", true},
        {Rule::AnalogInput, true, true, true, "2.10", true},
        {Rule::Always, true, true, true, "", true},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so no firmware or flag carries over from the one before.
        MainMenu::State state;
        state.runActive = c.runActive;
        state.deviceReadPending = c.deviceReadPending;
        state.calMode = c.calMode;
        state.firmware.Parse(c.firmware);
        // The message spells out the whole case, as the line of a failure is the same for all rows
        // of the table.
        EXPECT_EQ(MainMenu::IsEnabled(c.rule, state), c.enabled)
            << static_cast<int>(c.rule) << " run " << c.runActive << " pending " << c.deviceReadPending << " calMode "
            << c.calMode << " firmware " << c.firmware;
    }
}

} // namespace
