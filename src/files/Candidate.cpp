/*
 * Holds the fixed code tables behind the candidates' choice lists and hands out references to
 * them. wxTRANSLATE only marks the texts for the message catalogue, so they stay untranslated
 * here.
 */
#include "files/Candidate.h"

#include <wx/intl.h>

namespace {

constexpr ChoiceList::Entry kOutputKinds[] = {
    {Candidate::KIND_MANUAL, wxTRANSLATE("Manuelle Eingabe")},
    {Candidate::KIND_ANALOG, wxTRANSLATE("Analog (NimboCal)")},
    {Candidate::KIND_DIGITAL, wxTRANSLATE("Digital")},
};

// There is no range code 400.
constexpr ChoiceList::Entry kAnalogRanges[] = {
    {0, wxTRANSLATE("<waehlen>")},
    {100, wxTRANSLATE("0..1 V")},
    {200, wxTRANSLATE("0..5 V")},
    {300, wxTRANSLATE("0..10 V")},
    {500, wxTRANSLATE("0..20 mA")},
    {600, wxTRANSLATE("4..20 mA")},
};

constexpr ChoiceList::Entry kDigitalProtocols[] = {
    {0, wxTRANSLATE("<waehlen>")},
    {1000, wxTRANSLATE("Traxx Protokoll")},
    {Candidate::kModbusRtu, wxTRANSLATE("Modbus RTU")},
    {5000, wxTRANSLATE("QB-Interface")},
};

// A ChoiceList keeps a span and not a copy, so the arrays must live as long as the lists. As
// constants, both are ready before any dynamic initialization.
constexpr ChoiceList kOutputKindList(kOutputKinds);
constexpr ChoiceList kDigitalProtocolList(kDigitalProtocols);
constexpr ChoiceList kAnalogRangeList(kAnalogRanges);

} // namespace

const ChoiceList& Candidate::OutputKinds()
{
    return kOutputKindList;
}

const ChoiceList& Candidate::AnalogRanges()
{
    return kAnalogRangeList;
}

const ChoiceList& Candidate::DigitalProtocols()
{
    return kDigitalProtocolList;
}
