#pragma once
#include "calibrator/DeviceInfo.h"

#include <wx/string.h>

// What a write of the fine-calibration table came to: for the operator
// (translated) and for the calibration record (the record's own texts).
class HumCalWriteReport
{
public:
    // Every point taken and the table read back as sent.
    static bool Succeeded(const DeviceInfo::HumCalWrite& write);
    static int TakenCount(const DeviceInfo::HumCalWrite& write);
    // The calibrator's first refusal (list overflow included); 0 for none.
    static unsigned char Status(const DeviceInfo::HumCalWrite& write);
    // How many points the calibrator took, which it refused and why, and
    // whether the table read back is the one sent.
    static wxString Describe(const DeviceInfo::HumCalWrite& write, const std::vector<DeviceInfo::HumCalPoint>& readBack);
    // "OK", or e.g. "Listenueberlauf (8 von 10 Punkten uebernommen)".
    static wxString RecordResult(const DeviceInfo::HumCalWrite& write);
};
