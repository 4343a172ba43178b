#include "settings_folder.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder name read from the system. File names on this system are UTF-8
// bytes whatever the locale; the toolkit reads the environment through the
// locale's converter, which under LANG=C cannot decode a name that is not
// ASCII, and the settings would then go elsewhere or nowhere.
wxString folderName(const char* value)
{
    if (!value || !*value)
        return wxString();
    const wxString folder = wxString::FromUTF8(value);
    return folder.empty() ? wxString(value, wxConvLibc) : folder;
}

// A relative name is no folder to keep settings in: it would name another
// one from every working directory.
wxString absoluteFolder(const wxString& folder) { return folder.StartsWith("/") ? folder : wxString(); }

// The home folder of the user running the program, from the password entry
// of the real user (not the toolkit, which would look at the environment
// again).
wxString passwordHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int e = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (e == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return e == 0 && found ? folderName(found->pw_dir) : wxString();
    }
}

} // namespace

wxString settingsFolder()
{
    // The XDG base-directory rules: a relative XDG_CONFIG_HOME is ignored.
    wxString base = absoluteFolder(folderName(std::getenv("XDG_CONFIG_HOME")));
    if (base.empty()) {
        wxString home = absoluteFolder(folderName(std::getenv("HOME")));
        if (home.empty())
            home = absoluteFolder(passwordHome());
        if (home.empty())
            return wxString();
        base = home + "/.config";
    }
    return base + wxFileName::GetPathSeparator() + "Vexa";
}

wxString settingsFile(const wxString& program)
{
    const wxString folder = settingsFolder();
    if (folder.empty() || (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL)))
        return wxString();
    return folder + wxFileName::GetPathSeparator() + program + ".config";
}
