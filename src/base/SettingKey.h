#pragma once
#include <wx/string.h>

#include <span>

class wxMyINIConfig;

// One key of the settings files with its default text and the conversion its
// readers apply. Every key of the program is listed once, in SettingKeys.
struct SettingKey
{
    enum class File { User, Factory };
    enum class Conversion {
        Double,   // tolerant: blanks ignored, "," and "." both decimal points; 0 on failure
        Integer,  // trimmed, "0x" prefix is hexadecimal; 0 on failure
        CInteger, // leading digits as the C library reads them; 0 otherwise
        Text,
    };

    File file;
    const char* section;
    const char* key;
    const char* defaultText;
    Conversion conversion;

    wxString ReadText(wxMyINIConfig& config) const;
    double ReadDouble(wxMyINIConfig& config) const;
    long ReadLong(wxMyINIConfig& config) const;
    bool Write(wxMyINIConfig& config, const wxString& value) const;

    // Converts a stored text the way this key's readers do.
    double ConvertDouble(const wxString& text) const;
    long ConvertLong(const wxString& text) const;
};

namespace SettingKeys {

using F = SettingKey::File;
using C = SettingKey::Conversion;

inline constexpr SettingKey COMPort{F::User, "General", "COMPort", "", C::Text};
inline constexpr SettingKey Baud{F::User, "General", "Baud", "9600", C::CInteger};
inline constexpr SettingKey Bits{F::User, "General", "Bits", "8N1", C::Text};
inline constexpr SettingKey EnableRxTxLog{F::User, "General", "EnableRxTxLog", "0", C::CInteger};
inline constexpr SettingKey Enable6PtHumidityAdjustment{F::User, "General", "Enable6PtHumidityAdjustment", "0", C::CInteger};
inline constexpr SettingKey FontSize{F::User, "General", "FontSize", "0", C::CInteger};
inline constexpr SettingKey Language{F::User, "General", "Language", "", C::Text};
// The folder the last run was saved to, so a run that stopped with the
// program is found there at the next start.
inline constexpr SettingKey LastRunFolder{F::User, "General", "LastRunFolder", "", C::Text};
// What the protocols state, in %RH: the reference's expanded uncertainty
// (k = 2) UncRefAbs + UncRefRel x set humidity (UncRefRel a fraction), the
// resolution of an analogue device's reading, the decision rule ("simple"
// or "guarded"), and the folder the run saves each device's protocol to as
// a PDF at its regular end (empty: none).
inline constexpr SettingKey UncRefAbs{F::User, "Protocol", "UncRefAbs", "0.5", C::Double};
inline constexpr SettingKey UncRefRel{F::User, "Protocol", "UncRefRel", "0.005", C::Double};
inline constexpr SettingKey UncAnalogResolution{F::User, "Protocol", "UncAnalogResolution", "0.01", C::Double};
inline constexpr SettingKey DecisionRule{F::User, "Protocol", "DecisionRule", "simple", C::Text};
inline constexpr SettingKey AutoSaveFolder{F::User, "Protocol", "AutoSaveFolder", "", C::Text};

inline constexpr SettingKey FineCalStartCountdownTolerance{F::Factory, "FineCal", "StartCountdownTolerance", "1.0", C::Double};
inline constexpr SettingKey FineCalDesired2NimboTolerance{F::Factory, "FineCal", "Desired2NimboTolerance", "1.2", C::Double};
inline constexpr SettingKey FineCalDefaultStabtime{F::Factory, "FineCal", "DefaultStabtime", "15", C::Double};
inline constexpr SettingKey FineCalCustomerPoints{F::Factory, "FineCal", "CustomerPoints", "15;35;55;75;85", C::Text};
inline constexpr SettingKey FineCalFactoryPoints{F::Factory, "FineCal", "FactoryPoints", "10;20;30;40;50;60;70;80;90", C::Text};
inline constexpr SettingKey WatchCalDefaultStabtime{F::Factory, "WatchCal", "DefaultStabtime", "30", C::Double};
inline constexpr SettingKey MeasHumidityRangeMin{F::Factory, "Meas", "HumidityRangeMin", "10.0", C::Double};
inline constexpr SettingKey MeasHumidityRangeMax{F::Factory, "Meas", "HumidityRangeMax", "94.0", C::Double};
inline constexpr SettingKey MeasStartCountdownTolerance{F::Factory, "Meas", "StartCountdownTolerance", "1.0", C::Double};
inline constexpr SettingKey MeasStartCountdownMaxMinutes{F::Factory, "Meas", "StartCountdownMaxMinutes", "10", C::Integer};

// Every key, user settings first, factory defaults in their reading order.
std::span<const SettingKey> All();

} // namespace SettingKeys
