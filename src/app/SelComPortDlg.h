#pragma once
#include <wx/dialog.h>

#include <limits>

// The COM port choice: a port number and whether to remember it. Values move
// between the controls and the members through validators when the dialog
// is shown and confirmed.
class SelComPortDlg : public wxDialog
{
public:
    // Every number from 1 names a device: a mapped one or /dev/ttyS<n-1>.
    static constexpr int MinPort = 1;
    static constexpr int MaxPort = std::numeric_limits<int>::max();

    SelComPortDlg(wxWindow* parent, int portNumber);

    int GetPortNumber() const { return m_portNumber; }
    bool GetRemember() const { return m_remember; }

    // The number after "COM" in a port name (leading digits, at least 1);
    // 1 for a name that does not begin with "COM".
    static int PortNumberOf(const wxString& comPort);

private:
    int m_portNumber;
    bool m_remember = false;
};
