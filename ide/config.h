// The IDE's settings file, "Orvel8.config" in the folder "Vexa" of the user's
// configuration directory (XDG layout, beside the simulator's), and the
// recent-file history of the main window.
#pragma once

#include <wx/filehistory.h>
#include <wx/string.h>

class wxArrayString;
class wxMenu;

class FileHistory : public wxFileHistory {
public:
    FileHistory() : wxFileHistory(9, wxID_FILE1) {}
    ~FileHistory() override = default;

    // Appends every recent path, most recent first.
    void GetFiles(wxArrayString& files) const;
    // Removes the first entry that names the same file (samePath).
    void RemoveFilenameFromHistory(const wxString& path);
    // Appends an item for each entry the menu has no item of its own for.
    void AddFilesToMenuWithoutExt(wxMenu* menu);
};

// "&<n+1> <path>" with every "&" of the path doubled.
wxString GetMRUEntryLabel(int n, const wxString& path);

// The settings file's path (empty before OpenConfig or without a folder).
wxString orvel8ConfigPath();

void OpenConfig();
void ConfigToCore();
// Program to file; a failed write is shown in a message box.
void CoreToConfig();
// At the main window's end: the values and the recent files to the file (a
// failed write is told on the error stream), then the settings object goes.
void CloseConfig();
