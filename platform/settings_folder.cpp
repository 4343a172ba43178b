#include "settings_folder.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cstdlib>

namespace {

// An environment variable that names a folder. File names on this system
// are UTF-8 bytes whatever the locale; the toolkit reads the environment
// through the locale's converter, which under LANG=C cannot decode a name
// that is not ASCII, and the settings would then go elsewhere or nowhere.
wxString environmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return wxString();
    const wxString folder = wxString::FromUTF8(value);
    return folder.empty() ? wxString(value, wxConvLibc) : folder;
}

} // namespace

wxString settingsFolder()
{
    // A relative name is no settings folder (the XDG base-directory rules
    // say to ignore it): it would name another folder from every working
    // directory.
    wxString base = environmentFolder("XDG_CONFIG_HOME");
    if (!base.StartsWith("/"))
        base.clear();
    if (base.empty()) {
        const wxString home = environmentFolder("HOME");
        if (!home.empty()) {
            base = home + "/.config";
        } else {
            // No home in the environment: the toolkit asks the password file.
            wxStandardPaths& paths = wxStandardPaths::Get();
            paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
            base = paths.GetUserConfigDir();
        }
    }
    return base + wxFileName::GetPathSeparator() + "Vexa";
}
