#pragma once
#include <wx/string.h>

// The application's settings record: the COM port from the user settings
// and the factory defaults. The worker gets a copy of the whole record.
struct AppSettings
{
    wxString COMPort;
    double FineCalStartCountdownTolerance = 0;
    double FineCalDesired2NimboTolerance = 0;
    double FineCalDefaultStabtime = 0;
    wxString FineCalCustomerPoints;
    wxString FineCalFactoryPoints;
    double WatchCalDefaultStabtime = 0;
    double MeasHumidityRangeMin = 0;
    double MeasHumidityRangeMax = 0;
    double MeasStartCountdownTolerance = 0;
    int MeasStartCountdownMaxMinutes = 0;
};

// Reads the factory defaults from Data.stg in the program folder into the
// record. Missing archive, entry or keys give the table's defaults; so does
// an entry larger than a settings file may be, and the result is false then.
bool LoadFactoryDefaults(AppSettings& settings);

// The factory-defaults path: the Factory.ini entry of Data.stg in a folder.
wxString FactoryDefaultsPath(const wxString& programDir);
