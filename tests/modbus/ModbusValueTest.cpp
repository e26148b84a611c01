/*
 * Checks how raw 16-bit registers become a measured value, and how many registers each value type
 * occupies. The decode cases run through one parameterized test that passes type, registers and
 * scale to ModbusValue::Decode. Input that yields no usable number is expected to come back as
 * DBL_MAX rather than as an exception or a NaN.
 */
#include "modbus/ModbusValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

struct DecodeCase
{
    const char* what;
    int type;
    // The registers as they come off the wire, each high byte first.
    std::vector<uint16_t> registers;
    // Multiplies integers, e.g. 0x1194 = 4500 with 0.01 gives 45.0; a float ignores it.
    double scale;
    // DBL_MAX stands for "no reading": NaN, infinity, too few registers or an unknown type.
    double expected;
};

// Lets GoogleTest show a failing case by its name.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.what;
}

class ModbusDecodeTest : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(ModbusDecodeTest, DecodesTheRegistersAsTheDeviceSentThem)
{
    const DecodeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Allows a few units in the last place, since factors such as 0.1 have no exact binary form.
    // With the low word first, {0x0000, 0x41BA} is put together as 0x41BA0000, which is 23.25.
    EXPECT_DOUBLE_EQ(ModbusValue::Decode(c.type, c.registers, c.scale), c.expected);
}

// 45.5 is the IEEE 754 single 0x42 0x36 0x00 0x00; 23.25 is 0x41 0xBA 0x00 0x00;
// -12.625 is 0xC1 0x4A 0x00 0x00; 0.1f is 0x3D 0xCC 0xCC 0xCD.
INSTANTIATE_TEST_SUITE_P(
    Types, ModbusDecodeTest,
    testing::Values(
        DecodeCase{"float, high word first", ModbusValue::FLOAT_HIGH_WORD_FIRST, {0x4236, 0x0000}, 1, 45.5},
        DecodeCase{"float, high word first, low word used", ModbusValue::FLOAT_HIGH_WORD_FIRST, {0x3DCC, 0xCCCD}, 1,
                   static_cast<double>(0.1f)},
        DecodeCase{"float, low word first", ModbusValue::FLOAT_LOW_WORD_FIRST, {0x0000, 0x41BA}, 1, 23.25},
        DecodeCase{"float, low word first, negative", ModbusValue::FLOAT_LOW_WORD_FIRST, {0x0000, 0xC14A}, 1, -12.625},
        DecodeCase{"float, low word first, low word used", ModbusValue::FLOAT_LOW_WORD_FIRST, {0xCCCD, 0x3DCC}, 1,
                   static_cast<double>(0.1f)},
        DecodeCase{"float, the scale does not apply", ModbusValue::FLOAT_HIGH_WORD_FIRST, {0x4236, 0x0000}, 0.1, 45.5},
        // 455 = 0x01C7; -10 = 0xFFF6 in two's complement.
        DecodeCase{"int16 with factor 0.1", ModbusValue::INT16_SCALED, {0x01C7}, 0.1, 45.5},
        DecodeCase{"int16, negative", ModbusValue::INT16_SCALED, {0xFFF6}, 0.1, -1.0},
        DecodeCase{"int16 with factor 0.01", ModbusValue::INT16_SCALED, {0x1194}, 0.01, 45.0},
        DecodeCase{"int16, the top of the range", ModbusValue::INT16_SCALED, {0x7FFF}, 1, 32767},
        DecodeCase{"int16, the bottom of the range", ModbusValue::INT16_SCALED, {0x8000}, 1, -32768},
        // Not a number (0x7FC00000) and infinity (0x7F800000) are no reading.
        DecodeCase{"float NaN", ModbusValue::FLOAT_HIGH_WORD_FIRST, {0x7FC0, 0x0000}, 1, DBL_MAX},
        DecodeCase{"float infinity", ModbusValue::FLOAT_LOW_WORD_FIRST, {0x0000, 0x7F80}, 1, DBL_MAX},
        DecodeCase{"too few registers", ModbusValue::FLOAT_HIGH_WORD_FIRST, {0x4236}, 1, DBL_MAX},
        DecodeCase{"unknown type", 7, {0x4236, 0x0000}, 1, DBL_MAX}));

TEST(ModbusValueTest, EachTypeSaysHowManyRegistersItTakes)
{
    ASSERT_EQ(ModbusValue::Types().size(), 3u);
    // A single-precision float has 32 bits and so fills two registers of 16 bits; an int16 fills
    // one.
    EXPECT_EQ(ModbusValue::Find(ModbusValue::FLOAT_HIGH_WORD_FIRST)->registers, 2);
    EXPECT_EQ(ModbusValue::Find(ModbusValue::FLOAT_LOW_WORD_FIRST)->registers, 2);
    EXPECT_EQ(ModbusValue::Find(ModbusValue::INT16_SCALED)->registers, 1);
    // An unknown type gives a null pointer, so callers with a type from outside must check before
    // using the result.
    EXPECT_EQ(ModbusValue::Find(3), nullptr);
}

} // namespace
