/*
 * Simulates several Modbus RTU slaves behind one port, with libmodbus doing the framing over a
 * private socket pair. OnReadable collects bytes, cuts them into requests and has each answered at
 * once, but the answer is held until its due time, when WriteDue sends it. Ordinary requests are
 * written into one end of the pair and served by libmodbus on the other; device identification is
 * built by hand. The slaves share one context and one register mapping, so both are set up anew
 * for each ordinary request. Open must succeed before any traffic is handled.
 */
#include "nimbosim/ModbusLine.h"

#include <modbus.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <tuple>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace nimbosim {

namespace {

// Due time while no answer is waiting; as the largest value it is never reached by the clock.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
constexpr int kBitsPerCharacter = 11;
constexpr uint8_t kDeviceIdFunction = 0x2B;
constexpr uint8_t kMeiType = 0x0E;
constexpr size_t kCrcSize = 2;
const char* const kIdentity[] = {"Nimbo Sim", "MB-RH", "1.0"};

// The IEEE 754 single of the value as its high and low register.
std::pair<uint16_t, uint16_t> FloatWords(double value)
{
    const float single = static_cast<float>(value);
    uint32_t bits = 0;
    std::memcpy(&bits, &single, sizeof bits);
    return {static_cast<uint16_t>(bits >> 16), static_cast<uint16_t>(bits & 0xFFFF)};
}

// Rounds to the nearest tenth, halves away from zero: 21.46 becomes 215. A negative value such as
// -3.2 becomes -32, which the register holds as 0xFFE0.
int16_t Tenths(double value)
{
    return static_cast<int16_t>(std::lround(value * 10));
}

} // namespace

// Only stores the settings. If a slave address is listed twice, the later entry replaces the
// earlier one.
ModbusLine::ModbusLine(const std::string& linkPath, const std::vector<Device>& devices, int baud)
    : linkPath_(linkPath), baud_(baud), dueUs_(kNever)
{
    for (const Device& device : devices)
        devices_[device.slave].device = device;
}

// modbus_free does not close the socket it was given, so both ends of the pair are closed here.
// This also cleans up after an Open that failed halfway.
ModbusLine::~ModbusLine()
{
    if (context_)
        modbus_free(context_);
    if (mapping_)
        modbus_mapping_free(mapping_);
    for (int fd : pair_)
        if (fd >= 0)
            close(fd);
}

bool ModbusLine::Open(std::string& error)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_) != 0) {
        error = std::string("socketpair: ") + std::strerror(errno);
        return false;
    }
    // Our end must not block, because TakeReply reads until nothing is left and would otherwise
    // hang there.
    fcntl(pair_[0], F_SETFL, fcntl(pair_[0], F_GETFL) | O_NONBLOCK);
    // The context never opens a device: it works on its end of the pair.
    context_ = modbus_new_rtu("/dev/null", 19200, 'N', 8, 1);
    mapping_ = modbus_mapping_new(0, 0, kRegisters, kRegisters);
    // The 10 ms byte timeout limits how long modbus_receive waits for the rest of a request
    // shorter than its function code calls for.
    if (!context_ || !mapping_ || modbus_set_socket(context_, pair_[1]) != 0 ||
        modbus_set_byte_timeout(context_, 0, 10000) != 0) {
        error = "libmodbus: cannot create the server context";
        return false;
    }
    return port_.Open(linkPath_, error);
}

// At 9600 baud 8 characters take 8 * 11 * 1000000 / 9600 = 9166 us. A baud of 0 or less switches
// pacing off. The baud passed to the libmodbus context plays no part.
int64_t ModbusLine::WireUs(size_t characters) const
{
    return baud_ > 0 ? static_cast<int64_t>(characters) * kBitsPerCharacter * 1000000 / baud_ : 0;
}

// Returns 0 while the function code has not arrived. The fixed lengths include the slave address
// and the two CRC bytes; from two bytes on the result is above 0, so the loop in OnReadable always
// removes something.
size_t ModbusLine::RequestLength(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 2)
        return 0;
    switch (bytes[1]) {
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS:
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        return 8;
    case kDeviceIdFunction:
        return 7;
    default:
        // Whatever came in one piece: the program writes whole requests.
        return bytes.size();
    }
}

void ModbusLine::OnReadable(int64_t nowUs, const Chamber& chamber)
{
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = port_.Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Keeps the time of the first byte of a request, even when the rest comes in later calls.
        if (received_.empty())
            receivedAtUs_ = nowUs;
        received_.insert(received_.end(), buffer, buffer + n);
    }
    for (size_t length = RequestLength(received_); length != 0 && received_.size() >= length;
         length = RequestLength(received_)) {
        const std::vector<uint8_t> request(received_.begin(), received_.begin() + static_cast<long>(length));
        received_.erase(received_.begin(), received_.begin() + static_cast<long>(length));
        std::vector<uint8_t> answer = Answer(request, chamber);
        if (answer.empty())
            continue;
        // On a wire the answer starts after the request and the silence that
        // ends it, and is whole once its last character is in.
        answer_ = std::move(answer);
        // Half of seven characters is the 3.5 character silence of Modbus RTU. At 9600 baud an 8
        // byte request with a 9 byte answer is due 19479 + 4010 = 23489 us after the request began
        // to arrive.
        dueUs_ = receivedAtUs_ + WireUs(request.size() + answer_.size()) + WireUs(7) / 2;
        // Bytes still in the buffer belong to a following request, whose time is counted from now.
        receivedAtUs_ = nowUs;
    }
}

// Can be called at any time and does nothing before the due time. If the port takes no more bytes,
// the rest of the answer is discarded rather than retried.
void ModbusLine::WriteDue(int64_t nowUs)
{
    if (answer_.empty() || nowUs < dueUs_)
        return;
    size_t written = 0;
    while (written < answer_.size()) {
        const ssize_t n = port_.Write(answer_.data() + written, answer_.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    answer_.clear();
    dueUs_ = kNever;
}

// libmodbus writes its whole frame before its call returns, so reading until the pair is empty
// yields exactly that frame and leaves nothing for the next exchange.
std::vector<uint8_t> ModbusLine::TakeReply()
{
    std::vector<uint8_t> reply;
    uint8_t buffer[512];
    for (;;) {
        const ssize_t n = read(pair_[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        reply.insert(reply.end(), buffer, buffer + n);
    }
    return reply;
}

// Fills the holding and input tables alike, so both read functions return the same values. The
// offset shifts humidity alone. Values a client wrote to these registers are overwritten before
// the next reply.
void ModbusLine::SetRegisters(const State& state, const Chamber& chamber)
{
    const double humidity = chamber.humidity + state.device.offset;
    for (uint16_t* registers : {mapping_->tab_registers, mapping_->tab_input_registers}) {
        // Written word by word: the word orders are what the probes differ in.
        for (const auto& [value, highFirst, lowFirst] : {std::tuple{humidity, kHumidityHighFirst, kHumidityLowFirst},
                                                         std::tuple{chamber.temperature, kTemperatureHighFirst,
                                                                    kTemperatureLowFirst}}) {
            const auto [high, low] = FloatWords(value);
            registers[highFirst] = high;
            registers[highFirst + 1] = low;
            registers[lowFirst] = low;
            registers[lowFirst + 1] = high;
        }
        registers[kHumidityInt16] = static_cast<uint16_t>(Tenths(humidity));
        registers[kTemperatureInt16] = static_cast<uint16_t>(Tenths(chamber.temperature));
    }
}

std::vector<uint8_t> ModbusLine::Answer(const std::vector<uint8_t>& request, const Chamber& chamber)
{
    const auto found = devices_.find(request[0]);
    if (found == devices_.end())
        return {};
    State& state = found->second;
    std::vector<uint8_t> answer = request[1] == kDeviceIdFunction ? Identification(state, request)
                                                                  : Exchange(request, state, chamber);
    // The silent fault is applied after the request was processed, so "reads" still counts it.
    if (answer.empty() || state.fault == State::SILENT)
        return {};
    // Flips one bit of the last CRC byte; length and content stay intact, so only the CRC check
    // can reject the frame.
    if (state.fault == State::CRC)
        answer.back() ^= 0x01;
    return answer;
}

std::vector<uint8_t> ModbusLine::Exchange(const std::vector<uint8_t>& request, State& state, const Chamber& chamber)
{
    // The context is shared and libmodbus replies only for the address set on it, so this must
    // precede the receive.
    modbus_set_slave(context_, state.device.slave);
    if (write(pair_[0], request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return {};
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    const int length = modbus_receive(context_, query);
    // A request with a bad CRC gets no answer, as on a real line.
    if (length <= 0)
        return {};
    SetRegisters(state, chamber);
    if (state.fault == State::EXCEPTION)
        modbus_reply_exception(context_, query, static_cast<unsigned>(state.exception));
    else
        modbus_reply(context_, query, length, mapping_);
    // Counts each request libmodbus accepted, including those answered with an exception;
    // identification requests are not counted.
    ++state.reads;
    return TakeReply();
}

std::vector<uint8_t> ModbusLine::Identification(State& state, const std::vector<uint8_t>& request)
{
    // libmodbus frames no function 43: its CRC is checked by having libmodbus
    // frame the same bytes again.
    const std::vector<uint8_t> body(request.begin(), request.end() - kCrcSize);
    modbus_send_raw_request(context_, body.data(), static_cast<int>(body.size()));
    const std::vector<uint8_t> framed = TakeReply();
    // A difference means the CRC did not match, so no answer is given. Reading the frame back also
    // empties the pair before the real answer goes through it.
    if (framed != request)
        return {};
    std::vector<uint8_t> answer;
    const uint8_t first = request[4];
    // A slave that does not identify itself reports an illegal function even while an exception
    // fault is set; otherwise the configured code is used. The top bit added to the function code
    // marks an exception.
    if (!state.identifies || state.fault == State::EXCEPTION) {
        answer = {request[0], static_cast<uint8_t>(kDeviceIdFunction | 0x80),
                  static_cast<uint8_t>(state.identifies ? state.exception : MODBUS_EXCEPTION_ILLEGAL_FUNCTION)};
    } else if (request[2] != kMeiType || request[3] != 0x01 || first > 2) {
        answer = {request[0], static_cast<uint8_t>(kDeviceIdFunction | 0x80), MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE};
    } else {
        // Conformity level 1 (basic, stream); all objects fit one answer.
        answer = {request[0], kDeviceIdFunction, kMeiType, 0x01, 0x01, 0x00, 0x00,
                  static_cast<uint8_t>(3 - first)};
        // Starts at the requested object: first = 1 announces 3 - 1 = 2 objects and sends ids 1
        // and 2. Object 1 also carries the slave address, as in "MB-RH 5", so that slaves can be
        // told apart.
        for (uint8_t id = first; id < 3; ++id) {
            std::string text = kIdentity[id];
            if (id == 1)
                text += " " + std::to_string(state.device.slave);
            answer.push_back(id);
            answer.push_back(static_cast<uint8_t>(text.size()));
            answer.insert(answer.end(), text.begin(), text.end());
        }
    }
    // The answer is built without a CRC, which libmodbus appends here.
    modbus_send_raw_request(context_, answer.data(), static_cast<int>(answer.size()));
    return TakeReply();
}

// Silent, crc and exception share one field, so setting one replaces another and "ok" ends
// whichever is active. Identification is a separate switch that "ok" does not restore. "reads"
// reports the count without resetting it.
std::string ModbusLine::Control(int slave, const std::string& args)
{
    const auto found = devices_.find(slave);
    if (found == devices_.end())
        return "ERR no such slave";
    State& state = found->second;
    std::istringstream in(args);
    std::string what;
    in >> what;
    if (what == "silent") {
        state.fault = State::SILENT;
    } else if (what == "crc") {
        state.fault = State::CRC;
    } else if (what == "exception") {
        int code = 0;
        // The range keeps the code within the single byte it takes in an answer, and a refused
        // line leaves the current fault unchanged.
        if (!(in >> code) || code < 1 || code > 255)
            return "ERR bad arguments";
        state.fault = State::EXCEPTION;
        state.exception = code;
    } else if (what == "ok") {
        state.fault = State::NONE;
    } else if (what == "noident" || what == "ident") {
        state.identifies = what == "ident";
    } else if (what == "offset") {
        double offset = 0;
        if (!(in >> offset) || !std::isfinite(offset))
            return "ERR bad arguments";
        state.device.offset = offset;
    } else if (what == "reads") {
        return "OK " + std::to_string(state.reads);
    } else {
        return "ERR unknown modbus command";
    }
    return "OK";
}

} // namespace nimbosim
