// Device windows for tests of the bus and the I/O setup: each remembers what
// the bus handed it and closes the way a real window does (frees its link).
#pragma once

#include "vudaz_bus.h"

#include <memory>
#include <string>
#include <vector>

struct FakeDevice : VudazDevice {
    int type;
    std::string title;
    int width, height;
    int option = -1;
    bool closed = false;
    FakeDevice(int t, const char* name, int w, int h) : type(t), title(name), width(w), height(h) {}
    void SetOption(int32_t value) override { option = value; }
    void Close() override
    {
        closed = true;
        destroySHWindowHandle(this);
    }
};

// Owns every fake window made through the factory (closed ones included, so
// tests can look at them afterwards).
struct FakeDeviceFactory {
    static std::vector<std::unique_ptr<FakeDevice>>& made()
    {
        static std::vector<std::unique_ptr<FakeDevice>> windows;
        return windows;
    }
    static VudazDevice* create(int32_t type, const char* title, int width, int height)
    {
        made().push_back(std::make_unique<FakeDevice>(type, title, width, height));
        return made().back().get();
    }
    static FakeDevice* last() { return made().empty() ? nullptr : made().back().get(); }
    static int open()
    {
        int n = 0;
        for (auto& w : made())
            n += !w->closed;
        return n;
    }
    // Closes whatever is still linked and forgets all windows.
    static void reset()
    {
        DestroyIosimulator();
        made().clear();
    }
};
