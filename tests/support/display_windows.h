// The top-level windows a program shows on the display (its windows, dialogs,
// message boxes and popup menus), and real key presses and clicks sent to
// them through the display server, with xdotool.
#pragma once

#include "run_tool.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The entries of this process's environment that a program started with an
// environment of its own needs to open its windows on the test's display and
// to find its tools: DISPLAY, PATH and XAUTHORITY, those that are set.
inline std::vector<std::string> displayEnvironment()
{
    std::vector<std::string> entries;
    for (const char* name : {"DISPLAY", "PATH", "XAUTHORITY"})
        if (const char* value = std::getenv(name))
            entries.push_back(std::string(name) + "=" + value);
    return entries;
}

struct ShownWindow {
    std::string id;
    std::string title;
};

// The shown windows whose class is the program's name.
inline std::vector<ShownWindow> shownWindows(const std::string& program)
{
    std::vector<ShownWindow> windows;
    std::istringstream ids(toolOutput({"xdotool", "search", "--onlyvisible", "--classname", "^" + program + "$"}));
    for (std::string id; std::getline(ids, id);) {
        std::string title = toolOutput({"xdotool", "getwindowname", id});
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        windows.push_back({id, title});
    }
    return windows;
}

// Waits until the program shows a window of that title; its id, empty when
// none came in time.
inline std::string waitForWindow(const std::string& program, const std::string& title, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        for (const ShownWindow& window : shownWindows(program))
            if (window.title == title)
                return window.id;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return std::string();
}

// Waits until the program shows no window of that title; false when one
// stayed.
inline bool waitUntilGone(const std::string& program, const std::string& title, int seconds = 30)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        bool shown = false;
        for (const ShownWindow& window : shownWindows(program))
            shown = shown || window.title == title;
        if (!shown)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Presses one key where the keyboard is, named as xdotool names it ("alt+s",
// "F10", "Return"); "type:TEXT" types the text instead (a text that starts
// with "-" too).
inline bool pressKey(const std::string& key)
{
    const bool text = key.rfind("type:", 0) == 0;
    return runTool(text ? std::vector<std::string>{"xdotool", "type", "--", key.substr(5)}
                        : std::vector<std::string>{"xdotool", "key", key}) == 0;
}

// Gives the window the keyboard and presses the keys one after the other.
inline bool pressKeys(const std::string& window, const std::vector<std::string>& keys)
{
    if (runTool({"xdotool", "windowfocus", "--sync", window}) != 0)
        return false;
    for (const std::string& key : keys) {
        if (!pressKey(key))
            return false;
        // The toolkit opens a menu or a dialog in its own time.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// Rests the pointer in the far corner of the screen, where no window of a
// test's program lies (they open at the top left and are smaller): with the
// focus fallen back to the root window, a key then reaches no window at all.
inline bool parkPointer()
{
    std::istringstream size(toolOutput({"xdotool", "getdisplaygeometry"}));
    int width = 0, height = 0;
    size >> width >> height;
    return width > 0 && height > 0 &&
           runTool({"xdotool", "mousemove", std::to_string(width - 1), std::to_string(height - 1)}) == 0;
}

// Gives the window the keyboard and presses the keys, then the last of them
// again while the window stays shown, until `shows(seconds)` (a wait for
// what the keys must show) holds; each round waits twice as long as the one
// before. For a window of the toolkit that ignores a key until it is ready,
// in its own time and without showing it: a file chooser takes Return only
// once it has read its folder or, 150 ms after the last key, noted the
// typed name. The pointer rests off every window, so a key pressed just as
// the window goes reaches no window. False when nothing showed in about a
// minute.
inline bool pressUntil(const std::string& window, const std::vector<std::string>& keys,
                       const std::function<bool(int seconds)>& shows)
{
    if (keys.empty() || !parkPointer())
        return false;
    for (int seconds = 1; seconds <= 32; seconds *= 2) {
        // Gone: what it leads to comes without more keys.
        if (runTool({"xdotool", "windowfocus", "--sync", window}) != 0)
            return shows(seconds);
        if (shows(0))
            return true;
        for (size_t k = seconds == 1 ? 0 : keys.size() - 1; k < keys.size(); ++k)
            if (!pressKey(keys[k]))
                return false;
        if (shows(seconds))
            return true;
    }
    return false;
}

// Clicks the mouse button at a point of the window.
inline bool clickAt(const std::string& window, int x, int y, int button = 1)
{
    return runTool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                    std::to_string(button)}) == 0;
}
