// How the IDE names and compares source files: a path is made absolute with
// "." and ".." resolved, and two paths name the same file when they are then
// equal, letter case included, as the file system sees them.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// Absolute, with "." and ".." resolved. "$NAME" and "~" stay as written: they
// are legal in file and folder names, and the paths come from file dialogs,
// the navigator and the settings, never from a shell.
wxFileName normalisedPath(const wxString& path);

// Both paths normalised, then compared with case: "a.s11" and "A.s11" are
// two files.
bool samePath(const wxString& a, const wxString& b);
