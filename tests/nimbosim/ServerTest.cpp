/*
 * Runs the simulator's server and talks to it from outside: one client opens the pseudo-terminal
 * through its symbolic link, another sends text commands to the control socket. The fixture gives
 * each test its own temporary directory for link, socket and trace file. A test that needs other
 * options sets them before it calls Run and connects its clients afterwards. The last test starts
 * the executable as a child process instead and ends it with a signal.
 */
#include "WireText.h"
#include "nimbosim/Server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using nimbosim::Bytes;
using nimbosim::ByteCodec::ToHex;
using Clock = std::chrono::steady_clock;

namespace {

// Uses the steady clock, so setting the system time cannot shorten or stretch a timeout.
int64_t MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The program's side of the line, opened through the link like a COM port.
class LineClient {
public:
    explicit LineClient(const std::string& path)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process. O_NONBLOCK keeps reads from waiting, which is left to poll and its timeout.
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        if (fd_ >= 0 && tcgetattr(fd_, &raw) == 0) {
            // Raw mode turns off echo, line buffering and character translation. Without it the
            // terminal could hold bytes back until a line end or turn a 0D in a frame into 0A.
            cfmakeraw(&raw);
            tcsetattr(fd_, TCSANOW, &raw);
        }
    }
    ~LineClient()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }

    void Send(const std::string& frame)
    {
        const Bytes bytes = WireText::Parse(frame);
        // A failed ASSERT leaves only this method; the calling test carries on.
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Reads until a whole frame (by its length byte) is in or the time is up;
    // chunkTimes gets the ms after the call at which each read returned data.
    Bytes ReadFrame(int timeoutMs, std::vector<int64_t>* chunkTimes = nullptr)
    {
        Bytes bytes;
        const auto start = Clock::now();
        // A frame is command, length, data and checksum, so its size is the length byte plus 3: 70
        // 02 06 00 78 has length 2 and 5 bytes. The first condition keeps bytes[1] from being read
        // before it is there. Bytes that arrive in the same read behind the frame are returned
        // with it.
        while (bytes.size() < 3 || bytes.size() < size_t(bytes[1]) + 3) {
            const int64_t left = timeoutMs - MsSince(start);
            pollfd p{fd_, POLLIN, 0};
            // The time left is worked out anew in each round, so the timeout covers the whole
            // frame and not each read. On timeout or hang-up the bytes so far are returned; an
            // empty result means that nothing came.
            if (left <= 0 || poll(&p, 1, int(left)) <= 0 || !(p.revents & POLLIN))
                break;
            uint8_t buffer[300];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
            if (chunkTimes)
                chunkTimes->push_back(MsSince(start));
        }
        return bytes;
    }

    // What poll() reports on the line within the time.
    short Events(int timeoutMs)
    {
        // poll reports POLLHUP and POLLERR without being asked, so POLLIN is enough here to see a
        // hang-up too.
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, timeoutMs) > 0 ? p.revents : 0;
    }

private:
    int fd_ = -1;
};

class ControlClient {
public:
    explicit ControlClient(const std::string& path)
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // snprintf cuts a path that is too long for sun_path and still terminates it.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            // Lets IsOpen report the failure and keeps the destructor from closing the descriptor
            // a second time.
            fd_ = -1;
        }
    }
    ~ControlClient()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }

    // Sends one line and returns one answer line without its line feed. Reading byte by byte
    // leaves whatever follows the line feed in the socket for the next call. The 5 s limit holds
    // for each byte; when it runs out or the connection ends, the part read so far is returned.
    std::string Ask(const std::string& line)
    {
        const std::string text = line + "\n";
        // MSG_NOSIGNAL makes sending to a closed connection return an error; otherwise SIGPIPE
        // would end the whole test process.
        if (send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != ssize_t(text.size()))
            return "send failed";
        std::string answer;
        char c = 0;
        pollfd p{fd_, POLLIN, 0};
        while (poll(&p, 1, 5000) > 0 && recv(fd_, &c, 1, 0) == 1 && c != '\n')
            answer += c;
        return answer;
    }

private:
    int fd_ = -1;
};

// Length and checksum are worked out by the encoder, so a test states only the data: 0x80 with "06
// 00 20" becomes 80 03 06 00 20 A9.
std::string Encoded(uint8_t command, const std::string& data)
{
    return ToHex(nimbosim::Frame{command, WireText::Parse(data)}.Encode());
}

class ServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nimbosim-test-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        options_.linkPath = dir_ + "/ttyNimbo";
        options_.controlPath = dir_ + "/control";
        options_.tracePath = dir_ + "/trace.txt";
    }

    void TearDown() override
    {
        // The server goes first, so that it is gone before the directory with its link, socket and
        // trace is deleted.
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Run()
    {
        server_ = std::make_unique<nimbosim::Server>(options_);
        std::string error;
        ASSERT_TRUE(server_->Open(error)) << error;
        ASSERT_TRUE(server_->Start());
    }

    std::string dir_;
    nimbosim::Options options_;
    std::unique_ptr<nimbosim::Server> server_;
};

TEST_F(ServerTest, AnswersOverThePseudoTerminalAndTracesBothDirections)
{
    Run();
    EXPECT_EQ(std::filesystem::read_symlink(options_.linkPath).string(), server_->SlavePath());
    LineClient line(options_.linkPath);
    ASSERT_TRUE(line.IsOpen());
    line.Send("5C 00 5C");
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), Encoded(0x5C, "06 00 s:NimboCal"));

    ControlClient control(options_.controlPath);
    ASSERT_TRUE(control.IsOpen());
    EXPECT_EQ(control.Ask("count 5C"), "OK 1");
    EXPECT_EQ(control.Ask("path"), "OK " + server_->SlavePath());
    // The trace is read only after the stop, when the server no longer adds to it.
    server_->Stop();

    // Each line: local time with milliseconds, then the event.
    std::ifstream trace(options_.tracePath);
    std::vector<std::string> events;
    for (std::string line; std::getline(trace, line);) {
        // The time prefix takes 13 characters: colons at 2 and 5, the point at 8, a blank at 12.
        // The length check protects the indexing and the substr below.
        ASSERT_GT(line.size(), 13u) << line;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[0])) && line[2] == ':' && line[5] == ':' &&
                    line[8] == '.' && std::isdigit(static_cast<unsigned char>(line[11])) && line[12] == ' ')
            << line;
        events.push_back(line.substr(13));
    }
    // The answer's length 0B counts 06 00, eight letters and the closing zero. Its bytes add up to
    // 372 hex, of which the checksum keeps the low byte 72.
    const std::vector<std::string> exchange = {"RX 5C 00 5C  ReadDevType",
                                               "TX 5C 0B 06 00 4E 69 6D 62 6F 43 61 6C 00 72"};
    // The two lines must stand next to each other in this order; other events may come before or
    // after them.
    EXPECT_NE(std::search(events.begin(), events.end(), exchange.begin(), exchange.end()), events.end());
}

TEST_F(ServerTest, ReopenedLineKeepsWorking)
{
    Run();
    for (int round = 0; round < 2; ++round) {
        // The client is destroyed at the end of each round, which closes the terminal; the second
        // round shows that the server outlives that.
        LineClient line(options_.linkPath);
        ASSERT_TRUE(line.IsOpen()) << round;
        line.Send("70 01 00 71");
        EXPECT_EQ(ToHex(line.ReadFrame(2000)), "70 02 06 00 78") << round;
    }
}

TEST_F(ServerTest, DroppedAnswersComeBackAfterTheCount)
{
    options_.faults = {"drop times=2"};
    Run();
    LineClient line(options_.linkPath);
    // Each of these requests uses up one of the two drops, and 300 ms without a byte counts as no
    // answer. The third request is answered normally.
    for (int i = 0; i < 2; ++i) {
        line.Send("41 00 41");
        EXPECT_TRUE(line.ReadFrame(300).empty()) << i;
    }
    line.Send("70 01 00 71");
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), "70 02 06 00 78");
}

TEST_F(ServerTest, FaultsFromTheControlSocketHitTheWire)
{
    Run();
    LineClient line(options_.linkPath);
    ControlClient control(options_.controlPath);
    ASSERT_EQ(control.Ask("fault checksum"), "OK");
    line.Send("70 01 00 71");
    // The right checksum is 78; the fault sends 79. The next answer ends in 78 again.
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), "70 02 06 00 79");

    ASSERT_EQ(control.Ask("fault split 3 300"), "OK");
    std::vector<int64_t> times;
    line.Send("70 01 00 71");
    const Bytes answer = line.ReadFrame(3000, &times);
    EXPECT_EQ(ToHex(answer), "70 02 06 00 78");
    ASSERT_EQ(times.size(), 2u);
    // The pause is set to 300 ms. The lower limit leaves room for the first part being read late,
    // which makes the measured gap shorter.
    EXPECT_GE(times[1] - times[0], 250) << "the pause between the two parts";

    ASSERT_EQ(control.Ask("fault nak EF cmd=75"), "OK");
    line.Send("75 02 01 00 78");
    // The data is 15 followed by the code EF from the command. The sum 75 + 02 + 15 + EF is 17B,
    // cut to 7B.
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), "75 02 15 EF 7B");
}

TEST_F(ServerTest, ControlSocketChangesWhatTheDeviceReports)
{
    Run();
    LineClient line(options_.linkPath);
    ControlClient control(options_.controlPath);
    ASSERT_EQ(control.Ask("humidity 30"), "OK");
    line.Send("41 00 41");
    const Bytes answer = line.ReadFrame(2000);
    ASSERT_EQ(answer.size(), 9u);
    // The 9 bytes are command, length, two data bytes, a 4-byte float and the checksum, so the
    // float starts at index 4.
    EXPECT_NEAR(nimbosim::ByteCodec::ReadFloat(answer.data() + 4), 30.0, 0.25);

    ASSERT_EQ(control.Ask("messages 20"), "OK");
    line.Send("80 00 80");
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), Encoded(0x80, "06 00 20"));
    EXPECT_EQ(control.Ask("bogus"), "ERR unknown command 'bogus'");
    EXPECT_EQ(server_->Control("count 80"), "OK 1") << "in-process control sees the same state";
}

TEST_F(ServerTest, ControlClientThatStopsSendingStillGetsAllAnswers)
{
    Run();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", options_.controlPath.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Three commands arrive in one send. The carriage return after ping must not become part of
    // the command, and the refused humidity must not stop the line after it.
    const std::string lines = "ping\r\nhumidity 200\ncount\n";
    ASSERT_EQ(send(fd, lines.data(), lines.size(), MSG_NOSIGNAL), ssize_t(lines.size()));
    // Closes only the sending half: the server sees the end of input while its answers can still
    // travel back. The loop below then reads until the server closes its side or 5 s pass without
    // data.
    shutdown(fd, SHUT_WR);
    std::string answers;
    char buffer[256];
    pollfd p{fd, POLLIN, 0};
    ssize_t n = 0;
    while (poll(&p, 1, 5000) > 0 && (n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        answers.append(buffer, size_t(n));
    close(fd);
    EXPECT_EQ(answers, "OK\nERR bad arguments\nOK 0\n");
}

TEST_F(ServerTest, UnplugHangsUpAndPlugBringsTheLineBack)
{
    Run();
    ControlClient control(options_.controlPath);
    {
        LineClient line(options_.linkPath);
        ASSERT_EQ(control.Ask("unplug"), "OK");
        // Any of the three events will do, since a hung-up line may also be reported as readable.
        // The empty read that follows shows that no data came with it.
        EXPECT_NE(line.Events(2000) & (POLLHUP | POLLERR | POLLIN), 0);
        EXPECT_TRUE(line.ReadFrame(100).empty());
        // symlink_status looks at the link itself. Following the link would also report nothing
        // for one left behind with a missing target.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options_.linkPath)));
        EXPECT_EQ(control.Ask("path"), "ERR unplugged");
    }
    const std::string plugged = control.Ask("plug");
    // The new terminal may have another number, so only the start of the path is compared; rfind
    // with position 0 matches nowhere else.
    ASSERT_EQ(plugged.rfind("OK /dev/", 0), 0u) << plugged;
    LineClient line(options_.linkPath);
    ASSERT_TRUE(line.IsOpen());
    line.Send("70 01 00 71");
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), "70 02 06 00 78");
}

TEST_F(ServerTest, UnplugFaultReplugsByItself)
{
    options_.faults = {"unplug 300"};
    Run();
    {
        LineClient line(options_.linkPath);
        line.Send("70 01 00 71");
        EXPECT_TRUE(line.ReadFrame(200).empty());
    }
    const auto start = Clock::now();
    // Here exists follows the link, so the loop ends once both the link and the terminal behind it
    // are there, or after 5 s.
    while (!std::filesystem::exists(options_.linkPath) && MsSince(start) < 5000)
        usleep(20000);
    LineClient line(options_.linkPath);
    ASSERT_TRUE(line.IsOpen());
    line.Send("70 01 00 71");
    EXPECT_EQ(ToHex(line.ReadFrame(2000)), "70 02 06 00 78");
}

TEST_F(ServerTest, BaudRateMakesAnswersTakeTheirWireTime)
{
    options_.baud = 1200; // 8.33 ms per character
    Run();
    LineClient line(options_.linkPath);
    const auto start = Clock::now();
    line.Send("5C 00 5C");
    EXPECT_EQ(line.ReadFrame(5000).size(), 14u);
    // 3 request and 14 answer characters at 8 ms make 136 ms, slightly below the exact 141.7 ms,
    // so rounding cannot fail the test.
    EXPECT_GE(MsSince(start), (3 + 14) * 8) << "request and answer at 1200 baud";
}

TEST_F(ServerTest, RefusesToReplaceAFileThatIsNoLink)
{
    std::ofstream(options_.linkPath) << "keep me";
    // Built by hand because Run demands that opening succeeds, while here it must fail and leave
    // the file as it was.
    nimbosim::Server server(options_);
    std::string error;
    EXPECT_FALSE(server.Open(error));
    EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
    std::ifstream kept(options_.linkPath);
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "keep me");
}

// Takes only the directory and the paths from the server fixture; Run is not called, as the server
// lives in the child process. The parameter is the signal that ends it.
class ExecutableTest : public ServerTest, public testing::WithParamInterface<int> {};

TEST_P(ExecutableTest, PrintsTheDeviceServesAndRemovesTheLinkOnSignal)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child's standard output becomes the write end of the pipe. After that the original
        // descriptors are no longer needed and are closed before the new program starts.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(NIMBOSIM_EXE, NIMBOSIM_EXE, "--link", options_.linkPath.c_str(), "--control",
              options_.controlPath.c_str(), "--no-auto", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output that the
        // child inherited from the test process.
        _exit(127);
    }
    // While the parent held its own copy of the write end, a child that died early would not show
    // up as end of file.
    close(out[1]);
    std::string printed;
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    // Waiting for the first line also tells the test that the link can be used, which the next
    // check relies on.
    while (poll(&p, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
        printed += c;
    close(out[0]);

    EXPECT_EQ(printed, std::filesystem::read_symlink(options_.linkPath).string());
    {
        LineClient line(options_.linkPath);
        line.Send("9C 00 9C");
        EXPECT_TRUE(line.ReadFrame(300).empty()) << "no automatic unit";
        line.Send("5C 00 5C");
        EXPECT_EQ(ToHex(line.ReadFrame(2000)), Encoded(0x5C, "06 00 s:NimboCal"));
    }
    // Both requests count, including the 9C that got no answer.
    EXPECT_EQ(ControlClient(options_.controlPath).Ask("count"), "OK 2");

    ASSERT_EQ(kill(pid, GetParam()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFEXITED is false for a process killed by the signal itself, so the program has to catch it
    // and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options_.linkPath)));
    EXPECT_FALSE(std::filesystem::exists(options_.controlPath));
}

INSTANTIATE_TEST_SUITE_P(Signals, ExecutableTest, testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Term" : "Int"); });

} // namespace
