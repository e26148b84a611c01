/*
 * Exercises SerialDevice on a terminal line: the device opens the slave end of a pseudo-terminal
 * pair while the test sends, receives or hangs up at the other end. The fixture owns both, and the
 * parameterised fixtures derived from it add line settings or the way a wait is ended. Several
 * tests run a blocking wait in a second thread and follow it through a future with a time limit.
 * Line settings are checked twice, on a termios structure alone and on the opened line.
 */
#include "link/SerialDevice.h"

#include "PtyPair.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

class SerialDeviceTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a terminal pair.
    void SetUp() override { ASSERT_TRUE(pty.IsOk()); }

    // Reads from the device until count bytes have come or a second passed.
    std::string ReadFromDevice(size_t count)
    {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + 1s;
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Idle means that the wait ended without input, so the loop tries again; a negative
            // read ends it with what has come so far.
            if (dev.WaitForInput() != SerialDevice::WaitResult::Ready)
                continue;
            char buf[256];
            const int n = dev.ReadBytes(buf, sizeof buf);
            if (n < 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }

    // Declared before the device, so the device is destroyed first, while its line still exists.
    PtyPair pty;
    SerialDevice dev;
};

// Covers the bytes a terminal in cooked mode would act on or change, such as 0x03, 0x0D, 0x11 and
// 0x13, and the zero byte.
std::string AllByteValues()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST_F(SerialDeviceTest, PresetsAre19200Baud8N1WithoutFlowControl)
{
    EXPECT_EQ(dev.GetBaudRate(), 19200);
    EXPECT_EQ(dev.GetParity(), SerialDevice::ParityNone);
    EXPECT_EQ(dev.GetDataBits(), 8);
    EXPECT_EQ(dev.GetStopBits(), 1);
    EXPECT_FALSE(dev.GetRtsCts());
    EXPECT_FALSE(dev.GetXonXoff());
}

TEST_F(SerialDeviceTest, CarriesEveryByteValueUnchangedBothWays)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    const std::string all = AllByteValues();

    EXPECT_EQ(dev.WriteBytes(all.data(), static_cast<int>(all.size())), 256);
    EXPECT_EQ(pty.Receive(all.size(), 2000), all);

    ASSERT_TRUE(pty.Send(all));
    EXPECT_EQ(ReadFromDevice(all.size()), all);
}

TEST_F(SerialDeviceTest, ReadReturnsAtOnceWhenNothingIsQueued)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    char buf[16];
    // Starts at a value that a successful query cannot give, so an output left unset shows.
    int queued = -1;
    EXPECT_EQ(dev.QueryInputQueue(queued), 0);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(dev.ReadBytes(buf, sizeof buf), 0);
}

TEST_F(SerialDeviceTest, InputQueueCountsWaitingBytes)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    ASSERT_TRUE(pty.Send("\x01\x02\x03\x04\x05"));
    int queued = 0;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    // Polls because bytes sent on the master may reach the slave's queue a moment later.
    while (queued < 5 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(dev.QueryInputQueue(queued), 0);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(queued, 5);
    char buf[3];
    // A read shorter than the queue must leave the rest waiting: 5 - 3 = 2.
    EXPECT_EQ(dev.ReadBytes(buf, sizeof buf), 3);
    ASSERT_EQ(dev.QueryInputQueue(queued), 0);
    EXPECT_EQ(queued, 2);
}

TEST_F(SerialDeviceTest, WriteHandsOverMoreThanTheDriverQueueHolds)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    std::string big;
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats.
    for (int i = 0; i < 256 * 1024; ++i)
        big += static_cast<char>(i * 7);
    // The reader must run while the write is in progress, or the write would fill the line's queue
    // with nobody emptying it. The launch policy matters: a deferred task would start only at
    // get(), after the write.
    auto reader = std::async(std::launch::async, [&] { return pty.Receive(big.size(), 20000); });
    EXPECT_EQ(dev.WriteBytes(big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    EXPECT_EQ(reader.get(), big);
}

TEST_F(SerialDeviceTest, ClosedDeviceRefusesEveryCall)
{
    char buf[4] = {1, 2, 3, 4};
    int queued = 0;
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_EQ(dev.ReadBytes(buf, sizeof buf), -1);
    EXPECT_EQ(dev.WriteBytes(buf, sizeof buf), -1);
    EXPECT_EQ(dev.QueryInputQueue(queued), -1);
    // Closing a closed device counts as success, unlike the calls above, which give -1.
    EXPECT_EQ(dev.CloseDevice(), 0);

    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    EXPECT_TRUE(dev.IsOpen());
    EXPECT_EQ(dev.CloseDevice(), 0);
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_EQ(dev.WriteBytes(buf, sizeof buf), -1);
}

TEST_F(SerialDeviceTest, OpensExclusively)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    SerialDevice second;
    EXPECT_LT(second.OpenDevice(pty.SlavePath()), 0);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_LT(dev.OpenDevice(pty.SlavePath()), 0) << "an open device stays on its line";

    // Closing the first device must free the line for the second one, whose earlier open was
    // refused.
    dev.CloseDevice();
    EXPECT_EQ(second.OpenDevice(pty.SlavePath()), 0);
}

TEST_F(SerialDeviceTest, RefusesWhatIsNoSerialLine)
{
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("plain.txt"), "x"));
    // A missing path and a plain file are both refused, and the device is still closed after the
    // two attempts.
    EXPECT_LT(dev.OpenDevice(dir.File("missing")), 0);
    EXPECT_LT(dev.OpenDevice(dir.File("plain.txt")), 0);
    EXPECT_FALSE(dev.IsOpen());
}

TEST_F(SerialDeviceTest, RefusesSettingsTheLineCannotTake)
{
    // termios has no speed constant for 14400 and no character size above CS8. The baud rate is
    // put right before the data bits are broken, so each refusal has a single cause.
    dev.SetBaudRate(14400);
    EXPECT_LT(dev.OpenDevice(pty.SlavePath()), 0);
    dev.SetBaudRate(9600);
    dev.SetDataBits(9);
    EXPECT_LT(dev.OpenDevice(pty.SlavePath()), 0);
    EXPECT_FALSE(dev.IsOpen());
    dev.SetDataBits(8);
    EXPECT_EQ(dev.OpenDevice(pty.SlavePath()), 0) << "a refused open leaves the line free";
}

// speed and size are the termios constants expected for baud and dataBits; name becomes part of
// the test name, so it must be unique in the list.
struct LineCase {
    const char* name;
    int baud;
    int parity;
    int dataBits;
    int stopBits;
    speed_t speed;
    tcflag_t size;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the structure.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SerialDeviceLineTest : public SerialDeviceTest, public testing::WithParamInterface<LineCase>
{
protected:
    // Gives the device the case's line settings.
    void ApplyLine(const LineCase& c)
    {
        dev.SetBaudRate(c.baud);
        dev.SetParity(c.parity);
        dev.SetDataBits(c.dataBits);
        dev.SetStopBits(c.stopBits);
    }
};

TEST_P(SerialDeviceLineTest, BuildsRawTermiosWithoutFlowControl)
{
    const LineCase& c = GetParam();
    ApplyLine(c);
    termios tio {};
    // Starts with unwanted flags set, so MakeTermios has to clear them and not merely add its own.
    // On Linux CS8 fills the whole CSIZE mask: for Even7E2, a CS7 added without clearing the mask
    // would still read as CS8.
    tio.c_cflag = CRTSCTS | PARENB | PARODD | CS8;
    tio.c_iflag = IXON | IXOFF | ICRNL;
    tio.c_lflag = ICANON | ECHO | ISIG;
    tio.c_oflag = OPOST;
    ASSERT_TRUE(dev.MakeTermios(tio));

    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    EXPECT_EQ((tio.c_cflag & PARENB) != 0, c.parity != SerialDevice::ParityNone);
    EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.parity == SerialDevice::ParityOdd);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stopBits == 2);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    // With both at 0 a raw read returns at once with whatever is queued, possibly nothing, which
    // is what ReadReturnsAtOnceWhenNothingIsQueued checks on an open line.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

// A pseudo-terminal keeps speed, stop bits and the raw mode (it always runs
// 8 data bits without parity, whatever is asked).
TEST_P(SerialDeviceLineTest, OpenAppliesTheSettingsToTheLine)
{
    const LineCase& c = GetParam();
    ApplyLine(c);
    termios tio {};
    ASSERT_EQ(tcgetattr(pty.Slave(), &tio), 0);
    // Puts the line into the opposite state first, so the cleared flags below show what the open
    // did.
    tio.c_iflag |= IXON | IXOFF;
    tio.c_lflag |= ICANON | ECHO | ISIG;
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &tio), 0);
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);

    // Settings belong to the terminal and not to one descriptor, so the pair's own slave
    // descriptor shows what the device applied.
    ASSERT_EQ(tcgetattr(pty.Slave(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stopBits == 2);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

// The four cases cover the character sizes from 5 to 8 bits, no, even and odd parity, and both one
// and two stop bits.
INSTANTIATE_TEST_SUITE_P(
    Settings, SerialDeviceLineTest,
    testing::Values(
        LineCase{"Default8N1", 19200, SerialDevice::ParityNone, 8, 1, B19200, CS8},
        LineCase{"Even7E2", 9600, SerialDevice::ParityEven, 7, 2, B9600, CS7},
        LineCase{"Odd5O1", 1200, SerialDevice::ParityOdd, 5, 1, B1200, CS5},
        LineCase{"Fast6N2", 921600, SerialDevice::ParityNone, 6, 2, B921600, CS6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialDeviceTest, WaitForInputWakesWhenDataArrive)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    std::thread peer([&] {
        std::this_thread::sleep_for(50ms);
        pty.Send("\x42");
    });
    // The checks up to the join are non-fatal: leaving the test early with the thread still
    // joinable would end the program.
    EXPECT_EQ(dev.WaitForInput(), SerialDevice::WaitResult::Ready);
    char c = 0;
    EXPECT_EQ(dev.ReadBytes(&c, 1), 1);
    EXPECT_EQ(c, '\x42');
    peer.join();
}

// Each action is taken by another thread while WaitForInput blocks; the wait
// must end with Idle instead of hanging.
class SerialDeviceWakeTest : public SerialDeviceTest, public testing::WithParamInterface<bool> {};

TEST_P(SerialDeviceWakeTest, WaitEndsOnWakeUpOrClose)
{
    const bool byClose = GetParam();
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    auto waiter = std::async(std::launch::async, [&] { return dev.WaitForInput(); });
    // The timeout shows that the wait is still blocking before the action is taken.
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
    if (byClose)
        EXPECT_EQ(dev.CloseDevice(), 0);
    else
        dev.WakeUp();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), SerialDevice::WaitResult::Idle);
    // WakeUp ends the wait but leaves the line open.
    EXPECT_EQ(dev.IsOpen(), !byClose);
}

INSTANTIATE_TEST_SUITE_P(Actions, SerialDeviceWakeTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Close" : "WakeUp"; });

TEST_F(SerialDeviceTest, WaitWhileClosedEndsWithTheOpenedLinesInput)
{
    // The wait starts with no line open and must pick up the one opened later, without being
    // called again.
    auto waiter = std::async(std::launch::async, [&] { return dev.WaitForInput(); });
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    ASSERT_TRUE(pty.Send("\x01"));
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), SerialDevice::WaitResult::Ready);
}

TEST_F(SerialDeviceTest, WakeUpBeforeWaitIsNotLost)
{
    // A wake-up is kept until a wait takes it, even with no line open. The second half checks the
    // same for WaitForWakeUp.
    dev.WakeUp();
    EXPECT_EQ(dev.WaitForInput(), SerialDevice::WaitResult::Idle);
    dev.WakeUp();
    auto waiter = std::async(std::launch::async, [&] { dev.WaitForWakeUp(-1); });
    EXPECT_EQ(waiter.wait_for(10s), std::future_status::ready);
}

TEST_F(SerialDeviceTest, HungUpLineReportsReadyInsteadOfBlocking)
{
    ASSERT_EQ(dev.OpenDevice(pty.SlavePath()), 0);
    // A hang-up has to end the wait as Ready, so that the caller goes on to the read and learns of
    // it there by a result of 0 or less.
    pty.CloseMaster();
    auto waiter = std::async(std::launch::async, [&] { return dev.WaitForInput(); });
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), SerialDevice::WaitResult::Ready);
    char c;
    EXPECT_LE(dev.ReadBytes(&c, 1), 0);
}

} // namespace
