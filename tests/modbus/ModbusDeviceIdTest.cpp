/*
 * Checks how ModbusDeviceId builds a device identification request and parses answers, on byte
 * vectors without a line. Parse takes the bytes received so far and the expected slave, and its
 * status tells whether to wait for more, use the answer or reject it.
 */
#include "modbus/ModbusDeviceId.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Answer = ModbusDeviceId::Answer;

// Framed by libmodbus: the request of slave 5 for the basic objects from 0,
// and an answer with vendor "Acm", product "P1" and revision "1.0".
const std::vector<uint8_t> kRequest = {0x05, 0x2B, 0x0E, 0x01, 0x00, 0x81, 0xB7};
const std::vector<uint8_t> kAnswer = {0x05, 0x2B, 0x0E, 0x01, 0x01, 0x00, 0x00, 0x03, 0x00, 0x03, 0x41, 0x63,
                                      0x6D, 0x01, 0x02, 0x50, 0x31, 0x02, 0x03, 0x31, 0x2E, 0x30, 0x62, 0xAF};

TEST(ModbusDeviceIdTest, TheCrcIsTheOneLibmodbusFramesWith)
{
    // The CRC travels low byte first: the request ends in 0x81, 0xB7, which is the value 0xB781.
    EXPECT_EQ(ModbusDeviceId::Crc(std::span(kRequest).first(5)), 0xB781);
    EXPECT_EQ(ModbusDeviceId::Crc(std::span(kAnswer).first(kAnswer.size() - 2)), 0xAF62);
    // Request returns the bytes without a CRC, hence the comparison without the last two.
    EXPECT_EQ(ModbusDeviceId::Request(5, 0), std::vector<uint8_t>(kRequest.begin(), kRequest.end() - 2));
}

TEST(ModbusDeviceIdTest, AnAnswerIsCompleteOnlyWithItsLastByte)
{
    // Covers every shorter prefix, from no bytes at all to a missing last CRC byte; none may be
    // taken for damaged.
    for (size_t size = 0; size < kAnswer.size(); ++size)
        EXPECT_EQ(ModbusDeviceId::Parse(std::span(kAnswer).first(size), 5).status, Answer::INCOMPLETE) << size;
    const Answer answer = ModbusDeviceId::Parse(kAnswer, 5);
    ASSERT_EQ(answer.status, Answer::COMPLETE);
    EXPECT_EQ(answer.vendor, "Acm");
    EXPECT_EQ(answer.product, "P1");
    EXPECT_EQ(answer.revision, "1.0");
    EXPECT_EQ(answer.exception, 0);
    EXPECT_EQ(answer.nextObject, 0);
}

TEST(ModbusDeviceIdTest, ADamagedOrForeignAnswerIsBad)
{
    std::vector<uint8_t> damaged = kAnswer;
    // Turns 0x63 into 0x43, so "Acm" would read "ACm". All lengths stay valid and the CRC alone
    // reveals the damage.
    damaged[11] ^= 0x20;
    EXPECT_EQ(ModbusDeviceId::Parse(damaged, 5).status, Answer::BAD);
    // An intact answer with a correct CRC is still rejected when it comes from slave 5 and 6 was
    // asked.
    EXPECT_EQ(ModbusDeviceId::Parse(kAnswer, 6).status, Answer::BAD);
}

TEST(ModbusDeviceIdTest, AnExceptionCarriesItsCode)
{
    // Slave 5, function 43 with the exception bit, code 1; CRC of libmodbus.
    std::vector<uint8_t> exception = {0x05, 0xAB, 0x01};
    const uint16_t crc = ModbusDeviceId::Crc(exception);
    exception.push_back(crc & 0xFF);
    exception.push_back(crc >> 8);
    const Answer answer = ModbusDeviceId::Parse(exception, 5);
    // An exception is a complete answer too, so COMPLETE alone does not mean that there are names
    // to read.
    EXPECT_EQ(answer.status, Answer::COMPLETE);
    EXPECT_EQ(answer.exception, 1);
}

TEST(ModbusDeviceIdTest, MoreToFollowNamesTheNextObject)
{
    // Only the vendor, with "more follows" and object 1 next.
    std::vector<uint8_t> first = {0x05, 0x2B, 0x0E, 0x01, 0x01, 0xFF, 0x01, 0x01, 0x00, 0x03, 0x41, 0x63, 0x6D};
    const uint16_t crc = ModbusDeviceId::Crc(first);
    first.push_back(crc & 0xFF);
    first.push_back(crc >> 8);
    const Answer answer = ModbusDeviceId::Parse(first, 5);
    ASSERT_EQ(answer.status, Answer::COMPLETE);
    EXPECT_EQ(answer.vendor, "Acm");
    // A nonzero nextObject is where the next request has to start; 0 can mean the end because
    // object 0 is the first and never follows another.
    EXPECT_EQ(answer.nextObject, 1);
}

} // namespace
