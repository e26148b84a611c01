#pragma once
#include "nimbosim/Server.h"

#include "TestModalHook.h"
#include "app/SelComPortDlg.h"

#include <wx/string.h>

#include <functional>
#include <memory>

// A simulated calibrator on a pseudo-terminal behind the link, running on
// a thread of its own.
std::unique_ptr<nimbosim::Server> StartSimulator(const wxString& link);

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
