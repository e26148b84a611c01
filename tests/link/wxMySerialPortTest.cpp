/*
 * Runs wxMySerialPort over pseudo-terminals: the port opens the slave end under a mapped COM name,
 * while the test sends and receives at the other end. RecordingProtocol, once attached, collects
 * the delivered bytes and the open and close notifications for comparison. Delivery comes from
 * another thread, so its records are guarded by a mutex and the tests wait on a condition
 * variable. Port and protocol point at each other: SetSerialPort tells the protocol its port,
 * SetProtocol makes the port notify the protocol. The tests cover either side going away first, as
 * well as parsing and applying line settings.
 */
#include "link/wxMySerialPort.h"

#include "LinkFixture.h"
#include "base/SettingKey.h"
#include "base/wxMyINIConfig.h"
#include "link/wxMyProtocol.h"

#include <wx/time.h>

#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Records what the port tells it; the port's state at each notification
// shows whether the handle was still valid.
class RecordingProtocol : public wxMyProtocol
{
public:
    // Sets the protocol's own pointer to the port and no more; nothing is notified or delivered
    // until the port is also given this object through SetProtocol.
    explicit RecordingProtocol(wxMySerialPort* port = nullptr) { SetSerialPort(port); }
    // Close has to run in this destructor: while its body executes, virtual calls still reach the
    // overrides below and the mutex they lock still exists. In a base destructor neither would
    // hold.
    ~RecordingProtocol() override { Close(); }

    bool OnReceive(const unsigned char* data, int count) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(count));
            m_largestChunk = std::max(m_largestChunk, count);
        }
        // Notifies after the inner block has released the mutex, so that a woken waiter can take
        // it at once.
        m_cond.notify_all();
        return true;
    }
    bool OnSerPortOpen() override { return Note("open"); }
    bool OnSerPortClose() override
    {
        // With no port, or with one that already counts as closed, the plain "close" is recorded,
        // so a notification that comes too late fails the comparison with "close on open line".
        return Note(GetSerialPort() && GetSerialPort()->IsOpen() ? "close on open line" : "close");
    }

    // Waits up to 10 seconds for at least count bytes and returns everything received by then,
    // even after a timeout, so missing bytes show as a differing string and not as a hang. A count
    // of 0 is met at once and gives a snapshot.
    std::string WaitForBytes(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait_for(lock, 10s, [&] { return m_bytes.size() >= count; });
        return m_bytes;
    }
    // Returns a copy made under the lock, so the caller can compare it while further notifications
    // come in.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    int LargestChunk()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_largestChunk;
    }

private:
    bool Note(const char* event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::string m_bytes;
    int m_largestChunk = 0;
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

class wxMySerialPortTest : public LinkFixture
{
protected:
    // Lives longer than a protocol local to a test body, so that protocol's destructor still finds
    // a live port, and goes before the members of LinkFixture.
    wxMySerialPort port;
};

struct NameCase {
    const char* name;
    const char* comName;
    int number;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class MakeDeviceNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(MakeDeviceNameTest, GivesTheComNameAndNumber)
{
    // No case expects -1, so the 0 expected for "COMX" and for the empty name proves that
    // MakeDeviceName sets the number even when it finds none.
    int number = -1;
    EXPECT_EQ(wxMySerialPort::MakeDeviceName(GetParam().name, number), GetParam().comName);
    EXPECT_EQ(number, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MakeDeviceNameTest,
    testing::Values(NameCase{"com3", "COM3", 3}, NameCase{"5", "COM5", 5}, NameCase{"COM12", "COM12", 12},
                    NameCase{"cOm7", "COM7", 7}, NameCase{"COMX", "COMX", 0}, NameCase{"", "COM", 0}),
    [](const auto& info) {
        // gtest does not accept an empty test name, so the case with the empty port name needs a
        // substitute.
        std::string n = info.param.name;
        return n.empty() ? std::string("Empty") : n;
    });

TEST_F(wxMySerialPortTest, OpensTheMappedDeviceAndRecordsTheComName)
{
    // Taken before Open, so that the open time can be checked against an interval and not an exact
    // value.
    const wxLongLong before = wxGetLocalTimeMillis();
    ASSERT_TRUE(port.Open("com3"));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetPortNumber(), 3);
    EXPECT_EQ(port.GetPortName(), "com3");
    EXPECT_GE(port.GetOpenTime(), before);
    EXPECT_LE(port.GetOpenTime(), wxGetLocalTimeMillis());

    const unsigned char frame[] = {0x5C, 0x00, 0x5C};
    EXPECT_EQ(port.Write(frame, 3), 3);
    // The length is given because the zero in the middle would otherwise end the string after one
    // character.
    EXPECT_EQ(pty.Receive(3, 2000), std::string("\x5C\x00\x5C", 3));

    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.GetPortNumber(), 0);
    EXPECT_EQ(port.GetPortName(), "");
    EXPECT_EQ(port.GetOpenTime(), 0);
}

TEST_F(wxMySerialPortTest, FailedOpenChangesNothingAndThePortStaysUsable)
{
    MapPort("COM4", dir.File("no-such-device"));
    EXPECT_FALSE(port.Open("COM4"));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.GetPortNumber(), 0);
    EXPECT_EQ(port.GetPortName(), "");
    EXPECT_EQ(port.GetOpenTime(), 0);

    // The same object opens a good port right after the failure, so the failed attempt must not
    // leave it in a state that blocks the next one.
    EXPECT_TRUE(port.Open("COM3"));
    wxMySerialPort second;
    EXPECT_FALSE(second.Open("COM3")) << "the port is in use";
    EXPECT_EQ(second.GetPortNumber(), 0);
}

TEST_F(wxMySerialPortTest, HandedOverDeviceMapIsUsedInsteadOfTheSettings)
{
    // Read while COM3 still leads to the working device. If Open consulted the settings again, it
    // would meet the missing device and fail.
    const SerialDeviceMap taken = SerialDeviceMap::Read(settings);
    // Changed after the hand-over: the port keeps the mapping it was given.
    MapPort("COM3", dir.File("no-such-device"));
    port.SetDeviceMap(taken);
    EXPECT_TRUE(port.Open("COM3"));
    EXPECT_EQ(port.GetPortNumber(), 3);
}

TEST_F(wxMySerialPortTest, ClosedPortRefusesReadAndWrite)
{
    unsigned char buf[4] = {};
    EXPECT_EQ(port.Read(buf, 4), -1);
    EXPECT_EQ(port.Write(buf, 4), -1);
    EXPECT_FALSE(port.BytesAvailable());
    // Closing a port that was never opened counts as success, unlike reading or writing, which
    // return -1.
    EXPECT_TRUE(port.Close());
}

// The expected values describe the port after ReadSettings, also when it fails: they then mix
// newly applied values with the ones set beforehand.
struct SettingsCase {
    const char* name;
    const char* baudKey; // null: key missing
    const char* bitsKey;
    bool ok;
    int baud;
    int parity;
    int dataBits;
    int stopBits;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class ReadSettingsTest : public wxMySerialPortTest, public testing::WithParamInterface<SettingsCase> {};

// Starts from 1200 baud, 5O2 with both flow controls on, so that every value
// that a failing step leaves alone shows.
TEST_P(ReadSettingsTest, AppliesEachValueUpToTheFailingStep)
{
    const SettingsCase& c = GetParam();
    ASSERT_TRUE(port.SetLineSettings(1200, "5O2"));
    port.SetRtsCts(true);
    port.SetXonXoff(true);
    if (c.baudKey) {
        ASSERT_TRUE(SettingKeys::Baud.Write(*settings, wxString::FromUTF8(c.baudKey)));
    }
    if (c.bitsKey) {
        ASSERT_TRUE(SettingKeys::Bits.Write(*settings, wxString::FromUTF8(c.bitsKey)));
    }

    EXPECT_EQ(port.ReadSettings(settings, "General"), c.ok);
    EXPECT_EQ(port.GetBaudRate(), c.baud);
    EXPECT_EQ(port.GetParity(), c.parity);
    EXPECT_EQ(port.GetDataBits(), c.dataBits);
    EXPECT_EQ(port.GetStopBits(), c.stopBits);
    // Flow control is switched off by a successful read; after a failure at any earlier step both
    // flags keep the true set above.
    EXPECT_EQ(port.GetRtsCts(), !c.ok);
    EXPECT_EQ(port.GetXonXoff(), !c.ok);
}

constexpr int N = SerialDevice::ParityNone;
constexpr int O = SerialDevice::ParityOdd;
constexpr int E = SerialDevice::ParityEven;

// The cases pin down the order of the steps. An unusable rate or a Bits text of the wrong length
// changes nothing: "19200" with "8N" stays at 1200, 5O2. After that come rate, parity, data bits
// and stop bits, so "9N1" applies 19200 and N, then stops and leaves 5 and 2. The umlaut is two
// bytes but one character, so "8Ö1" passes the length check and fails at parity. Its literal is
// split because the hex escape would otherwise swallow the following 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadSettingsTest,
    testing::Values(SettingsCase{"MissingKeys", nullptr, nullptr, true, 9600, N, 8, 1},
                    SettingsCase{"Even7E2", "115200", "7e2", true, 115200, E, 7, 2},
                    SettingsCase{"LeadingDigitsOfBaud", "38400 Bd", "8o1", true, 38400, O, 8, 1},
                    SettingsCase{"BadParityKeepsBaud", "9600", "8X1", false, 9600, O, 5, 2},
                    SettingsCase{"UmlautParity", "9600", "8\xC3\x96" "1", false, 9600, O, 5, 2},
                    SettingsCase{"Baud14400", "14400", "8N1", false, 1200, O, 5, 2},
                    SettingsCase{"BaudNotANumber", "fast", "8N1", false, 1200, O, 5, 2},
                    SettingsCase{"TwoCharacters", "19200", "8N", false, 1200, O, 5, 2},
                    SettingsCase{"NineDataBits", "19200", "9N1", false, 19200, N, 5, 2},
                    SettingsCase{"ThreeStopBits", "19200", "8N3", false, 19200, N, 8, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike ReadSettings, SetLineSettingsOrDefaults does not stop at the first bad value: each one is
// replaced by itself and reported in its own note. "9N3" keeps N, takes 8 and 1, and gives two
// notes, while "8N" is too short to split and is replaced as a whole by 8N1 with one note.
TEST_F(wxMySerialPortTest, UnusableLineSettingsTakeTheirDefaultsAndSaySo)
{
    const struct {
        const char* baud;
        const char* bits;
        int rate;
        int parity;
        int dataBits;
        int stopBits;
        std::vector<std::string> notes;
    } cases[] = {
        {"115200", "7e2", 115200, E, 7, 2, {}},
        {"14400", "7E2", 9600, E, 7, 2, {"Setting Baud=\"14400\" cannot be used; 9600 used"}},
        {"fast", "8N1", 9600, N, 8, 1, {"Setting Baud=\"fast\" cannot be used; 9600 used"}},
        {"19200", "8X1", 19200, N, 8, 1, {"Setting Bits=\"8X1\": parity 'X' cannot be used; N used"}},
        {"19200", "9N3", 19200, N, 8, 1,
         {"Setting Bits=\"9N3\": data bits '9' cannot be used; 8 used",
          "Setting Bits=\"9N3\": stop bits '3' cannot be used; 1 used"}},
        {"4800", "8N", 4800, N, 8, 1, {"Setting Bits=\"8N\" cannot be used; 8N1 used"}},
    };
    for (const auto& c : cases) {
        // Resets the port to values that no case expects, so that one left over from the previous
        // case cannot pass for a result.
        ASSERT_TRUE(port.SetLineSettings(1200, "5O2"));
        const std::vector<wxString> notes = port.SetLineSettingsOrDefaults(c.baud, c.bits);
        std::vector<std::string> texts;
        for (const wxString& note : notes)
            texts.push_back(note.utf8_string());
        EXPECT_EQ(texts, c.notes) << c.baud << " " << c.bits;
        EXPECT_EQ(port.GetBaudRate(), c.rate) << c.baud << " " << c.bits;
        EXPECT_EQ(port.GetParity(), c.parity) << c.baud << " " << c.bits;
        EXPECT_EQ(port.GetDataBits(), c.dataBits) << c.baud << " " << c.bits;
        EXPECT_EQ(port.GetStopBits(), c.stopBits) << c.baud << " " << c.bits;
    }
}

TEST_F(wxMySerialPortTest, OpenAppliesTheSettingsRead)
{
    ASSERT_TRUE(SettingKeys::Baud.Write(*settings, "4800"));
    ASSERT_TRUE(SettingKeys::Bits.Write(*settings, "8N2"));
    ASSERT_TRUE(port.ReadSettings(settings, "General"));
    ASSERT_TRUE(port.Open("COM3"));
    termios tio {};
    // Terminal settings belong to the device and not to a descriptor, so the fixture's own slave
    // descriptor shows what the port has set through its handle.
    ASSERT_EQ(tcgetattr(pty.Slave(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B4800));
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
}

TEST_F(wxMySerialPortTest, AttachingTheSameProtocolTwiceOpensItOnce)
{
    RecordingProtocol a(&port);
    RecordingProtocol b(&port);
    ASSERT_TRUE(port.Open("COM3"));
    port.SetProtocol(&a);
    // Attaching the protocol that is already attached must not notify it again, so a single "open"
    // is expected.
    port.SetProtocol(&a);
    EXPECT_EQ(a.Events(), Events({"open"}));

    // Replacing the protocol on an open line tells the old one of a close and the new one of an
    // open, although the line itself stays open.
    port.SetProtocol(&b);
    EXPECT_EQ(a.Events(), Events({"open", "close on open line"}));
    EXPECT_EQ(b.Events(), Events({"open"}));

    port.SetProtocol(nullptr);
    EXPECT_EQ(b.Events(), Events({"open", "close on open line"}));
}

TEST_F(wxMySerialPortTest, ProtocolHearsOfOpenAndOfCloseBeforeTheHandleGoes)
{
    RecordingProtocol protocol(&port);
    port.SetProtocol(&protocol);
    // Attaching to a closed port causes no notification; "open" follows when the port opens.
    EXPECT_EQ(protocol.Events(), Events());
    ASSERT_TRUE(port.Open("COM3"));
    EXPECT_TRUE(port.Close());
    EXPECT_EQ(protocol.Events(), Events({"open", "close on open line"}));
}

TEST_F(wxMySerialPortTest, DeliversEveryByteInOrderInChunksOfAtMost256)
{
    RecordingProtocol protocol(&port);
    port.SetProtocol(&protocol);
    ASSERT_TRUE(port.Open("COM3"));
    std::string sent;
    // The pattern repeats every 251 bytes, which does not divide 256. A lost or doubled chunk of
    // 256 would shift it by 5 and show in the comparison.
    for (int i = 0; i < 3000; ++i)
        sent += static_cast<char>(i % 251);
    ASSERT_TRUE(pty.Send(sent));
    EXPECT_EQ(protocol.WaitForBytes(sent.size()), sent);
    EXPECT_LE(protocol.LargestChunk(), 256);
    EXPECT_GT(protocol.LargestChunk(), 0);
}

TEST_F(wxMySerialPortTest, BytesWaitInTheDriverUntilAProtocolIsAttached)
{
    ASSERT_TRUE(port.Open("COM3"));
    ASSERT_TRUE(pty.Send("\x01\x02\x03"));
    // Gives the bytes time to arrive while no protocol is attached. They must still be readable
    // afterwards and reach the protocol attached later.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(port.BytesAvailable());
    RecordingProtocol protocol(&port);
    port.SetProtocol(&protocol);
    EXPECT_EQ(protocol.WaitForBytes(3), "\x01\x02\x03");
}

TEST_F(wxMySerialPortTest, ReopenOnAnotherLineDeliversFromTheNewLine)
{
    PtyPair other;
    ASSERT_TRUE(other.IsOk());
    MapPort("COM5", other.SlavePath());
    RecordingProtocol protocol(&port);
    port.SetProtocol(&protocol);
    ASSERT_TRUE(port.Open("COM3"));
    ASSERT_TRUE(port.Close());
    ASSERT_TRUE(port.Open("COM5"));
    EXPECT_EQ(port.GetPortNumber(), 5);
    ASSERT_TRUE(other.Send("\x42"));
    EXPECT_EQ(protocol.WaitForBytes(1), "\x42");
    EXPECT_EQ(protocol.Events(), Events({"open", "close on open line", "open"}));
}

// The port is the inner object here and is destroyed first. Its destructor must notify the
// protocol while the line is open and then clear the protocol's pointer, which would otherwise
// dangle.
TEST_F(wxMySerialPortTest, DestructionDetachesTheProtocol)
{
    RecordingProtocol protocol;
    {
        wxMySerialPort local;
        protocol.SetSerialPort(&local);
        local.SetProtocol(&protocol);
        ASSERT_TRUE(local.Open("COM3"));
    }
    EXPECT_EQ(protocol.GetSerialPort(), nullptr);
    EXPECT_EQ(protocol.Events(), Events({"open", "close on open line"}));
    // Sent when the port no longer exists; the pause lets a receive thread that was still running
    // deliver the byte, which would make the string below non-empty.
    ASSERT_TRUE(pty.Send("\x01"));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(protocol.WaitForBytes(0), "");
}

TEST_F(wxMySerialPortTest, ProtocolCloseDetachesItFromThePort)
{
    RecordingProtocol protocol(&port);
    port.SetProtocol(&protocol);
    ASSERT_TRUE(port.Open("COM3"));
    protocol.Close();
    EXPECT_TRUE(protocol.IsAborted());
    EXPECT_EQ(protocol.GetSerialPort(), nullptr);
    EXPECT_EQ(protocol.Events(), Events({"open", "close on open line"}));
    // A repeated Close adds no event. This matters because the destructor of RecordingProtocol
    // calls it once more.
    protocol.Close();
    EXPECT_EQ(protocol.Events().size(), 2u);
}

} // namespace
