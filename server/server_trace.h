// A record of what the main window shows, for the program's own tests: when
// the environment variable VANTOR_TEST_TRACE names a file, every status bar
// update, log text and title is appended to it, one line each ("kind|text",
// line ends in the text written as "\n"). Without the variable nothing is
// written.
#pragma once

#include <wx/string.h>

void serverTrace(const char* kind, const wxString& text);
