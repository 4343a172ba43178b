// The settings file of the simulator and the IDE: the toolkit's file
// configuration (format, parsing, the global file), written through the
// shared file output instead of the toolkit's own temporary. A settings file
// that is a symbolic link (a dotfiles folder) is then written through the
// link, keeps its mode and owner, and a failed write is known to the caller,
// who says so where the user can see it.
#pragma once

#include <wx/fileconf.h>

#include <string>

class SettingsFile : public wxFileConfig {
public:
    SettingsFile(const wxString& appName, const wxString& vendorName, const wxString& path, long style);
    // Writes what changed since the last write; a failure goes to the error
    // stream, since nothing else is left to show it.
    ~SettingsFile() override;

    // Writes the settings when they differ from what the file was read or
    // last written with. False when the write failed (failure() says why);
    // the file then stays as it was.
    bool Flush(bool currentOnly = false) override;
    // Flush for the program's end: a failure is written to the error stream.
    bool flushAtExit();

    const wxString& path() const { return m_path; }
    // "The settings file <path> could not be saved: <reason>" after a failed
    // write; empty after a good one.
    const wxString& failure() const { return m_failure; }

private:
    wxString m_path;
    std::string m_written; // the text the file holds, as far as this object knows
    std::string m_tried;   // the text of the last write, good or not
    wxString m_failure;

    std::string text();
};
