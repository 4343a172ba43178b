// Device windows on the Holm board, as the simulator opens them: the
// windows registered with the bus, the board selected with its device types
// loaded as the I/O setup dialog does, programs loaded from S-record files,
// and canvases rendered into bitmaps so that their pixels can be probed (a
// screen capture under Xvfb shows only the first picture it ever took).
#pragma once

#include "board_table.h"
#include "device_windows.h"
#include "gui_test.h"
#include "io_setup.h"
#include "vplatform.h"
#include "vudaz_device_window.h"
#include "vudaz_pictures.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

class HolmDeviceWindows : public testing::Test {
protected:
    // programs: the folder of the tests' assembled programs.
    explicit HolmDeviceWindows(const char* programs) : programs_(programs) {}

    void SetUp() override
    {
        static bool started = false;
        if (!started) {
            InitVudazButtons();
            vudazInstallWindowFactory();
            vudazRegisterDeviceWindows();
            vpInstallSimulatorBoards();
            vpStartPlatform();
            started = true;
        }
        board = vpSelectPlatformByName("HOLM");
        ASSERT_NE(board, nullptr);
        // The board's device types, as the I/O setup dialog loads them.
        ASSERT_EQ(ioSetupInit(vpTypeHolm), 1);
    }
    void TearDown() override
    {
        DestroyIosimulator();
        pumpEvents(5);
    }
    void load(const char* name)
    {
        const std::string path = programs_ + "/" + name + ".s19";
        ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
        board->restart(board);
    }
    uint8_t peek(uint32_t address)
    {
        uint8_t v = 0;
        read8(board, address, &v);
        return v;
    }
    // The window behind a link, as the frame type the bus opened.
    template <class Frame> Frame* window(SimHandle handle)
    {
        auto* device = dynamic_cast<VudazWindowDevice<Frame>*>(iolinks[handle - 1].window);
        return device ? device->frame() : nullptr;
    }

    vPlatform* board = nullptr;

private:
    std::string programs_;
};

// What a canvas paints, drawn into a white bitmap of its size.
template <class Canvas> wxImage rendered(Canvas* canvas, wxSize size)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        canvas->Render(dc);
    }
    return bitmap.ConvertToImage();
}

inline bool red(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
}
