/*
 * Reads, converts and writes one settings entry as its SettingKey describes it. Reading fetches
 * the text, or the key's default, and passes it to ConvertDouble or ConvertLong, so a default goes
 * through the same conversion as a stored value.
 */
#include "base/SettingKey.h"

#include "base/wxMyINIConfig.h"
#include "util/wxMyString.h"

#include <wx/crt.h>

#include <array>

wxString SettingKey::ReadText(wxMyINIConfig& config) const
{
    wxString value;
    config.ReadString(&value, section, key, defaultText);
    return value;
}

double SettingKey::ReadDouble(wxMyINIConfig& config) const
{
    return ConvertDouble(ReadText(config));
}

long SettingKey::ReadLong(wxMyINIConfig& config) const
{
    return ConvertLong(ReadText(config));
}

bool SettingKey::Write(wxMyINIConfig& config, const wxString& value) const
{
    return config.WriteString(value, section, key);
}

double SettingKey::ConvertDouble(const wxString& text) const
{
    wxMyString number(text);
    double value = 0;
    number.ToDouble(value, true);
    return value;
}

long SettingKey::ConvertLong(const wxString& text) const
{
    // Text such as "0x10" gives 16 for an Integer key but 0 through wxAtol, which stops at the x;
    // "15 min" gives 15 there.
    if (conversion == Conversion::Integer) {
        wxMyString number(text);
        int value = 0;
        number.ToInt(value);
        return value;
    }
    return wxAtol(text);
}

namespace SettingKeys {

std::span<const SettingKey> All()
{
    // Static storage keeps the returned span valid after the call. A new key has to be added here
    // as well as in the header.
    static constexpr std::array keys = {
        COMPort, Baud, Bits, EnableRxTxLog, Enable6PtHumidityAdjustment, FontSize, Language, LastRunFolder,
        UncRefAbs, UncRefRel, UncAnalogResolution, DecisionRule, AutoSaveFolder,
        FineCalStartCountdownTolerance, FineCalDesired2NimboTolerance, FineCalDefaultStabtime,
        FineCalCustomerPoints, FineCalFactoryPoints, WatchCalDefaultStabtime,
        MeasHumidityRangeMin, MeasHumidityRangeMax, MeasStartCountdownTolerance,
        MeasStartCountdownMaxMinutes,
    };
    return keys;
}

} // namespace SettingKeys
