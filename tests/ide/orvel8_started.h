// A test fixture with the IDE's main window started as the program starts
// it, in a home of its own with a work folder as the working directory.
// Messages of the debugger are recorded instead of shown. At the end the
// window goes, the boards and breakpoints are reset and the home removed.
#pragma once

#include "gui_test.h"
#include "run_tool.h"
#include "vantor_process.h"
#include "orvel8_archmemory.h"
#include "orvel8_debugger.h"
#include "orvel8_frame.h"
#include "orvel8_programwatch.h"
#include "userbreak.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

class Orvel8Started : public testing::Test {
protected:
    struct Message {
        wxString text, caption;
    };

    std::string home;
    std::filesystem::path work;
    Orvel8Frame* frame = nullptr;
    std::vector<Message> messages;

    void SetUp() override
    {
        home = useTemporaryHome();
        work = std::filesystem::path(home) / "work";
        std::filesystem::create_directories(work);
        std::filesystem::current_path(work);
        debuggerMessageHook = [this](const wxString& text, const wxString& caption) {
            messages.push_back({text, caption});
        };
        frame = orvel8StartUp(std::string(VEXA_BINARY_DIR) + "/bin/orvel8", wxArrayString());
        pumpEvents();
    }
    void TearDown() override
    {
        if (frame) {
            if (frame->m_debugging)
                frame->DebugClose();
            frame->Destroy();
            pumpEvents(3);
        }
        debuggerMessageHook = nullptr;
        debuggerPopupHook = nullptr;
        InitBreak();
        delete wxConfigBase::Set(nullptr);
        vpStopPlatform();
        vpSelectPlatform(0);
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(home);
    }
    programWatch* watch() { return dynamic_cast<programWatch*>(frame->m_programView); }
    archMemory* memory() { return dynamic_cast<archMemory*>(frame->m_memoryView); }
    // The source assembled with the Holm board's assembler in the work
    // folder; the path of the S-record file.
    std::string assemble(const char* source, const std::string& name)
    {
        std::ofstream(work / (name + ".s09")) << source;
        const int rc = runTool({std::string(VEXA_BINARY_DIR) + "/bin/brasm09", name + ".s09"},
                               (work / "as.out").string(), (work / "as.err").string());
        EXPECT_EQ(rc, 0);
        return (work / (name + ".s19")).string();
    }
    // The simulator with the board of that settings name, listening on the port.
    testing::AssertionResult startVantor(VantorProcess& vantor, const std::string& board, unsigned short port)
    {
        vantor.writeSettings("[Configuration]\nSettings=Vantor\nSelectedPlatform=" + board + "\ngdbPort=" +
                             std::to_string(port) + "\n");
        if (!vantor.start())
            return testing::AssertionFailure() << "vantor did not start";
        if (!vantor.waitForLine("status|Listening @localhost:" + std::to_string(port) + "|"))
            return testing::AssertionFailure() << vantor.errors();
        return testing::AssertionSuccess();
    }
    // Pumps events until the condition holds or the seconds have passed.
    template <class Condition> bool pumpFor(int seconds, Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            pumpEvents(1);
            wxMilliSleep(10);
        }
        return condition();
    }
};
