/*
 * Turns calls such as reading a pressure or selecting a calibration into request bytes, and the
 * calibrator's answers back into values. The command methods hand their payload to Command,
 * directly or through ReadFloat, ReadOffset, ReadText or ReadFirmware; the two message-list reads
 * use ReadList, which calls Transact itself. Answers land in the one member buffer m_answer with
 * m_answerLength, so a method must take its values out before the next exchange. That buffer, the
 * news flag and the last status have no lock here, which is why the calls belong on one thread.
 */
#include "calibrator/MyNimboProtocol.h"

#include "calibrator/NimboCodec.h"
#include "calibrator/NimboCodes.h"

#include <cfloat>

namespace {

// Answer byte 2 onwards: the payload after ACK and status.
constexpr int kPayload = 2;
constexpr double kTableEndAbove = 99.9;

// First payload byte of the calibration commands: 0 for calibration mode, 1 otherwise. ReadCalMode
// decodes its answer the same way, with 0 as true.
unsigned char CalSet(bool calMode)
{
    return calMode ? 0 : 1;
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MyNimboProtocol, MyTraxProtocol);

MyNimboProtocol::~MyNimboProtocol()
{
    // Closed here because virtual calls made during Close still resolve to this class, which is no
    // longer so in the base destructor.
    Close();
}

unsigned char MyNimboProtocol::WireChannel(int channel)
{
    // Wire number 3 belongs to the internal input, so higher channels move up by one: 2 stays 2, 3
    // becomes 4, 7 becomes 8, and 99 becomes 3. The cast keeps eight bits only.
    if (channel == kInternalChannel)
        return 3;
    return static_cast<unsigned char>(channel > 2 ? channel + 1 : channel);
}

void MyNimboProtocol::NoteStatus(unsigned char status)
{
    // A later zero status replaces m_lastStatus but leaves the flag standing, so news is not lost
    // before the worker clears it.
    if (status != 0)
        m_newsFlag = true;
    m_lastStatus = status;
}

// Relies on Command having set m_answerLength. The status becomes 0 for a time-out or a too short
// ACK and the refusal code for a NAK: bytes 15 EF leave 0xEF, which ReadHumCalTable looks for.
void MyNimboProtocol::NoteFailure(bool answered)
{
    m_lastStatus = 0;
    if (answered && m_answerLength >= 2 && m_answer[0] == Nak)
        m_lastStatus = m_answer[1];
}

bool MyNimboProtocol::Command(unsigned char cmd, const unsigned char* data, int length,
                              int minLength, int retries)
{
    int answerLength = 0;
    const bool answered = Transact(cmd, data, length, m_answer, answerLength, kTimeoutMs, retries);
    // A failed exchange sets the length to 0, so bytes left from an earlier answer are not taken
    // for this one, neither here nor in LastAnswerRefused.
    m_answerLength = answered ? answerLength : 0;
    if (answered && m_answerLength >= minLength && m_answerLength >= 1 && m_answer[0] == Ack) {
        // With a minLength of 1 a lone ACK succeeds; it has no status byte and is noted as status
        // 0.
        NoteStatus(m_answerLength >= 2 ? m_answer[1] : 0);
        return true;
    }
    NoteFailure(answered);
    return false;
}

bool MyNimboProtocol::ReadFloat(unsigned char cmd, double& out)
{
    // DBL_MAX stands for "no value" and is set before the exchange, so a failure needs no further
    // handling.
    out = DBL_MAX;
    if (!Command(cmd, nullptr, 0, kPayload + NimboCodec::kFloatSize))
        return false;
    out = NimboCodec::GetFloat(m_answer + kPayload);
    return true;
}

bool MyNimboProtocol::ReadOffset(unsigned char cmd, bool calMode, double& out)
{
    const unsigned char request[] = {CalSet(calMode)};
    if (!Command(cmd, request, sizeof request, 2))
        return false;
    // Unlike in ReadFloat, an ACK and status without a float succeed and leave out as the caller
    // had it, so the caller has to preset it.
    if (m_answerLength >= kPayload + NimboCodec::kFloatSize)
        out = NimboCodec::GetFloat(m_answer + kPayload);
    return true;
}

wxString MyNimboProtocol::AnswerText(int start) const
{
    // The count would go negative for a start beyond the answer. The callers first demand at least
    // two bytes and start at 2, so it is 0 at worst.
    return NimboCodec::GetText(m_answer + start, m_answerLength - start);
}

bool MyNimboProtocol::ReadText(unsigned char cmd, const unsigned char* data, int length,
                               int minLength, bool blankIfUnset, wxString& out, int retries)
{
    out.clear();
    if (!Command(cmd, data, length, minLength, retries))
        return false;
    // Serial numbers that were never written read as 0x00 or 0xFF.
    const bool unset = m_answerLength <= kPayload || m_answer[kPayload] == 0x00 ||
                       m_answer[kPayload] == 0xFF;
    // An empty text together with true means that the device answered but holds no number; false
    // means there was no usable answer.
    if (!(blankIfUnset && unset))
        out = AnswerText(kPayload);
    return true;
}

bool MyNimboProtocol::ReadFirmware(unsigned char cmd, wxString& out)
{
    out.clear();
    if (!Command(cmd, nullptr, 0, 4))
        return false;
    // Some firmware sends its version letter as 0x00.
    if (m_answer[kPayload] == 0x00 && IsDigit(m_answer[kPayload + 1]))
        m_answer[kPayload] = 'X';
    // The text ends at the first zero, so a leading one would give an empty version. With the
    // replacement, payload bytes 00 32 31 read as "X21"; the minimum of four bytes guarantees both
    // characters that were tested.
    out = AnswerText(kPayload);
    return true;
}

bool MyNimboProtocol::ReadHumidity(double& out)
{
    return ReadFloat(CmdReadHumidity, out);
}

bool MyNimboProtocol::ReadTemperature(double& out)
{
    return ReadFloat(CmdReadTemperature, out);
}

bool MyNimboProtocol::ReadOffsetT(bool calMode, double& out)
{
    return ReadOffset(CmdReadOffsetT, calMode, out);
}

bool MyNimboProtocol::ReadOffsetP1(bool calMode, double& out)
{
    return ReadOffset(CmdReadOffsetP1, calMode, out);
}

bool MyNimboProtocol::ReadOffsetP2(bool calMode, double& out)
{
    return ReadOffset(CmdReadOffsetP2, calMode, out);
}

bool MyNimboProtocol::ReadMonitorTolerance(double& out)
{
    return ReadFloat(CmdReadMonitorTolerance, out);
}

bool MyNimboProtocol::ReadPressureP1(double& out)
{
    return ReadFloat(CmdReadPressureP1, out);
}

bool MyNimboProtocol::ReadPressureP2(double& out)
{
    return ReadFloat(CmdReadPressureP2, out);
}

bool MyNimboProtocol::ReadInput(int channel, int range, double& out)
{
    out = DBL_MAX;
    const unsigned char request[] = {WireChannel(channel), static_cast<unsigned char>(range)};
    if (!Command(CmdReadInput, request, sizeof request, kPayload + NimboCodec::kFloatSize))
        return false;
    out = NimboCodec::GetFloat(m_answer + kPayload);
    return true;
}

bool MyNimboProtocol::ReadCalMode(bool& out)
{
    // True stands for a failed read as well as for an ACK without a mode byte, so only the return
    // value tells whether the device answered.
    out = true;
    if (!Command(CmdReadCalMode, nullptr, 0, 1))
        return false;
    // Only a byte that actually came counts.
    if (m_answerLength > kPayload)
        out = m_answer[kPayload] == 0;
    return true;
}

bool MyNimboProtocol::ReadBroadcast(bool& on, unsigned char& value)
{
    on = false;
    value = 0;
    if (!Command(CmdReadBroadcast, nullptr, 0, 1))
        return false;
    // Both bytes or neither: if only one came, off and 0 stand and the call still succeeds.
    if (m_answerLength >= kPayload + 2) {
        on = m_answer[kPayload] == 1;
        value = m_answer[kPayload + 1];
    }
    return true;
}

bool MyNimboProtocol::SelectFactoryCal()
{
    return Command(CmdSelectFactoryCal, nullptr, 0, 2);
}

bool MyNimboProtocol::SelectCustomerCal()
{
    return Command(CmdSelectCustomerCal, nullptr, 0, 2);
}

bool MyNimboProtocol::AbortWarmUp()
{
    return Command(CmdAbortWarmUp, nullptr, 0, 2);
}

bool MyNimboProtocol::ReadTempUnit(bool& celsius)
{
    celsius = true;
    if (!Command(CmdReadTempUnit, nullptr, 0, 2))
        return false;
    if (m_answerLength > kPayload)
        celsius = m_answer[kPayload] == 0;
    return true;
}

bool MyNimboProtocol::ReadBaseCalDone(bool& out)
{
    out = true;
    if (!Command(CmdReadBaseCalDone, nullptr, 0, 2))
        return false;
    // Here 1 gives true, whereas in ReadCalMode and ReadTempUnit it is 0. Without the byte the
    // preset true stands.
    if (m_answerLength > kPayload)
        out = m_answer[kPayload] == 1;
    return true;
}

bool MyNimboProtocol::ResetToFactorySettings()
{
    return Command(CmdResetToFactorySettings, nullptr, 0, 2);
}

bool MyNimboProtocol::ReadDevSerNr(wxString& out)
{
    return ReadText(CmdReadDevSerNr, nullptr, 0, 2, true, out);
}

bool MyNimboProtocol::ReadDevEl1(wxString& out)
{
    const unsigned char request[] = {0x00};
    return ReadText(CmdReadDevEl1, request, sizeof request, 2, true, out);
}

bool MyNimboProtocol::ReadDevType(wxString& out)
{
    return ReadText(CmdReadDevType, nullptr, 0, 2, false, out);
}

bool MyNimboProtocol::ReadDevFW(wxString& out)
{
    return ReadFirmware(CmdReadDevFW, out);
}

bool MyNimboProtocol::WriteHumCalPoint(bool calMode, double a, double b, double c, int retries)
{
    // Thirteen bytes: the calibration byte at 0, then the three floats at 1, 5 and 9.
    unsigned char request[1 + 3 * NimboCodec::kFloatSize] = {CalSet(calMode)};
    NimboCodec::PutFloat(request + 1, a);
    NimboCodec::PutFloat(request + 1 + NimboCodec::kFloatSize, b);
    NimboCodec::PutFloat(request + 1 + 2 * NimboCodec::kFloatSize, c);
    return Command(CmdWriteHumCalPoint, request, sizeof request, 2, retries);
}

bool MyNimboProtocol::WriteReferenceTemperature(bool calMode, double value)
{
    unsigned char request[1 + NimboCodec::kFloatSize] = {CalSet(calMode)};
    NimboCodec::PutFloat(request + 1, value);
    return Command(CmdWriteReferenceTemperature, request, sizeof request, 2);
}

bool MyNimboProtocol::WriteMonitorSetpoint(bool calMode, double value, int n)
{
    unsigned char request[2 + NimboCodec::kFloatSize] = {CalSet(calMode)};
    NimboCodec::PutFloat(request + 1, value);
    request[1 + NimboCodec::kFloatSize] = static_cast<unsigned char>(n);
    return Command(CmdWriteMonitorSetpoint, request, sizeof request, 2);
}

bool MyNimboProtocol::SetModeRange(int channel, int range)
{
    const unsigned char rangeByte[] = {static_cast<unsigned char>(range)};
    // The range goes first and a failure stops there, so the channel is not switched without its
    // range. If the second command fails, the device has already accepted the new range.
    if (!Command(CmdSetRange, rangeByte, sizeof rangeByte, 2))
        return false;
    const unsigned char channelByte[] = {WireChannel(channel)};
    return Command(CmdSetChannel, channelByte, sizeof channelByte, 2);
}

bool MyNimboProtocol::ReadAnalogCalMode(unsigned char& out)
{
    out = 0xFF;
    if (!Command(CmdReadAnalogCalMode, nullptr, 0, 3))
        return false;
    out = m_answer[kPayload];
    return true;
}

bool MyNimboProtocol::SetAnalogCalMode(int value)
{
    const unsigned char request[] = {static_cast<unsigned char>(value)};
    return Command(CmdSetAnalogCalMode, request, sizeof request, 2);
}

bool MyNimboProtocol::Hello()
{
    const unsigned char request[] = {0x00};
    return Command(CmdHello, request, sizeof request, 2);
}

bool MyNimboProtocol::ReadHumCalTable(bool calMode, std::vector<DeviceInfo::HumCalPoint>& list, bool toListEnd)
{
    list.clear();
    // The second byte is 0 for the first entry and 1 for the following ones. The device keeps the
    // position, so another call starts the table from its beginning.
    unsigned char request[] = {CalSet(calMode), 0};
    for (int requests = 0; requests < kMaxHumCalPoints; ++requests) {
        // A refusal with ListEnd is a normal end, even on the first request, where the table is
        // empty. A time-out leaves status 0 and fails, with the points read so far still in list.
        if (!Command(CmdReadHumCalTable, request, sizeof request, 2))
            return m_lastStatus == NimboCode::ListEnd;
        // An ACK shorter than 14 bytes adds no point but uses up one of the 256 requests, so the
        // loop ends in any case.
        if (m_answerLength >= kPayload + 3 * NimboCodec::kFloatSize) {
            DeviceInfo::HumCalPoint point;
            point.a = NimboCodec::GetFloat(m_answer + kPayload);
            point.b = NimboCodec::GetFloat(m_answer + kPayload + NimboCodec::kFloatSize);
            point.c = NimboCodec::GetFloat(m_answer + kPayload + 2 * NimboCodec::kFloatSize);
            list.push_back(point);
            if (point.a > kTableEndAbove && !toListEnd)
                return true;
        }
        request[1] = 1;
    }
    return false;
}

bool MyNimboProtocol::SetTempUnit(int unit)
{
    const unsigned char request[] = {static_cast<unsigned char>(unit)};
    return Command(CmdSetTempUnit, request, sizeof request, 2);
}

bool MyNimboProtocol::ResetHumidityCal(bool calMode)
{
    return Command(calMode ? CmdResetHumidityCalFactory : CmdResetHumidityCalCustomer, nullptr, 0, 2);
}

bool MyNimboProtocol::AdjustPressureTransmitter()
{
    return Command(CmdAdjustPressureTransmitter, nullptr, 0, 2);
}

bool MyNimboProtocol::ReadList(unsigned char cmd, int source, std::vector<DeviceInfo::Message>& list)
{
    int answerLength = 0;
    if (!Transact(cmd, nullptr, 0, m_answer, answerLength, kTimeoutMs, kRetries))
        return false;
    m_answerLength = answerLength;
    // The bytes after the status are one code each: 06 00 32 33 appends two entries. The list is
    // not cleared, so both sources can fill the same one.
    if (m_answerLength >= 1 && m_answer[0] == Ack) {
        for (int i = kPayload; i < m_answerLength; ++i)
            list.push_back({source, m_answer[i]});
    }
    return true;
}

bool MyNimboProtocol::ReadMessages(std::vector<DeviceInfo::Message>& list)
{
    return ReadList(CmdReadMessages, DeviceInfo::Message::Calibrator, list);
}

bool MyNimboProtocol::ReadAutoMessages(std::vector<DeviceInfo::Message>& list)
{
    return ReadList(CmdReadAutoMessages, DeviceInfo::Message::AutoUnit, list);
}

bool MyNimboProtocol::WriteHumiditySetpoint(double value)
{
    unsigned char request[NimboCodec::kFloatSize];
    NimboCodec::PutFloat(request, value);
    return Command(CmdWriteHumiditySetpoint, request, sizeof request, 2);
}

bool MyNimboProtocol::ReadAutoClock(wxDateTime& out)
{
    out = wxInvalidDateTime;
    if (!Command(CmdReadAutoClock, nullptr, 0, kPayload + NimboCodec::kClockSize))
        return false;
    // Bytes that name no date (a clock that lost its time reads zeros) still
    // make an answer; out stays invalid.
    NimboCodec::DecodeClock(m_answer + kPayload, out);
    return true;
}

bool MyNimboProtocol::WriteAutoClock(const wxDateTime& time)
{
    unsigned char request[NimboCodec::kClockSize];
    NimboCodec::EncodeClock(time, request);
    return Command(CmdWriteAutoClock, request, sizeof request, 2);
}

bool MyNimboProtocol::SetDacValue(int a, int b, double value)
{
    // The two single bytes come first and the float starts at byte 2; a and b are cut to eight
    // bits.
    unsigned char request[2 + NimboCodec::kFloatSize] = {static_cast<unsigned char>(a),
                                                          static_cast<unsigned char>(b)};
    NimboCodec::PutFloat(request + 2, value);
    return Command(CmdSetDacValue, request, sizeof request, 2);
}

bool MyNimboProtocol::ReadAutoDevSerNr(wxString& out)
{
    return ReadText(CmdReadAutoDevSerNr, nullptr, 0, 2, true, out);
}

bool MyNimboProtocol::ReadAutoDevEl1(wxString& out)
{
    const unsigned char request[] = {0x00};
    return ReadText(CmdReadAutoDevEl1, request, sizeof request, 2, true, out);
}

bool MyNimboProtocol::ReadAutoDevType(wxString& out)
{
    // Without retries an absent unit costs a single 500 ms wait.
    return ReadText(CmdReadAutoDevType, nullptr, 0, 2, false, out, 0);
}

bool MyNimboProtocol::ReadAutoDevFW(wxString& out)
{
    return ReadFirmware(CmdReadAutoDevFW, out);
}
