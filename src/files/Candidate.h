#pragma once
#include "files/ChoiceList.h"
#include "modbus/ModbusSettings.h"

#include <wx/string.h>

#include <array>

// One device under test, in the field order of the grid and of the files.
struct Candidate
{
    // How the reading is obtained.
    enum Kind { KIND_MANUAL = 0, KIND_ANALOG = 1000, KIND_DIGITAL = 2000 };

    // Protocol code of a digital output that the program reads itself.
    static constexpr int kModbusRtu = 3000;

    // The kinds the operator can choose.
    static const ChoiceList& OutputKinds();
    // Ranges of an analogue output; the code divided by 100 is the range
    // number the calibrator knows. 0 is "not chosen".
    static const ChoiceList& AnalogRanges();
    // Protocols of a digital output; 0 is "not chosen".
    static const ChoiceList& DigitalProtocols();

    // The seven texts, from UnitPort to CalNo, in field order.
    std::array<const wxString*, 7> Texts() const
    {
        return {&UnitPort, &Name, &SerialNo, &Type, &Maker, &Customer, &CalNo};
    }
    std::array<wxString*, 7> Texts() { return {&UnitPort, &Name, &SerialNo, &Type, &Maker, &Customer, &CalNo}; }

    // A digital device that the program reads over Modbus RTU.
    bool IsModbus() const { return OutputKind == KIND_DIGITAL && RangeCode == kModbusRtu; }

    int OutputKind = KIND_MANUAL;
    // Analogue range code or digital protocol code, after OutputKind.
    int RangeCode = 0;
    // Analogue input unit number or COM port; empty for manual input.
    wxString UnitPort;
    wxString Name;
    wxString SerialNo;
    wxString Type;
    wxString Maker;
    wxString Customer;
    wxString CalNo;
    // Used only while IsModbus(); kept whatever the kind.
    ModbusSettings Modbus;
};
