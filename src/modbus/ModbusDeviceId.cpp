/*
 * Builds the identification request and checks the answer as a pure function of the bytes received
 * so far. Parse keeps no state between calls: the caller appends new bytes and calls it again
 * until the status is no longer INCOMPLETE. Texts reach the answer only after the CRC of the whole
 * frame has matched.
 */
#include "modbus/ModbusDeviceId.h"

namespace {

constexpr size_t kCrcSize = 2;
// Slave, function|0x80, code.
constexpr size_t kExceptionSize = 3;
// Slave, function, MEI type, code, conformity, more follows, next object, count.
constexpr size_t kHeaderSize = 8;
constexpr uint8_t kMoreFollows = 0xFF;

// The frame must hold at least the two CRC bytes. The CRC travels low byte first, unlike the
// register values of Modbus.
bool CrcMatches(std::span<const uint8_t> frame)
{
    const size_t body = frame.size() - kCrcSize;
    const uint16_t crc = ModbusDeviceId::Crc(frame.first(body));
    return frame[body] == (crc & 0xFF) && frame[body + 1] == (crc >> 8);
}

} // namespace

std::vector<uint8_t> ModbusDeviceId::Request(int slave, int firstObject)
{
    // Slave 1 from object 0 gives 01 2B 0E 01 00.
    return {static_cast<uint8_t>(slave), kFunction, kMeiType, kReadBasic, static_cast<uint8_t>(firstObject)};
}

// Bytes enter at the low end and the register shifts right, one round per bit. The bytes 01 03 00
// 00 00 0A give 0xCDC5, sent as C5 CD.
uint16_t ModbusDeviceId::Crc(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

ModbusDeviceId::Answer ModbusDeviceId::Parse(std::span<const uint8_t> bytes, int slave)
{
    Answer answer;
    if (bytes.size() < 2)
        return answer;
    // Checked from the second byte on, so a foreign answer is refused without waiting for its end.
    // The mask lets the exception form 0xAB through as well.
    if (bytes[0] != slave || (bytes[1] & 0x7F) != kFunction) {
        answer.status = Answer::BAD;
        return answer;
    }
    if (bytes[1] & 0x80) {
        if (bytes.size() < kExceptionSize + kCrcSize)
            return answer;
        answer.status = CrcMatches(bytes.first(kExceptionSize + kCrcSize)) ? Answer::COMPLETE : Answer::BAD;
        answer.exception = bytes[2];
        return answer;
    }
    if (bytes.size() < kHeaderSize)
        return answer;
    // Each object: id, length, text.
    size_t end = kHeaderSize;
    const int count = bytes[7];
    std::vector<std::pair<int, wxString>> objects;
    for (int i = 0; i < count; ++i) {
        // Every length is checked before it is used, as the frame may end anywhere. One object
        // with two characters ends at 8 + 2 + 2 = 12, so the frame is whole at 14 bytes.
        if (bytes.size() < end + 2)
            return answer;
        const size_t length = bytes[end + 1];
        if (bytes.size() < end + 2 + length)
            return answer;
        const auto text = bytes.subspan(end + 2, length);
        objects.emplace_back(bytes[end], wxString(reinterpret_cast<const char*>(text.data()), wxConvISO8859_1,
                                                  text.size()));
        end += 2 + length;
    }
    if (bytes.size() < end + kCrcSize)
        return answer;
    if (bytes[2] != kMeiType || !CrcMatches(bytes.first(end + kCrcSize))) {
        answer.status = Answer::BAD;
        return answer;
    }
    answer.status = Answer::COMPLETE;
    for (const auto& [id, text] : objects) {
        if (id == 0)
            answer.vendor = text;
        else if (id == 1)
            answer.product = text;
        else if (id == 2)
            answer.revision = text;
    }
    // The next object number is taken over only when the device says more follows; otherwise 0
    // ends the caller's loop.
    answer.nextObject = bytes[5] == kMoreFollows ? bytes[6] : 0;
    return answer;
}
