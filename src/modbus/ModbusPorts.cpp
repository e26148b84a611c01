/*
 * Routes requests to one ModbusReader per device path, so that two names of the same port share
 * one thread and never compete for the line.
 */
#include "modbus/ModbusPorts.h"

ModbusPorts::ModbusPorts(const SerialDeviceMap& devices, ModbusReader::Callback callback)
    : m_devices(devices), m_callback(std::move(callback))
{
}

void ModbusPorts::Submit(const wxString& port, const std::vector<ModbusReader::Request>& requests)
{
    // "com3" and "COM3" are one port, as for the calibrator.
    const wxString path = m_devices.DevicePath(port);
    // A path seen for the first time gets an empty slot here, filled just below.
    std::unique_ptr<ModbusReader>& reader = m_readers[path];
    if (!reader)
        reader = std::make_unique<ModbusReader>(path, m_callback);
    reader->Submit(requests);
}
