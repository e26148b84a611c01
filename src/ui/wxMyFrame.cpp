#include "ui/wxMyFrame.h"

#include "base/wxMyApp.h"

#include <wx/textctrl.h>

void wxMyFrame::SetLogWindow(wxTextCtrl* textCtrl)
{
    m_logWindow = textCtrl;
    // Multi-line controls of this toolkit have no limit to lift.
    if (m_logWindow && !m_logWindow->IsMultiLine())
        m_logWindow->SetMaxLength(0);
}

void wxMyFrame::AttachLogWindow()
{
    if (!m_logWindow)
        return;
    if (wxMyApp* app = wxMyApp::Current())
        app->InstallLogTextCtrl(m_logWindow);
}
