#pragma once
#include "calibrator/DeviceInfo.h"
#include "link/MyTraxProtocol.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The calibrator's command set: one method per command, each one request/
// answer exchange (500 ms, 3 retries unless stated). Answers start with
// ACK (0x06) and the device status byte, or NAK (0x15) and an error code.
// Every method returns true on success; on time-out, NAK or a too short
// answer it returns false and outputs keep their presets. Worker thread only.
class MyNimboProtocol : public MyTraxProtocol
{
    wxDECLARE_DYNAMIC_CLASS(MyNimboProtocol);

public:
    // Command codes.
    enum Command : unsigned char {
        CmdReadHumidity = 0x41,
        CmdReadTemperature = 0x44,
        CmdReadOffsetT = 0x45,
        CmdReadOffsetP1 = 0x46,
        CmdReadOffsetP2 = 0x47,
        CmdReadMonitorTolerance = 0x48,
        CmdReadPressureP1 = 0x4A,
        CmdReadPressureP2 = 0x4B,
        CmdReadInput = 0x4F,
        CmdReadCalMode = 0x50,
        CmdReadBroadcast = 0x51,
        CmdSelectFactoryCal = 0x52,
        CmdSelectCustomerCal = 0x53,
        CmdAbortWarmUp = 0x54,
        CmdReadTempUnit = 0x55,
        CmdReadBaseCalDone = 0x56,
        CmdResetToFactorySettings = 0x58,
        CmdReadDevSerNr = 0x5A,
        CmdReadDevEl1 = 0x5B,
        CmdReadDevType = 0x5C,
        CmdReadDevFW = 0x5D,
        CmdWriteHumCalPoint = 0x62,
        CmdWriteReferenceTemperature = 0x65,
        CmdWriteMonitorSetpoint = 0x66,
        CmdSetChannel = 0x67,
        CmdSetRange = 0x68,
        CmdReadAnalogCalMode = 0x6E,
        CmdSetAnalogCalMode = 0x6F,
        CmdHello = 0x70,
        CmdReadHumCalTable = 0x75,
        CmdSetTempUnit = 0x76,
        // Resets the humidity calibration that is active: the factory's
        // (sent in factory mode) or the customer's.
        CmdResetHumidityCalFactory = 0x77,
        CmdResetHumidityCalCustomer = 0x78,
        CmdAdjustPressureTransmitter = 0x79,
        CmdReadMessages = 0x80,
        CmdReadAutoMessages = 0x90,
        CmdWriteHumiditySetpoint = 0x91,
        CmdReadAutoClock = 0x96,
        CmdWriteAutoClock = 0x97,
        CmdSetDacValue = 0x99,
        CmdReadAutoDevSerNr = 0x9A,
        CmdReadAutoDevEl1 = 0x9B,
        CmdReadAutoDevType = 0x9C,
        CmdReadAutoDevFW = 0x9D
    };

    static constexpr unsigned char Ack = 0x06;
    static constexpr unsigned char Nak = 0x15;
    static constexpr int kTimeoutMs = 500;
    static constexpr int kRetries = 3;
    // Set points of this or more end the unit's program-controlled set point.
    static constexpr double kNoSetpointFrom = 105.0;
    // The set point the program sends to end one.
    static constexpr double kReleaseSetpoint = 121.0;
    // Channel number of the calibrator's own temperature input.
    static constexpr int kInternalChannel = 99;
    // A fine-calibration table has fewer entries than this; a device that
    // keeps answering beyond it is treated as faulty instead of read forever.
    static constexpr int kMaxHumCalPoints = 256;

    MyNimboProtocol() = default;
    ~MyNimboProtocol() override;

    bool ReadHumidity(double& out);
    bool ReadTemperature(double& out);
    bool ReadOffsetT(bool calMode, double& out);
    bool ReadOffsetP1(bool calMode, double& out);
    bool ReadOffsetP2(bool calMode, double& out);
    bool ReadMonitorTolerance(double& out);
    bool ReadPressureP1(double& out);
    bool ReadPressureP2(double& out);
    bool ReadInput(int channel, int range, double& out);
    bool ReadCalMode(bool& out);
    bool ReadBroadcast(bool& on, unsigned char& value);
    bool SelectFactoryCal();
    bool SelectCustomerCal();
    bool AbortWarmUp();
    bool ReadTempUnit(bool& celsius);
    bool ReadBaseCalDone(bool& out);
    bool ResetToFactorySettings();
    bool ReadDevSerNr(wxString& out);
    bool ReadDevEl1(wxString& out);
    bool ReadDevType(wxString& out);
    bool ReadDevFW(wxString& out);
    // Appending is not idempotent: the worker sends it without retries and
    // reads the table back after a lost answer.
    bool WriteHumCalPoint(bool calMode, double a, double b, double c, int retries = kRetries);
    bool WriteReferenceTemperature(bool calMode, double value);
    bool WriteMonitorSetpoint(bool calMode, double value, int n);
    // 0x68 with the range, then on success 0x67 with the wire channel.
    bool SetModeRange(int channel, int range);
    bool ReadAnalogCalMode(unsigned char& out);
    bool SetAnalogCalMode(int value);
    bool Hello();
    // The terminating record (first value above 99.9) stays in the list;
    // NAK 0xEF (no further entries) ends the table successfully. With
    // toListEnd the read goes on past a terminating record, up to 0xEF, so
    // that a table as written can be compared whole.
    bool ReadHumCalTable(bool calMode, std::vector<DeviceInfo::HumCalPoint>& list, bool toListEnd = false);
    // 0 Celsius, 1 Fahrenheit.
    bool SetTempUnit(int unit);
    bool ResetHumidityCal(bool calMode);
    bool AdjustPressureTransmitter();
    // Append the listed codes; true when any answer came, NAK included.
    // These two leave the news flag and last status alone.
    bool ReadMessages(std::vector<DeviceInfo::Message>& list);
    bool ReadAutoMessages(std::vector<DeviceInfo::Message>& list);
    // The last answer was a NAK: the calibrator refused the request.
    bool LastAnswerRefused() const { return m_answerLength >= 1 && m_answer[0] == Nak; }
    // Values of 105 %RH or more cancel the unit's set point.
    bool WriteHumiditySetpoint(double value);
    // True when the unit answered; out is invalid when the answer names no
    // date (the unit's clock lost its time).
    bool ReadAutoClock(wxDateTime& out);
    bool WriteAutoClock(const wxDateTime& time);
    bool SetDacValue(int a, int b, double value);
    bool ReadAutoDevSerNr(wxString& out);
    bool ReadAutoDevEl1(wxString& out);
    // Success means the automatic unit is present; sent once, no retry.
    bool ReadAutoDevType(wxString& out);
    bool ReadAutoDevFW(wxString& out);

    // Set by any ACK with a non-zero status byte; cleared by the worker.
    bool GetNewsFlag() const { return m_newsFlag; }
    void SetNewsFlag() { m_newsFlag = true; }
    void ClearNewsFlag() { m_newsFlag = false; }
    // Status byte of the last ACK, NAK code of the last refusal, or 0.
    unsigned char GetLastStatus() const { return m_lastStatus; }

    // The wire channel for a channel number: 3 for the internal channel,
    // channel + 1 above 2, else the channel itself.
    static unsigned char WireChannel(int channel);

private:
    // One exchange; true for an ACK of at least minLength bytes.
    bool Command(unsigned char cmd, const unsigned char* data, int length, int minLength,
                 int retries = kRetries);
    // A float at answer byte 2 when ok; else out = DBL_MAX.
    bool ReadFloat(unsigned char cmd, double& out);
    bool ReadOffset(unsigned char cmd, bool calMode, double& out);
    bool ReadText(unsigned char cmd, const unsigned char* data, int length, int minLength,
                  bool blankIfUnset, wxString& out, int retries = kRetries);
    bool ReadFirmware(unsigned char cmd, wxString& out);
    bool ReadList(unsigned char cmd, int source, std::vector<DeviceInfo::Message>& list);
    // Text from answer byte 2 up to its terminator or the answer's end.
    wxString AnswerText(int start) const;
    void NoteStatus(unsigned char status);
    void NoteFailure(bool answered);

    unsigned char m_answer[256] = {};
    int m_answerLength = 0;
    bool m_newsFlag = false;
    unsigned char m_lastStatus = 0;
};
