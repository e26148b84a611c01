#pragma once
#include <wx/dialog.h>

// The COM port choice: a port number and whether to remember it. Values move
// between the controls and the members through validators when the dialog
// is shown and confirmed.
class SelComPortDlg : public wxDialog
{
public:
    static constexpr int MinPort = 1;
    static constexpr int MaxPort = 256;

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
