/*
 * Compares two paths by their full text, after normalisedPath resolves each against the current
 * working directory.
 */
#include "file_paths.h"

wxFileName normalisedPath(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
    return name;
}

bool samePath(const wxString& a, const wxString& b)
{
    return normalisedPath(a).GetFullPath() == normalisedPath(b).GetFullPath();
}
