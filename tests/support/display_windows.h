// The top-level windows a program shows on the display (its windows, dialogs,
// message boxes and popup menus), and real key presses and clicks sent to
// them through the display server, with xdotool.
#pragma once

#include "run_tool.h"

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Clicks the mouse button at a point of the window.
inline bool clickAt(const std::string& window, int x, int y, int button = 1)
{
    return runTool({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                    std::to_string(button)}) == 0;
}
