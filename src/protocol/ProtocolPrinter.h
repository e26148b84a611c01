#pragma once
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

struct Candidate;
struct MeasDocument;
class wxMyListLabel;
class wxWindow;

// The calibration protocols: the report variables and fields of a
// measurement file, one protocol per chosen device under test, and the
// designer on the protocol's project. It is the owner of the report jobs it
// opens and answers their four notifications. GUI thread only.
class ProtocolPrinter : public wxEvtHandler
{
public:
    // The protocol's forms folder below the program folder.
    static wxString DefaultFormsDirectory();

    explicit ProtocolPrinter(wxWindow* parent, const wxString& formsDirectory = DefaultFormsDirectory());
    ~ProtocolPrinter() override;

    // Opens the designer on the protocol's project.
    void Design();
    // Asks for the devices under test of the measurement file and prints one
    // protocol for each until one is not printed. Every failure is shown in
    // a message box, except a cancel or an abort by the user.
    void PrintFile(const wxString& path);
    // Saves the protocol of every device of the measurement file as a PDF
    // in the folder (made when missing), named as PdfFileName names them,
    // without asking. The files written; what failed goes to `failure`, one
    // line per file, and the other devices are saved all the same.
    std::vector<wxString> SavePdfs(const wxString& path, const wxString& folder, wxString& failure);

    // The choice text of a device under test: serial number, type in
    // parentheses, calibration number and customer when given.
    static wxString ChoiceText(const Candidate& candidate);
    // A number as the protocol prints it: "%g", a missing value empty, "."
    // as the decimal separator.
    static wxString Number(double value);
    // Seconds as minutes in the number format; a missing value stays empty.
    static wxString Minutes(double seconds);
    // The PDF file offered for a device's protocol: in the folder given (the
    // measurement file's when empty), named after the measurement file and
    // the device's serial number (its number in the file when it has none).
    static wxString PdfFileName(const wxString& measurementFile, const Candidate& candidate, int index,
                                const wxString& folder = wxString());

private:
    // The output of a command's protocols: the first one offers the
    // preview, the next ones what the operator chose before.
    struct Output
    {
        wxString target;
        wxString pdfFolder;
        wxString printer;
    };
    // One protocol; false when it was not printed.
    bool PrintProtocol(const wxString& path, int candidate, Output& output);
    // The job of one protocol of the document, ready to print.
    bool OpenJob(wxMyListLabel& job, MeasDocument& document, const wxString& path, int candidate, wxString& error);
    void ShowReportError(wxMyListLabel& job);
    void ShowMessage(const wxString& text);

    void OnDefineVariables(wxCommandEvent& event);
    void OnDefineFields(wxCommandEvent& event);
    void OnPrintVariables(wxCommandEvent& event);
    void OnPrintFields(wxCommandEvent& event);

    wxWindow* m_parent;
    wxString m_formsDirectory;
};
