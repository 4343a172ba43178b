// The navigator: the "Directories" page, a folder tree in which the user
// picks the working directory (the process's current directory), and the
// "Files" page, the working directory's files in four groups with the file
// commands in a context menu and on a double click.
#pragma once

#include <wx/filename.h>
#include <wx/treectrl.h>
#include <wx/dirctrl.h>

class FileTreeCntrl;
class wxMenu;

class FileTreeItemData : public wxTreeItemData {
public:
    explicit FileTreeItemData(wxFileName* file) : file(file) {}
    // The file tree frees `file`.
    wxFileName* file;
};

class DirectoryTreeCtrl : public wxGenericDirCtrl {
public:
    DirectoryTreeCtrl(wxWindow* parent, wxWindowID id, const wxString& dir, const wxPoint& pos, const wxSize& size,
                      long style, const wxString& filter, int defaultFilter, const wxString& name);

    // The selected folder becomes the working directory and the file list
    // shows it.
    void SetDirectory(wxCommandEvent& event);
    void OnRClickDown(wxTreeEvent& event);
    void OnLDBClick(wxTreeEvent& event);
    // The context menu of the selection; null when it is no folder.
    wxMenu* ContextMenu();

    FileTreeCntrl* fileTree = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

class FileTreeCntrl : public wxTreeCtrl {
public:
    FileTreeCntrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                  const wxValidator& validator, const wxString& name);
    ~FileTreeCntrl() override;

    void UpdateFileList();
    void DeleteFilelistData();
    // The context menu of an item (which becomes focused and selected when
    // it is a file); null for a group.
    wxMenu* ContextMenu(const wxTreeItemId& item);
    // What a double click on the item does.
    void ActivateItem(const wxTreeItemId& item);

    void OnUpdateFileList(wxCommandEvent& event);
    void OpenSelectedFile(wxCommandEvent& event);
    void AssembleSelectedFile(wxCommandEvent& event);
    void LoadSelectedFile(wxCommandEvent& event);
    void DebugSelectedFile(wxCommandEvent& event);
    void ConsoleLoadSelectedFile(wxCommandEvent& event);
    void RemoveSelectedFile(wxCommandEvent& event);
    void OnRClickDown(wxTreeEvent& event);
    void OnLeftButtonDClick(wxMouseEvent& event);

private:
    // The full path of the item's file; empty for a group, the root or none.
    wxString PathOf(const wxTreeItemId& item) const;

    wxDECLARE_EVENT_TABLE();
};
