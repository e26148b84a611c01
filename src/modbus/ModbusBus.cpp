/*
 * Runs each Modbus transaction as a fixed sequence: Connect makes sure the port is open with the
 * device's baud rate and parity, WaitForGap keeps the line silent and empties the input, the
 * request goes out, and NoteFrameEnd stamps the moment from which the next gap counts. Register
 * reads let libmodbus frame the answer, while the identification reads raw bytes from the port and
 * has them checked by ModbusDeviceId. Both paths share the one context and the stamp, so a new
 * kind of transaction must keep the same order. Failures come back as translated text in the
 * result.
 */
#include "modbus/ModbusBus.h"

#include "modbus/ModbusDeviceId.h"
#include "modbus/ModbusValue.h"

#include <wx/intl.h>

#include <modbus.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace {

// Start bit, eight data bits, parity or second stop bit, and stop bit; Connect sets up the port to
// match.
constexpr int kBitsPerCharacter = 11;
// The longest pause inside an answer that has begun. libmodbus gets it for register reads, and
// ReadIdentityFrame uses it for its own polling.
constexpr int kByteTimeoutMs = 50;
constexpr std::chrono::microseconds kShortestGap(1750);

// The exception codes of the Modbus application protocol.
struct ExceptionText
{
    int code;
    const char* text;
};

constexpr ExceptionText kExceptions[] = {
    {MODBUS_EXCEPTION_ILLEGAL_FUNCTION, wxTRANSLATE("Funktion nicht unterstuetzt")},
    {MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, wxTRANSLATE("Register-Adresse ungueltig")},
    {MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, wxTRANSLATE("Wert ungueltig")},
    {MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE, wxTRANSLATE("Geraetefehler")},
    {MODBUS_EXCEPTION_ACKNOWLEDGE, wxTRANSLATE("Anfrage angenommen, Antwort folgt spaeter")},
    {MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY, wxTRANSLATE("Geraet beschaeftigt")},
};

// The table holds untranslated texts, so the translation is looked up here. Code 2 gives the
// number 02 with its reason in brackets; a code outside the table, such as 10, gives the number
// alone.
wxString ExceptionReason(int code)
{
    wxString text = wxString::Format(_("Modbus-Ausnahme %02d"), code);
    for (const ExceptionText& entry : kExceptions) {
        if (entry.code == code)
            return text + " (" + wxGetTranslation(entry.text) + ")";
    }
    return text;
}

} // namespace

ModbusBus::ModbusBus(const wxString& devicePath)
    : m_path(devicePath)
{
}

ModbusBus::~ModbusBus()
{
    Close();
}

// A baud rate of 0 or less gives 0 instead of a division by zero, and FrameGap then falls back to
// its minimum.
std::chrono::microseconds ModbusBus::CharacterTime(int baud)
{
    return std::chrono::microseconds(baud > 0 ? kBitsPerCharacter * 1000000LL / baud : 0);
}

std::chrono::microseconds ModbusBus::FrameGap(int baud)
{
    // 7 / 2 is the 3.5 characters in integer arithmetic. At 9600 baud a character takes 1145 us
    // and the gap is 4007 us; at 38400 baud 286 us would give 1001 us, so the minimum of 1750 us
    // applies.
    return std::max(kShortestGap, CharacterTime(baud) * 7 / 2);
}

void ModbusBus::Close()
{
    // Nothing to do before the first open or after a failed one, so Connect and the destructor can
    // call this in any state.
    if (!m_context)
        return;
    modbus_close(m_context);
    modbus_free(m_context);
    m_context = nullptr;
}

wxString ModbusBus::ErrorText(int error)
{
    if (error == ETIMEDOUT)
        return _("keine Antwort");
    if (error == EMBBADCRC)
        return _("CRC-Fehler");
    // libmodbus reports a device's exception n as MODBUS_ENOBASE + n, so the subtraction gives
    // back the code the device sent. Its own errors, such as EMBBADDATA, lie above EMBXGTAR and
    // take the general text below.
    if (error > MODBUS_ENOBASE && error <= EMBXGTAR)
        return ExceptionReason(error - MODBUS_ENOBASE);
    return wxString::Format(_("Modbus-Fehler: %s"), wxString(modbus_strerror(error)));
}

bool ModbusBus::Connect(const ModbusSettings& settings, wxString& error)
{
    // Devices with the same line settings share the open port; the slave address is not compared
    // because each transaction sets it anew.
    if (m_context && settings.Baud == m_baud && settings.Parity == m_parity)
        return true;
    Close();
    const wxScopedCharBuffer path = m_path.fn_str();
    // Two stop bits without parity keep the 11 bits of a character.
    m_context = modbus_new_rtu(path.data(), settings.Baud, settings.Parity, 8, settings.Parity == 'N' ? 2 : 1);
    if (m_context && modbus_connect(m_context) == 0) {
        // The timeout is passed as seconds and microseconds, and libmodbus accepts at most 999999
        // for the latter; 500 ms is 500000.
        modbus_set_response_timeout(m_context, 0, kResponseTimeoutMs * 1000);
        modbus_set_byte_timeout(m_context, 0, kByteTimeoutMs * 1000);
        m_baud = settings.Baud;
        m_parity = settings.Parity;
        // The line counts as busy until now, so even the first request waits a full gap.
        m_frameEnd = std::chrono::steady_clock::now();
        return true;
    }
    // The text is built before Close, whose calls could overwrite errno. Close then leaves a null
    // context, so the next read tries to open the port again.
    error = wxString::Format(_("Port %s kann nicht geoeffnet werden (%s)"), m_path, wxString(modbus_strerror(errno)));
    Close();
    return false;
}

void ModbusBus::WaitForGap()
{
    // Returns at once when the gap has already passed since the last frame.
    std::this_thread::sleep_until(m_frameEnd + FrameGap(m_baud));
    // What a device sent after its time belongs to no request.
    modbus_flush(m_context);
}

void ModbusBus::NoteFrameEnd()
{
    m_frameEnd = std::chrono::steady_clock::now();
}

bool ModbusBus::ReadValue(const ModbusSettings& settings, int reg, double& value, wxString& error)
{
    const ModbusValue::Entry* type = ModbusValue::Find(settings.ValueType);
    if (!type) {
        error = _("Modbus-Datentyp waehlen.");
        return false;
    }
    // Two registers are enough for the widest entry in the type table; a wider type needs a larger
    // array here.
    uint16_t registers[2] = {};
    WaitForGap();
    modbus_set_slave(m_context, settings.Slave);
    const int read = settings.Function == ModbusSettings::READ_INPUT_REGISTERS
                         ? modbus_read_input_registers(m_context, reg, type->registers, registers)
                         : modbus_read_registers(m_context, reg, type->registers, registers);
    // errno is saved at once, before a later call can change it.
    const int failure = errno;
    NoteFrameEnd();
    if (read != type->registers) {
        // errno is meaningful only for a negative result; a wrong register count is reported as
        // bad data instead.
        error = ErrorText(read < 0 ? failure : EMBBADDATA);
        return false;
    }
    value = ModbusValue::Decode(settings.ValueType, std::span(registers, type->registers), settings.Scale);
    if (value == DBL_MAX) {
        error = _("kein gueltiger Messwert");
        return false;
    }
    return true;
}

ModbusBus::Reading ModbusBus::Read(const ModbusSettings& settings)
{
    Reading reading;
    if (!Connect(settings, reading.error))
        return reading;
    if (!ReadValue(settings, settings.HumidityRegister, reading.humidity, reading.error)) {
        reading.humidity = DBL_MAX;
        return reading;
    }
    // A reading is whole or not there: when the temperature fails, the humidity already read is
    // withdrawn too, and ok stays false.
    if (settings.HasTemperature() &&
        !ReadValue(settings, settings.TemperatureRegister, reading.temperature, reading.error)) {
        reading.humidity = reading.temperature = DBL_MAX;
        return reading;
    }
    reading.ok = true;
    return reading;
}

bool ModbusBus::ReadIdentityFrame(const ModbusSettings& settings, int firstObject, Identity& identity,
                                  int& nextObject)
{
    WaitForGap();
    modbus_set_slave(m_context, settings.Slave);
    const std::vector<uint8_t> request = ModbusDeviceId::Request(settings.Slave, firstObject);
    if (modbus_send_raw_request(m_context, request.data(), static_cast<int>(request.size())) < 0) {
        identity.error = ErrorText(errno);
        NoteFrameEnd();
        return false;
    }
    // The answer's length shows only as it comes: read until it is whole.
    const int fd = modbus_get_socket(m_context);
    std::vector<uint8_t> bytes;
    // The device gets the full response time for its first bytes; after each chunk the wait
    // shrinks to the byte timeout.
    int timeoutMs = kResponseTimeoutMs;
    ModbusDeviceId::Answer answer;
    while (answer.status == ModbusDeviceId::Answer::INCOMPLETE) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0) {
            NoteFrameEnd();
            identity.error = ErrorText(ETIMEDOUT);
            return false;
        }
        uint8_t chunk[256];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            continue;
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Parsed again from the first byte after each chunk, because the length fields may
        // themselves have been cut by a chunk boundary.
        answer = ModbusDeviceId::Parse(bytes, settings.Slave);
        timeoutMs = kByteTimeoutMs;
    }
    NoteFrameEnd();
    // BAD also stands for an answer from another slave or with another function; the CRC text is
    // shown for these too.
    if (answer.status == ModbusDeviceId::Answer::BAD) {
        identity.error = ErrorText(EMBBADCRC);
        return false;
    }
    if (answer.exception != 0) {
        identity.error = ExceptionReason(answer.exception);
        return false;
    }
    // An object missing from this answer must not erase the text an earlier answer brought.
    if (!answer.vendor.empty())
        identity.vendor = answer.vendor;
    if (!answer.product.empty())
        identity.product = answer.product;
    if (!answer.revision.empty())
        identity.revision = answer.revision;
    nextObject = answer.nextObject;
    return true;
}

ModbusBus::Identity ModbusBus::ReadIdentity(const ModbusSettings& settings)
{
    Identity identity;
    if (!Connect(settings, identity.error))
        return identity;
    // The three basic objects may come in more than one answer; a device
    // that asks for an object it already sent would go on for ever.
    int next = 0;
    for (int answers = 0; answers < 3; ++answers) {
        const int first = next;
        if (!ReadIdentityFrame(settings, first, identity, next))
            return identity;
        // Object numbers must rise from answer to answer. Next objects 1, 2 and 0 use all three
        // rounds; a device that answers a request for 1 with 1 again ends the loop, and what it
        // sent so far counts as success.
        if (next == 0 || next <= first)
            break;
    }
    identity.ok = true;
    return identity;
}
