#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <wx/string.h>

// Modbus "Read Device Identification" (function 43, MEI type 14), basic
// objects: vendor name, product code, revision. libmodbus sends the request
// but frames no answer of function 43, so the answer is cut from the line
// and checked here.
class ModbusDeviceId
{
public:
    static constexpr uint8_t kFunction = 0x2B;
    static constexpr uint8_t kMeiType = 0x0E;
    // The basic objects as a stream.
    static constexpr uint8_t kReadBasic = 0x01;

    struct Answer
    {
        enum Status { INCOMPLETE, COMPLETE, BAD };
        Status status = INCOMPLETE;
        // The device's exception code; 0 for an identification.
        int exception = 0;
        // Objects 0, 1 and 2 as far as they came.
        wxString vendor;
        wxString product;
        wxString revision;
        // 0 when the device sent all objects, else the next one to ask for.
        int nextObject = 0;
    };

    // The request without its CRC, which libmodbus adds.
    static std::vector<uint8_t> Request(int slave, int firstObject);
    // The answer of `slave` in the bytes that came so far, CRC included.
    static Answer Parse(std::span<const uint8_t> bytes, int slave);
    // CRC-16 of Modbus RTU (polynomial 0xA001, start 0xFFFF).
    static uint16_t Crc(std::span<const uint8_t> bytes);
};
