/*
 * Supplies the progress text or the error text for a kind of job, in the current language. Both
 * functions take the same path: Find searches a constant table for the kind, and Translate decodes
 * the chosen text from UTF-8 and looks it up in the catalogue. A kind without a row gives an empty
 * string, so callers need no check beforehand. Translation happens on each call, and nothing is
 * cached.
 */
#include "calibrator/NimboJob.h"

#include <wx/intl.h>

namespace {

// Texts are UTF-8 (the degree sign) and looked up in the catalogue as such.
struct KindTexts
{
    // The search key, compared with the number the caller passes in. The two texts beside it are
    // untranslated catalogue keys.
    int kind;
    const char* progress;
    const char* error;
};

// Each row gives the kind, the progress text and the error text, in that order; swapping the two
// texts would still compile. Row order does not matter while each kind appears once. Two kinds may
// share their texts, as RefTemperature and Temperature do, and then need only one catalogue entry
// for each text.
const KindTexts kKindTexts[] = {
    {NimboJob::AbortWarmUp, wxTRANSLATE("Aufwaermzeit wird abgebrochen..."),
                             wxTRANSLATE("FEHLER beim Abbrechen der Aufwaermzeit!")},
    {NimboJob::CustomerCal, wxTRANSLATE("Schalte auf Kundenkalibration..."),
                             wxTRANSLATE("FEHLER beim Umschalten auf Kundenkalibration!")},
    {NimboJob::FactoryCal, wxTRANSLATE("Schalte auf Werkskalibration..."),
                            wxTRANSLATE("FEHLER beim Umschalten auf Werkskalibration!")},
    {NimboJob::TempUnitC, wxTRANSLATE("Schalte auf Temperatur-Einheit \u00B0C..."),
                           wxTRANSLATE("FEHLER beim Umschalten auf Temperatur-Einheit \u00B0C!")},
    {NimboJob::TempUnitF, wxTRANSLATE("Schalte auf Temperatur-Einheit \u00B0F..."),
                           wxTRANSLATE("FEHLER beim Umschalten auf Temperatur-Einheit \u00B0F!")},
    {NimboJob::ResetHumidityCal, wxTRANSLATE("Feuchtekalibration ruecksetzen..."),
                                  wxTRANSLATE("FEHLER beim Feuchtekalibration ruecksetzen!")},
    {NimboJob::FactoryReset, wxTRANSLATE("Auf Werkseinstellungen ruecksetzen..."),
                              wxTRANSLATE("FEHLER beim Ruecksetzen auf Werkseinstellungen!")},
    {NimboJob::SetAutoClock, wxTRANSLATE("Setze Auto-Nimbo Uhrzeit..."),
                              wxTRANSLATE("FEHLER beim Setzen der Auto-Nimbo Uhrzeit!")},
    {NimboJob::DeviceData, wxTRANSLATE("Lese Geraetedaten vom Nimbo..."),
                            wxTRANSLATE("FEHLER beim Lesen der Geraetedaten!")},
    {NimboJob::Messages, wxTRANSLATE("Lese Warnungen und Fehler vom Nimbo..."),
                          wxTRANSLATE("FEHLER beim Lesen von Warnungen und Fehlern!")},
    {NimboJob::Pressure, wxTRANSLATE("Lese Druck P1/P2 vom Nimbo..."),
                          wxTRANSLATE("FEHLER beim Lesen von Druck P1/P2!")},
    {NimboJob::Humidity, wxTRANSLATE("Lese Feuchte vom Nimbo..."),
                          wxTRANSLATE("FEHLER beim Lesen der Nimbo-Feuchte!")},
    {NimboJob::RefTemperature, wxTRANSLATE("Lese Temperatur vom Nimbo..."),
                                wxTRANSLATE("FEHLER beim Lesen der Nimbo-Temperatur!")},
    {NimboJob::Temperature, wxTRANSLATE("Lese Temperatur vom Nimbo..."),
                             wxTRANSLATE("FEHLER beim Lesen der Nimbo-Temperatur!")},
    {NimboJob::MonitorTolerance, wxTRANSLATE("Lese Ueberwachungssensor-Toleranz vom Nimbo..."),
                                  wxTRANSLATE("FEHLER beim Lesen der Ueberwachungssensor-Toleranz!")},
    {NimboJob::WriteRefTemperature, wxTRANSLATE("Setze Referenztemperatur..."),
                                     wxTRANSLATE("FEHLER beim Schreiben der Nimbo-Referenztemperatur!")},
    {NimboJob::WriteMonitorSetpoint, wxTRANSLATE("Setze Ueberwachungssensor-Sollwert..."),
                                      wxTRANSLATE("FEHLER beim Schreiben des Ueberwachungssensor-Sollwerts!")},
    {NimboJob::CandidateValue, wxTRANSLATE("Lese Analog-Prueflings-Messwert vom Nimbo..."),
                                wxTRANSLATE("FEHLER beim Lesen des Analog-Prueflings-Messwerts!")},
    {NimboJob::AnalogCalMode, wxTRANSLATE("Lese Analogeingang-Kalibrationsmodus vom Nimbo..."),
                               wxTRANSLATE("FEHLER beim Einlesen des Analogeingang-Kalibrationsmodus!")},
    {NimboJob::PressureAdjust, wxTRANSLATE("Nimbo Drucktransmitter-Abgleich..."),
                                wxTRANSLATE("FEHLER beim Nimbo Drucktransmitter-Abgleich!")},
    {NimboJob::HumiditySetpoint, wxTRANSLATE("Feuchte-Wert anfordern..."),
                                  wxTRANSLATE("FEHLER beim Anfordern eines Feuchte-Wertes")},
    {NimboJob::WriteHumCalTable, wxTRANSLATE("Feuchtekalibrationsdaten schreiben..."),
                                  wxTRANSLATE("FEHLER beim Schreiben der Feuchtekalibrationsdaten!")},
    {NimboJob::SetDac, wxTRANSLATE("DAC-Wert setzen..."),
                        wxTRANSLATE("FEHLER beim Setzen des DAC-Wertes!")},
    {NimboJob::ModeRange, wxTRANSLATE("Mode/Range-Schalterstellungen bearbeiten..."),
                           wxTRANSLATE("FEHLER beim Mode/Range-Schalterstellung bearbeiten")},
    {NimboJob::SetAnalogCalMode, wxTRANSLATE("Analogeingangs-Kalibration aktivieren/deaktivieren..."),
                                  wxTRANSLATE("FEHLER beim Analogeingangs-Kalibration aktivieren/deaktivieren!")},
};

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Both callers test it for null before they use it.
const KindTexts* Find(int kind)
{
    for (const KindTexts& entry : kKindTexts) {
        if (entry.kind == kind)
            return &entry;
    }
    return nullptr;
}

wxString Translate(const char* text)
{
    // The explicit decoding matters for the degree sign, which takes two bytes in UTF-8. A plain
    // conversion from const char* would follow the current locale, and the result might then no
    // longer match the catalogue key. The literals must therefore be compiled with UTF-8 as the
    // execution character set.
    return wxGetTranslation(wxString::FromUTF8(text));
}

} // namespace

wxString NimboJob::ProgressText(int kind)
{
    const KindTexts* entry = Find(kind);
    // An unknown kind returns before Translate is reached, so no empty text is looked up; in
    // gettext catalogues the empty key belongs to the header entry.
    return entry ? Translate(entry->progress) : wxString();
}

wxString NimboJob::ErrorText(int kind)
{
    const KindTexts* entry = Find(kind);
    // The text names only the failed action. It carries no status code, so a reason has to come
    // from elsewhere, such as GetMessageText.
    return entry ? Translate(entry->error) : wxString();
}
