/*
 * Drives the Modbus settings dialog without showing it: a test opens it on a settings value, edits
 * controls found by their IDs, calls Accept() itself and reads the outcome with GetSettings().
 * Open() has to come first, because the control lookups go through the dialog it creates. One test
 * follows accepted input into the settings, the other follows refused input into the error box and
 * back to a correction.
 */
#include "ui/ModbusSettingsDlg.h"

#include "TestModalHook.h"
#include "modbus/ModbusValue.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// An error box with this message, confirmed with OK.
class ExpectError : public wxExpectModalBase<wxMessageDialog, ExpectError>
{
public:
    explicit ExpectError(wxString message) : m_message(std::move(message)) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        // These checks are non-fatal, so the box is still answered with OK when a text differs.
        EXPECT_EQ(dlg->GetCaption(), "Fehler");
        EXPECT_EQ(dlg->GetMessage(), m_message);
        return wxID_OK;
    }

private:
    wxString m_message;
};

class ModbusSettingsDlgTest : public testing::Test
{
protected:
    void Open(const ModbusSettings& settings)
    {
        dialog = std::make_unique<ModbusSettingsDlg>(nullptr, 2, settings);
        // wxWidgets fills the controls when a dialog is shown; this one is not, so the transfer is
        // called by hand.
        dialog->TransferDataToWindow();
    }
    void TearDown() override
    {
        // Destroy() is how wxWidgets deletes a top-level window; release() comes first so that the
        // unique_ptr does not delete it a second time.
        if (dialog)
            dialog.release()->Destroy();
    }

    // The casts are unchecked: each ID has to belong to a control of the type asked for.
    wxTextCtrl* Text(int id) const { return static_cast<wxTextCtrl*>(dialog->FindWindow(id)); }
    wxChoice* Choice(int id) const { return static_cast<wxChoice*>(dialog->FindWindow(id)); }
    wxCheckBox* Box(int id) const { return static_cast<wxCheckBox*>(dialog->FindWindow(id)); }

    std::unique_ptr<ModbusSettingsDlg> dialog;
};

TEST_F(ModbusSettingsDlgTest, ShowsTheSettingsAndTakesWhatTheOperatorChanged)
{
    ModbusSettings settings;
    settings.Slave = 12;
    settings.Function = ModbusSettings::READ_INPUT_REGISTERS;
    settings.HumidityRegister = 100;
    settings.TemperatureRegister = 102;
    settings.ValueType = ModbusValue::FLOAT_LOW_WORD_FIRST;
    settings.Baud = 9600;
    settings.Parity = 'N';
    Open(settings);
    EXPECT_EQ(dialog->GetTitle(), "Modbus-Einstellungen Pruefling Nr. 2");
    EXPECT_EQ(Text(ModbusSettingsDlg::ID_SLAVE)->GetValue(), "12");
    EXPECT_EQ(Choice(ModbusSettingsDlg::ID_FUNCTION)->GetStringSelection(), "04 Input-Register");
    EXPECT_EQ(Text(ModbusSettingsDlg::ID_HUMIDITY_REGISTER)->GetValue(), "100");
    EXPECT_TRUE(Box(ModbusSettingsDlg::ID_TEMPERATURE)->GetValue());
    EXPECT_EQ(Text(ModbusSettingsDlg::ID_TEMPERATURE_REGISTER)->GetValue(), "102");
    EXPECT_EQ(Choice(ModbusSettingsDlg::ID_TYPE)->GetStringSelection(), "Float 32 Bit, Low-Wort zuerst");
    EXPECT_EQ(Choice(ModbusSettingsDlg::ID_BAUD)->GetStringSelection(), "9600");
    EXPECT_EQ(Choice(ModbusSettingsDlg::ID_PARITY)->GetStringSelection(), "keine");

    // Blanks around the number are tolerated: " 7 " is taken as 7.
    Text(ModbusSettingsDlg::ID_SLAVE)->ChangeValue(" 7 ");
    // The register field keeps its 102; the cleared box alone has to turn the result into
    // kNoRegister.
    Box(ModbusSettingsDlg::ID_TEMPERATURE)->SetValue(false);
    Choice(ModbusSettingsDlg::ID_TYPE)->SetStringSelection("Integer 16 Bit mit Faktor");
    // A factor typed with a comma.
    Text(ModbusSettingsDlg::ID_SCALE)->ChangeValue("0,01");
    Choice(ModbusSettingsDlg::ID_PARITY)->SetStringSelection("ungerade");
    NIMBO_TEST_NO_DIALOG(ASSERT_TRUE(dialog->Accept()));

    // Starting from a copy also proves that the untouched fields, such as function and baud rate,
    // come back unchanged.
    ModbusSettings expected = settings;
    expected.Slave = 7;
    expected.TemperatureRegister = ModbusSettings::kNoRegister;
    expected.ValueType = ModbusValue::INT16_SCALED;
    expected.Scale = 0.01;
    expected.Parity = 'O';
    EXPECT_TRUE(dialog->GetSettings() == expected);
}

TEST_F(ModbusSettingsDlgTest, SettingsThatCannotBeUsedAreRefusedWithTheirReasons)
{
    Open(ModbusSettings());
    Text(ModbusSettingsDlg::ID_SLAVE)->ChangeValue("0");
    Box(ModbusSettingsDlg::ID_TEMPERATURE)->SetValue(true);
    Text(ModbusSettingsDlg::ID_TEMPERATURE_REGISTER)->ChangeValue("abc");
    // Starts as true, so the check below fails unless Accept() really returned false.
    bool accepted = true;
    wxTEST_DIALOG(accepted = dialog->Accept(),
                  ExpectError("Modbus-Adresse ist ungueltig, nur 1 bis 247 erlaubt.Temperatur-Register ist ungueltig, "
                              "nur 0 bis 65534 erlaubt."));
    EXPECT_FALSE(accepted);
    // A refusal changes nothing, not even partly.
    EXPECT_TRUE(dialog->GetSettings() == ModbusSettings());

    // Corrected, the same dialog takes them.
    Text(ModbusSettingsDlg::ID_SLAVE)->ChangeValue("1");
    Text(ModbusSettingsDlg::ID_TEMPERATURE_REGISTER)->ChangeValue("2");
    NIMBO_TEST_NO_DIALOG(ASSERT_TRUE(dialog->Accept()));
    EXPECT_EQ(dialog->GetSettings().TemperatureRegister, 2);
}

} // namespace
