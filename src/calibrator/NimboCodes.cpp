/*
 * Translates a message or error code of the calibrator into readable text. GetMessageText walks a
 * constant table and looks up the matching German text in the catalogue; a code without an entry
 * gets a generic text that shows its number.
 */
#include "calibrator/NimboCodes.h"

#include <wx/intl.h>

namespace {

struct MessageText
{
    int code;
    const char* text;
};

// wxTRANSLATE only marks a text for extraction and leaves it German, so the table does not depend
// on the language at start-up. The texts are plain ASCII and serve as catalogue keys; changing one
// loses its translation until the catalogue follows.
const MessageText kMessageTexts[] = {
    {NimboCode::NoAnswer, wxTRANSLATE("Keine Antwort vom Nimbo")},
    {0x10, wxTRANSLATE("Heizung defekt")},
    {0x11, wxTRANSLATE("Ueberdruck")},
    {0x12, wxTRANSLATE("Sensor defekt: Wasserstand niedrig")},
    {0x13, wxTRANSLATE("Sensor defekt: Wasserstand hoch")},
    {0x16, wxTRANSLATE("Feuchte ausser Bereich")},
    {0x20, wxTRANSLATE("Warnung: Feuchte hoch")},
    {0x21, wxTRANSLATE("Warnung: Feuchte niedrig")},
    {0x22, wxTRANSLATE("Warnung: Wasserstand niedrig")},
    {0x23, wxTRANSLATE("Warnung: Wasserstand hoch")},
    {0x2F, wxTRANSLATE("Warnung: Nimbo ist noch nicht aufgewaermt")},
    {0x30, wxTRANSLATE("Ueberwachungssensor defekt")},
    {0x31, wxTRANSLATE("Druckdifferenz P1/P2 zu gross")},
    {NimboCode::RangeSwitchWrong, wxTRANSLATE("Schalterstellung BEREICH falsch")},
    {NimboCode::UnitSwitchWrong, wxTRANSLATE("Schalterstellung UNIT falsch")},
    {0x40, wxTRANSLATE("Auto-Nimbo: Vordruck fuer 10%RH zu niedrig")},
    {0x41, wxTRANSLATE("Auto-Nimbo: Sollwert wird nicht erreicht (Handregler nicht vollst. geoeffnet?)")},
    {0x42, wxTRANSLATE("Auto-Nimbo: NimboCal nicht erreichbar")},
    {NimboCode::AutoInterrupted, wxTRANSLATE("Auto-Nimbo: Automatik-Betrieb unterbrochen (evt. Stromausfall?)")},
    {0xE0, wxTRANSLATE("Falscher Kalibrations-Modus (Werk bzw. Kunde)")},
    {0xE1, wxTRANSLATE("Tauschelektronik -> keine Werkskalibration verfuegbar")},
    {NimboCode::ListOverflow, wxTRANSLATE("Listenueberlauf - kein Platz mehr fuer weitere Elemente")},
    {NimboCode::ListEnd, wxTRANSLATE("Liste leer bzw. keine weiteren Elemente mehr in der Liste")},
    {0xFC, wxTRANSLATE("Ungueltiger oder falscher Parameter")},
    {0xFD, wxTRANSLATE("Befehl ist gesperrt")},
    {NimboCode::NotSupported, wxTRANSLATE("Befehl wird nicht unterstuetzt")},
    {0xFF, wxTRANSLATE("CRC Fehler")},
};

} // namespace

wxString GetMessageText(int code)
{
    // The first match wins, so a second row with the same code would never be reached.
    for (const MessageText& entry : kMessageTexts) {
        if (entry.code == code)
            return wxGetTranslation(entry.text);
    }
    // The number is added after translation to keep the key constant. Status codes have no row, so
    // 0xB0 would give "unbekannt (0xB0)".
    return wxGetTranslation("unbekannt") + wxString::Format(" (0x%02X)", code);
}
