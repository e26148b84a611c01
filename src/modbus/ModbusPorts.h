#pragma once
#include "base/SerialDeviceMap.h"
#include "modbus/ModbusReader.h"

#include <map>
#include <memory>

// The reading threads of the serial ports that digital devices are on,
// one per port, started at a port's first request.
class ModbusPorts
{
public:
    ModbusPorts(const SerialDeviceMap& devices, ModbusReader::Callback callback);

    // `port` is the COM name the operator typed ("COM3").
    void Submit(const wxString& port, const std::vector<ModbusReader::Request>& requests);
    // Ends every thread after its transaction on the line.
    void Close() { m_readers.clear(); }

private:
    SerialDeviceMap m_devices;
    ModbusReader::Callback m_callback;
    std::map<wxString, std::unique_ptr<ModbusReader>> m_readers;
};
