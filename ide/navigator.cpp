/*
 * Moves the process's current directory from one tree and lists its files in the other.
 * DirectoryTreeCtrl::SetDirectory changes the directory, then FileTreeCntrl::UpdateFileList reads
 * it back and rebuilds the groups, so the two controls share no path of their own. File commands
 * get no path from their event: they look up the tree's current item through PathOf and hand the
 * path to the frame's link functions. Groups, menu entries and double-click actions are decided by
 * the functions of navigator_rules. Each file item holds a heap-allocated wxFileName, which
 * DeleteFilelistData has to free before the items go.
 */
#include "navigator.h"

#include "frame_links.h"
#include "navigator_rules.h"
#include "options.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "vplatform.h"

#include <wx/dir.h>
#include <wx/menu.h>

#include <memory>

namespace {

// In the order of the first four FileGroup values, because UpdateFileList uses the enum value as
// the index of the group item.
const char* const groupNames[] = {"Assembler source", "Loadfile (.s19)", "Listfile (.lst)", "Other files"};

// Asked again at each use, so a change of board takes effect without any stored copy to update. A
// type outside 1 to 7 gives "asm".
std::string currentSourceExtension() { return getTargetAssemblyExtension(vpGetCurrentTargetPlatformType()); }

// Returns the untranslated text; ContextMenu passes it through wxGetTranslation when it builds the
// entry.
const char* menuText(int id)
{
    switch (id) {
    case ID_FILES_OPEN: return "Open file";
    case ID_FILES_ASSEMBLE: return "Assemble file";
    case ID_FILES_LOADDEBUGGER: return "Load file to debugger/simulator";
    case ID_FILES_DEBUG: return "Debug in simulator";
    case ID_FILES_LOADTARGET: return "Load file to target";
    case ID_FILES_REMOVE: return "Remove file";
    default: return "";
    }
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DirectoryTreeCtrl, wxGenericDirCtrl)
    EVT_MENU(ID_DIR_SETWORKING, DirectoryTreeCtrl::SetDirectory)
    EVT_TREE_ITEM_RIGHT_CLICK(wxID_ANY, DirectoryTreeCtrl::OnRClickDown)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, DirectoryTreeCtrl::OnLDBClick)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(FileTreeCntrl, wxTreeCtrl)
    EVT_MENU(ID_FILES_REFRESH, FileTreeCntrl::OnUpdateFileList)
    EVT_MENU(ID_FILES_OPEN, FileTreeCntrl::OpenSelectedFile)
    EVT_MENU(ID_FILES_ASSEMBLE, FileTreeCntrl::AssembleSelectedFile)
    EVT_MENU(ID_FILES_LOADDEBUGGER, FileTreeCntrl::LoadSelectedFile)
    EVT_MENU(ID_FILES_DEBUG, FileTreeCntrl::DebugSelectedFile)
    EVT_MENU(ID_FILES_LOADTARGET, FileTreeCntrl::ConsoleLoadSelectedFile)
    EVT_MENU(ID_FILES_REMOVE, FileTreeCntrl::RemoveSelectedFile)
    EVT_TREE_ITEM_RIGHT_CLICK(wxID_ANY, FileTreeCntrl::OnRClickDown)
    EVT_LEFT_DCLICK(FileTreeCntrl::OnLeftButtonDClick)
wxEND_EVENT_TABLE()
// clang-format on

DirectoryTreeCtrl::DirectoryTreeCtrl(wxWindow* parent, wxWindowID id, const wxString& dir, const wxPoint& pos,
                                     const wxSize& size, long style, const wxString& filter, int defaultFilter,
                                     const wxString& name)
    : wxGenericDirCtrl(parent, id, dir, pos, size, style, filter, defaultFilter, name)
{
}

// The caller owns the returned menu.
wxMenu* DirectoryTreeCtrl::ContextMenu()
{
    // The tree's selection can also be a file or nothing, and neither can become the working
    // directory.
    if (GetPath().empty() || !wxDirExists(GetPath()))
        return nullptr;
    auto* menu = new wxMenu;
    menu->Append(ID_DIR_SETWORKING, _("Set as working directory"));
    return menu;
}

void DirectoryTreeCtrl::OnRClickDown(wxTreeEvent&)
{
    // PopupMenu does not take ownership and returns once the menu is closed, so the menu can be
    // freed at the end of this function.
    std::unique_ptr<wxMenu> menu(ContextMenu());
    if (menu)
        PopupMenu(menu.get());
}

void DirectoryTreeCtrl::SetDirectory(wxCommandEvent&)
{
    // Copied before UnselectAll, since GetPath answers from the selection that call clears.
    const wxString path = GetPath();
    // When the system refuses the directory, the tree and the file list stay as they were.
    if (path.empty() || !wxSetWorkingDirectory(path))
        return;
    UnselectAll();
    SetDefaultPath(path);
    ExpandPath(path);
    // Must come after the change of directory, because the list is read from the current
    // directory. The pointer is null until someone links the two trees.
    if (fileTree)
        fileTree->UpdateFileList();
}

void DirectoryTreeCtrl::OnLDBClick(wxTreeEvent&)
{
    if (GetPath().empty() || !wxDirExists(GetPath()))
        return;
    // SetDirectory ignores its event, so an empty one will do.
    wxCommandEvent none;
    SetDirectory(none);
}

FileTreeCntrl::FileTreeCntrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name)
    : wxTreeCtrl(parent, id, pos, size, style, validator, name)
{
}

// The tree deletes its item data but not the wxFileName each one points to, so the names are freed
// here while the items still exist.
FileTreeCntrl::~FileTreeCntrl() { DeleteFilelistData(); }

// Frees the file names and removes the file items, leaving the root and the empty groups. Without
// a root, as before the tree is first filled, it does nothing.
void FileTreeCntrl::DeleteFilelistData()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId group = GetFirstChild(root, cookie); group.IsOk(); group = GetNextChild(root, cookie)) {
        wxTreeItemIdValue inner;
        for (wxTreeItemId item = GetFirstChild(group, inner); item.IsOk(); item = GetNextChild(group, inner)) {
            if (auto* data = dynamic_cast<FileTreeItemData*>(GetItemData(item))) {
                delete data->file;
                // Cleared so that PathOf, if called for this item before it is removed, gives an
                // empty path instead of reading freed memory.
                data->file = nullptr;
            }
        }
        // Done after the inner loop, which still walks these children. The group itself stays, so
        // the outer loop's cookie remains usable.
        DeleteChildren(group);
    }
}

// Needs a root item that already exists; it creates the groups but not the root.
void FileTreeCntrl::UpdateFileList()
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    // Groups the user closed stay closed across a refresh.
    bool expanded[4] = {true, true, true, true};
    {
        // Read before anything is deleted. On the first fill the root has no children and all four
        // groups keep the default, open. A group that was empty also counts as open, so files that
        // turn up in it later are visible.
        wxTreeItemIdValue cookie;
        int i = 0;
        for (wxTreeItemId group = GetFirstChild(root, cookie); group.IsOk() && i < 4;
             group = GetNextChild(root, cookie), ++i)
            expanded[i] = IsExpanded(group) || GetChildrenCount(group, false) == 0; // an empty group cannot open
    }
    DeleteFilelistData();
    DeleteChildren(root);
    wxTreeItemId groups[4];
    for (int i = 0; i < 4; ++i)
        groups[i] = AppendItem(root, groupNames[i]);

    const wxString folder = wxFileName::GetCwd();
    wxDir dir;
    if (wxDir::Exists(folder) && dir.Open(folder)) {
        const std::string extension = currentSourceExtension();
        wxString name;
        // With wxDIR_FILES alone, subfolders and hidden files are passed over.
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) {
            const FileGroup group = classifyFile(name.utf8_string(), extension);
            // NotListed has the value 4, one past the end of groups, so it must be dropped before
            // the value is used as an index.
            if (group == FileGroup::NotListed)
                continue;
            // The tree owns the item data; the wxFileName inside it remains ours to free in
            // DeleteFilelistData.
            auto* data = new FileTreeItemData(new wxFileName(folder, name));
            AppendItem(groups[static_cast<int>(group)], name, -1, -1, data);
        }
    }
    Expand(root);
    for (int i = 0; i < 4; ++i) {
        if (expanded[i])
            Expand(groups[i]);
        else
            Collapse(groups[i]);
    }
}

wxString FileTreeCntrl::PathOf(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return wxEmptyString;
    // Groups and the root are appended without data, so the cast gives null for them.
    auto* data = dynamic_cast<FileTreeItemData*>(GetItemData(item));
    return data && data->file ? data->file->GetFullPath() : wxString();
}

wxMenu* FileTreeCntrl::ContextMenu(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return nullptr;
    if (item == GetRootItem()) {
        auto* menu = new wxMenu;
        menu->Append(ID_FILES_REFRESH, _("Refresh list"));
        return menu;
    }
    // An empty path here means a group.
    const wxString path = PathOf(item);
    if (path.empty())
        return nullptr;
    // The commands run later and receive no item: Assemble reads the focused item, the others the
    // selection. Both must therefore point at the clicked file before the menu shows.
    SetFocusedItem(item);
    SelectItem(item);
    Orvel8Frame* frame = GetFrame();
    // Without a frame all three states count as false, and the menu is built for a closed file
    // with no debug session and no terminal.
    const bool open = frame && linkIsEditorFile(frame, path);
    const bool debugging = frame && frame->m_debugging;
    const bool connected = frame && linkTerminalConnected(frame);
    auto* menu = new wxMenu;
    for (int id : fileMenuEntries(wxFileName(path).GetFullName().utf8_string(), currentSourceExtension(), open,
                                  debugging, connected)) {
        if (id == 0)
            menu->AppendSeparator();
        else
            menu->Append(id, wxGetTranslation(menuText(id)));
    }
    return menu;
}

void FileTreeCntrl::OnRClickDown(wxTreeEvent& event)
{
    std::unique_ptr<wxMenu> menu(ContextMenu(event.GetItem()));
    if (menu)
        PopupMenu(menu.get());
}

void FileTreeCntrl::ActivateItem(const wxTreeItemId& item)
{
    // With nothing selected, GetSelection returns an invalid item, which ends here.
    if (!item.IsOk())
        return;
    if (item == GetRootItem()) {
        UpdateFileList();
        return;
    }
    const wxString path = PathOf(item);
    Orvel8Frame* frame = GetFrame();
    if (path.empty() || !frame)
        return;
    // The same file can lead to different actions: "a.s19" starts a debug session when none is
    // running and is loaded into the running one otherwise; a source file is opened first and
    // assembled once it is in the editor.
    switch (fileDoubleClickAction(wxFileName(path).GetFullName().utf8_string(), currentSourceExtension(),
                                  linkIsEditorFile(frame, path), frame->m_debugging != 0)) {
    case FileDoubleClick::Assemble: linkAssembleNamedFile(frame, path); break;
    case FileDoubleClick::Open: linkOpenNamedFile(frame, path); break;
    case FileDoubleClick::DebugLoad: linkDebugLoad(frame, path); break;
    case FileDoubleClick::Debug: linkDebug(frame, path); break;
    case FileDoubleClick::Nothing: break;
    }
}

// The event is not skipped, so the base tree's own double-click handling does not run as well.
void FileTreeCntrl::OnLeftButtonDClick(wxMouseEvent&) { ActivateItem(GetSelection()); }

void FileTreeCntrl::OnUpdateFileList(wxCommandEvent&) { UpdateFileList(); }

// Like the other commands below, does nothing when the current item has no file or there is no
// frame. GetSelection requires the tree to be in single-selection mode.
void FileTreeCntrl::OpenSelectedFile(wxCommandEvent&)
{
    const wxString path = PathOf(GetSelection());
    if (!path.empty() && GetFrame())
        linkOpenNamedFile(GetFrame(), path);
}

void FileTreeCntrl::AssembleSelectedFile(wxCommandEvent&)
{
    const wxString path = PathOf(GetFocusedItem());
    if (!path.empty() && GetFrame())
        linkAssembleNamedFile(GetFrame(), path);
}

void FileTreeCntrl::LoadSelectedFile(wxCommandEvent&)
{
    const wxString path = PathOf(GetSelection());
    if (!path.empty() && GetFrame())
        linkDebugLoad(GetFrame(), path);
}

void FileTreeCntrl::DebugSelectedFile(wxCommandEvent&)
{
    const wxString path = PathOf(GetSelection());
    if (!path.empty() && GetFrame())
        linkDebug(GetFrame(), path);
}

void FileTreeCntrl::ConsoleLoadSelectedFile(wxCommandEvent&)
{
    const wxString path = PathOf(GetSelection());
    if (!path.empty() && GetFrame())
        linkTerminalLoad(GetFrame(), path);
}

void FileTreeCntrl::RemoveSelectedFile(wxCommandEvent&)
{
    const wxString path = PathOf(GetSelection());
    if (!path.empty() && GetFrame())
        linkRemoveNamedFile(GetFrame(), path);
}
