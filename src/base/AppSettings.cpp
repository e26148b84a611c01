/*
 * Fills the settings record from one INI entry inside an archive in the program folder. Each field
 * is read through its entry in SettingKeys, and COMPort is left as the caller has it.
 */
#include "base/AppSettings.h"

#include "base/SettingKey.h"
#include "base/ProgramPaths.h"
#include "base/wxMyINIConfig.h"

wxString FactoryDefaultsPath(const wxString& programDir)
{
    // For the folder /opt/nimbo this gives /opt/nimbo/Data.stg#zip:Factory.ini, where the text
    // after the marker names the entry.
    return programDir + "/Data.stg#zip:Factory.ini";
}

bool LoadFactoryDefaults(AppSettings& s)
{
    namespace K = SettingKeys;
    wxMyINIConfig factory(FactoryDefaultsPath(ProgramPaths::GetProgramDir()));
    s.FineCalStartCountdownTolerance = K::FineCalStartCountdownTolerance.ReadDouble(factory);
    s.FineCalDesired2NimboTolerance = K::FineCalDesired2NimboTolerance.ReadDouble(factory);
    s.FineCalDefaultStabtime = K::FineCalDefaultStabtime.ReadDouble(factory);
    s.FineCalCustomerPoints = K::FineCalCustomerPoints.ReadText(factory);
    s.FineCalFactoryPoints = K::FineCalFactoryPoints.ReadText(factory);
    s.WatchCalDefaultStabtime = K::WatchCalDefaultStabtime.ReadDouble(factory);
    s.MeasHumidityRangeMin = K::MeasHumidityRangeMin.ReadDouble(factory);
    s.MeasHumidityRangeMax = K::MeasHumidityRangeMax.ReadDouble(factory);
    s.MeasStartCountdownTolerance = K::MeasStartCountdownTolerance.ReadDouble(factory);
    s.MeasStartCountdownMaxMinutes = static_cast<int>(K::MeasStartCountdownMaxMinutes.ReadLong(factory));
    // By now every field read here is assigned, so the record can be used even when the result is
    // false.
    return !factory.IsTooLarge();
}
