#pragma once
#include "ShellFixture.h"
#include "SimDevice.h"
#include "TempDir.h"
#include "TestModalHook.h"
#include "app/SelComPortDlg.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

class MeasPage;
class MyFrame;

// A simulated calibrator on a pseudo-terminal behind the link.
std::unique_ptr<SimDevice> StartSimulator(const wxString& link);

// Lets the GUI thread handle the worker's notifications until the condition
// holds or 20 s have passed.
bool PumpUntil(const std::function<bool()>& condition);

// How many of this process's file descriptors are open on the device the
// link points to.
int OpenCount(const wxString& link);

// The operator types a port number into the COM port dialog and confirms it.
class ComPortChoice : public wxExpectModalBase<SelComPortDlg, ComPortChoice>
{
public:
    explicit ComPortChoice(int portNumber) : m_portNumber(portNumber) {}

protected:
    int OnInvoked(SelComPortDlg* dialog) const override;

private:
    int m_portNumber;
};

// Two simulated calibrators whose links the settings name COM1 and COM2.
class TwoPortsFixture : public ShellFixture
{
protected:
    // Starts the worker on COM1 and waits until it has read the device.
    void StartWorkerOnFirstPort();

    wxString m_first;
    wxString m_second;
    std::unique_ptr<SimDevice> m_simFirst;
    std::unique_ptr<SimDevice> m_simSecond;
};

// The real application object and main window, in a home folder of their
// own, against a simulated calibrator that settles within a second.
class MeasPageFixture : public ShellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The simulator on the link COM1 names; baud 0 answers at once.
    void StartSettlingSimulator(int baud);
    // The program's start against it, its device read done and the page
    // "Messung" on screen.
    void StartProgramOnMeasPage();
    void StopProgram();

    TempDir m_home;
    std::unique_ptr<SimDevice> m_simulator;
    MyFrame* m_frame = nullptr;
    MeasPage* m_page = nullptr;

private:
    wxString Link() const { return m_dir.File("tty"); }

    std::string m_oldHome;
    wxString m_cwd;
};
