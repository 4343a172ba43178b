/*
 * Appends one escaped record per call to the test trace file.
 */
#include "server_trace.h"

#include <cstdio>
#include <cstdlib>

void serverTrace(const char* kind, const wxString& text)
{
    static const char* path = std::getenv("VANTOR_TEST_TRACE");
    if (!path || !*path)
        return;
    wxString line = text;
    // Backslashes go first, so the one written for a line end is not doubled.
    line.Replace("\\", "\\\\");
    line.Replace("\n", "\\n");
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s|%s\n", kind, static_cast<const char*>(line.utf8_str()));
        std::fclose(file);
    }
}
