#pragma once
#include "modbus/ModbusSettings.h"

#include <wx/string.h>

#include <cfloat>
#include <chrono>

typedef struct _modbus modbus_t;

// The Modbus RTU master on one serial port, through libmodbus: reads the
// devices on the bus one transaction at a time. The port opens at the first
// read and again with the line settings of a device that differ. Not
// thread-safe: one thread reads the bus.
class ModbusBus
{
public:
    // How long a device may take to start its answer.
    static constexpr int kResponseTimeoutMs = 500;

    struct Reading
    {
        bool ok = false;
        double humidity = DBL_MAX;
        // DBL_MAX when the device's temperature is not read.
        double temperature = DBL_MAX;
        // Why the read failed (translated).
        wxString error;
    };

    struct Identity
    {
        bool ok = false;
        wxString vendor;
        wxString product;
        wxString revision;
        wxString error;
    };

    explicit ModbusBus(const wxString& devicePath);
    ~ModbusBus();
    ModbusBus(const ModbusBus&) = delete;
    ModbusBus& operator=(const ModbusBus&) = delete;

    Reading Read(const ModbusSettings& settings);
    // Vendor name, product code and revision (function 43/14).
    Identity ReadIdentity(const ModbusSettings& settings);

    // The time of one character at the baud rate: 11 bits in RTU framing.
    static std::chrono::microseconds CharacterTime(int baud);
    // The silence that ends a frame: 3.5 characters, at least 1750 us above
    // 19200 baud.
    static std::chrono::microseconds FrameGap(int baud);

private:
    bool Connect(const ModbusSettings& settings, wxString& error);
    void Close();
    // The silence after the last frame before the next request goes out.
    void WaitForGap();
    void NoteFrameEnd();
    // The text of libmodbus's error code after a failed call.
    static wxString ErrorText(int error);
    bool ReadValue(const ModbusSettings& settings, int reg, double& value, wxString& error);
    bool ReadIdentityFrame(const ModbusSettings& settings, int firstObject, Identity& identity, int& nextObject);

    wxString m_path;
    modbus_t* m_context = nullptr;
    int m_baud = 0;
    char m_parity = 0;
    std::chrono::steady_clock::time_point m_frameEnd;
};
