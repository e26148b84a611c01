#pragma once
#include "report/ReportProjectEditor.h"
#include "report/ReportSampleLayout.h"

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/treebase.h>

class ReportDesignerCanvas;
class wxChoice;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxSizer;
class wxStaticText;
class wxTreeCtrl;
class wxUpdateUIEvent;

// The report designer: the project's items in a tree, the selected item's
// properties, a live page with sample values, inserting the caller's
// variables and fields into texts, adding, removing and moving objects,
// columns and line layouts, undo, and saving.
class ReportDesignerDlg : public wxDialog
{
public:
    enum ControlId {
        ID_ADD_TEXT = 10200,
        ID_ADD_LINE,
        ID_ADD_RECT,
        ID_ADD_IMAGE,
        ID_ADD_CHART,
        ID_ADD_COLUMN,
        ID_ADD_TABLE_LINE,
        ID_REMOVE,
        ID_MOVE_UP,
        ID_MOVE_DOWN,
        ID_UNDO,
        ID_INSERT_VARIABLE,
        ID_INSERT_FIELD,
        ID_SAVE,
    };

    ReportDesignerDlg(wxWindow* parent, const wxString& title, const wxString& path, const ReportProject& project,
                      const wxArrayString& variables, const wxArrayString& fields);

    ReportProjectEditor& GetEditor() { return m_editor; }
    const ReportProjectEditor::Item& GetSelection() const { return m_selection; }
    void Select(const ReportProjectEditor::Item& item);
    wxPropertyGrid* GetPropertyGrid() const { return m_properties; }
    wxTreeCtrl* GetTree() const { return m_tree; }
    const ReportSampleLayout::Result& GetSample() const { return m_sample; }
    // What is wrong with the project as it stands, shown below the page.
    wxString GetProblemText() const;
    // Appends "{name}" to the selected text property.
    void Insert(const wxString& name);
    // Writes the file after checking the project; a fault is shown instead.
    bool Save();

    // An empty list project to start a new file with.
    static ReportProject NewProject();

private:
    wxSizer* BuildButtons();
    wxWindow* BuildPanes();
    void RebuildTree();
    void RebuildProperties();
    void RefreshPage();
    void ApplyProperties();
    ReportProjectEditor::Area TargetArea() const;
    void AddObject(ReportObject::Kind kind);

    void OnTreeSelection(wxTreeEvent& event);
    void OnPropertyChanged(wxPropertyGridEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnUpdateButton(wxUpdateUIEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    ReportProjectEditor m_editor;
    ReportProjectEditor::Item m_selection;
    ReportSampleLayout::Result m_sample;
    wxString m_path;
    wxArrayString m_variables;
    wxArrayString m_fields;
    wxTreeCtrl* m_tree = nullptr;
    wxPropertyGrid* m_properties = nullptr;
    ReportDesignerCanvas* m_canvas = nullptr;
    wxChoice* m_variableChoice = nullptr;
    wxChoice* m_fieldChoice = nullptr;
    wxStaticText* m_problem = nullptr;
    // Set while the tree is rebuilt, whose selection events are not the user's.
    bool m_rebuilding = false;
};
