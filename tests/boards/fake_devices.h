// Device windows as the device bus sees them, for board tests: each records
// what reaches it and offers a settable input byte.
#pragma once

#include "vudaz_bus.h"

#include <cstring>
#include <memory>
#include <vector>

struct FakeDevice : VudazDevice {
    int32_t deviceType = 0;
    uint32_t inputValue = 0xFF;
    int waiting = 0; // console: a typed character waits
    std::vector<uint32_t> outputs;
    std::vector<int32_t> outputOffsets;
    std::vector<int32_t> inputOffsets;

    // Console: a key is typed.
    void typeKey(uint8_t key)
    {
        inputValue = key;
        waiting = 1;
    }
    uint32_t Input(int32_t offset, int32_t) override
    {
        inputOffsets.push_back(offset);
        waiting = 0;
        return inputValue;
    }
    void Output(uint32_t value, int32_t offset, int32_t) override
    {
        outputs.push_back(value);
        outputOffsets.push_back(offset);
    }
    int Query() override { return waiting; }
    void Close() override { destroySHWindowHandle(this); }
};

// Installs a window factory making fake devices and the device types with
// their register counts; closes every link when it goes.
struct FakeDeviceBus {
    static std::vector<std::unique_ptr<FakeDevice>>& devices()
    {
        static std::vector<std::unique_ptr<FakeDevice>> all;
        return all;
    }
    static VudazDevice* make(int32_t type, const char*, int, int)
    {
        devices().push_back(std::make_unique<FakeDevice>());
        devices().back()->deviceType = type;
        return devices().back().get();
    }

    FakeDeviceBus()
    {
        devices().clear();
        vudazSetWindowFactory(make);
        std::memset(iosimtype, 0, sizeof iosimtype);
        const VudazDeviceType types[] = {
            {vudazBar8, 2, 1, "Bargraph"},        {vudazSwitch8, 1, 1, "Dip switches"}, {vudazConsole, 4, 2, "Console"},
            {vudazKeyboard, 0x20, 2, "Keyboard"}, {vudazDisplay, 0x40, 2, "Display"},
        };
        std::memcpy(iosimtype, types, sizeof types);
    }
    ~FakeDeviceBus()
    {
        DestroyIosimulator();
        vudazSetWindowFactory(nullptr);
        devices().clear();
    }

    FakeDevice* connect(int32_t type, uint64_t address, VudazKindMask kind)
    {
        const SimHandle handle = VudazConnect(type, 0, "test", address, kind);
        return handle ? static_cast<FakeDevice*>(iolinks[handle - 1].window) : nullptr;
    }
};
