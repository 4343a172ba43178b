// The IDE's debugger against the real simulator: a program assembled with
// the board's own assembler is loaded, stepped, stepped over, run to a
// breakpoint, run and halted; memory and registers are read and written
// through the views. The views are checked in-process and by screenshot.
#include "gdb_stub_server.h"
#include "gdbtarget.h"
#include "number_text_ctrl.h"
#include "orvel8_breakpoints.h"
#include "orvel8_started.h"
#include "gui_test.h"
#include "menu_rules.h"
#include "message_control.h"
#include "navigator.h"
#include "orvel8_archmemory.h"
#include "orvel8_debugger.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_programwatch.h"
#include "run_tool.h"
#include "userbreak.h"
#include "vantor_process.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// The answers of a scripted Holm target: PC 1000, a stop reply to a step or
// a break, memory full of 12s, one-byte instructions, and OK to everything
// else (after the console line of the monitor commands that send one).
std::vector<std::string> holmTargetReply(const std::string& data)
{
    const auto F = GdbStubServer::frame;
    if (data == "c")
        return {"+"};
    if (data == "g")
        return {F("0000000000000000100000000000FF00")};
    if (data == "s" || data == "\x03")
        return {F("T05")};
    if (data.rfind("m ", 0) == 0)
        return {F("12121212121212121212121212121212")};
    if (data.rfind("qRcmd,6461736D", 0) == 0) // dasm: a 1-byte instruction
        return {F("O01" + std::string("4E4F50")), F("OK")};
    if (data.rfind("qRcmd,6C6F6164", 0) == 0 || data.rfind("qRcmd,7265", 0) == 0) // load, restart, reset
        return {F("O00"), F("OK")};
    return {F("OK")};
}

class Orvel8Debugger : public Orvel8Started {
protected:
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    // As pumpFor, but the loop never sleeps between dispatches: whatever
    // arrives is handled the moment it is there.
    template <class Condition> bool spinFor(int milliseconds, Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            wxTheApp->ProcessPendingEvents();
            while (wxTheApp->Pending())
                wxTheApp->Dispatch();
        }
        return condition();
    }
    // The Holm program assembled and a session started with it on a
    // simulator of its own; the program's path.
    wxString debugHolmProgram(VantorProcess& vantor)
    {
        const unsigned short port = freeLoopbackPort();
        EXPECT_TRUE(startVantor(vantor, "HOLM", port));
        const wxString program = assemble(holmProgram, "prog");
        vpSelectPlatformByType(vpTypeHolm);
        frame->m_gdbPort = port;
        frame->Debug(&program);
        return program;
    }
    wxString reg(int row) { return watch()->registerGrid->GetCellValue(row, 0); }
    void pressButton(wxWindow* button)
    {
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
    void editCell(wxGrid* grid, int row, int col, const wxString& text)
    {
        grid->SetCellValue(row, col, text);
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(event);
    }
    // Selects a page of the debugger pane as the user does, by a click on
    // its tab (GTK then sends the page no show event).
    void clickTab(wxWindow* page)
    {
        auto* book = dynamic_cast<wxNotebook*>(page->GetParent());
        ASSERT_NE(book, nullptr);
        const int index = book->FindPage(page);
        frame->Raise();
        pumpEvents();
        wxPoint tab(-1, -1);
        const wxSize size = book->GetSize();
        for (int y = size.y - 1; y >= 0 && tab.x < 0; y -= 2)
            for (int x = 0; x < size.x && tab.x < 0; x += 4)
                if (book->HitTest(wxPoint(x, y)) == index)
                    tab = wxPoint(x + 8, y - 2);
        ASSERT_GE(tab.x, 0) << "no tab found for page " << index;
        wxUIActionSimulator mouse;
        mouse.MouseMove(book->ClientToScreen(tab));
        pumpEvents(5);
        mouse.MouseClick();
        ASSERT_TRUE(pumpFor(5, [&] { return book->GetSelection() == index; }));
        pumpEvents(5);
    }
    void enterBase(const wxString& text)
    {
        memory()->baseText->ChangeValue(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, memory()->baseText->GetId());
        enter.SetEventObject(memory()->baseText);
        memory()->baseText->GetEventHandler()->ProcessEvent(enter);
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
    const std::string port = std::to_string(frame->m_gdbPort);
    EXPECT_EQ(messages[0].text.utf8_string(),
              "No server connection, make sure that 'Vantor' is started\n(port:" + port + ") and try again");
    // The status bar shows the whole text on one line.
    wxStatusBar* bar = frame->GetStatusBar();
    const wxString status = bar->GetStatusText(0);
    EXPECT_EQ(status.utf8_string(),
              "No server connection, make sure that 'Vantor' is started (port:" + port + ") and try again");
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    EXPECT_LE(bar->GetTextExtent(status).x, field.width) << frame->GetSize().x;
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
}

TEST_F(Orvel8Debugger, HolmSessionStepsRunsAndEditsTheTarget)
{
    VantorProcess vantor((fs::path(home) / "vantor").string());
    const wxString program = debugHolmProgram(vantor);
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
    // While the target runs only Halt is offered, on the pane as in the menu.
    EXPECT_TRUE(watch()->haltButton->IsEnabled());
    EXPECT_FALSE(watch()->stepButton->IsEnabled());
    EXPECT_FALSE(watch()->resetButton->IsEnabled());
    pressButton(watch()->stepButton);
    EXPECT_EQ(frame->m_board->run_state, runRunning);
    menu(ID_DEBUG_BREAK);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(reg(0), "1009");
    EXPECT_TRUE(TargetConnection(0));

    // Restart reloads and starts again at the entry.
    frame->DebugRestart();
    EXPECT_EQ(reg(0), "1000");
    EXPECT_TRUE(messages.empty());

    // The disassembly's row menu runs to the row clicked (the INCA).
    std::vector<int> offered;
    debuggerPopupHook = [&](wxMenu& m) {
        for (wxMenuItem* item : m.GetMenuItems())
            offered.push_back(item->GetId());
    };
    wxGridEvent click(dasm->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, dasm, 3, 0);
    dasm->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(debuggerRunControl().selectedAddress, 0x1007u);
    EXPECT_EQ(offered, (std::vector<int>{ID_DEBUG_GOTO, ID_DEBUG_SETBREAKPOINT}));
    menu(ID_DEBUG_GOTO);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(reg(0), "1007");
    // A run button hands its command to the main window.
    EXPECT_TRUE(watch()->stepButton->IsEnabled());
    pressButton(watch()->stepButton);
    EXPECT_EQ(reg(0), "1008");

    // Scroll into view follows a program counter written through the
    // register view, and does nothing while the PC is in the rows.
    const int requests = watch()->dasmRequests;
    pressButton(watch()->scrollButton);
    EXPECT_EQ(watch()->dasmRequests, requests);
    editCell(regs, 0, 0, "1200");
    EXPECT_EQ(reg(0), "1200");
    EXPECT_EQ(dasm->GetRowLabelValue(0), "1000"); // the rows wait for the next refresh
    pressButton(watch()->scrollButton);
    EXPECT_EQ(dasm->GetRowLabelValue(0), "1200");
    EXPECT_EQ(watch()->dasmRequests, requests + 16);

    // Another file, also one whose name differs only in letter case,
    // replaces the program and restarts it; the same file again does nothing.
    std::string second = holmProgram;
    second.replace(second.find("$1000"), 5, "$1100");
    const wxString other = assemble(second.c_str(), "PROG");
    frame->DebugLoad(other);
    EXPECT_EQ(frame->m_programFile->GetFullName(), "PROG.s19");
    EXPECT_EQ(reg(0), "1100");
    EXPECT_EQ(dasm->GetRowLabelValue(0), "1100");
    menu(ID_DEBUG_STEP);
    EXPECT_EQ(reg(0), "1102");
    frame->DebugLoad(other);
    EXPECT_EQ(reg(0), "1102");
    frame->DebugLoad(program);
    EXPECT_EQ(frame->m_programFile->GetFullName(), "prog.s19");
    EXPECT_EQ(reg(0), "1000");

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

// The Memory page reads target memory when the user selects it, and after
// each stop while it is the page shown; behind the CPU page it reads nothing.
TEST_F(Orvel8Debugger, MemoryPageShowsWhatAStepStoredWhenSelected)
{
    VantorProcess vantor((fs::path(home) / "vantor").string());
    debugHolmProgram(vantor);
    ASSERT_TRUE(frame->m_debugging) << (messages.empty() ? wxString() : messages[0].text);
    pumpEvents();
    clickTab(frame->m_programView);

    // The view shows the store's target before the store.
    archMemory* mem = memory();
    enterBase("2000");
    wxGrid* grid = mem->memoryGrid;
    EXPECT_EQ(grid->GetRowLabelValue(0), "0x2000");
    EXPECT_EQ(grid->GetCellValue(0, 0), "00");

    // LDA, LDB, STD with the CPU page in front: no memory is read.
    const int reads = mem->rowReads;
    for (int i = 0; i < 3; ++i)
        menu(ID_DEBUG_STEP);
    EXPECT_EQ(reg(0), "1007");
    EXPECT_EQ(mem->rowReads, reads);
    EXPECT_EQ(grid->GetCellValue(0, 0), "00");

    clickTab(mem);
    EXPECT_EQ(grid->GetCellValue(0, 0), "12");
    EXPECT_EQ(grid->GetCellValue(0, 1), "34");

    // With the Memory page in front each stop reads the rows again.
    editCell(grid, 0, 0, "0");
    EXPECT_EQ(grid->GetCellValue(0, 0), "00");
    frame->DebugRestart(); // the program does not cover 0x2000: the byte stays as edited
    const int beforeStep = mem->rowReads;
    for (int i = 0; i < 3; ++i)
        menu(ID_DEBUG_STEP);
    EXPECT_EQ(mem->rowReads, beforeStep + 3 * 8);
    EXPECT_EQ(grid->GetCellValue(0, 0), "12");
    frame->DebugClose();
    vantor.stop();
}

TEST_F(Orvel8Debugger, PaneLayoutOfEachBoard)
{
    struct Case {
        int32_t type;
        int rows, columns;
        int contentsWidth, decodeWidth;
        int memoryColumns;
        const char* secondMemoryLabel;
        const char* base;
    } cases[] = {
        {vpTypeHolm, 8, 1, 100, 300, 16, "0x1", "00001000"},  {vpTypeTarn, 6, 1, 100, 300, 16, "0x1", "00002000"},
        {vpTypeFell, 6, 1, 100, 300, 16, "0x1", "00001000"},  {vpTypeSkerry, 8, 6, 140, 400, 8, "0x2", "00004000"},
        {vpTypeBrae, 8, 6, 140, 400, 8, "0x2", "00002000"},   {vpTypeCairn, 8, 14, 100, 400, 4, "0x04", "20000000"},
    };
    for (const Case& c : cases) {
        frame->m_board = vpSelectPlatformByType(c.type);
        ASSERT_NE(frame->m_board, nullptr) << c.type;
        watch()->createProgramWatch();
        memory()->createArchMemory();
        wxGrid* regs = watch()->registerGrid;
        EXPECT_EQ(regs->GetNumberRows(), c.rows) << c.type;
        EXPECT_EQ(regs->GetNumberCols(), c.columns) << c.type;
        EXPECT_EQ(watch()->decodeGrid->GetNumberRows(), 16);
        EXPECT_EQ(watch()->decodeGrid->GetColSize(0), c.contentsWidth) << c.type;
        EXPECT_EQ(watch()->decodeGrid->GetColSize(1), c.decodeWidth) << c.type;
        EXPECT_EQ(watch()->decodeGrid->GetColLabelValue(1), "decode");
        EXPECT_EQ(memory()->memoryGrid->GetNumberCols(), c.memoryColumns) << c.type;
        EXPECT_EQ(memory()->memoryGrid->GetColLabelValue(1), c.secondMemoryLabel) << c.type;
        EXPECT_EQ(memory()->baseText->GetValue(), c.base) << c.type;
        EXPECT_TRUE(memory()->roCheckbox->GetValue());
        EXPECT_FALSE(watch()->breakOnIO->GetValue());
        EXPECT_EQ(watch()->stepButton->GetToolTipText(), "Step instruction");
        if (c.columns == 1) {
            EXPECT_EQ(regs->GetRowLabelValue(0), "PC");
            EXPECT_EQ(regs->GetRowLabelValue(c.rows - 1), c.type == vpTypeHolm ? "DP" : "CCR");
            EXPECT_GT(regs->GetColLabelSize(), 0);
        } else {
            EXPECT_EQ(regs->GetRowLabelSize(), 0);
            EXPECT_EQ(regs->GetCellValue(0, 0), c.type == vpTypeCairn ? "R0" : "D0");
            EXPECT_TRUE(regs->IsReadOnly(0, 0));
            EXPECT_FALSE(regs->IsReadOnly(0, 1));
            EXPECT_EQ(regs->GetCellBackgroundColour(0, 0), *wxBLACK);
        }
    }
    // Cairn's third name column stands out.
    EXPECT_EQ(watch()->registerGrid->GetCellValue(1, 4), "FPSR");
    EXPECT_EQ(watch()->registerGrid->GetCellTextColour(1, 4), wxColour(255, 0, 0));
    EXPECT_EQ(watch()->registerGrid->GetCellBackgroundColour(1, 4), wxColour(210, 210, 210));
    frame->m_mgr.GetPane("Debugger").Show();
    frame->m_mgr.Update();
    pumpEvents();
    saveScreenshot(captureClientArea(frame, true), "orvel8_debugger_cairn_layout");
}

TEST_F(Orvel8Debugger, BreakpointDialogEditsTheList)
{
    frame->m_board = vpSelectPlatformByType(vpTypeHolm);
    watch()->createProgramWatch();
    InitBreak();
    auto* dialog = new breakpointDialog(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, 300),
                                        wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
    ASSERT_TRUE(dialog->Init());
    EXPECT_EQ(dialog->breakGrid->GetNumberRows(), 8);
    EXPECT_FALSE(dialog->addButton->IsEnabled());
    wxCommandEvent none;
    for (const char* text : {"1000", "0x1000", "$1000", "10G0", "2000 rest", "-10"}) {
        dialog->addressText->SetValue(text); // a text-changed event: Add enabled
        EXPECT_TRUE(dialog->addButton->IsEnabled());
        EXPECT_FALSE(dialog->removeButton->IsEnabled());
        dialog->OnAdd(none);
    }
    EXPECT_EQ(CountUserBreaks(), 3);
    EXPECT_EQ(dialog->breakGrid->GetCellValue(0, 0), "1000");
    EXPECT_EQ(dialog->breakGrid->GetCellValue(1, 0), "2000");
    EXPECT_EQ(dialog->breakGrid->GetCellValue(2, 0), "FFFFFFF0");
    EXPECT_EQ(dialog->breakGrid->GetCellValue(0, 1), "1");

    // A click on the check mark toggles the breakpoint; a second one sets it again.
    wxGridEvent click(dialog->breakGrid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, dialog->breakGrid, 0, 1);
    dialog->OnCellLeftClick(click);
    EXPECT_EQ(GetUserBreak(0x1000)->enabled, 0);
    EXPECT_EQ(dialog->breakGrid->GetCellValue(0, 1), "0");
    EXPECT_TRUE(dialog->removeButton->IsEnabled());
    dialog->OnCellLeftClick(click);
    EXPECT_EQ(GetUserBreak(0x1000)->enabled, 1);

    // A row chosen by its label is removed; an empty row removes nothing.
    dialog->breakGrid->SelectRow(1);
    dialog->OnRemove(none);
    EXPECT_EQ(GetUserBreak(0x2000), nullptr);
    EXPECT_EQ(CountUserBreaks(), 2);
    dialog->breakGrid->SelectRow(6);
    dialog->OnRemove(none);
    EXPECT_EQ(CountUserBreaks(), 2);

    for (uint64_t a = 0x3000; a < 0x3008; ++a)
        InsertUserBreak(a);
    dialog->Update();
    EXPECT_EQ(dialog->breakGrid->GetNumberRows(), 10);
    dialog->Destroy();
}

TEST_F(Orvel8Debugger, MemoryViewAgainstAScriptedServer)
{
    GdbStubServer server;
    gdbClientPort = server.port();
    ASSERT_EQ(TargetConnection(1), 1);
    frame->m_board = vpSelectPlatformByType(vpTypeHolm);
    memory()->createArchMemory();
    auto rows = [&](int n) {
        for (int i = 0; i < n; ++i)
            server.answer({GdbStubServer::frame("000102030405060708090A0B0C0D0E0F")});
    };
    rows(8);
    memory()->refreshArchMemory(true);
    wxGrid* grid = memory()->memoryGrid;
    EXPECT_EQ(grid->GetRowLabelValue(0), "0x1000");
    EXPECT_EQ(grid->GetCellValue(0, 15), "0F");
    EXPECT_EQ(server.received().front(), "m 00001000,00000010");

    // A typed base is rounded down to a row.
    rows(8);
    memory()->baseText->ChangeValue("123");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, memory()->baseText->GetId());
    enter.SetEventObject(memory()->baseText);
    memory()->baseText->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(memory()->window.displayBase, 0x120u);
    EXPECT_EQ(memory()->baseText->GetValue(), "00000120");
    memory()->baseText->ChangeValue("FF80");
    memory()->baseText->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(memory()->baseText->GetValue(), "00000120");

    // I/O rows are red, ROM rows grey and locked once changes are not allowed,
    // a row refused by the server is unreadable.
    memory()->window.displayBase = 0xDFF0;
    server.answer({GdbStubServer::frame("E01")});
    rows(7);
    memory()->refreshArchMemory(true);
    EXPECT_EQ(grid->GetCellValue(0, 0), "??");
    EXPECT_TRUE(grid->IsReadOnly(0, 0));
    EXPECT_EQ(grid->GetCellTextColour(1, 0), wxColour(255, 0, 0));
    EXPECT_FALSE(grid->IsReadOnly(1, 0));

    memory()->window.displayBase = 0xE100;
    rows(8);
    memory()->roCheckbox->SetValue(false);
    wxCommandEvent tick(wxEVT_CHECKBOX, memory()->roCheckbox->GetId());
    tick.SetEventObject(memory()->roCheckbox);
    memory()->roCheckbox->GetEventHandler()->ProcessEvent(tick);
    EXPECT_TRUE(grid->IsReadOnly(0, 0));
    EXPECT_EQ(grid->GetCellBackgroundColour(0, 0), wxColour(192, 192, 192));

    // 32-bit cells on an 8-bit board.
    rows(8);
    memory()->sizeChoice->SetSelection(2);
    wxCommandEvent choose(wxEVT_CHOICE, memory()->sizeChoice->GetId());
    choose.SetInt(2);
    choose.SetEventObject(memory()->sizeChoice);
    memory()->sizeChoice->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(3), "0x0C");
    EXPECT_EQ(grid->GetCellValue(0, 1), "04050607");
    TargetConnection(-1);
}

// Cairn's programs come from the GNU toolchain: assembled, linked into the
// board's RAM and converted to S-records.
TEST_F(Orvel8Debugger, CairnSessionStepsRunsAndEditsTheTarget)
{
    const std::vector<std::string> tools = {"arm-none-eabi-as", "arm-none-eabi-ld", "arm-none-eabi-objcopy"};
    for (const std::string& tool : tools)
        if (runTool({tool, "--version"}, "/dev/null", "/dev/null") != 0)
            GTEST_SKIP() << tool << " is not installed";
    std::ofstream(work / "prog.s") << "    .syntax unified\n    .thumb\n    .text\n    .global start\n"
                                      "start:\n"
                                      "    movs r0, #0x12\n"      // 20000000
                                      "    movs r1, #0x34\n"      // 20000002
                                      "    ldr r2, =0x20001000\n" // 20000004
                                      "    str r0, [r2]\n"        // 20000006
                                      "    adds r0, r0, #1\n"     // 20000008
                                      "    nop\n"                 // 2000000A
                                      "loop:\n    b loop\n"       // 2000000C
                                      "    .ltorg\n";
    const auto in = [&](const char* name) { return (work / name).string(); };
    ASSERT_EQ(runTool({"arm-none-eabi-as", "-mcpu=cortex-m4", "-mthumb", "-o", in("prog.o"), in("prog.s")}), 0);
    ASSERT_EQ(runTool({"arm-none-eabi-ld", "-Ttext=0x20000000", "-e", "start", "-o", in("prog.elf"), in("prog.o")}),
              0);
    ASSERT_EQ(runTool({"arm-none-eabi-objcopy", "-O", "srec", in("prog.elf"), in("prog.s19")}), 0);

    const unsigned short port = freeLoopbackPort();
    VantorProcess vantor((fs::path(home) / "vantor").string());
    ASSERT_TRUE(startVantor(vantor, "CAIRN", port));

    vpSelectPlatformByType(vpTypeCairn);
    frame->m_gdbPort = port;
    const wxString program = (work / "prog.s19").string();
    frame->Debug(&program);
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    ASSERT_TRUE(frame->m_debugging);
    wxGrid* regs = watch()->registerGrid;
    wxGrid* dasm = watch()->decodeGrid;
    EXPECT_EQ(regs->GetCellValue(7, 2), "PC");
    EXPECT_EQ(regs->GetCellValue(7, 3), "20000000");
    EXPECT_EQ(dasm->GetRowLabelValue(0), "20000000");
    EXPECT_EQ(dasm->GetRowLabelValue(1), "20000002");
    EXPECT_EQ(dasm->GetCellValue(0, 0), "2012"); // movs r0, #0x12 in halfwords of the board's order

    menu(ID_DEBUG_STEP);
    EXPECT_EQ(regs->GetCellValue(7, 3), "20000002");
    EXPECT_EQ(regs->GetCellValue(0, 1), "00000012");

    debuggerRunControl().selectedAddress = 0x2000000A;
    menu(ID_DEBUG_SETBREAKPOINT);
    menu(ID_DEBUG_RUN);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(regs->GetCellValue(7, 3), "2000000A");
    EXPECT_EQ(regs->GetCellValue(0, 1), "00000013");

    // Memory in 32-bit cells of the board's byte order.
    archMemory* mem = memory();
    EXPECT_EQ(mem->cellWidth, 4);
    mem->window.displayBase = 0x20001000;
    mem->refreshArchMemory(true);
    EXPECT_EQ(mem->memoryGrid->GetRowLabelValue(0), "0x20001000");
    EXPECT_EQ(mem->memoryGrid->GetCellValue(0, 0), "00000012");
    editCell(mem->memoryGrid, 0, 1, "12345678");
    uint8_t bytes[16] = {};
    ASSERT_EQ(TargetReadMemory(0x20001000, 16, bytes), 1);
    EXPECT_EQ(bytes[4], 0x78);
    EXPECT_EQ(bytes[7], 0x12);

    // A register value goes out full width in the board's byte order.
    editCell(regs, 2, 1, "12345678");
    EXPECT_EQ(regs->GetCellValue(2, 1), "12345678");

    menu(ID_DEBUG_NEXT);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_EQ(regs->GetCellValue(7, 3), "2000000C");
    saveScreenshot(captureClientArea(frame, true), "orvel8_debugger_cairn");
    frame->DebugClose();
    vantor.stop();
}

TEST_F(Orvel8Debugger, NoBoardChosenEndsTheAttemptWhenSettingsAreLeft)
{
    // Whatever dialog the settings command shows is left with Cancel.
    struct CancelEveryDialog : wxModalDialogHook {
        int shown = 0;
        int Enter(wxDialog*) override { return ++shown, wxID_CANCEL; }
        void Exit(wxDialog*) override {}
    } cancel;
    cancel.Register();
    vpSelectPlatform(0);
    ASSERT_EQ(vpGetCurrentTargetPlatformType(), 0);
    frame->m_gdbPort = freeLoopbackPort();
    const wxString path = (work / "none.s19").string();
    frame->Debug(&path); // the settings command chooses nothing here
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_EQ(TargetConnection(0), 0);
    cancel.Unregister();
}

TEST_F(Orvel8Debugger, NumericTextControlShowsHexadecimalWithoutATextEvent)
{
    auto* control = new NumberTextEditCtrl(frame, wxID_ANY);
    int changes = 0;
    control->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    struct Case {
        uint32_t value;
        int width;
        const char* text;
    } cases[] = {{5, 32, "00000005"}, {5, 12, "00000005"}, {0x1234, 8, "1234"}, {0xA, 8, "0A"}, {0xA, 16, "000A"}};
    for (const Case& c : cases) {
        control->SetHexValue(c.value, c.width);
        EXPECT_EQ(control->GetValue(), c.text);
    }
    EXPECT_EQ(changes, 0);
    control->Destroy();
}

// A scripted server stands in for the simulator where it cannot misbehave on
// purpose: stop replies that come late or never, and a connection that ends.
TEST_F(Orvel8Debugger, SessionCopesWithLateOrMissingStopRepliesRefusedRestartAndLostConnection)
{
    GdbStubServer server;
    std::atomic<bool> answerBreak{false};
    std::atomic<bool> refuseLoad{false}, refuseRestart{false};
    server.respond([&](const std::string& data) -> std::vector<std::string> {
        const auto F = GdbStubServer::frame;
        if (data == "\x03" && !answerBreak)
            return {};
        if (data.rfind("qRcmd,6C6F6164", 0) == 0 && refuseLoad)
            return {F("O00"), F("E")};
        if (data.rfind("qRcmd,72657374617274", 0) == 0 && refuseRestart)
            return {F("O00"), F("E01")};
        return holmTargetReply(data);
    });
    std::ofstream(work / "prog.s19") << "S1041000127A\nS9031000EC\n";
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = server.port();
    const wxString program = (work / "prog.s19").string();
    frame->Debug(&program);
    ASSERT_TRUE(frame->m_debugging);
    EXPECT_EQ(reg(0), "1000");

    // A stop reply that comes late is still seen by the poll.
    menu(ID_DEBUG_RUN);
    EXPECT_EQ(frame->m_board->run_state, runRunning);
    pumpFor(2, [] { return false; });
    EXPECT_EQ(frame->m_board->run_state, runRunning);
    server.push(GdbStubServer::frame("T05").substr(1));
    ASSERT_TRUE(pumpFor(5, [&] { return frame->m_board->run_state == runStopped; }));

    // A Halt that gets no stop reply renews the connection.
    menu(ID_DEBUG_RUN);
    menu(ID_DEBUG_BREAK);
    EXPECT_EQ(frame->m_board->run_state, runHaltRequested);
    ASSERT_TRUE(pumpFor(5, [&] { return frame->m_board->run_state == runStopped; }));
    EXPECT_TRUE(pumpFor(3, [&] { return server.connections() == 2; }));
    EXPECT_EQ(TargetConnection(0), 1);
    EXPECT_TRUE(frame->m_debugging);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Connected to Vantor");

    // A refused load keeps the session; a refused restart closes it.
    refuseLoad = true;
    frame->DebugRestart();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Load failed (check target memory configuration)");
    EXPECT_EQ(messages[0].caption, "Skipping restart...");
    EXPECT_TRUE(frame->m_debugging);
    refuseLoad = false;
    refuseRestart = true;
    frame->DebugRestart();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Cannot restart target");
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_EQ(TargetConnection(0), 0);
    refuseRestart = false;
    messages.clear();
    frame->Debug(&program);
    ASSERT_TRUE(frame->m_debugging);

    // A lost connection ends the session without a message.
    InsertUserBreak(0x1000);
    server.closeConnection();
    pumpFor(1, [] { return false; });
    menu(ID_DEBUG_STEP);
    ASSERT_TRUE(pumpFor(3, [&] { return !frame->m_debugging; }));
    EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
    EXPECT_EQ(userbreak, nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Lost connection with server");
    EXPECT_TRUE(messages.empty());

    // A server that goes while the session is stopped and nothing is asked
    // of it is noticed all the same.
    frame->Debug(&program);
    ASSERT_TRUE(frame->m_debugging);
    pumpEvents();
    InsertUserBreak(0x1000);
    const size_t requests = server.received().size();
    server.closeConnection();
    ASSERT_TRUE(pumpFor(10, [&] { return !frame->m_mgr.GetPane("Debugger").IsShown(); }));
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_EQ(userbreak, nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Lost connection with server");
    EXPECT_EQ(TargetConnection(0), 0);
    EXPECT_EQ(server.received().size(), requests);
    EXPECT_TRUE(messages.empty());
}

// A simulator that goes says so and closes its side a moment later (vantor
// at SIGTERM, when its window is closed, at Drop connection). The session
// ends within a second whatever came before the close, also with a loop that
// never sleeps and so sees those bytes before the close; bytes that arrive
// while nobody reads stay for the next read.
TEST_F(Orvel8Debugger, ServerThatClosesIsNoticedWhateverItSentFirst)
{
    GdbStubServer server;
    server.respond(holmTargetReply);
    std::ofstream(work / "prog.s19") << "S1041000127A\nS9031000EC\n";
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = server.port();
    const wxString program = (work / "prog.s19").string();
    const struct {
        const char* what;
        const char* lastBytes;
        bool running;
    } cases[] = {
        {"closing packet", "$EFF:Closing connection#2a", false},
        {"closing packet while the target runs", "$EFF:Closing connection#2a", true},
        {"an acknowledgement", "+", false},
        {"half a packet", "$T0", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->Debug(&program);
        ASSERT_TRUE(frame->m_debugging);
        // A stop reply that nobody waits for is there for run control's poll.
        menu(ID_DEBUG_RUN);
        server.push(GdbStubServer::frame("T05").substr(1));
        ASSERT_TRUE(spinFor(5000, [&] { return frame->m_board->run_state == runStopped; }));
        EXPECT_EQ(reg(0), "1000");
        if (c.running)
            menu(ID_DEBUG_RUN);
        InsertUserBreak(0x1000);
        server.closeConnectionAfter(c.lastBytes, 100);
        EXPECT_TRUE(spinFor(2000, [&] { return !frame->m_mgr.GetPane("Debugger").IsShown(); }));
        EXPECT_FALSE(frame->m_debugging);
        EXPECT_EQ(userbreak, nullptr);
        EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Lost connection with server");
        EXPECT_EQ(TargetConnection(0), 0);
        EXPECT_TRUE(messages.empty());
        pumpEvents(3);
    }
}

// The real simulator ended while the session is stopped and nothing is asked
// of it.
TEST_F(Orvel8Debugger, SimulatorEndedBySigtermIsNoticed)
{
    VantorProcess vantor((fs::path(home) / "vantor").string());
    debugHolmProgram(vantor);
    ASSERT_TRUE(frame->m_debugging) << (messages.empty() ? wxString() : messages[0].text);
    menu(ID_DEBUG_STEP);
    EXPECT_EQ(reg(0), "1002");
    pumpEvents();
    vantor.terminate();
    EXPECT_TRUE(spinFor(2000, [&] { return !frame->m_mgr.GetPane("Debugger").IsShown(); }));
    EXPECT_FALSE(frame->m_debugging);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Lost connection with server");
    EXPECT_EQ(TargetConnection(0), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(vantor.waitForExit(), 0);
}

// A start that fails leaves no connection behind, and the status bar says
// why instead of "Connected to Vantor"; a file the loader cannot take is
// named with what is wrong with it.
TEST_F(Orvel8Debugger, FailedStartSaysWhyAndLeavesNoConnection)
{
    GdbStubServer server;
    std::atomic<const char*> refused{nullptr}; // the request the target refuses
    server.respond([&](const std::string& data) -> std::vector<std::string> {
        const auto F = GdbStubServer::frame;
        const char* refuse = refused;
        if (refuse && data.rfind(refuse, 0) == 0)
            return data.rfind("qRcmd,", 0) == 0 && data.rfind("qRcmd,74797065", 0) != 0
                       ? std::vector<std::string>{F("O00"), F("E01")}
                       : std::vector<std::string>{F("E01")};
        return holmTargetReply(data);
    });
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = server.port();
    const std::string good = "S1041000127A\nS9031000EC\n";
    const struct {
        const char* what;
        const char* contents; // null: no such file
        const char* refuse;   // the request the target refuses
        const char* box;      // with caption "Cannot start debugger", also in the status bar; null: no box
        const char* status;   // without a box
    } cases[] = {
        {"an ELF file", "\x7f" "ELF\x01\x01\x01", nullptr, "%s holds no S-records", nullptr},
        {"an empty file", "", nullptr, "%s holds no S-records", nullptr},
        {"a record of another type", "S1041000127A\nS5030001FB\nS9031000EC\n", nullptr,
         "%s holds a record that is not of type S0-S3 or S7-S9", nullptr},
        {"no such file", nullptr, nullptr, "Cannot read %s", nullptr},
        {"load refused", good.c_str(), "qRcmd,6C6F6164", "Load failed (check target memory configuration)", nullptr},
        {"type refused", good.c_str(), "qRcmd,74797065", nullptr, "Cannot set target type."},
        {"restart refused", good.c_str(), "qRcmd,72657374617274", nullptr, "Cannot restart target."},
        {"registers refused", good.c_str(), "g", nullptr, "Cannot get target registers."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = work / ("prog" + std::to_string(++n) + ".s19");
        if (c.contents)
            std::ofstream(file) << c.contents;
        refused = c.refuse;
        messages.clear();
        const wxString path = file.string();
        frame->Debug(&path);
        EXPECT_FALSE(frame->m_debugging);
        EXPECT_FALSE(frame->m_mgr.GetPane("Debugger").IsShown());
        EXPECT_EQ(TargetConnection(0), 0);
        if (c.box) {
            const wxString text = wxString::Format(c.box, path);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.utf8_string(), text.utf8_string());
            EXPECT_EQ(messages[0].caption, "Cannot start debugger");
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), text.utf8_string());
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).utf8_string(), c.status);
        }
    }

    // A file that holds no S-records is named as such also when it is loaded
    // outside a session or into one.
    const fs::path elf = work / "elf.s19";
    std::ofstream(elf) << "\x7f" "ELF\x01\x01\x01";
    const wxString noRecords = wxString::Format("%s holds no S-records", wxString(elf.string()));
    refused = nullptr;
    messages.clear();
    frame->DebugLoad(elf.string());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.utf8_string(), noRecords.utf8_string());
    EXPECT_EQ(messages[0].caption, "Cannot start debugger");
    std::ofstream(work / "good.s19") << good;
    const wxString program = (work / "good.s19").string();
    frame->Debug(&program);
    ASSERT_TRUE(frame->m_debugging);
    messages.clear();
    frame->DebugLoad(elf.string());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.utf8_string(), noRecords.utf8_string());
    EXPECT_EQ(messages[0].caption, "Skipping restart...");
    EXPECT_TRUE(frame->m_debugging);
}

} // namespace

namespace {

// A short program per board for its own assembler: two loads, a store to
// RAM, then a branch to itself.
struct BoardSession {
    const char* board;
    int32_t type;
    const char* assembler;
    const char* extension;
    const char* source;
    uint32_t pcRegister;
    uint32_t start, second, parked; // PC at the start, after one step, at the loop
    uint32_t stored;                 // where the store lands
    uint8_t value;                   // the byte stored there
};

const BoardSession boardSessions[] = {
    {"TARN", vpTypeTarn, "brasm11", "s11",
     "        org $2000\nstart   ldaa #$12\n        ldab #$34\n        staa $3000\nloop    bra loop\n        end start\n",
     4, 0x2000, 0x2002, 0x2007, 0x3000, 0x12},
    {"FELL", vpTypeFell, "brasm12", "s12",
     "        org $2000\nstart   ldaa #$12\n        ldab #$34\n        staa $3000\nloop    bra loop\n        end start\n",
     3, 0x2000, 0x2002, 0x2007, 0x3000, 0x12},
    {"SKERRY", vpTypeSkerry, "brasm32", "s68",
     "        org $4000\nstart   moveq #$12,d0\n        moveq #$34,d1\n        move.b d0,$5000\nloop    bra loop\n"
     "        end start\n",
     17, 0x4000, 0x4002, 0x4008, 0x5000, 0x12},
    {"BRAE", vpTypeBrae, "brasm32", "s68",
     "        org $4000\nstart   moveq #$12,d0\n        moveq #$34,d1\n        move.b d0,$5000\nloop    bra loop\n"
     "        end start\n",
     17, 0x4000, 0x4002, 0x4008, 0x5000, 0x12},
};

} // namespace

TEST_F(Orvel8Debugger, SessionsOnTheOtherBoardsWithTheirOwnAssemblers)
{
    for (const BoardSession& b : boardSessions) {
        SCOPED_TRACE(b.board);
        const std::string name = std::string("prog_") + b.board;
        std::ofstream(work / (name + "." + b.extension)) << b.source;
        ASSERT_EQ(runTool({std::string(VEXA_BINARY_DIR) + "/bin/" + b.assembler, name + "." + b.extension},
                          (work / "as.out").string(), (work / "as.err").string()),
                  0);
        const unsigned short port = freeLoopbackPort();
        VantorProcess vantor((fs::path(home) / (std::string("vantor-") + b.board)).string());
        ASSERT_TRUE(startVantor(vantor, b.board, port));

        vpSelectPlatformByType(b.type);
        frame->m_gdbPort = port;
        const wxString program = (work / (name + ".s19")).string();
        frame->Debug(&program);
        ASSERT_TRUE(messages.empty()) << messages[0].text;
        ASSERT_TRUE(frame->m_debugging);
        auto pc = [&] {
            uint64_t value = 0;
            frame->m_board->regread(frame->m_board, b.pcRegister, &value);
            return static_cast<uint32_t>(value);
        };
        EXPECT_EQ(pc(), b.start);
        menu(ID_DEBUG_STEP);
        EXPECT_EQ(pc(), b.second);
        debuggerRunControl().selectedAddress = b.parked;
        menu(ID_DEBUG_SETBREAKPOINT);
        menu(ID_DEBUG_RUN);
        ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
        EXPECT_EQ(pc(), b.parked);
        uint8_t byte = 0;
        ASSERT_EQ(TargetReadMemory(b.stored, 1, &byte), 1);
        EXPECT_EQ(byte, b.value);
        frame->DebugClose();
        vantor.stop();
        messages.clear();
    }
}

// Run also under LANG=C and LANG=C.UTF-8 (see the CMake file): the folder's
// name reaches the tree, the editor, the assembler's argument vector and the
// simulator's loader as its bytes.
TEST_F(Orvel8Debugger, SourceInAFolderWithUmlautsBuildsAndLoads)
{
    // The program takes its locale from the environment at start.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const fs::path folder = work / "\xc3\x9c" "bung";
    fs::create_directories(folder);
    std::ofstream(folder / "prog.s09") << holmProgram;
    vpSelectPlatformByType(vpTypeHolm)->opt_usegas = 0;
    const unsigned short port = freeLoopbackPort();
    VantorProcess vantor((fs::path(home) / "vantor").string());
    ASSERT_TRUE(startVantor(vantor, "HOLM", port));
    frame->m_gdbPort = port;

    // The folder becomes the working directory through the directory tree
    // (shown again, since the folder is younger than the window).
    frame->m_dirTree->ReCreateTree();
    frame->m_dirTree->SetPath(wxString::FromUTF8(folder.string()));
    wxCommandEvent setWorking(wxEVT_MENU, ID_DIR_SETWORKING);
    frame->m_dirTree->GetEventHandler()->ProcessEvent(setWorking);
    EXPECT_EQ(fs::current_path(), folder);
    FileTreeCntrl* files = frame->m_fileTree;
    auto item = [&](const char* name) {
        wxTreeItemIdValue groups, inner;
        for (wxTreeItemId g = files->GetFirstChild(files->GetRootItem(), groups); g.IsOk();
             g = files->GetNextChild(files->GetRootItem(), groups))
            for (wxTreeItemId i = files->GetFirstChild(g, inner); i.IsOk(); i = files->GetNextChild(g, inner))
                if (files->GetItemText(i) == name)
                    return i;
        return wxTreeItemId();
    };

    // A double click opens it; typed and saved, a second one builds it.
    ASSERT_TRUE(item("prog.s09").IsOk());
    files->ActivateItem(item("prog.s09"));
    wxStyledTextCtrl* edit = frame->GetEditFromTab();
    ASSERT_NE(edit, nullptr);
    edit->AppendText("* saved from the editor\n");
    menu(wxID_SAVE);
    std::ifstream saved(folder / "prog.s09");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str(), std::string(holmProgram) + "* saved from the editor\n");
    files->ActivateItem(item("prog.s09"));
    EXPECT_TRUE(frame->m_messages->GetValue().Contains("No errors")) << frame->m_messages->GetValue();
    ASSERT_TRUE(item("prog.s19").IsOk());

    // A double click on the load file starts the session with it.
    files->ActivateItem(item("prog.s19"));
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    ASSERT_TRUE(frame->m_debugging);
    EXPECT_EQ(frame->m_programFile->GetFullPath(), wxString::FromUTF8((folder / "prog.s19").string()));
    EXPECT_EQ(reg(0), "1000");
    frame->DebugClose();
    vantor.stop();
    std::setlocale(LC_ALL, "C");
}
