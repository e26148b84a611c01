/*
 * Simulates a humidity calibrator and its attached humidity unit by turning request frames into
 * answer frames over one shared state. Handle filters and length-checks a request, Execute runs it
 * and fills a payload, and the answer becomes either an ACK with a status byte and that payload,
 * or a NAK with a code. Chamber humidity is not stepped by a timer: it is computed on demand from
 * a start value, a start time and the current target, so code that moves the target has to rebase
 * that curve first. Message lists work by comparison, with the status byte reporting a list that
 * differs from the one last read. The setters change the same state from the operator's side, and
 * Describe prints it without altering it.
 */
#include "nimbosim/DeviceModel.h"

#include "nimbosim/Codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

namespace nimbosim {

using namespace Codes;

namespace {

constexpr double kDriftPeriodMs = 300000.0;
// Setpoints from here up mean "no request": writing 105 or more stops the unit, while 104.9 still
// runs it.
constexpr double kNoRequestFrom = 105.0;

// Strings travel zero-terminated, so an empty text still adds one byte.
void AppendText(Bytes& payload, const std::string& text)
{
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(0);
}

// A serial number that was never programmed reads as erased memory.
void AppendSerial(Bytes& payload, const std::string& text)
{
    // The terminator follows the 0xFF as well, so an empty serial is sent as FF 00.
    if (text.empty())
        payload.push_back(0xFF);
    AppendText(payload, text);
}

void AppendFloat(Bytes& payload, double value)
{
    // The qualification matters: an unqualified call would pick this overload again and recurse
    // without end. The model calculates in double and narrows to float only here, on the way to
    // the wire.
    ByteCodec::AppendFloat(payload, static_cast<float>(value));
}

// Wire channels 1, 2, 4 and 5 are the measuring input units 1 to 4;
// channel 3 is the calibrator's own temperature input.
constexpr uint8_t kInternalChannel = 3;

// Returns 0 for channels that are no measuring input, including 3, so callers must test for 0
// before using unit - 1 as an index. Channel 4 gives unit 3, for example.
int UnitOfChannel(uint8_t wireChannel)
{
    switch (wireChannel) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 0;
    }
}

// Output ranges of devices under test: 0..1 V, 0..5 V, 0..10 V, 0..20 mA, 4..20 mA.
bool IsInputRange(uint8_t range)
{
    // Zero is not a range here; callers that accept 0 as "nothing switched" test for it
    // separately.
    return range == 1 || range == 2 || range == 3 || range == 5 || range == 6;
}

// The "-" keeps a key=value pair from having an empty value when there are no codes.
std::string CodeList(const Bytes& codes)
{
    return codes.empty() ? "-" : ByteCodec::ToHex(codes, ",");
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

// The warm-up seconds are widened to 64 bits before the multiplication, so a long warm-up can't
// overflow an int. Both read lists start empty, so messages given in the configuration count as
// changed until they are first read.
DeviceModel::DeviceModel(const Config& config, int64_t nowMs)
    : config_(config),
      startMs_(nowMs),
      devSerial_(config.serial),
      devFirmware_(config.firmware),
      activeSet_(config.factoryCal ? kFactorySet : kCustomerSet),
      fahrenheit_(config.fahrenheit),
      room_(config.roomHumidity),
      h0_(config.roomHumidity),
      t0_(nowMs),
      warmUpEndMs_(nowMs + int64_t(config.warmUpSeconds) * 1000),
      messages_(config.messages)
{
    CalSet& factory = sets_[kFactorySet];
    factory.offsetP1 = -1.25;
    factory.offsetP2 = 0.25;
    factory.table = {{0, 0, 0}, {50, 50.5f, 50}, {100, 100, 100}};
    // The customer set starts with the factory's pressure offsets but an empty table. With the raw
    // pressures of 1015 and 1013, P1 first reads 1013.75 and P2 1013.25 in either set.
    CalSet& customer = sets_[kCustomerSet];
    customer.offsetP1 = factory.offsetP1;
    customer.offsetP2 = factory.offsetP2;
}

std::optional<Frame> DeviceModel::Handle(const Frame& request, int64_t nowMs)
{
    // No answer at all, rather than a NAK: the requester sees silence, as on a line without the
    // unit.
    if (IsUnitCommand(request.command) && !config_.autoUnit)
        return std::nullopt;

    // This code stands when FindCommand doesn't know the command; a known command with the wrong
    // data length gets kErrBadParameter instead and is not executed.
    uint8_t error = kErrUnsupported;
    Bytes payload;
    if (const CommandInfo* info = FindCommand(request.command))
        error = request.data.size() == info->requestLength ? Execute(request, nowMs, payload) : kErrBadParameter;

    if (error != 0)
        return Frame{request.command, {kNak, error}};
    // The status is taken after Execute has run, so an answer that delivers a message list already
    // shows that list as read.
    Frame answer{request.command, {kAck, StatusByte(nowMs)}};
    answer.data.insert(answer.data.end(), payload.begin(), payload.end());
    return answer;
}

// Relies on Handle having checked the data length, since the cases index d without a test of their
// own. A case may return an error after partly deciding, but each check comes before the state it
// protects is changed; the payload is ignored on error.
uint8_t DeviceModel::Execute(const Frame& request, int64_t nowMs, Bytes& payload)
{
    const uint8_t* d = request.data.data();
    switch (request.command) {
    case kReadHumidity:
        AppendFloat(payload, HumidityAt(nowMs));
        return 0;
    case kReadTemperature:
        AppendFloat(payload, TemperatureReading());
        return 0;
    case kReadOffsetT:
    case kReadOffsetP1:
    case kReadOffsetP2: {
        // Set numbers are 0 and 1, so this check also keeps the index into sets_ in range.
        if (d[0] > kCustomerSet)
            return kErrBadParameter;
        const CalSet& set = sets_[d[0]];
        // An offset is a temperature difference, so it is scaled by 1.8 without adding 32: 2.0 C
        // is sent as 3.6 F.
        if (request.command == kReadOffsetT)
            AppendFloat(payload, fahrenheit_ ? set.offsetTC * 1.8 : set.offsetTC);
        else
            AppendFloat(payload, request.command == kReadOffsetP1 ? set.offsetP1 : set.offsetP2);
        return 0;
    }
    case kReadMonitorTolerance:
        ByteCodec::AppendFloat(payload, monitorTolerance_);
        return 0;
    case kReadPressureP1:
        AppendFloat(payload, PressureP1());
        return 0;
    case kReadPressureP2:
        AppendFloat(payload, PressureP2());
        return 0;
    case kReadInput:
        return ReadInput(d[0], d[1], nowMs, payload);
    case kReadCalMode:
        payload.push_back(static_cast<uint8_t>(activeSet_));
        return 0;
    case kReadBroadcast:
        payload.push_back(broadcastOn_);
        payload.push_back(broadcastValue_);
        return 0;
    case kSelectFactoryCal:
        // Replacement electronics carry no serial number and no factory data.
        if (devSerial_.empty())
            return kErrNoFactoryCal;
        activeSet_ = kFactorySet;
        return 0;
    case kSelectCustomerCal:
        activeSet_ = kCustomerSet;
        return 0;
    case kAbortWarmUp:
        // The minimum leaves a warm-up that ended earlier at its old end time, and WarmingUp is
        // already false when now equals the end.
        warmUpEndMs_ = std::min(warmUpEndMs_, nowMs);
        return 0;
    case kReadTempUnit:
        payload.push_back(fahrenheit_ ? 1 : 0);
        return 0;
    case kReadBaseCalDone:
        payload.push_back(baseCalDone_ ? 1 : 0);
        return 0;
    case kResetToFactorySettings:
        // Copies the whole set: offsets, table and monitor setpoints. The active set stays
        // selected, and the chamber and unit state are untouched.
        sets_[kCustomerSet] = sets_[kFactorySet];
        fahrenheit_ = false;
        baseCalDone_ = false; // the pressure transmitter must be adjusted again
        analogCalMode_ = 0;
        broadcastOn_ = 0;
        broadcastValue_ = 0;
        tableCursor_ = SIZE_MAX;
        return 0;
    case kReadDevSerNr:
        AppendSerial(payload, devSerial_);
        return 0;
    case kReadDevEl1:
    case kReadAutoDevEl1:
        if (d[0] != 0)
            return kErrBadParameter;
        AppendText(payload, request.command == kReadDevEl1 ? devEl1_ : autoEl1_);
        return 0;
    case kReadDevType:
        AppendText(payload, devType_);
        return 0;
    case kReadDevFW:
        AppendText(payload, devFirmware_);
        return 0;
    case kWriteHumCalPoint: {
        if (d[0] > kCustomerSet)
            return kErrBadParameter;
        // Calibration data can be written only to the set in use; a valid but inactive set gets
        // its own error code.
        if (d[0] != activeSet_)
            return kErrWrongCalMode;
        std::vector<CalPoint>& table = sets_[d[0]].table;
        // The comparison is >= because SetCalTable may have loaded more points than the capacity.
        if (table.size() >= config_.calTableCapacity)
            return kErrListFull;
        table.push_back({ByteCodec::ReadFloat(d + 1), ByteCodec::ReadFloat(d + 5), ByteCodec::ReadFloat(d + 9)});
        // A changed table ends a read in progress, so the next "continue" request gets kErrListEnd
        // instead of a point from a different list.
        tableCursor_ = SIZE_MAX;
        return 0;
    }
    case kWriteReferenceTemperature: {
        if (d[0] > kCustomerSet)
            return kErrBadParameter;
        if (d[0] != activeSet_)
            return kErrWrongCalMode;
        const double value = ByteCodec::ReadFloat(d + 1);
        if (!std::isfinite(value))
            return kErrBadParameter;
        // The reference arrives in the display unit but the offset is kept in Celsius. With the
        // sensor at 23.0, writing 77 F gives 25 C and an offset of 2.0, and the temperature then
        // reads back as 77 F.
        const double celsius = fahrenheit_ ? (value - 32.0) / 1.8 : value;
        sets_[d[0]].offsetTC = celsius - temperatureC_;
        return 0;
    }
    case kWriteMonitorSetpoint: {
        // d[5] selects monitor setpoint 1 or 2 and is reduced by one for the array, so 0 must be
        // refused here.
        if (d[0] > kCustomerSet || d[5] < 1 || d[5] > 2)
            return kErrBadParameter;
        if (d[0] != activeSet_)
            return kErrWrongCalMode;
        sets_[d[0]].monitorSetpoints[d[5] - 1] = ByteCodec::ReadFloat(d + 1);
        return 0;
    }
    case kSetModeChannel:
        // Checked before the parameter, so firmware without these commands answers "unsupported"
        // whatever the value. The switches can then still be set through SetSwitches.
        if (!config_.modeRangeCommands)
            return kErrUnsupported;
        if (d[0] > 5)
            return kErrBadParameter;
        switchChannel_ = d[0];
        return 0;
    case kSetModeRange:
        if (!config_.modeRangeCommands)
            return kErrUnsupported;
        if (d[0] != 0 && !IsInputRange(d[0]))
            return kErrBadParameter;
        switchRange_ = d[0];
        return 0;
    case kReadAnalogCalMode:
        payload.push_back(analogCalMode_);
        return 0;
    case kSetAnalogCalMode:
        if (d[0] > 1)
            return kErrBadParameter;
        analogCalMode_ = d[0];
        return 0;
    case kHello:
        return 0;
    case kReadHumCalTable:
        return ReadCalTable(d[0], d[1], payload);
    case kSetTempUnit:
        if (d[0] > 1)
            return kErrBadParameter;
        fahrenheit_ = d[0] == 1;
        return 0;
    case kResetFactoryHumCal:
    case kResetCustomerHumCal: {
        const int set = request.command == kResetFactoryHumCal ? kFactorySet : kCustomerSet;
        // Unlike the write commands, the set comes from the command itself, and clearing works
        // only on the active one.
        if (set != activeSet_)
            return kErrWrongCalMode;
        sets_[set].table.clear();
        tableCursor_ = SIZE_MAX;
        return 0;
    }
    case kAdjustPressureTransmitter:
        // The transmitter P1 is trimmed to agree with the barometric P2.
        sets_[activeSet_].offsetP1 = PressureP2() - pressureP1Raw_;
        // With the starting values, P2 reads 1013.25 and raw P1 is 1015, so the offset becomes
        // -1.75 and P1 reads 1013.25 too. Only the active set is trimmed.
        baseCalDone_ = true;
        return 0;
    case kReadMessages:
        // The list is remembered exactly as sent; StatusByte compares against this copy.
        calListRead_ = CalibratorList(nowMs);
        payload = calListRead_;
        return 0;
    case kReadAutoMessages:
        unitListRead_ = UnitList();
        payload = unitListRead_;
        return 0;
    case kWriteHumiditySetpoint: {
        const double value = ByteCodec::ReadFloat(d);
        // The finite check comes first because NaN would pass the test for values below zero.
        if (!std::isfinite(value) || value < 0)
            return kErrBadParameter;
        // Must precede the two assignments below: it freezes the humidity reached under the old
        // target as the new starting point. Afterwards the old course would be recalculated with
        // the new target and the reading would jump.
        Retarget(nowMs);
        autoRunning_ = value < kNoRequestFrom;
        setpoint_ = value;
        return 0;
    }
    case kReadAutoClock:
        AppendClock(payload);
        return 0;
    case kWriteAutoClock:
        return WriteClock(d);
    case kSetDacValue: {
        // The two leading bytes address the DAC, so the float starts at the third.
        const float value = ByteCodec::ReadFloat(d + 2);
        if (!std::isfinite(value))
            return kErrBadParameter;
        dacA_ = d[0];
        dacB_ = d[1];
        dacValue_ = value;
        // DAC 0/0 drives the compressed-air valve: a value below zero opens it,
        // anything else shuts the dry air off and the chamber saturates.
        if (dacA_ == 0 && dacB_ == 0) {
            // Rebased before airOff_ changes, for the same reason as with a new setpoint. A value
            // of exactly 0 counts as shutting the air off.
            Retarget(nowMs);
            airOff_ = value >= 0;
        }
        return 0;
    }
    case kReadAutoDevSerNr:
        AppendSerial(payload, autoSerial_);
        return 0;
    case kReadAutoDevType:
        AppendText(payload, autoType_);
        return 0;
    case kReadAutoDevFW:
        AppendText(payload, autoFirmware_);
        return 0;
    default:
        return kErrUnsupported;
    }
}

// Answers as an input reading only when both switches already match the request; otherwise the
// code tells which one to change. The range is compared first, so with both wrong the range switch
// is reported, then the channel on the retry.
uint8_t DeviceModel::ReadInput(uint8_t wireChannel, uint8_t range, int64_t nowMs, Bytes& payload) const
{
    // The internal input ignores both the range and the switch positions.
    if (wireChannel == kInternalChannel) {
        AppendFloat(payload, TemperatureReading());
        return 0;
    }
    const int unit = UnitOfChannel(wireChannel);
    if (unit == 0 || !IsInputRange(range))
        return kErrBadParameter;
    if (switchRange_ != range)
        return kMsgRangeSwitch;
    if (switchChannel_ != wireChannel)
        return kMsgUnitSwitch;
    // An input without an offset reads 0.0 and is not an error. Otherwise the input follows the
    // chamber: wire channel 4 is unit 3, whose initial offset of 0.3 turns 45.0 into 45.3.
    const std::optional<double>& offset = inputOffsets_[unit - 1];
    AppendFloat(payload, offset ? HumidityAt(nowMs) + *offset : 0.0);
    return 0;
}

// Hands out one point per request: next = 0 starts at the first point, next = 1 continues. A table
// of three points gives three answers and then kErrListEnd; an empty table gives kErrListEnd at
// once.
uint8_t DeviceModel::ReadCalTable(uint8_t set, uint8_t next, Bytes& payload)
{
    if (set > kCustomerSet || next > 1)
        return kErrBadParameter;
    if (next == 0) {
        tableCursor_ = 0;
        tableCursorSet_ = set;
    } else if (tableCursorSet_ != set) {
        // Continuing with the other set abandons the read altogether, so even the original set
        // must be started again with next = 0.
        tableCursor_ = SIZE_MAX;
    }
    const std::vector<CalPoint>& table = sets_[set].table;
    // SIZE_MAX, the value for "no read in progress", is caught by the same comparison as the end
    // of the table.
    if (tableCursor_ >= table.size()) {
        tableCursor_ = SIZE_MAX;
        return kErrListEnd;
    }
    const CalPoint& point = table[tableCursor_++];
    ByteCodec::AppendFloat(payload, point.setpoint);
    ByteCodec::AppendFloat(payload, point.reading);
    ByteCodec::AppendFloat(payload, point.reference);
    return 0;
}

void DeviceModel::AppendClock(Bytes& payload) const
{
    // A dead clock sends seven zeros, the same length as a running one. Day and month 0 can't come
    // from a real date.
    if (clockDead_) {
        payload.insert(payload.end(), 7, 0);
        return;
    }
    const std::time_t now = std::time(nullptr) + clockSkewS_;
    std::tm local{};
    localtime_r(&now, &local);
    payload.push_back(static_cast<uint8_t>(local.tm_sec));
    payload.push_back(static_cast<uint8_t>(local.tm_min));
    payload.push_back(static_cast<uint8_t>(local.tm_hour));
    // The C library counts weekdays from Sunday = 0 and months from 0; the wire counts both from
    // 1. The year is sent as years since 2000, so a tm_year of 124 becomes 24.
    payload.push_back(static_cast<uint8_t>(local.tm_wday + 1));
    payload.push_back(static_cast<uint8_t>(local.tm_mday));
    payload.push_back(static_cast<uint8_t>(local.tm_mon + 1));
    payload.push_back(static_cast<uint8_t>(local.tm_year - 100));
}

uint8_t DeviceModel::WriteClock(const uint8_t* b)
{
    // The weekday b[3] is only checked for range. It isn't stored, because reading the clock
    // derives the weekday from the date.
    if (b[0] > 59 || b[1] > 59 || b[2] > 23 || b[3] < 1 || b[3] > 7 || b[4] < 1 || b[4] > 31 || b[5] < 1 || b[5] > 12)
        return kErrBadParameter;
    std::tm local{};
    local.tm_sec = b[0];
    local.tm_min = b[1];
    local.tm_hour = b[2];
    local.tm_mday = b[4];
    local.tm_mon = b[5] - 1;
    local.tm_year = b[6] + 100;
    // Lets mktime decide whether daylight saving time applies on that date, since the wire format
    // doesn't say.
    local.tm_isdst = -1;
    const std::time_t written = std::mktime(&local);
    // mktime moves 31 April to 1 May; such a date is refused.
    if (written == std::time_t(-1) || local.tm_mday != b[4])
        return kErrBadParameter;
    // Only the distance to the system time is kept, so the written clock runs on by itself. A
    // successful write also revives a dead clock; a refused one changes nothing.
    clockSkewS_ = int64_t(written) - int64_t(std::time(nullptr));
    clockDead_ = false;
    return 0;
}

uint8_t DeviceModel::StatusByte(int64_t nowMs) const
{
    uint8_t status = 0;
    // Compares contents rather than counting changes: putting back the list that was last read
    // clears the bit again. The end of the warm-up also raises it, because the list loses
    // kMsgNotWarm without any command.
    if (CalibratorList(nowMs) != calListRead_)
        status |= kStatusCalListChanged;
    if (config_.autoUnit && UnitList() != unitListRead_)
        status |= kStatusAutoListChanged;
    return status;
}

Bytes DeviceModel::CalibratorList(int64_t nowMs) const
{
    // Built afresh on each call, so the warm-up entry comes and goes with time and messages_ holds
    // only the operator's codes.
    Bytes list = messages_;
    if (WarmingUp(nowMs))
        list.push_back(kMsgNotWarm);
    return list;
}

Bytes DeviceModel::UnitList() const
{
    Bytes list = autoMessages_;
    // The running code goes to the front, ahead of the operator's codes, so starting or stopping
    // the unit changes the list and thereby the status byte.
    if (autoRunning_)
        list.insert(list.begin(), kStatusAutoRunning);
    return list;
}

bool DeviceModel::WarmingUp(int64_t nowMs) const
{
    return nowMs < warmUpEndMs_;
}

double DeviceModel::Target() const
{
    // Shut-off air outranks the unit: a setpoint written meanwhile is stored but takes effect only
    // once DAC 0/0 gets a negative value.
    if (airOff_)
        return 100.0;
    return autoRunning_ ? setpoint_ : room_;
}

// Exponential approach from h0_ to the target, without drift or limits. From 45 towards 75 with a
// time constant of 60 s, the value after 60 s is 75 - 30 * 0.368, about 64.
double DeviceModel::SettledAt(int64_t nowMs) const
{
    const double tauMs = config_.tauSeconds * 1000.0;
    const double target = Target();
    // Zero or a negative time constant means the target is reached at once; this also avoids a
    // division by zero.
    if (tauMs <= 0)
        return target;
    if (nowMs <= t0_)
        return h0_;
    return target + (h0_ - target) * std::exp(-double(nowMs - t0_) / tauMs);
}

// The slow wander is added only while the chamber rests at room conditions. With an amplitude of
// 0.2 and a period of 300 s, a room of 45 reads 45.2 after 75 s. The clamp also holds targets
// between 100 and 105 to a reading of 100.
double DeviceModel::HumidityAt(int64_t nowMs) const
{
    double h = SettledAt(nowMs);
    if (!airOff_ && !autoRunning_)
        h += config_.driftAmplitude * std::sin(2.0 * std::numbers::pi * double(nowMs - startMs_) / kDriftPeriodMs);
    return std::clamp(h, 0.0, 100.0);
}

// Makes the present humidity the start of a new curve. It takes SettledAt rather than HumidityAt
// so that the drift isn't baked into the start value and then added a second time.
void DeviceModel::Retarget(int64_t nowMs)
{
    h0_ = std::clamp(SettledAt(nowMs), 0.0, 100.0);
    t0_ = nowMs;
}

double DeviceModel::TemperatureReading() const
{
    // The offset is added in Celsius before conversion, and switching the calibration set can
    // therefore change the reading.
    const double celsius = temperatureC_ + sets_[activeSet_].offsetTC;
    return fahrenheit_ ? celsius * 1.8 + 32.0 : celsius;
}

double DeviceModel::PressureP1() const
{
    return pressureP1Raw_ + sets_[activeSet_].offsetP1;
}

double DeviceModel::PressureP2() const
{
    return pressureP2Raw_ + sets_[activeSet_].offsetP2;
}

// Moves both the room value and the present humidity. If the unit is running, the chamber starts
// again from this value towards the setpoint.
void DeviceModel::SetHumidity(double percent, int64_t nowMs)
{
    room_ = std::clamp(percent, 0.0, 100.0);
    h0_ = room_;
    t0_ = nowMs;
}

void DeviceModel::SetMessages(const Bytes& codes)
{
    messages_ = codes;
}

void DeviceModel::SetAutoMessages(const Bytes& codes)
{
    autoMessages_ = codes;
}

void DeviceModel::StopAuto()
{
    autoRunning_ = false;
}

// A dead clock stays dead; the skew shows only after WriteClock, which replaces it.
void DeviceModel::SetClockSkew(int64_t seconds)
{
    clockSkewS_ = seconds;
}

void DeviceModel::KillClock()
{
    clockDead_ = true;
}

bool DeviceModel::SetSwitches(uint8_t range, uint8_t wireChannel)
{
    // Both values are checked before either is stored, so a refused call leaves the switches as
    // they were. Zero is accepted for each, and a range of 0 matches no input request.
    if ((range != 0 && !IsInputRange(range)) || wireChannel > 5)
        return false;
    switchRange_ = range;
    switchChannel_ = wireChannel;
    return true;
}

bool DeviceModel::SetInput(int unit, std::optional<double> offset)
{
    if (unit < 1 || unit > kUnits)
        return false;
    inputOffsets_[unit - 1] = offset;
    return true;
}

// Sets the sensor's raw value; the active set's offset still comes on top in the calibrator's
// reading, but not in ChamberTemperature.
void DeviceModel::SetTemperature(double celsius)
{
    temperatureC_ = celsius;
}

// Replaces the current warm-up rather than extending it; 0 seconds ends it at once.
void DeviceModel::StartWarmUp(int seconds, int64_t nowMs)
{
    warmUpEndMs_ = nowMs + int64_t(seconds) * 1000;
}

bool DeviceModel::SetIdentity(const std::string& name, const std::string& text)
{
    std::string* field = name == "type"         ? &devType_
                         : name == "serial"     ? &devSerial_
                         : name == "el"         ? &devEl1_
                         : name == "fw"         ? &devFirmware_
                         : name == "autotype"   ? &autoType_
                         : name == "autoserial" ? &autoSerial_
                         : name == "autoel"     ? &autoEl1_
                         : name == "autofw"     ? &autoFirmware_
                                                : nullptr;
    // An unknown name leaves the pointer null and is refused. The three reserved bytes are the
    // ACK, the status and the terminating zero that share the answer with the text.
    if (!field || text.size() > Frame::kMaxData - 3)
        return false;
    *field = text;
    return true;
}

void DeviceModel::SetBroadcast(uint8_t on, uint8_t value)
{
    broadcastOn_ = on;
    broadcastValue_ = value;
}

bool DeviceModel::SetCalTable(int set, const std::vector<CalPoint>& points)
{
    if (set != kFactorySet && set != kCustomerSet)
        return false;
    sets_[set].table = points;
    // A read in progress would otherwise continue at its old position in the new table.
    tableCursor_ = SIZE_MAX;
    return true;
}

// Builds the lists and status without storing them as read, so asking for a description doesn't
// clear a "list changed" bit.
std::string DeviceModel::Describe(int64_t nowMs) const
{
    // Points are separated by ";" and their values by ",", as in
    // "0.000,0.000,0.000;50.000,50.500,50.000"; an empty table prints as "-".
    auto table = [](const std::vector<CalPoint>& points) {
        std::string text;
        for (const CalPoint& p : points)
            text += (text.empty() ? "" : ";") + Number(p.setpoint) + "," + Number(p.reading) + "," + Number(p.reference);
        return text.empty() ? std::string("-") : text;
    };
    auto set = [&](const char* name, const CalSet& s) {
        return std::string(" ") + name + ".offsT=" + Number(s.offsetTC) + " " + name + ".offsP1=" + Number(s.offsetP1) +
               " " + name + ".offsP2=" + Number(s.offsetP2) + " " + name + ".monitor=" + Number(s.monitorSetpoints[0]) +
               "," + Number(s.monitorSetpoints[1]) + " " + name + ".table=" + table(s.table);
    };
    std::string inputs;
    for (const std::optional<double>& offset : inputOffsets_)
        inputs += (inputs.empty() ? "" : ",") + (offset ? Number(*offset) : std::string("none"));

    return "humidity=" + Number(HumidityAt(nowMs)) + " room=" + Number(room_) + " target=" + Number(Target()) +
           " auto=" + (config_.autoUnit ? "present" : "absent") + " running=" + (autoRunning_ ? "1" : "0") +
           " setpoint=" + Number(setpoint_) + " air=" + (airOff_ ? "off" : "on") +
           " calset=" + (activeSet_ == kFactorySet ? "factory" : "customer") + " unit=" + (fahrenheit_ ? "F" : "C") +
           " temperature=" + Number(TemperatureReading()) + " p1=" + Number(PressureP1()) + " p2=" +
           Number(PressureP2()) + " basecal=" + (baseCalDone_ ? "1" : "0") + " warmup=" + (WarmingUp(nowMs) ? "1" : "0") +
           " switch=" + std::to_string(switchRange_) + "," + std::to_string(switchChannel_) +
           " moderange=" + (config_.modeRangeCommands ? "1" : "0") + " analogcal=" + std::to_string(analogCalMode_) +
           " inputs=" + inputs + " dac=" + std::to_string(dacA_) + "," + std::to_string(dacB_) + "," + Number(dacValue_) +
           " broadcast=" + std::to_string(broadcastOn_) + "," + std::to_string(broadcastValue_) +
           " skew=" + std::to_string(clockSkewS_) + " clock=" + (clockDead_ ? "dead" : "running") +
           " messages=" + CodeList(CalibratorList(nowMs)) + " automessages=" + CodeList(UnitList()) + " status=" + ByteCodec::ToHex(Bytes{StatusByte(nowMs)}) +
           set("factory", sets_[kFactorySet]) + set("customer", sets_[kCustomerSet]);
}

} // namespace nimbosim
