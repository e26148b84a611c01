/*
 * Common ground of the calibration dialogs: builds the window, shows the instruction and follows
 * the jobs handed to the worker. Create calls the derived class's BuildControls and then Begin.
 * Queued notes a job that was not accepted, AwaitWrite remembers one write until OnWriteDone or
 * OnJobDropped ends the wait, and TryBefore removes the lost-connection note at the next answer.
 * ShowInfo composes the text from the instruction and that note, so either can change without
 * losing the other.
 */
#include "ui/calibration/CalDlg.h"

#include "base/ErrorBox.h"
#include "base/wxMyFitToContents.h"
#include "calibrator/NimboCodes.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "ui/calibration/CalibrationHost.h"
#include "ui/calibration/StabilisationCountdown.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/arrstr.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

// The smallest the dialogs get; they grow with their contents and font.
const wxSize kLeastSize(400, 300);
// The instruction's longest lines and rows fit without scrolling.
constexpr int kInfoColumns = 48;
constexpr int kInfoLines = 7;
constexpr int kBorder = 8;

// The calibrator's answers; one of them ends the note of a lost connection.
const wxEventType kAnswerTypes[] = {
    wxEVT_NIMBO_PRESSURE,      wxEVT_NIMBO_HUMIDITY,        wxEVT_NIMBO_TEMPERATURE,
    wxEVT_NIMBO_MONITOR_TOLERANCE, wxEVT_NIMBO_PRESSURE_ADJUST, wxEVT_NIMBO_WRITE_DONE,
};

} // namespace

// Only subscribes and binds; the window is made in Create, because virtual calls from a
// constructor would not reach the derived class.
CalDlg::CalDlg(CalibrationHost& host) : m_host(host), m_retryTimer(this, TIMER_RETRY)
{
    m_host.Subscribe(this, wxEVT_NIMBO_WRITE_DONE);
    m_host.Subscribe(this, wxEVT_NIMBO_JOB_DROPPED);
    Bind(wxEVT_TIMER, &CalDlg::OnRetryTimer, this, TIMER_RETRY);
    Bind(wxEVT_NIMBO_WRITE_DONE, &CalDlg::OnWriteDone, this);
    Bind(wxEVT_NIMBO_JOB_DROPPED, &CalDlg::OnJobDropped, this);
    Bind(wxEVT_UPDATE_UI, &CalDlg::OnUpdateCancel, this, wxID_CANCEL);
}

CalDlg::~CalDlg()
{
    m_retryTimer.Stop();
    m_host.Unsubscribe(this, wxEVT_NIMBO_ANY);
}

bool CalDlg::Create(wxWindow* parent, wxWindowID id, const wxString& title)
{
    if (!wxDialog::Create(parent, id, title, wxDefaultPosition, kLeastSize, kStyle))
        return false;
    // Bound fields sit inside static boxes, so the transfers have to go further down than the
    // dialog's direct children.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    // Comes before BuildControls, so that the controls inherit the enlarged font and are measured
    // with it.
    if (const int increase = m_host.GetFontSize()) {
        wxFont font = GetFont();
        font.SetPointSize(font.GetPointSize() + increase);
        SetFont(font);
    }
    SetSizer(BuildControls());
    TransferDataToWindow();
    wxMyFitToContents::Install(*this, kLeastSize);
    Begin();
    return true;
}

wxSizer* CalDlg::CreateInfoBox(wxWindowID id)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Info"));
    m_info = new wxTextCtrl(box->GetStaticBox(), id, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxSUNKEN_BORDER,
                            wxTextValidator(wxFILTER_NONE, &m_infoText));
    m_info->SetInitialSize(m_info->GetSizeFromTextSize(m_info->GetCharWidth() * kInfoColumns,
                                                       m_info->GetCharHeight() * kInfoLines));
    box->Add(m_info, 1, wxEXPAND | wxALL, kBorder / 2);
    return box;
}

wxSizer* CalDlg::CreateButtons()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* save = new wxButton(this, wxID_OK, _("&Speichern"));
    save->SetDefault();
    row->Add(save, 0, wxRIGHT, kBorder);
    row->Add(new wxButton(this, wxID_CANCEL, _("&Abbrechen")));
    return row;
}

void CalDlg::SetInstruction(const wxString& text)
{
    // Brings the operator's input into the bound variables first; ShowInfo writes them back to the
    // controls and would otherwise restore old values.
    TransferDataFromWindow();
    m_instruction = text;
    ShowInfo();
}

void CalDlg::ShowInfo()
{
    m_infoText = m_instruction;
    if (m_connectionLost)
        m_infoText += "\n\n" + _("Keine Verbindung zum Nimbo: der Auftrag wurde nicht ausgefuehrt!");
    TransferDataToWindow();
    FitInfoToText();
}

void CalDlg::FitInfoToText()
{
    if (!m_info)
        return;
    const int columns = m_info->GetCharWidth() * kInfoColumns;
    // What a line may take before it wraps; the control's frame and its
    // scroll bar's room aside.
    const int width = std::max(columns, m_info->GetClientSize().x - 2 * m_info->GetCharWidth());
    int lines = 0;
    // Rounds up: at a width of 480 a line of 500 pixels takes (500 + 479) / 480 = 2 rows, and an
    // empty line still counts as 1. The '\0' turns off wxSplit's escape character.
    for (const wxString& line : wxSplit(m_infoText, '\n', '\0'))
        lines += std::max(1, (m_info->GetTextExtent(line).x + width - 1) / width);
    // A line of the text view is taller than the font's characters.
    const int lineHeight = m_info->GetCharHeight() + m_info->GetCharHeight() / 4;
    const int height = m_info->GetSizeFromTextSize(columns, lineHeight * std::max(lines, kInfoLines)).y;
    // The box only grows: after a shorter text it keeps its height, so the dialog does not jump.
    if (height <= m_info->GetMinSize().y)
        return;
    m_info->SetMinSize(wxSize(m_info->GetMinSize().x, height));
    wxMyFitToContents::Grow(*this);
}

bool CalDlg::Confirm(const wxString& question)
{
    return wxMessageBox(question, _("Bestaetigung noetig"), wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION,
                        this) == wxYES;
}

void CalDlg::ShowError(const wxString& text)
{
    ErrorBox::Show(text, this);
}

void CalDlg::ShowNote(const wxString& text)
{
    wxMessageBox(text, _("Hinweis"), wxOK | wxICON_INFORMATION, this);
}

void CalDlg::EndWith(int result)
{
    SetReturnCode(result);
    EndDialog(result);
}

bool CalDlg::Queued(bool handedOver)
{
    // Just the first refusal changes the text; further ones, as from a poll timer, leave it alone
    // until an answer has cleared the flag.
    if (!handedOver && !m_connectionLost) {
        TransferDataFromWindow();
        m_connectionLost = true;
        ShowInfo();
    }
    return handedOver;
}

void CalDlg::RequestAgainLater(std::function<bool()> request)
{
    m_retry = std::move(request);
    // A second call before the time is up replaces the request and starts the delay afresh.
    m_retryTimer.StartOnce(kRetryMs);
}

void CalDlg::OnRetryTimer(wxTimerEvent&)
{
    if (m_retry)
        Queued(m_retry());
}

void CalDlg::AwaitWrite(bool handedOver, int jobKind, std::function<void()> onWritten, const wxString& consequence)
{
    // For a job that was not handed over no wait begins, and onWritten is not called.
    if (!Queued(handedOver))
        return;
    m_awaitedWrite = jobKind;
    m_onWritten = std::move(onWritten);
    m_writeConsequence = consequence;
}

void CalDlg::OnWriteDone(NimboResultEvent& event)
{
    const NimboResult& result = event.Result();
    // 0 means that no write is awaited; results of another kind of job are ignored here.
    if (m_awaitedWrite == 0 || result.job.kind != m_awaitedWrite)
        return;
    const int job = m_awaitedWrite;
    // Cleared before the callback and the modal error box, so that neither runs with the write
    // still marked as awaited.
    m_awaitedWrite = 0;
    if (result.ok) {
        m_onWritten();
        return;
    }
    const wxString text =
        NimboJob::ErrorText(job) + "\n\n" + DescribeWriteFailure(result.status) + "\n\n" + m_writeConsequence;
    SetInstruction(text);
    ShowError(text);
}

wxString CalDlg::DescribeWriteFailure(int status)
{
    return status != 0 ? GetMessageText(status) : _("Der Nimbo hat nicht geantwortet.");
}

void CalDlg::OnUpdateCancel(wxUpdateUIEvent& event)
{
    event.Enable(!IsWriting());
}

void CalDlg::OnJobDropped(NimboResultEvent& event)
{
    // Ends the wait only if the dropped job is of the awaited kind; the lost-connection note
    // appears in either case.
    if (event.Result().job.kind == m_awaitedWrite)
        m_awaitedWrite = 0;
    Queued(false);
}

// Sees events before the dialog's own handlers. Returning true swallows a cancel during a write;
// an answer merely clears the note and is passed on, so its handler still runs.
bool CalDlg::TryBefore(wxEvent& event)
{
    // Escape and the close box click "&Abbrechen" even while it is disabled.
    if (IsWriting() && event.GetEventType() == wxEVT_BUTTON && event.GetId() == wxID_CANCEL)
        return true;
    if (m_connectionLost) {
        for (wxEventType type : kAnswerTypes) {
            if (event.GetEventType() == type) {
                TransferDataFromWindow();
                // Reset before ShowInfo, which appends the note as long as the flag is set.
                m_connectionLost = false;
                ShowInfo();
                break;
            }
        }
    }
    return wxDialog::TryBefore(event);
}

const DeviceInfo& CalDlg::LockDeviceInfo()
{
    return m_host.LockDeviceInfo();
}

void CalDlg::UnlockDeviceInfo()
{
    m_host.UnlockDeviceInfo();
}

void CalDlg::ShowCountdown(const StabilisationCountdown& countdown, wxGauge* gauge, wxStaticText* text)
{
    gauge->SetValue(countdown.GaugeValue());
    text->SetLabel(countdown.Text());
}
