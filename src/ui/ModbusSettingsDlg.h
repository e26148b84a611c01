#pragma once
#include "modbus/ModbusSettings.h"

#include <wx/dialog.h>

// The Modbus settings of one digital device under test. "&OK" keeps them
// only when they can be used; otherwise an error box says why and the
// dialog stays open.
class ModbusSettingsDlg : public wxDialog
{
public:
    enum ControlId {
        ID_SLAVE = wxID_HIGHEST + 1,
        ID_FUNCTION,
        ID_HUMIDITY_REGISTER,
        ID_TEMPERATURE,
        ID_TEMPERATURE_REGISTER,
        ID_TYPE,
        ID_SCALE,
        ID_BAUD,
        ID_PARITY,
    };

    // `number` is the candidate's number from 1.
    ModbusSettingsDlg(wxWindow* parent, int number, const ModbusSettings& settings);

    const ModbusSettings& GetSettings() const { return m_settings; }
    // What "&OK" does before the dialog closes: takes the controls' values
    // when they can be used, else shows why; true when they were taken.
    bool Accept();

private:
    void OnOk(wxCommandEvent& event);
    // The controls' values; a number that cannot be read is out of range.
    ModbusSettings Collect() const;

    ModbusSettings m_settings;
    wxString m_slave;
    int m_function = 0;
    wxString m_humidityRegister;
    bool m_temperature = false;
    wxString m_temperatureRegister;
    int m_type = 0;
    wxString m_scale;
    int m_baud = 0;
    int m_parity = 0;
};
