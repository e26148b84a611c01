/*
 * Parses simulator command lines and checks the resulting options, the defaults and the refusals.
 * The tests share a small wrapper that puts the program name in front, and read the outcome from
 * the options object or, after a refusal, from the error text. The order of arguments matters for
 * Modbus: a probe belongs to the bus named most recently before it.
 */
#include "nimbosim/Options.h"

#include <gtest/gtest.h>

using nimbosim::Options;

namespace {

// Takes the arguments by value, so adding the program name as argv[0] leaves the caller's list
// unchanged.
bool Parse(std::vector<const char*> args, Options& options, std::string& error)
{
    args.insert(args.begin(), "nimbosim");
    return Options::Parse(int(args.size()), args.data(), options, error);
}

TEST(OptionsTest, TakesEveryOptionOfTheCommandLine)
{
    Options o;
    std::string error;
    // Values are accepted both as a separate word and after "=". "--serial=" gives an empty serial
    // number rather than counting as a missing value, and the message codes are hexadecimal with
    // or without 0x.
    ASSERT_TRUE(Parse({"--link", "/tmp/tty", "--no-auto", "--fw", "1.03", "--fahrenheit", "--factory", "--tau=5",
                       "--messages", "20,0x31", "--baud", "9600", "--control", "/tmp/c", "--trace", "/tmp/t",
                       "--fault", "drop times=2", "--no-mode-range", "--serial=", "--warmup", "30"},
                      o, error))
        << error;
    EXPECT_EQ(o.linkPath, "/tmp/tty");
    EXPECT_FALSE(o.device.autoUnit);
    EXPECT_EQ(o.device.firmware, "1.03");
    EXPECT_TRUE(o.device.fahrenheit);
    EXPECT_TRUE(o.device.factoryCal);
    EXPECT_EQ(o.device.tauSeconds, 5.0);
    EXPECT_EQ(o.device.messages, (nimbosim::Bytes{0x20, 0x31}));
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.controlPath, "/tmp/c");
    EXPECT_EQ(o.tracePath, "/tmp/t");
    EXPECT_EQ(o.faults, std::vector<std::string>{"drop times=2"});
    EXPECT_FALSE(o.device.modeRangeCommands);
    EXPECT_EQ(o.device.serial, "");
    EXPECT_EQ(o.device.warmUpSeconds, 30);
}

TEST(OptionsTest, ModbusProbesGoOnTheBusNamedBeforeThem)
{
    Options o;
    std::string error;
    // "7:-0.5" is address 7 with offset -0.5; without a colon the offset is 0. Address 1 occurs on
    // both buses, which is allowed because addresses need to be unique only within one bus.
    ASSERT_TRUE(Parse({"--link", "/tmp/tty", "--modbus-link", "/tmp/mb1", "--modbus-slave", "1",
                       "--modbus-slave=7:-0.5", "--modbus-link", "/tmp/mb2", "--modbus-slave", "1:2",
                       "--modbus-baud", "19200"},
                      o, error))
        << error;
    ASSERT_EQ(o.modbus.size(), 2u);
    EXPECT_EQ(o.modbus[0].linkPath, "/tmp/mb1");
    ASSERT_EQ(o.modbus[0].devices.size(), 2u);
    EXPECT_EQ(o.modbus[0].devices[0].slave, 1);
    EXPECT_EQ(o.modbus[0].devices[0].offset, 0.0);
    EXPECT_EQ(o.modbus[0].devices[1].slave, 7);
    EXPECT_EQ(o.modbus[0].devices[1].offset, -0.5);
    ASSERT_EQ(o.modbus[1].devices.size(), 1u);
    EXPECT_EQ(o.modbus[1].devices[0].offset, 2.0);
    // One baud rate, kept outside the buses.
    EXPECT_EQ(o.modbusBaud, 19200);

    // In turn: a probe without a bus, addresses just outside 1 to 247, an offset that is no
    // number, and the same address twice on one bus.
    for (std::vector<const char*> bad : {std::vector<const char*>{"--modbus-slave", "1"},
                                         {"--modbus-link", "/tmp/mb", "--modbus-slave", "0"},
                                         {"--modbus-link", "/tmp/mb", "--modbus-slave", "248"},
                                         {"--modbus-link", "/tmp/mb", "--modbus-slave", "3:x"},
                                         {"--modbus-link", "/tmp/mb", "--modbus-slave", "3", "--modbus-slave", "3"}}) {
        // The required link is added in front, so the refusal comes from the Modbus part and not
        // from the missing link.
        bad.insert(bad.begin(), {"--link", "/tmp/tty"});
        EXPECT_FALSE(Parse(bad, o, error)) << bad.back();
    }
}

TEST(OptionsTest, DefaultsAreTheDocumentedDevice)
{
    Options o;
    std::string error;
    ASSERT_TRUE(Parse({"--link", "/tmp/tty"}, o, error));
    EXPECT_TRUE(o.device.autoUnit);
    EXPECT_EQ(o.device.firmware, "2.10");
    EXPECT_FALSE(o.device.fahrenheit);
    EXPECT_FALSE(o.device.factoryCal);
    EXPECT_EQ(o.device.tauSeconds, 60.0);
    // 0 is the default when no rate is given, while an explicit "--baud 0" is refused below.
    EXPECT_EQ(o.baud, 0);
    EXPECT_TRUE(o.device.messages.empty());
}

TEST(OptionsTest, RefusesWhatItCannotUse)
{
    // Besides unknown options and bad values: a missing link, an option whose value is missing at
    // the end, and a value given to a plain switch.
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"--no-auto"},
        {"--link", "/tmp/tty", "--bogus"},
        {"--link"},
        {"--link", "/tmp/tty", "--tau", "-1"},
        {"--link", "/tmp/tty", "--tau", "fast"},
        {"--link", "/tmp/tty", "--baud", "0"},
        {"--link", "/tmp/tty", "--messages", "2F,zz"},
        {"--link", "/tmp/tty", "--fault", "bogus"},
        {"--link", "/tmp/tty", "--no-auto=1"},
    };
    for (const auto& args : bad) {
        // New objects per case, so an error text from the case before cannot hide a silent
        // refusal.
        Options o;
        std::string error;
        // back() must not be called on the empty list, which is the first case.
        EXPECT_FALSE(Parse(args, o, error)) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
