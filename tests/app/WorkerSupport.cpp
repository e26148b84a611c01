/*
 * Runs the application against simulated serial devices. StartSimulator puts a device behind a
 * link path, the settings name that link as a COM port, and PumpUntil keeps the GUI thread
 * handling events until the program reaches an awaited state. TwoPortsFixture starts only the
 * worker, while MeasPageFixture runs the program's own start steps and holds pointers to its main
 * window and page. In both, the simulator has to run before the start, which waits for the
 * device's message read to be counted.
 */
#include "WorkerSupport.h"

#include "app/MyApp.h"
#include "base/wxMyApp.h"
#include "ui/MeasPage.h"
#include "ui/MyFrame.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/toolbook.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Searches depth first in child order, so a control nested in an earlier child wins over a later
// direct child.
wxTextCtrl* FindTextCtrl(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
        if (wxTextCtrl* inner = FindTextCtrl(child))
            return inner;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<SimDevice> StartSimulator(const wxString& link)
{
    nimbosim::Options options;
    options.linkPath = link.utf8_string();
    auto simulator = std::make_unique<SimDevice>(options);
    // A failed start marks the test as failed but still returns the object, so the pointer is not
    // null and callers go on.
    if (!simulator->IsOk())
        ADD_FAILURE() << "simulator: " << simulator->Error();
    return simulator;
}

bool PumpUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // handling a single event.
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxGetApp().Yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int OpenCount(const wxString& link)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The links in /proc/self/fd show the resolved device, so the link is resolved before
    // comparing. A link that cannot be resolved gives -1, which differs from 0 for a device nobody
    // has open.
    const fs::path device = fs::canonical(link.utf8_string(), error);
    if (error)
        return -1;
    int count = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error)) {
        // A descriptor that cannot be read gives an empty path instead of an exception, and so
        // does not count.
        std::error_code unreadable;
        if (fs::read_symlink(fd.path(), unreadable) == device)
            ++count;
    }
    return count;
}

int ComPortChoice::OnInvoked(SelComPortDlg* dialog) const
{
    // Filling the fields comes first; done later it would overwrite the typed number.
    dialog->TransferDataToWindow();
    wxTextCtrl* number = FindTextCtrl(dialog);
    if (!number) {
        ADD_FAILURE() << "the dialog has no number field";
        return wxID_CANCEL;
    }
    number->ChangeValue(wxString::Format("%d", m_portNumber));
    if (!dialog->Validate() || !dialog->TransferDataFromWindow())
        return wxID_CANCEL;
    return wxID_OK;
}

void TwoPortsFixture::StartWorkerOnFirstPort()
{
    m_first = m_dir.File("ttyFirst");
    m_second = m_dir.File("ttySecond");
    m_simFirst = StartSimulator(m_first);
    m_simSecond = StartSimulator(m_second);
    WriteSettings("[General]\nCOMPort=COM1\n[SerialDevices]\nCOM1=" + m_first.utf8_string() + "\nCOM2=" +
                  m_second.utf8_string() + "\n");
    MyApp& app = wxGetApp();
    app.LoadSettings();
    ASSERT_TRUE(app.GetNimbo().StartWorker(app.GetAppSettings(), *wxMyApp::GetUserSettings()));
    // The device read after connecting ends with the message read (0x80).
    ASSERT_TRUE(PumpUntil([&] { return m_simFirst->Control("count 80") == "OK 1" && !app.IsDeviceReadPending(); }));
}

void MeasPageFixture::SetUp()
{
    ShellFixture::SetUp();
    if (const char* old = std::getenv("HOME"))
        m_oldHome = old;
    ::setenv("HOME", m_home.Path().utf8_str(), 1);
    m_cwd = wxGetCwd();
}

void MeasPageFixture::TearDown()
{
    // A frame still set means that the test did not stop the program itself.
    if (m_frame)
        StopProgram();
    m_simulator.reset();
    ::setenv("HOME", m_oldHome.c_str(), 1);
    wxSetWorkingDirectory(m_cwd);
    ShellFixture::TearDown();
}

void MeasPageFixture::StartSettlingSimulator(int baud)
{
    nimbosim::Options options;
    options.linkPath = Link().utf8_string();
    options.baud = baud;
    options.device.tauSeconds = 0.3;
    options.device.driftAmplitude = 0;
    m_simulator = std::make_unique<SimDevice>(options);
    ASSERT_TRUE(m_simulator->IsOk()) << m_simulator->Error();
}

void MeasPageFixture::StartProgramOnMeasPage()
{
    ASSERT_NE(m_simulator, nullptr);
    WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=" + Link().utf8_string() + "\n");
    MyApp& app = wxGetApp();
    // The test main registered the image handlers; the start's second
    // registration is only debug news.
    const wxLogLevel level = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Info);
    // The qualified call runs MyApp's own OnInit even if the application object's class overrides
    // it.
    const bool started = app.MyApp::OnInit();
    wxLog::SetLogLevel(level);
    ASSERT_TRUE(started);
    m_frame = dynamic_cast<MyFrame*>(app.GetTopWindow());
    ASSERT_NE(m_frame, nullptr);
    app.ProcessIdle();
    ASSERT_TRUE(PumpUntil([&] { return m_simulator->Control("count 80") == "OK 1" && !app.IsDeviceReadPending(); }));
    m_page = m_frame->GetMeasPage();
    m_frame->GetPageBook()->SetSelection(m_frame->GetPageBook()->FindPage(m_page));
    PumpUntil([&] { return m_page->IsShownOnScreen(); });
}

void MeasPageFixture::StopProgram()
{
    MyApp& app = wxGetApp();
    app.Shutdown();
    // Destroy does not delete a frame at once, so both pointers are cleared before the yield. The
    // simulator goes last, after Shutdown.
    m_frame->Destroy();
    m_frame = nullptr;
    m_page = nullptr;
    app.Yield();
    m_simulator.reset();
}
