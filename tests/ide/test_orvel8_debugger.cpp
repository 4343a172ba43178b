// The IDE's debugger against the real simulator: a program assembled with
// the board's own assembler is loaded, stepped, stepped over, run to a
// breakpoint, run and halted; memory and registers are read and written
// through the views. The views are checked in-process and by screenshot.
#include "gdbtarget.h"
#include "gui_test.h"
#include "menu_rules.h"
#include "orvel8_archmemory.h"
#include "orvel8_debugger.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_programwatch.h"
#include "run_tool.h"
#include "userbreak.h"
#include "vantor_process.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* holmProgram = "        ORG     $1000\n"
                          "start   LDA     #$12\n"
                          "        LDB     #$34\n"
                          "        STD     $2000\n"
                          "        INCA\n"
                          "        NOP\n"
                          "loop    BRA     loop\n"
                          "        END     start\n";

struct Message {
    wxString text, caption;
};

class Orvel8Debugger : public testing::Test {
protected:
    std::string home;
    fs::path work;
    Orvel8Frame* frame = nullptr;
    std::vector<Message> messages;

    void SetUp() override
    {
        home = useTemporaryHome();
        work = fs::path(home) / "work";
        fs::create_directories(work);
        fs::current_path(work);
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
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(home);
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    template <class Condition> bool pumpFor(int seconds, Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            pumpEvents(1);
            wxMilliSleep(10);
        }
        return condition();
    }
    std::string assemble(const char* source, const std::string& name)
    {
        std::ofstream(work / (name + ".s09")) << source;
        const int rc = runTool({std::string(VEXA_BINARY_DIR) + "/bin/brasm09", name + ".s09"},
                               (work / "as.out").string(), (work / "as.err").string());
        EXPECT_EQ(rc, 0);
        return (work / (name + ".s19")).string();
    }
    programWatch* watch() { return dynamic_cast<programWatch*>(frame->m_programView); }
    archMemory* memory() { return dynamic_cast<archMemory*>(frame->m_memoryView); }
    wxString reg(int row) { return watch()->registerGrid->GetCellValue(row, 0); }
    void editCell(wxGrid* grid, int row, int col, const wxString& text)
    {
        grid->SetCellValue(row, col, text);
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(Orvel8Debugger, NoSimulatorGivesOneMessageAndNoPane)
{
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = freeLoopbackPort();
    const wxString path = (work / "none.s19").string();
    frame->Debug(&path);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Cannot start debugger");
    EXPECT_TRUE(messages[0].text.StartsWith("No server connection, make sure that 'Vantor' is started\n(port:"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), messages[0].text);
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
}

TEST_F(Orvel8Debugger, HolmSessionStepsRunsAndEditsTheTarget)
{
    const unsigned short port = freeLoopbackPort();
    VantorProcess vantor((fs::path(home) / "vantor").string());
    vantor.writeSettings("[Configuration]\nSettings=Vantor\nSelectedPlatform=HOLM\ngdbPort=" + std::to_string(port) +
                         "\n");
    ASSERT_TRUE(vantor.start());
    ASSERT_TRUE(vantor.waitForLine("status|Listening @localhost:" + std::to_string(port) + "|")) << vantor.errors();

    const wxString program = assemble(holmProgram, "prog");
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = port;
    frame->Debug(&program);
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    ASSERT_TRUE(frame->m_debugging);
    ASSERT_EQ(frame->m_board->type, vpTypeHolm);
    EXPECT_TRUE(frame->m_mgr.GetPane("Debugger").IsShown());
    pumpEvents();

    // Registers and disassembly at the program's start.
    wxGrid* regs = watch()->registerGrid;
    ASSERT_NE(regs, nullptr);
    EXPECT_EQ(regs->GetRowLabelValue(0), "PC");
    EXPECT_EQ(reg(0), "1000");
    wxGrid* dasm = watch()->decodeGrid;
    EXPECT_EQ(dasm->GetRowLabelValue(0), "1000");
    EXPECT_EQ(dasm->GetRowLabelValue(1), "1002");
    EXPECT_EQ(dasm->GetRowLabelValue(2), "1004");
    EXPECT_EQ(dasm->GetCellValue(0, 0), "86 12");
    EXPECT_EQ(dasm->GetCellValue(2, 0), "FD 2000");
    EXPECT_FALSE(dasm->GetCellValue(0, 1).empty());
    EXPECT_EQ(dasm->GetCellBackgroundColour(0, 1), wxColour(255, 255, 0)); // the PC's row

    // Step: one instruction, no new disassembly while the PC stays in the rows.
    const int dasmBefore = watch()->dasmRequests;
    menu(ID_DEBUG_STEP);
    EXPECT_EQ(reg(0), "1002");
    EXPECT_TRUE(reg(5).StartsWith("12"));
    EXPECT_EQ(watch()->dasmRequests, dasmBefore);
    EXPECT_EQ(dasm->GetCellBackgroundColour(1, 1), wxColour(255, 255, 0));
    EXPECT_EQ(dasm->GetCellBackgroundColour(0, 1), wxColour(255, 255, 255));

    // A breakpoint at the NOP, then Run until the stop reply is seen.
    debuggerRunControl().selectedAddress = 0x1008;
    menu(ID_DEBUG_SETBREAKPOINT);
    ASSERT_NE(GetUserBreak(0x1008), nullptr);
    EXPECT_EQ(dasm->GetCellBackgroundColour(4, 1), wxColour(255, 0, 0));
    menu(ID_DEBUG_RUN);
    EXPECT_EQ(frame->m_board->run_state, runRunning);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(reg(0), "1008");
    EXPECT_EQ(reg(5), "1334");
    EXPECT_EQ(dasm->GetCellBackgroundColour(4, 1), wxColour(0, 0, 0)); // breakpoint at the PC

    // The memory view shows what STD stored and writes an edited cell.
    archMemory* mem = memory();
    ASSERT_NE(mem->memoryGrid, nullptr);
    mem->window.displayBase = 0x2000;
    mem->refreshArchMemory(true);
    EXPECT_EQ(mem->memoryGrid->GetRowLabelValue(0), "0x2000");
    EXPECT_EQ(mem->memoryGrid->GetCellValue(0, 0), "12");
    EXPECT_EQ(mem->memoryGrid->GetCellValue(0, 1), "34");
    editCell(mem->memoryGrid, 0, 2, "1AB");
    EXPECT_EQ(mem->memoryGrid->GetCellValue(0, 2), "AB");
    uint8_t bytes[16] = {};
    ASSERT_EQ(TargetReadMemory(0x2000, 16, bytes), 1);
    EXPECT_EQ(bytes[2], 0xAB);
    editCell(mem->memoryGrid, 0, 3, "zz"); // not a number: nothing written, memory shown again
    EXPECT_EQ(mem->memoryGrid->GetCellValue(0, 3), "00");

    // A register typed into the grid is written to the target and read back.
    editCell(regs, 2, 0, "0xbeef");
    EXPECT_EQ(reg(2), "BEEF");
    ASSERT_EQ(TargetGetRegisters(frame->m_board), 1);
    EXPECT_EQ(targetRegister(frame->m_board, 0), 0xBEEFu);
    editCell(regs, 3, 0, "12G");
    EXPECT_EQ(reg(3), "12G"); // kept, nothing sent

    // Next over the NOP stops behind it.
    menu(ID_DEBUG_NEXT);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(reg(0), "1009");

    saveScreenshot(captureClientArea(frame, true), "orvel8_debugger_holm");

    // Run into the endless loop, then halt it.
    menu(ID_DEBUG_RUN);
    ASSERT_TRUE(pumpFor(3, [&] { return frame->m_board->run_state == runRunning; }));
    pumpFor(1, [] { return false; });
    EXPECT_EQ(frame->m_board->run_state, runRunning);
    EXPECT_EQ(dasm->GetCellBackgroundColour(5, 1), wxColour(192, 192, 192));
    menu(ID_DEBUG_BREAK);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(reg(0), "1009");
    EXPECT_TRUE(TargetConnection(0));

    // Restart reloads and starts again at the entry.
    frame->DebugRestart();
    EXPECT_EQ(reg(0), "1000");
    EXPECT_TRUE(messages.empty());

    // Closing ends the session and keeps the program file.
    frame->DebugClose();
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
    EXPECT_EQ(userbreak, nullptr);
    ASSERT_NE(frame->m_programFile, nullptr);
    EXPECT_EQ(frame->m_programFile->GetFullName(), "prog.s19");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Closed connection with target.");
    vantor.stop();
}

} // namespace
