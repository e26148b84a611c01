/*
 * Describes the jobs of the calibrator's worker and builds them. The rows of kTable give a kind
 * its texts, NimboThread handler, result event and flags; Rows and Find give access to them. The
 * functions in namespace Job pair a kind with its argument type through Make, and ReadTable parses
 * an entered calibration table. Designated initializers require the fields in the order Spec
 * declares them. Rows hold the address of an event type, since its number is assigned only at
 * start-up, in no fixed order between source files.
 */
#include "calibrator/NimboJob.h"

#include "calibrator/NimboEvents.h"
#include "calibrator/NimboThread.h"
#include "util/wxMyString.h"

#include <wx/intl.h>

#include <iterator>

// Texts are UTF-8 (the degree sign) and looked up in the catalogue as such.
// A new kind: its number in Kind, a row here, a function in Job, its handler
// in NimboThread.
const NimboJob::Spec NimboJob::kTable[] = {
    {.kind = NimboJob::Reconnect,
     .name = "Reconnect",
     .handler = &NimboThread::Reopen,
     .readDeviceAfter = true,
     .showsOutcome = false,
     .withoutPort = true},
    {.kind = NimboJob::AbortWarmUp,
     .name = "AbortWarmUp",
     .progress = wxTRANSLATE("Aufwaermzeit wird abgebrochen..."),
     .error = wxTRANSLATE("FEHLER beim Abbrechen der Aufwaermzeit!"),
     .handler = &NimboThread::AbortWarmUp,
     .readDeviceAfter = true},
    {.kind = NimboJob::CustomerCal,
     .name = "CustomerCal",
     .progress = wxTRANSLATE("Schalte auf Kundenkalibration..."),
     .error = wxTRANSLATE("FEHLER beim Umschalten auf Kundenkalibration!"),
     .handler = &NimboThread::SelectCustomerCal,
     .readDeviceAfter = true},
    {.kind = NimboJob::FactoryCal,
     .name = "FactoryCal",
     .progress = wxTRANSLATE("Schalte auf Werkskalibration..."),
     .error = wxTRANSLATE("FEHLER beim Umschalten auf Werkskalibration!"),
     .handler = &NimboThread::SelectFactoryCal,
     .readDeviceAfter = true},
    {.kind = NimboJob::TempUnitC,
     .name = "TempUnitC",
     .progress = wxTRANSLATE("Schalte auf Temperatur-Einheit \u00B0C..."),
     .error = wxTRANSLATE("FEHLER beim Umschalten auf Temperatur-Einheit \u00B0C!"),
     .handler = &NimboThread::SelectTempUnitC,
     .readDeviceAfter = true},
    {.kind = NimboJob::TempUnitF,
     .name = "TempUnitF",
     .progress = wxTRANSLATE("Schalte auf Temperatur-Einheit \u00B0F..."),
     .error = wxTRANSLATE("FEHLER beim Umschalten auf Temperatur-Einheit \u00B0F!"),
     .handler = &NimboThread::SelectTempUnitF,
     .readDeviceAfter = true},
    {.kind = NimboJob::ResetHumidityCal,
     .name = "ResetHumidityCal",
     .progress = wxTRANSLATE("Feuchtekalibration ruecksetzen..."),
     .error = wxTRANSLATE("FEHLER beim Feuchtekalibration ruecksetzen!"),
     .handler = &NimboThread::ResetHumidityCal,
     .reported = true,
     .event = &wxEVT_NIMBO_WRITE_DONE,
     .readDeviceAfter = true},
    {.kind = NimboJob::FactoryReset,
     .name = "FactoryReset",
     .progress = wxTRANSLATE("Auf Werkseinstellungen ruecksetzen..."),
     .error = wxTRANSLATE("FEHLER beim Ruecksetzen auf Werkseinstellungen!"),
     .handler = &NimboThread::ResetToFactory,
     .reported = true,
     .event = &wxEVT_NIMBO_WRITE_DONE,
     .readDeviceAfter = true},
    {.kind = NimboJob::SetAutoClock,
     .name = "SetAutoClock",
     .progress = wxTRANSLATE("Setze Auto-Nimbo Uhrzeit..."),
     .error = wxTRANSLATE("FEHLER beim Setzen der Auto-Nimbo Uhrzeit!"),
     .handler = &NimboThread::SetAutoClock},
    {.kind = NimboJob::DeviceData,
     .name = "DeviceData",
     .progress = wxTRANSLATE("Lese Geraetedaten vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen der Geraetedaten!"),
     .handler = &NimboThread::ReadDeviceData,
     .reported = true,
     .withoutPort = true},
    {.kind = NimboJob::Messages,
     .name = "Messages",
     .progress = wxTRANSLATE("Lese Warnungen und Fehler vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen von Warnungen und Fehlern!"),
     .handler = &NimboThread::ReadMessages,
     .reported = true,
     .showsOutcome = false},
    {.kind = NimboJob::Pressure,
     .name = "Pressure",
     .progress = wxTRANSLATE("Lese Druck P1/P2 vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen von Druck P1/P2!"),
     .handler = &NimboThread::ReadPressure,
     .reported = true,
     .event = &wxEVT_NIMBO_PRESSURE},
    {.kind = NimboJob::Humidity,
     .name = "Humidity",
     .progress = wxTRANSLATE("Lese Feuchte vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen der Nimbo-Feuchte!"),
     .handler = &NimboThread::ReadHumidity,
     .reported = true,
     .event = &wxEVT_NIMBO_HUMIDITY},
    {.kind = NimboJob::RefTemperature,
     .name = "RefTemperature",
     .progress = wxTRANSLATE("Lese Temperatur vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen der Nimbo-Temperatur!"),
     .handler = &NimboThread::ReadRefTemperature,
     .reported = true,
     .event = &wxEVT_NIMBO_REF_TEMPERATURE},
    {.kind = NimboJob::Temperature,
     .name = "Temperature",
     .progress = wxTRANSLATE("Lese Temperatur vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen der Nimbo-Temperatur!"),
     .handler = &NimboThread::ReadTemperature,
     .reported = true,
     .event = &wxEVT_NIMBO_TEMPERATURE},
    {.kind = NimboJob::MonitorTolerance,
     .name = "MonitorTolerance",
     .progress = wxTRANSLATE("Lese Ueberwachungssensor-Toleranz vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen der Ueberwachungssensor-Toleranz!"),
     .handler = &NimboThread::ReadMonitorTolerance,
     .reported = true,
     .event = &wxEVT_NIMBO_MONITOR_TOLERANCE},
    {.kind = NimboJob::WriteRefTemperature,
     .name = "WriteRefTemperature",
     .progress = wxTRANSLATE("Setze Referenztemperatur..."),
     .error = wxTRANSLATE("FEHLER beim Schreiben der Nimbo-Referenztemperatur!"),
     .handler = &NimboThread::WriteRefTemperature,
     .reported = true,
     .event = &wxEVT_NIMBO_WRITE_DONE},
    {.kind = NimboJob::WriteMonitorSetpoint,
     .name = "WriteMonitorSetpoint",
     .progress = wxTRANSLATE("Setze Ueberwachungssensor-Sollwert..."),
     .error = wxTRANSLATE("FEHLER beim Schreiben des Ueberwachungssensor-Sollwerts!"),
     .handler = &NimboThread::WriteMonitorSetpoint,
     .reported = true,
     .event = &wxEVT_NIMBO_WRITE_DONE},
    {.kind = NimboJob::CandidateValue,
     .name = "CandidateValue",
     .progress = wxTRANSLATE("Lese Analog-Prueflings-Messwert vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Lesen des Analog-Prueflings-Messwerts!"),
     .handler = &NimboThread::ReadCandidateValue,
     .reported = true,
     .event = &wxEVT_NIMBO_CANDIDATE_VALUE,
     .queuedOnce = true},
    {.kind = NimboJob::ReadAnalogCalMode,
     .name = "ReadAnalogCalMode",
     .progress = wxTRANSLATE("Lese Analogeingang-Kalibrationsmodus vom Nimbo..."),
     .error = wxTRANSLATE("FEHLER beim Einlesen des Analogeingang-Kalibrationsmodus!"),
     .handler = &NimboThread::ReadAnalogCalMode,
     .reported = true,
     .event = &wxEVT_NIMBO_ANALOG_CAL_MODE},
    {.kind = NimboJob::PressureAdjust,
     .name = "PressureAdjust",
     .progress = wxTRANSLATE("Nimbo Drucktransmitter-Abgleich..."),
     .error = wxTRANSLATE("FEHLER beim Nimbo Drucktransmitter-Abgleich!"),
     .handler = &NimboThread::AdjustPressure,
     .reported = true,
     .event = &wxEVT_NIMBO_PRESSURE_ADJUST,
     .showsOutcome = false},
    {.kind = NimboJob::HumiditySetpoint,
     .name = "HumiditySetpoint",
     .progress = wxTRANSLATE("Feuchte-Wert anfordern..."),
     .error = wxTRANSLATE("FEHLER beim Anfordern eines Feuchte-Wertes"),
     .handler = &NimboThread::SetHumiditySetpoint},
    {.kind = NimboJob::WriteHumCalTable,
     .name = "WriteHumCalTable",
     .progress = wxTRANSLATE("Feuchtekalibrationsdaten schreiben..."),
     .error = wxTRANSLATE("FEHLER beim Schreiben der Feuchtekalibrationsdaten!"),
     .handler = &NimboThread::WriteHumCalTable,
     .reported = true,
     .event = &wxEVT_NIMBO_WRITE_DONE},
    {.kind = NimboJob::SetDac,
     .name = "SetDac",
     .progress = wxTRANSLATE("DAC-Wert setzen..."),
     .error = wxTRANSLATE("FEHLER beim Setzen des DAC-Wertes!"),
     .handler = &NimboThread::SetDac},
    {.kind = NimboJob::ModeRange,
     .name = "ModeRange",
     .progress = wxTRANSLATE("Mode/Range-Schalterstellungen bearbeiten..."),
     .error = wxTRANSLATE("FEHLER beim Mode/Range-Schalterstellung bearbeiten"),
     .handler = &NimboThread::SetModeRange},
    {.kind = NimboJob::WriteAnalogCalMode,
     .name = "WriteAnalogCalMode",
     .progress = wxTRANSLATE("Analogeingangs-Kalibration aktivieren/deaktivieren..."),
     .error = wxTRANSLATE("FEHLER beim Analogeingangs-Kalibration aktivieren/deaktivieren!"),
     .handler = &NimboThread::WriteAnalogCalMode,
     .reported = true,
     .event = &wxEVT_NIMBO_WRITE_DONE},
};

namespace {

// wxTRANSLATE in the table only marks a literal for the catalogue; the lookup happens here, on
// each call, in the language then active. A null text gives an empty string without a lookup.
wxString Translate(const char* text)
{
    return text ? wxGetTranslation(wxString::FromUTF8(text)) : wxString();
}

// Kinds without values get a default-constructed Args. param stays as NimboJob presets it;
// DeviceData and Messages set it afterwards.
NimboJob Make(int kind, NimboJob::Args args = {})
{
    NimboJob job;
    job.kind = kind;
    job.args = std::move(args);
    return job;
}

// The ";"-separated numbers of an entered table, read into triples.
NimboJob::Table ReadTable(const wxString& text)
{
    NimboJob::Table table;
    table.entered = text;
    wxMyString rest(text);
    std::vector<double> numbers;
    wxString field;
    // White space alone counts as nothing left, so a line break after the last number adds no
    // further field.
    while (!wxString(rest).Trim(true).Trim(false).empty() && rest.GetNextToken(field, ';', '"', true)) {
        double value = 0;
        wxMyString(field).ToDouble(value, true);
        numbers.push_back(value);
    }
    // Six numbers make two points. Seven make the table incomplete, and points then stays empty
    // instead of holding a shortened table. An empty text counts as complete, with no points.
    table.complete = numbers.size() % 3 == 0;
    for (size_t i = 0; table.complete && i < numbers.size(); i += 3)
        table.points.push_back({numbers[i], numbers[i + 1], numbers[i + 2]});
    return table;
}

} // namespace

// A view of the static table, not a copy, so it stays valid while the program runs.
std::span<const NimboJob::Spec> NimboJob::Rows()
{
    return kTable;
}

// Returns the first row with this number, or null for a kind without a row, which callers have to
// check. The pointer refers to the static table: it may be kept but not deleted.
const NimboJob::Spec* NimboJob::Find(int kind)
{
    for (const Spec& spec : kTable) {
        if (spec.kind == kind)
            return &spec;
    }
    return nullptr;
}

wxString NimboJob::ProgressText(int kind)
{
    const Spec* spec = Find(kind);
    return spec ? Translate(spec->progress) : wxString();
}

wxString NimboJob::ErrorText(int kind)
{
    const Spec* spec = Find(kind);
    return spec ? Translate(spec->error) : wxString();
}

// Joins the job's values with semicolons, in a form chosen by the type that args holds.
// numberFormat must take exactly one double; it applies to the real numbers, while whole numbers
// use %d. With "%g" a monitor set point of 11.3 at point 2 gives "11.3;2".
wxString NimboJob::ArgsText(const char* numberFormat) const
{
    const auto real = [numberFormat](double value) { return wxString::Format(numberFormat, value); };
    // std::visit needs an overload for each type args can hold, so a new argument type without one
    // here does not compile.
    struct Visitor
    {
        // A local class cannot use the function's local variables, so the lambda is handed in by
        // reference; it lives until the visit is over.
        decltype(real)& number;
        wxString operator()(std::monostate) const { return wxString(); }
        wxString operator()(const Port& a) const { return a.name; }
        wxString operator()(const Value& a) const { return number(a.value); }
        wxString operator()(const MonitorSetpoint& a) const { return number(a.value) + wxString::Format(";%d", a.point); }
        wxString operator()(const Input& a) const { return wxString::Format("%d;%d;%d", a.channel, a.range, a.tag); }
        wxString operator()(const Dac& a) const { return wxString::Format("%d;%d;", a.a, a.b) + number(a.value); }
        wxString operator()(const Switches& a) const { return wxString::Format("%d;%d", a.channel, a.range); }
        wxString operator()(const OnOff& a) const { return a.on ? "1" : "0"; }
        // The text as entered, so an incomplete table, whose points are empty, still shows what
        // was typed.
        wxString operator()(const Table& a) const { return a.entered; }
    };
    return std::visit(Visitor{real}, args);
}

// Gives, for example, "WriteRefTemperature 23.5", or just "TempUnitC" when there are no values. A
// kind without a row appears as its number. param is left out, so DeviceData jobs that differ only
// in it read alike.
wxString NimboJob::Describe() const
{
    const Spec* spec = Find(kind);
    wxString text = spec ? wxString(spec->name) : wxString::Format("%d", kind);
    // "%g" keeps six significant digits: 1013.257 becomes 1013.26, so the text is no exact record
    // of a value.
    const wxString values = ArgsText("%g");
    return values.empty() ? text : text + " " + values;
}

namespace Job {

// The kind needs its NimboJob:: prefix, because inside this namespace the bare name means the
// function.
NimboJob Reconnect(const wxString& portName)
{
    return Make(NimboJob::Reconnect, NimboJob::Port{portName});
}

NimboJob AbortWarmUp()
{
    return Make(NimboJob::AbortWarmUp);
}

NimboJob CustomerCal()
{
    return Make(NimboJob::CustomerCal);
}

NimboJob FactoryCal()
{
    return Make(NimboJob::FactoryCal);
}

// The unit lies in the kind and not in an argument, so Celsius and Fahrenheit have separate rows,
// texts and handlers.
NimboJob TempUnitC()
{
    return Make(NimboJob::TempUnitC);
}

NimboJob TempUnitF()
{
    return Make(NimboJob::TempUnitF);
}

// Carries no choice between factory and customer calibration, although the reset commands differ
// (0x77 and 0x78); that is left to the time the job runs.
NimboJob ResetHumidityCal()
{
    return Make(NimboJob::ResetHumidityCal);
}

NimboJob FactoryReset()
{
    return Make(NimboJob::FactoryReset);
}

// The job carries no time, so waiting in the queue cannot make a stored one stale.
NimboJob SetAutoClock()
{
    return Make(NimboJob::SetAutoClock);
}

// The row is marked as reported but names no result event; the same holds for Messages.
NimboJob DeviceData(int param)
{
    NimboJob job = Make(NimboJob::DeviceData);
    job.param = param;
    return job;
}

NimboJob Messages(int param)
{
    NimboJob job = Make(NimboJob::Messages);
    job.param = param;
    return job;
}

NimboJob Pressure()
{
    return Make(NimboJob::Pressure);
}

NimboJob Humidity()
{
    return Make(NimboJob::Humidity);
}

NimboJob RefTemperature()
{
    return Make(NimboJob::RefTemperature);
}

// Shares its progress and error texts with RefTemperature; the two differ in handler and event, so
// the texts do not tell which one ran.
NimboJob Temperature()
{
    return Make(NimboJob::Temperature);
}

NimboJob MonitorTolerance()
{
    return Make(NimboJob::MonitorTolerance);
}

NimboJob WriteRefTemperature(double value)
{
    return Make(NimboJob::WriteRefTemperature, NimboJob::Value{value});
}

NimboJob WriteMonitorSetpoint(double value, int point)
{
    return Make(NimboJob::WriteMonitorSetpoint, NimboJob::MonitorSetpoint{value, point});
}

// The tag stays on the program's side, as the ReadInput command sends only channel and range. This
// is the only kind whose row sets queuedOnce.
NimboJob CandidateValue(int channel, int range, int tag)
{
    return Make(NimboJob::CandidateValue, NimboJob::Input{channel, range, tag});
}

NimboJob ReadAnalogCalMode()
{
    return Make(NimboJob::ReadAnalogCalMode);
}

NimboJob PressureAdjust()
{
    return Make(NimboJob::PressureAdjust);
}

// Also the way to end a set point: values from 105 up cancel it, and 121 is the one the program
// sends for that. The value is not checked here.
NimboJob HumiditySetpoint(double value)
{
    return Make(NimboJob::HumiditySetpoint, NimboJob::Value{value});
}

// The text is parsed at once, in the calling thread. A job comes back even for an incomplete
// table, so its receiver has to look at complete: points is empty in that case, but also for an
// empty text.
NimboJob WriteHumCalTable(const wxString& text)
{
    return Make(NimboJob::WriteHumCalTable, ReadTable(text));
}

// Neither a nor b is checked here. SetDacValue casts them to single bytes, so 256 would turn into
// 0.
NimboJob SetDac(int a, int b, double value)
{
    return Make(NimboJob::SetDac, NimboJob::Dac{a, b, value});
}

// channel is the program's own number, such as 99 for the internal input. SetModeRange converts it
// to the wire number; converting it here too would turn 3 into 4 and then into 5.
NimboJob ModeRange(int channel, int range)
{
    return Make(NimboJob::ModeRange, NimboJob::Switches{channel, range});
}

NimboJob WriteAnalogCalMode(bool on)
{
    return Make(NimboJob::WriteAnalogCalMode, NimboJob::OnOff{on});
}

} // namespace Job
