/*
 * Checks how device data becomes the texts of the configuration page. One test pins the combined
 * type and firmware text on its own, the other sends a filled DeviceInfo through From and compares
 * each resulting text.
 */
#include "ui/ConfigPageValues.h"

#include "calibrator/DeviceInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigPageValuesTest, TypeAndFirmwareMarkMissingParts)
{
    // The two parts fall back independently: a missing type becomes "---" and a missing firmware
    // "n/a", while the brackets stay in place.
    const struct {
        const char* type;
        const char* firmware;
        const char* shown;
    } cases[] = {
        {"NimboCal", "2.10", "NimboCal (2.10)"},
        {"NimboCal", "", "NimboCal (n/a)"},
        {"", "1.03", "--- (1.03)"},
        {"", "", "--- (n/a)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigPageValues::TypeAndFirmware(c.type, c.firmware), c.shown);
}

TEST(ConfigPageValuesTest, ValuesOfACalibrator)
{
    DeviceInfo info;
    info.devType = "NimboCal";
    info.devFW = "2.10";
    info.devSerNr = "N-1234";
    info.devEl1 = "E-77";
    info.autoDevType = "AutoNimbo";
    info.autoDevSerNr = "A-9";
    info.autoDevEl1 = "E-88";
    info.calMode = false;
    info.tempUnitC = false;

    const ConfigPageValues values = ConfigPageValues::From(info);
    EXPECT_EQ(values.devSerNr, "N-1234");
    EXPECT_EQ(values.devTypeAndFirmware, "NimboCal (2.10)");
    EXPECT_EQ(values.devEl1, "E-77");
    EXPECT_EQ(values.autoDevSerNr, "A-9");
    // No firmware was set for this second device, so the placeholder appears although its type is
    // known.
    EXPECT_EQ(values.autoDevTypeAndFirmware, "AutoNimbo (n/a)");
    EXPECT_EQ(values.autoDevEl1, "E-88");
    EXPECT_EQ(values.activeCalibration, "Kundenkalibration");
    EXPECT_EQ(values.temperatureUnit, "Fahrenheit");

    // Both flags are turned over to cover the other text of each pair: calMode selects factory
    // against customer calibration, tempUnitC Celsius against Fahrenheit.
    info.calMode = true;
    info.tempUnitC = true;
    EXPECT_EQ(ConfigPageValues::From(info).activeCalibration, "Werkskalibration");
    EXPECT_EQ(ConfigPageValues::From(info).temperatureUnit, "Celsius");
}

} // namespace
