/*
 * Checks the main window against a host that records what it is asked to do. A test creates the
 * window, puts a device state into m_host.info, triggers a command, click or event and then
 * compares the recorded jobs and calls, the value fields or the enabled entries. The order counts:
 * host settings such as worker and fontSize are set before CreateFrame(), and the device state
 * before the trigger that reads it. Message boxes are answered by expectations instead of an
 * operator, and a failed wx assertion counts as a test failure.
 */
#include "FrameFixture.h"

#include "ui/AboutDlg.h"
#include "report/ReportJob.h"
#include "ui/MainMenu.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbook.h>

#include <functional>

namespace {

// Reports the failure at the place of the wx assertion, not here. It then returns, so the code
// under test runs on and the test can collect further failures.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line) << func << ": " << cond << " " << msg;
}

// wx assertions fail the running test instead of opening a dialog.
class AssertEnvironment : public testing::Environment
{
public:
    // GoogleTest calls this once before the first test, so the handler is in force for the whole
    // test program and not only for this fixture.
    void SetUp() override { wxSetAssertHandler(&FailOnAssert); }
};

// The constant exists for its initializer: registration has to happen before RUN_ALL_TESTS(), and
// static initialization does that without touching main(). GoogleTest takes ownership of the
// environment and deletes it.
const testing::Environment* const kAssertEnvironment = testing::AddGlobalTestEnvironment(new AssertEnvironment);

class MyFrameTest : public FrameFixture
{
protected:
    // Reads a value field whether it is a text control or a static label. For anything else, a
    // missing window included, it records a failure and returns an empty string, so the calling
    // test continues.
    std::string FieldText(int id) const
    {
        wxWindow* window = m_frame->FindWindow(id);
        if (auto* text = dynamic_cast<wxTextCtrl*>(window))
            return text->GetValue().utf8_string();
        if (auto* label = dynamic_cast<wxStaticText*>(window))
            return label->GetLabel().utf8_string();
        ADD_FAILURE() << "no value field " << id;
        return std::string();
    }

    bool MenuEnabled(int id)
    {
        // Refreshes the menu states first; without it IsEnabled() would answer with the state of
        // the last refresh, not with the one for the device data just set.
        m_frame->UpdateWindowUI();
        return m_frame->GetMenuBar()->IsEnabled(id);
    }

    // Asks the window's update handler directly, so no menu item or control is needed behind the
    // ID. A wxUpdateUIEvent starts out disabled, so an ID that nobody handles answers false.
    bool UpdateEnables(int id)
    {
        wxUpdateUIEvent event(id);
        m_frame->ProcessWindowEvent(event);
        return event.GetEnabled();
    }

    // Plays the part of a finished mode reading: 1 for active, 0 for off, taken from m_host.info.
    // The state therefore has to be set before the call. The window reacts to the reading with its
    // question.
    void SendAnalogCalMode()
    {
        Deliver(wxEVT_NIMBO_ANALOG_CAL_MODE, Reading(m_host.info.analogCalMode ? 1 : 0));
    }
};

using Jobs = std::vector<std::string>;

// Runs 8 cases with 3 answers each, 24 questions in all. No and Cancel must both leave the job
// list empty; only Yes hands over the job, and exactly one.
TEST_F(MyFrameTest, ConfirmationsHandOverTheirJobOnlyOnYes)
{
    CreateFrame();
    const struct {
        const char* what;
        // Prepares the device record that decides which question is asked; it runs before the
        // trigger in every round.
        std::function<void(DeviceInfo&)> state;
        std::function<void()> trigger;
        const char* question;
        const char* job;
    } cases[] = {
        {"abort warm-up", [](DeviceInfo&) {}, [this] { Command(MainMenu::ID_ABORT_WARMUP); },
         "NimboCal Aufwaermzeit wirklich abbrechen?", "AbortWarmUp"},
        {"factory to customer calibration", [](DeviceInfo& info) { info.calMode = true; },
         [this] { Command(MainMenu::ID_SWITCH_CAL_MODE); },
         "NimboCal arbeitet derzeit mit WERKS-Kalibration.\n\nSoll auf KUNDEN-Kalibration umgeschaltet werden?",
         "CustomerCal"},
        {"customer to factory calibration",
         [](DeviceInfo& info) {
             info.calMode = false;
             // The way to the factory calibration needs a serial number. Without one the same
             // command only informs, as the next test shows.
             info.devSerNr = "N-1234";
         },
         [this] { Command(MainMenu::ID_SWITCH_CAL_MODE); },
         "NimboCal arbeitet derzeit mit KUNDEN-Kalibration.\n\nSoll auf WERKS-Kalibration umgeschaltet werden?",
         "FactoryCal"},
        {"Celsius to Fahrenheit", [](DeviceInfo& info) { info.tempUnitC = true; },
         [this] { Command(MainMenu::ID_SWITCH_TEMP_UNIT); },
         "NimboCal arbeitet derzeit in der Einheit °C (Celsius).\n\nSoll auf °F (Fahrenheit) umgeschaltet werden?",
         "TempUnitF"},
        {"Fahrenheit to Celsius", [](DeviceInfo& info) { info.tempUnitC = false; },
         [this] { Command(MainMenu::ID_SWITCH_TEMP_UNIT); },
         "NimboCal arbeitet derzeit in der Einheit °F (Fahrenheit).\n\nSoll auf °C (Celsius) umgeschaltet werden?",
         "TempUnitC"},
        {"factory reset", [](DeviceInfo&) {}, [this] { Command(MainMenu::ID_FACTORY_RESET); },
         "Wirklich auf Werkseinstellungen ruecksetzen?", "FactoryReset"},
        {"leave analogue calibration mode", [](DeviceInfo& info) { info.analogCalMode = true; },
         [this] { SendAnalogCalMode(); }, "Analogkalibrationsmodus ist derzeit aktiv.\n\nMoechten Sie diesen verlassen?",
         "WriteAnalogCalMode 0"},
        {"enter analogue calibration mode", [](DeviceInfo& info) { info.analogCalMode = false; },
         [this] { SendAnalogCalMode(); },
         "Analogkalibrationsmodus ist ausgeschaltet.\n\nMoechten Sie diesen aktivieren?", "WriteAnalogCalMode 1"},
    };
    for (const auto& c : cases) {
        for (const int answer : {wxID_NO, wxID_CANCEL, wxID_YES}) {
            SCOPED_TRACE(std::string(c.what) + " answered " + std::to_string(answer));
            // A fresh record keeps the state of one case out of the next, for example a calMode
            // set to true. Clearing the jobs limits the comparison to this round.
            m_host.info = DeviceInfo();
            c.state(m_host.info);
            m_host.jobs.clear();
            // The temperature questions contain a degree sign, so the text is converted explicitly
            // from UTF-8 instead of through the encoding of the current locale.
            wxTEST_DIALOG(c.trigger(), ExpectBox::Confirmation(m_host, wxString::FromUTF8(c.question), answer));
            EXPECT_EQ(m_host.jobs, answer == wxID_YES ? Jobs{c.job} : Jobs{});
        }
    }
}

TEST_F(MyFrameTest, CustomerCalibrationWithoutSerialNumberOnlyInforms)
{
    CreateFrame();
    m_host.info.calMode = false;
    // The missing serial number is what turns the question into a notice; calMode alone would lead
    // to the question about the factory calibration.
    m_host.info.devSerNr.clear();
    wxTEST_DIALOG(Command(MainMenu::ID_SWITCH_CAL_MODE),
                  ExpectBox(m_host, "Keine Werks-Kalibration verfuegbar! (Tausch-Elektronik?)", "Hinweis",
                            wxOK | wxICON_ERROR, wxID_OK));
    EXPECT_EQ(m_host.jobs, Jobs{});
}

TEST_F(MyFrameTest, CommandsWithoutWorkerAskNothingAndHandOverNothing)
{
    // Switched off before the window is created, so it has no worker from the start.
    m_host.worker = false;
    CreateFrame();
    // Some of these commands would ask a question with a worker present; here not even the box may
    // appear, since a Yes could lead to nothing.
    for (const int id : {MainMenu::ID_ABORT_WARMUP, MainMenu::ID_SWITCH_CAL_MODE, MainMenu::ID_SWITCH_TEMP_UNIT,
                         MainMenu::ID_FACTORY_RESET, MainMenu::ID_ANALOG_INPUT_CAL})
        ExpectNoDialog([&] { Command(id); });
    Click(MyFrame::ID_READ_DEVICE);
    Click(MyFrame::ID_SETPOINT_START);
    EXPECT_EQ(m_host.jobs, Jobs{});
}

TEST_F(MyFrameTest, CommandsWithoutQuestion)
{
    CreateFrame();
    Command(MainMenu::ID_ANALOG_INPUT_CAL);
    Click(MyFrame::ID_READ_DEVICE);
    Click(MyFrame::ID_REFRESH_WARNINGS);
    Command(MainMenu::ID_CHOOSE_COM_PORT);
    // The analogue command only requests the current mode; its question follows when the reading
    // arrives, see SendAnalogCalMode(). Refreshing the warnings asks for the full device data, so
    // that job appears twice. The parentheses keep the commas in the list from splitting the
    // macro's arguments.
    EXPECT_EQ(m_host.jobs, (Jobs{"ReadAnalogCalMode", "DeviceData", "DeviceData"}));
    // Choosing the port goes straight to the host and not through a job.
    EXPECT_EQ(m_host.calls, Jobs{"ChooseComPort"});
}

// The About box as the window opens it: its identifier, title and the line
// naming the report engine.
class ExpectAbout : public wxExpectModalBase<AboutDlg, ExpectAbout>
{
protected:
    int OnInvoked(AboutDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetId(), 10006);
        EXPECT_TRUE(dialog->GetTitle().StartsWith("Info ueber ")) << dialog->GetTitle();
        EXPECT_TRUE(ShowsText(*dialog, ReportJob::GetCreditLine()));
        return wxID_OK;
    }

    // Searches the children depth first, since the label may sit inside nested panels. Contains()
    // also accepts a label in which the wanted text is only a part.
    static bool ShowsText(const wxWindow& window, const wxString& text)
    {
        for (const wxWindow* child : window.GetChildren()) {
            const auto* label = dynamic_cast<const wxStaticText*>(child);
            if ((label && label->GetLabel().Contains(text)) || ShowsText(*child, text))
                return true;
        }
        return false;
    }
};

TEST_F(MyFrameTest, AboutShowsTheAboutBox)
{
    CreateFrame();
    wxTEST_DIALOG(Command(MainMenu::ID_ABOUT), ExpectAbout());
}

TEST_F(MyFrameTest, MenuEnabling)
{
    CreateFrame();
    const int deviceCommands[] = {MainMenu::ID_ABORT_WARMUP,    MainMenu::ID_SWITCH_CAL_MODE,
                                  MainMenu::ID_SWITCH_TEMP_UNIT, MainMenu::ID_CHOOSE_COM_PORT,
                                  MainMenu::ID_FACTORY_RESET,    MainMenu::ID_PRESSURE_ADJUST};
    // Only while the calibrator works with its customer calibration.
    const int customerCalCommands[] = {MainMenu::ID_HUMIDITY_ADJUST_6PT, MainMenu::ID_TEMPERATURE_CAL,
                                       MainMenu::ID_MONITOR_CAL};

    // Each row sets calibration mode, firmware and a pending read, then gives the expected state
    // of two groups. The analogue input depends on the firmware alone: 1.04 enables it, 1.03 or no
    // version does not, and a pending read makes no difference.
    const struct {
        const char* what;
        bool calMode;
        const char* firmware;
        bool pending;
        bool deviceCommands;
        bool analogInput;
    } cases[] = {
        {"factory calibration, firmware 1.04", true, "1.04", false, true, true},
        {"customer calibration, firmware 2.10", false, "2.10", false, true, true},
        {"firmware 1.03", false, "1.03", false, true, false},
        {"no firmware read", true, "", false, true, false},
        {"device read pending", false, "2.10", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_host.info = DeviceInfo();
        m_host.info.calMode = c.calMode;
        m_host.info.devFWVersion.Parse(c.firmware);
        m_host.deviceReadPending = c.pending;
        for (const int id : deviceCommands)
            EXPECT_EQ(MenuEnabled(id), c.deviceCommands) << id;
        // These need both conditions. With firmware 1.04 in factory calibration the device
        // commands are enabled but these are not; in customer calibration without a pending read
        // both are; during a pending read neither is.
        for (const int id : customerCalCommands)
            EXPECT_EQ(UpdateEnables(id), c.deviceCommands && !c.calMode) << id;
        EXPECT_EQ(MenuEnabled(MainMenu::ID_ANALOG_INPUT_CAL), c.analogInput);
        // Protocol, export, exit and About do not depend on the device and stay enabled in every
        // row.
        EXPECT_TRUE(MenuEnabled(MainMenu::ID_DESIGN_PROTOCOL));
        EXPECT_TRUE(MenuEnabled(MainMenu::ID_PRINT_PROTOCOL));
        EXPECT_TRUE(MenuEnabled(MainMenu::ID_EXPORT_DATA));
        EXPECT_TRUE(MenuEnabled(MainMenu::ID_EXIT));
        EXPECT_TRUE(MenuEnabled(MainMenu::ID_ABOUT));
        EXPECT_EQ(UpdateEnables(MyFrame::ID_REFRESH_WARNINGS), !c.pending);
        // Updating the menus reads the device state; the host must not be left locked afterwards.
        EXPECT_FALSE(m_host.locked);
    }
}

TEST_F(MyFrameTest, FirstPageBeforeAndAfterDeviceData)
{
    CreateFrame();
    const int fields[] = {MyFrame::ID_DEV_SER_NR,      MyFrame::ID_DEV_TYPE_AND_FIRMWARE,
                          MyFrame::ID_DEV_EL1,         MyFrame::ID_AUTO_DEV_SER_NR,
                          MyFrame::ID_AUTO_DEV_TYPE_AND_FIRMWARE, MyFrame::ID_AUTO_DEV_EL1,
                          MyFrame::ID_ACTIVE_CALIBRATION, MyFrame::ID_TEMPERATURE_UNIT};
    // Nothing was read yet.
    for (const int id : fields)
        EXPECT_EQ(FieldText(id), "---") << id;
    // The entries for the setpoint and the warnings start disabled: no automatic unit and no
    // message is known yet.
    EXPECT_FALSE(IsPageEntryEnabled(MyFrame::PAGE_FIXED_SETPOINT));
    EXPECT_FALSE(IsPageEntryEnabled(MyFrame::PAGE_WARNINGS));

    m_host.info.devType = "";
    m_host.info.devFW = "2.10";
    m_host.info.devSerNr = "N-1234";
    m_host.info.devEl1 = "E-77";
    m_host.info.autoPresent = true;
    m_host.info.autoDevType = "AutoNimbo";
    m_host.info.autoDevSerNr = "A-9";
    m_host.info.calMode = false;
    m_host.info.tempUnitC = false;
    // Setting the record alone changes nothing on screen; this notification makes the window read
    // it.
    DeviceChanged(0);

    EXPECT_EQ(FieldText(MyFrame::ID_DEV_SER_NR), "N-1234");
    EXPECT_EQ(FieldText(MyFrame::ID_DEV_TYPE_AND_FIRMWARE), "--- (2.10)");
    EXPECT_EQ(FieldText(MyFrame::ID_DEV_EL1), "E-77");
    EXPECT_EQ(FieldText(MyFrame::ID_AUTO_DEV_SER_NR), "A-9");
    // autoDevFW was not set, so the firmware part shows its own placeholder, n/a, beside a type
    // that is known.
    EXPECT_EQ(FieldText(MyFrame::ID_AUTO_DEV_TYPE_AND_FIRMWARE), "AutoNimbo (n/a)");
    EXPECT_EQ(FieldText(MyFrame::ID_ACTIVE_CALIBRATION), "Kundenkalibration");
    EXPECT_EQ(FieldText(MyFrame::ID_TEMPERATURE_UNIT), "Fahrenheit");
    EXPECT_TRUE(IsPageEntryEnabled(MyFrame::PAGE_FIXED_SETPOINT));
    // A successful read is not enough for this entry; it needs at least one message, and the
    // record has none.
    EXPECT_FALSE(IsPageEntryEnabled(MyFrame::PAGE_WARNINGS));
    EXPECT_FALSE(m_host.locked);

    m_host.info.autoPresent = false;
    DeviceChanged(0);
    // The entry follows the latest read in both directions: it is disabled again once the
    // automatic unit is gone.
    EXPECT_FALSE(IsPageEntryEnabled(MyFrame::PAGE_FIXED_SETPOINT));
}

TEST_F(MyFrameTest, AFailedDeviceReadShowsNoValueAsRead)
{
    CreateFrame();
    const int fields[] = {MyFrame::ID_DEV_SER_NR,      MyFrame::ID_DEV_TYPE_AND_FIRMWARE,
                          MyFrame::ID_DEV_EL1,         MyFrame::ID_AUTO_DEV_SER_NR,
                          MyFrame::ID_AUTO_DEV_TYPE_AND_FIRMWARE, MyFrame::ID_AUTO_DEV_EL1,
                          MyFrame::ID_ACTIVE_CALIBRATION, MyFrame::ID_TEMPERATURE_UNIT};
    // A complete record, so that every checked field has a real value which a failed read then has
    // to hide.
    DeviceInfo calibrator;
    calibrator.devType = "NimboCal";
    calibrator.devFW = "2.10";
    calibrator.devSerNr = "NC-24017";
    calibrator.devEl1 = "EL-31852";
    calibrator.autoPresent = true;
    calibrator.autoDevType = "Auto-Nimbo";
    calibrator.autoDevFW = "1.05";
    calibrator.autoDevSerNr = "AN-24005";
    calibrator.autoDevEl1 = "EL-41207";
    calibrator.calMode = false;
    calibrator.tempUnitC = false;

    // The first record still holds plausible values and the second only presets. Both must end in
    // placeholders, so the window has to go by the result of the read and not by the contents of
    // the record.
    const struct {
        const char* what;
        DeviceInfo record;
    } failures[] = {
        // A port that did not open: the record keeps the calibrator read before.
        {"failed reconnect", calibrator},
        // A calibrator that did not answer: the reset record with its presets.
        {"failed read", DeviceInfo()},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        // Each round begins with a good read. Otherwise the placeholders might be left over from
        // the start or from the round before, and the check would prove nothing.
        m_host.info = calibrator;
        DeviceChanged(0);
        ASSERT_EQ(FieldText(MyFrame::ID_DEV_SER_NR), "NC-24017");

        m_host.info = failure.record;
        // The second argument reports the read as failed.
        DeviceChanged(0, false);
        for (const int id : fields)
            EXPECT_EQ(FieldText(id), "---") << id;
        EXPECT_FALSE(m_host.locked);
    }

    // The next good read shows the calibrator again.
    m_host.info = calibrator;
    // A failure leaves no lasting mark: the same record is shown again as soon as a read succeeds.
    DeviceChanged(0);
    EXPECT_EQ(FieldText(MyFrame::ID_DEV_SER_NR), "NC-24017");
    EXPECT_EQ(FieldText(MyFrame::ID_ACTIVE_CALIBRATION), "Kundenkalibration");
}

TEST_F(MyFrameTest, MenuHelpShowsAndGivesTheStatusTextBack)
{
    MyFrame& frame = CreateFrame();
    const auto status = [&] { return frame.GetStatusBar()->GetStatusText(0).utf8_string(); };
    // The text that has to survive: an error message the operator should still find after moving
    // through a menu.
    frame.SetStatusText("FEHLER beim Lesen der Geraetedaten!");
    // As the library calls it while the operator moves through a menu.
    frame.DoGiveHelp("Beendet das Programm.", true);
    EXPECT_EQ(status(), "Beendet das Programm.");
    frame.DoGiveHelp("", true);
    // The old text returns while the menu is still open, when there is no help to show.
    EXPECT_EQ(status(), "FEHLER beim Lesen der Geraetedaten!");
    frame.DoGiveHelp("Informationen ueber dieses Programm anzeigen.", true);
    // The other way to end the help, with show set to false, has to restore the same text.
    frame.DoGiveHelp("", false);
    EXPECT_EQ(status(), "FEHLER beim Lesen der Geraetedaten!");
}

TEST_F(MyFrameTest, ValueFieldsAreGreyAndReadOnly)
{
    CreateFrame();
    for (const int id : {MyFrame::ID_DEV_SER_NR, MyFrame::ID_DEV_EL1, MyFrame::ID_AUTO_DEV_SER_NR,
                         MyFrame::ID_AUTO_DEV_EL1, MyFrame::ID_ACTIVE_CALIBRATION, MyFrame::ID_TEMPERATURE_UNIT}) {
        auto* field = dynamic_cast<wxTextCtrl*>(m_frame->FindWindow(id));
        // Fatal, because the lines below use the pointer.
        ASSERT_NE(field, nullptr) << id;
        EXPECT_FALSE(field->IsEditable()) << id;
        EXPECT_EQ(field->GetBackgroundColour(), wxColour(212, 208, 200)) << id;
        EXPECT_EQ(field->GetForegroundColour(), *wxBLACK) << id;
    }
}

TEST_F(MyFrameTest, WarningsPageFollowsTheMessages)
{
    CreateFrame();
    m_host.info.devSerNr = "N-1234";
    // One message from each source. The codes appear as two lower-case hex digits, 0x2F as 0x2f,
    // with one message to a line; the text for the automatic unit names that unit in front.
    m_host.info.messages = {{DeviceInfo::Message::Calibrator, 0x2F}, {DeviceInfo::Message::AutoUnit, 0x42}};
    DeviceChanged(0);
    EXPECT_TRUE(IsPageEntryEnabled(MyFrame::PAGE_WARNINGS));
    EXPECT_EQ(FieldText(MyFrame::ID_WARNINGS),
              "0x2f: Warnung: Nimbo ist noch nicht aufgewaermt\n0x42: Auto-Nimbo: NimboCal nicht erreichbar");

    // After a message read only the warnings are refreshed.
    m_host.info.messages.clear();
    // Changed in the record as a probe: if a message read refreshed the whole page, the serial
    // number field would show this text.
    m_host.info.devSerNr = "changed";
    // The argument 1 announces a message read, 0 a read of the full device data.
    DeviceChanged(1);
    EXPECT_FALSE(IsPageEntryEnabled(MyFrame::PAGE_WARNINGS));
    EXPECT_EQ(FieldText(MyFrame::ID_WARNINGS), "");
    EXPECT_EQ(FieldText(MyFrame::ID_DEV_SER_NR), "N-1234");

    m_host.info.messages = {{DeviceInfo::Message::Calibrator, 0x10}};
    // A message read can also enable the entry again, without a full device read in between.
    DeviceChanged(1);
    EXPECT_TRUE(IsPageEntryEnabled(MyFrame::PAGE_WARNINGS));
    EXPECT_EQ(FieldText(MyFrame::ID_WARNINGS), "0x10: Heizung defekt");
    EXPECT_FALSE(m_host.locked);
}

TEST_F(MyFrameTest, FixedSetpoint)
{
    CreateFrame();
    auto* setpoint = dynamic_cast<wxSpinCtrl*>(m_frame->FindWindow(MyFrame::ID_SETPOINT));
    ASSERT_NE(setpoint, nullptr);
    // The field offers 50 before anything is entered, and Start sends it unchanged, as the first
    // recorded job shows.
    EXPECT_EQ(setpoint->GetValue(), 50);
    EXPECT_EQ(setpoint->GetMin(), 0);
    EXPECT_EQ(setpoint->GetMax(), 100);

    // Stopp needs no Start before it.
    Click(MyFrame::ID_SETPOINT_STOP);
    Click(MyFrame::ID_SETPOINT_START);
    setpoint->SetValue(97);
    Click(MyFrame::ID_SETPOINT_START);
    // Zero is a regular setpoint at the lower end of the range and has to be sent like any other.
    setpoint->SetValue(0);
    Click(MyFrame::ID_SETPOINT_START);
    EXPECT_EQ(m_host.jobs, (Jobs{"HumiditySetpoint 50", "HumiditySetpoint 97", "HumiditySetpoint 0"}));
    // Stop releases the unit by a direct call to the host, so it does not appear among the jobs.
    EXPECT_EQ(m_host.calls, Jobs{"ReleaseAutoNimbo 0 0"});
}

TEST_F(MyFrameTest, ShowMessageWaitsUntilTheHandlerReturned)
{
    CreateFrame();
    // Neither call may open its box at once; ShowMessage() only queues it, so a handler that
    // reports something finishes before a modal box takes over.
    ExpectNoDialog([&] {
        m_frame->ShowMessage("Nimbo hat kritischen Fehler gemeldet!", true);
        m_frame->ShowMessage("Gespeichert.", false);
    });
    // Working off the queue opens the boxes in the order of the calls. The flag chooses the form:
    // true gives the caption Fehler with the error icon, false gives Hinweis with the information
    // icon.
    wxTEST_DIALOG(ProcessPending(),
                  ExpectBox(m_host, "Nimbo hat kritischen Fehler gemeldet!", "Fehler", wxOK | wxICON_ERROR, wxID_OK),
                  ExpectBox(m_host, "Gespeichert.", "Hinweis", wxOK | wxICON_INFORMATION, wxID_OK));
}

TEST_F(MyFrameTest, RelayoutKeepsTheSelectedPage)
{
    CreateFrame();
    // Any page but the first will do; with the first one selected, a relayout that falls back to
    // it would go unnoticed.
    m_frame->GetPageBook()->SetSelection(MyFrame::PAGE_MEASUREMENT);
    m_frame->RequestRelayout();
    // The relayout is only requested above; it happens here, when the pending events are
    // processed.
    ExpectNoDialog(&ProcessPending);
    EXPECT_EQ(m_frame->GetPageBook()->GetSelection(), MyFrame::PAGE_MEASUREMENT);
}

TEST_F(MyFrameTest, MessagesArePolledEveryThirdPollTick)
{
    CreateFrame();
    // The timer is never started. It only lends its ID to the events, so the test decides when a
    // tick happens and does not depend on the clock.
    wxTimer timer(m_frame, MyFrame::TIMER_POLL);
    std::vector<size_t> jobsAfterTick;
    for (int tick = 0; tick < 7; ++tick) {
        wxTimerEvent event(timer);
        m_frame->ProcessWindowEvent(event);
        jobsAfterTick.push_back(m_host.jobs.size());
    }
    // The third and the sixth tick each add a job and the others none; the seventh shows that the
    // count begins anew.
    EXPECT_EQ(jobsAfterTick, (std::vector<size_t>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(m_host.jobs, (Jobs{"Messages", "Messages"}));
}

TEST_F(MyFrameTest, SubscribesAtStartAndUnsubscribesWhenDestroyed)
{
    MyFrame& frame = CreateFrame();
    // The order is part of the check, since the subscriptions are compared one by one with this
    // list.
    const std::vector<wxEventType> types = {wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_REF_TEMPERATURE,
                                            wxEVT_NIMBO_CANDIDATE_VALUE, wxEVT_NIMBO_ANALOG_CAL_MODE,
                                            wxEVT_NIMBO_JOB_DROPPED};
    // Fatal, because the loop would otherwise index past a shorter list.
    ASSERT_EQ(m_host.subscriptions.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(m_host.subscriptions[i].handler, &frame);
        EXPECT_EQ(m_host.subscriptions[i].type, types[i]);
    }
    EXPECT_TRUE(m_host.unsubscriptions.empty());

    DestroyFrame();
    ASSERT_EQ(m_host.unsubscriptions.size(), 1u);
    // The window is gone by now; only its address is compared, the object is not touched.
    EXPECT_EQ(m_host.unsubscriptions[0].handler, &frame);
    // A single call for any event type ends all five subscriptions.
    EXPECT_EQ(m_host.unsubscriptions[0].type, wxEVT_NIMBO_ANY);
}

TEST_F(MyFrameTest, ExitClosesAndShutsTheApplicationDown)
{
    CreateFrame();
    Command(MainMenu::ID_EXIT);
    EXPECT_EQ(m_host.calls, Jobs{"Shutdown"});
    // wxWidgets deletes a closed frame later, so m_frame is still valid here and can be looked up
    // among the windows waiting for destruction.
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_frame));
}

TEST_F(MyFrameTest, CreatesTheFoldersForConfigurationsAndData)
{
    MyFrame& frame = CreateFrame();
    // Both folders lie in the program folder of the test. Creating the window is enough to make
    // them; no file has to be saved first.
    EXPECT_EQ(frame.GetConfigFolder(), m_programDir.File("MeasCfg"));
    EXPECT_EQ(frame.GetDataFolder(), m_programDir.File("MeasData"));
    EXPECT_TRUE(wxDir::Exists(m_programDir.File("MeasCfg")));
    EXPECT_TRUE(wxDir::Exists(m_programDir.File("MeasData")));
}

TEST_F(MyFrameTest, FontSizeEnlargesTheWindowAndTheSetpoint)
{
    // The normal size is measured and not assumed, as it depends on the system.
    const int normal = CreateFrame().GetFont().GetPointSize();
    // The font size is applied when the window is created, so the new setting needs a second
    // window.
    DestroyFrame();
    m_host.fontSize = 3;
    MyFrame& frame = CreateFrame();
    EXPECT_EQ(frame.GetFont().GetPointSize(), normal + 3);
    // The setpoint is drawn at five times the window's size: with a normal size of 9 points, the
    // setting 3 gives 12 for the window and 60 for the field.
    EXPECT_EQ(frame.FindWindow(MyFrame::ID_SETPOINT)->GetFont().GetPointSize(), (normal + 3) * 5);
}

TEST_F(MyFrameTest, PagesInOrder)
{
    MyFrame& frame = CreateFrame();
    wxToolbook* book = frame.GetPageBook();
    // Fatal, because the loop below asks for the text of all four pages.
    ASSERT_EQ(book->GetPageCount(), 4u);
    const char* titles[] = {"Konfiguration", "Messung", "Fixwert RH", "Fehler"};
    for (size_t page = 0; page < 4; ++page)
        EXPECT_EQ(book->GetPageText(page), titles[page]);
    ASSERT_NE(book->GetImageList(), nullptr);
    // One picture for each page, all of the same size.
    EXPECT_EQ(book->GetImageList()->GetImageCount(), 4);
    EXPECT_EQ(book->GetImageList()->GetSize(), wxSize(32, 32));
    EXPECT_EQ(book->GetSelection(), MyFrame::PAGE_CONFIG);
    EXPECT_EQ(frame.GetStatusBar()->GetFieldsCount(), 1);
    EXPECT_NE(frame.GetLogWindow(), nullptr);
}

} // namespace
