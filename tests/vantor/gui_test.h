// Helpers for tests that create real windows (run under a display, Xvfb in
// CI): a started toolkit, event pumping, and screenshots kept as artefacts.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

#include <string>
#include <vector>

// Processes pending events for a while so that windows get mapped and painted.
void pumpEvents(int rounds = 20);

// The client area (or the whole window with its menus and status bar) of a
// shown window as it appears on the screen.
wxImage captureClientArea(wxWindow* window, bool whole = false);

// Saves the image under <build>/test-artifacts/screenshots/<name>.png and
// returns the path.
std::string saveScreenshot(const wxImage& image, const std::string& name);

// Number of distinct colours in the image (a window that drew nothing has one).
int distinctColours(const wxImage& image);

// Why a control cannot be seen whole; empty when it is shown on the screen,
// lies inside the visible client area of every window that holds it, up to
// its top-level window, and, with `content`, is at least as large as its
// texts and pictures ask (its best size).
std::string cutOff(wxWindow* control, bool content = true);

// Every shown window inside the window, each before those inside it.
std::vector<wxWindow*> shownDescendants(wxWindow* window);

// Two shown children of the window that cover each other; empty when none do.
std::string overlappingChildren(wxWindow* window);

// What a settings dialog (of either program) cuts off or covers on its
// "Target" page, one line each; empty when the dialog has at least its usual
// size of 540 x 440 and shows every control of the page, the picture at
// least `pictureSize` large.
std::string targetPageFaults(wxWindow* dialog, wxWindow* page, wxWindow* picture, const wxSize& pictureSize);

// A fresh home directory for the test (settings go below it), inside the
// home of the test process, which goes with everything in it at the end.
std::string useTemporaryHome();

// Real key presses into a control of a shown top-level window of this
// process, through the display server (xdotool): gives the window the
// keyboard, clicks into the control and presses the keys, each as pressKey
// (display_windows.h) takes it ("End", "shift+Left", "type:TEXT"), then lets
// the toolkit handle them. False when xdotool failed.
bool pressKeysIn(wxWindow* control, const std::vector<std::string>& keys);
