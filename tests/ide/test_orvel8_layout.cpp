// The IDE at its default window size of 1024 x 768 on every board: each
// control of the debugger pane and the settings dialog lies inside the
// visible part of the windows that hold it and is as large as its texts and
// pictures ask; every cell of the grids can be scrolled to; the editor
// beside the debugger pane shows 40 characters of a line; the program
// counter's row is in view after a stop. The window at sizes from 640 x 480
// to 1600 x 1200, with and without a session: no pane over another, every
// control in view or scrolled there, no toolkit warnings; a session on each
// board shows the debugger pane's content whole where the window has room
// for it beside 40 characters of the editor. Maximising and restoring each
// docked pane, and floating and docking one, by real clicks, give back the
// layout before. Every session of a run has the same layout. Screenshots are
// kept.
#include "board_pictures.h"
#include "edit.h"
#include "gdbtarget.h"
#include "menu_rules.h"
#include "message_control.h"
#include "navigator.h"
#include "number_text_ctrl.h"
#include "gui_test.h"
#include "orvel8_archmemory.h"
#include "orvel8_debugger.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_programwatch.h"
#include "captured_errors.h"
#include "display_windows.h"
#include "orvel8_started.h"
#include "run_tool.h"
#include "settings_dialog.h"
#include "userbreak.h"
#include "vantor_process.h"
#include "vp_boardnames.h"

#include <gtest/gtest.h>
#include <wx/aui/dockart.h>
#include <wx/bannerwindow.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/grid.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Board {
    int32_t type;
    const char* name;
};
void PrintTo(const Board& board, std::ostream* out) { *out << board.name; }
const Board boards[] = {{vpTypeHolm, "Holm"},     {vpTypeTarn, "Tarn"}, {vpTypeFell, "Fell"},
                        {vpTypeSkerry, "Skerry"}, {vpTypeBrae, "Brae"}, {vpTypeCairn, "Cairn"}};

// Why some cell of the grid cannot be brought into view: the grid must lie
// in view itself, and a cell outside its window needs a scroll bar in that
// direction.
std::string unreachableCell(wxGrid* grid)
{
    const std::string whole = cutOff(grid, false);
    if (!whole.empty())
        return whole;
    const wxSize shown = grid->GetGridWindow()->GetClientSize();
    int right = 0, bottom = 0;
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        right += grid->GetColSize(c);
    for (int r = 0; r < grid->GetNumberRows(); ++r)
        bottom += grid->GetRowSize(r);
    if (right > shown.x && !grid->IsScrollbarShown(wxHORIZONTAL))
        return "columns " + std::to_string(right) + " wide in " + std::to_string(shown.x) + " without a scroll bar";
    if (bottom > shown.y && !grid->IsScrollbarShown(wxVERTICAL))
        return "rows " + std::to_string(bottom) + " high in " + std::to_string(shown.y) + " without a scroll bar";
    return std::string();
}

// Why the text of a grid cell does not fit its column.
std::string cutCell(wxGrid* grid, int row, int col)
{
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetCellFont(row, col));
    const int text = dc.GetTextExtent(grid->GetCellValue(row, col)).x;
    if (text + 4 <= grid->GetColSize(col))
        return std::string();
    return "\"" + grid->GetCellValue(row, col).utf8_string() + "\" is " + std::to_string(text) + " wide in column " +
           std::to_string(col) + " of " + std::to_string(grid->GetColSize(col));
}

using Controls = std::vector<std::pair<std::string, wxWindow*>>;

// The controls of the page "CPU/disassembly".
Controls programControls(programWatch* w)
{
    return {{"step", w->stepButton},
            {"next", w->nextButton},
            {"run slow", w->runSlowButton},
            {"run", w->runButton},
            {"run ignoring breakpoints", w->runNoBreakButton},
            {"halt", w->haltButton},
            {"restart", w->restartButton},
            {"breakpoints", w->breakpointsButton},
            {"RESET", w->resetButton},
            {"Break on IO", w->breakOnIO},
            {"Break on IRQ", w->breakOnIRQ},
            {"Scroll into view", w->scrollButton}};
}

// The controls of the page "Memory".
Controls memoryControls(archMemory* m)
{
    return {{"base", m->baseText}, {"size", m->sizeChoice}, {"read-only", m->roCheckbox}, {"scroll", m->scrollBar}};
}

// How many characters of the editor's first line show whole, from the
// line's start.
int charactersShown(wxStyledTextCtrl* edit)
{
    edit->SetXOffset(0);
    const int start = edit->PositionFromLine(0);
    if (edit->PointFromPosition(start).x < 0)
        return 0;
    const int right = edit->GetClientSize().x;
    int shown = 0;
    while (shown < edit->GetLineLength(0) && edit->PointFromPosition(start + shown + 1).x <= right)
        ++shown;
    return shown;
}

// A source whose first line is longer than an editor page shows.
const char* longLine = "start   LDA     #$12            ; the first line of a source, longer than a page shows\n";

class Orvel8Layout : public Orvel8Started, public testing::WithParamInterface<Board> {
protected:
    wxNotebook* debugBook() { return dynamic_cast<wxNotebook*>(frame->m_programView->GetParent()); }
    // The debugger pane as a session shows it for the board.
    void showPane(int32_t type)
    {
        frame->m_board = vpSelectPlatformByType(type);
        watch()->createProgramWatch();
        memory()->createArchMemory();
        watch()->UpdateRegisterWindow(frame->m_board);
        frame->m_mgr.GetPane("Debugger").Show();
        frame->m_mgr.Update();
        pumpEvents();
    }
};

// Why some text of the grid, a cell's or a row label's, does not fit.
std::string cutText(wxGrid* grid)
{
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const std::string cell = cutCell(grid, r, c);
            if (!cell.empty())
                return cell;
        }
        wxClientDC dc(grid->GetGridWindow());
        dc.SetFont(grid->GetLabelFont());
        const int label = dc.GetTextExtent(grid->GetRowLabelValue(r)).x;
        if (grid->GetRowLabelSize() > 0 && label + 4 > grid->GetRowLabelSize())
            return "row label \"" + grid->GetRowLabelValue(r).utf8_string() + "\" is " + std::to_string(label) +
                   " wide in " + std::to_string(grid->GetRowLabelSize());
    }
    return std::string();
}

TEST_P(Orvel8Layout, DebuggerPageShowsEveryControl)
{
    ASSERT_EQ(frame->GetSize(), wxSize(1024, 768));
    // An editor with a line longer than the page beside the pane.
    std::ofstream(work / "long.s09") << longLine;
    frame->OpenNamedFile((work / "long.s09").string());
    showPane(GetParam().type);
    programWatch* w = watch();
    for (const auto& [name, control] : programControls(w))
        EXPECT_EQ(cutOff(control), "") << name;
    // The editor keeps 40 characters of the line in view.
    Edit* edit = frame->EditAt(static_cast<size_t>(frame->m_editorBook->GetSelection()));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(cutOff(edit, false), "");
    EXPECT_GE(charactersShown(edit), 40);
    // The run buttons keep to the size the layout gives them.
    EXPECT_LE(w->stepButton->GetSize().x, 30);
    EXPECT_LE(w->stepButton->GetSize().y, 30);
    for (wxGrid* grid : {w->registerGrid, w->decodeGrid}) {
        EXPECT_EQ(unreachableCell(grid), "");
        EXPECT_EQ(cutText(grid), "");
    }
    // Some rows of the disassembly show beside the scroll bar.
    EXPECT_GE(w->decodeGrid->GetGridWindow()->GetClientSize().y, 4 * w->decodeGrid->GetRowSize(0));
    saveScreenshot(captureClientArea(frame, true), std::string("orvel8_layout_") + GetParam().name);
}

TEST_P(Orvel8Layout, MemoryPageShowsEveryControl)
{
    showPane(GetParam().type);
    debugBook()->SetSelection(1);
    pumpEvents();
    archMemory* m = memory();
    m->refreshArchMemory(true);
    for (const auto& [name, control] : memoryControls(m))
        EXPECT_EQ(cutOff(control), "") << name;
    // Every cell width the user can choose.
    for (int width = 0; width < 3; ++width) {
        SCOPED_TRACE(width);
        m->sizeChoice->SetSelection(width);
        wxCommandEvent choose(wxEVT_CHOICE, m->sizeChoice->GetId());
        choose.SetInt(width);
        choose.SetEventObject(m->sizeChoice);
        m->sizeChoice->GetEventHandler()->ProcessEvent(choose);
        pumpEvents();
        EXPECT_EQ(unreachableCell(m->memoryGrid), "");
        EXPECT_EQ(cutText(m->memoryGrid), "");
    }
    saveScreenshot(captureClientArea(frame, true), std::string("orvel8_layout_memory_") + GetParam().name);
}

// Whether the row of the grid lies in the part of the grid that shows.
testing::AssertionResult rowShown(wxGrid* grid, int row)
{
    wxWindow* cells = grid->GetGridWindow();
    const std::string whole = cutOff(cells, false);
    if (!whole.empty())
        return testing::AssertionFailure() << whole;
    wxRect rect = grid->CellToRect(row, 0);
    rect.SetPosition(grid->CalcScrolledPosition(rect.GetPosition()));
    if (!wxRect(cells->GetClientSize()).Contains(rect))
        return testing::AssertionFailure() << "row " << row << " at " << rect.y << ".." << rect.GetBottom()
                                           << " of " << cells->GetClientSize().y << " shown";
    return testing::AssertionSuccess();
}

// A Holm program whose loop lies past the rows that a pane shows at first.
const char* longHolmProgram = "        ORG     $1000\n"
                              "start   NOP\n        NOP\n        NOP\n        NOP\n        NOP\n"
                              "        NOP\n        NOP\n        NOP\n        NOP\n        NOP\n"
                              "        NOP\n        NOP\n"
                              "stop    NOP\n"
                              "loop    BRA     loop\n"
                              "        END     start\n";

TEST_F(Orvel8Layout, TheProgramCountersRowShowsAfterAStop)
{
    const wxString program = assemble(longHolmProgram, "prog");
    const unsigned short port = freeLoopbackPort();
    VantorProcess vantor((fs::path(home) / "vantor").string());
    ASSERT_TRUE(startVantor(vantor, "HOLM", port));
    vpSelectPlatformByType(vpTypeHolm);
    frame->m_gdbPort = port;
    // Building the pane's pages for the session lays nothing out at a
    // negative size (the toolkit would warn on the error stream).
    CapturedErrors errors;
    frame->Debug(&program);
    pumpEvents();
    const std::string said = errors.take();
    EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
    ASSERT_TRUE(frame->m_debugging);
    wxGrid* rows = watch()->decodeGrid;
    ASSERT_EQ(rows->GetRowLabelValue(0), "1000");
    EXPECT_TRUE(rowShown(rows, 0));

    // Run to a breakpoint on row 12: the rows stay, the stop's row shows.
    debuggerRunControl().selectedAddress = 0x100C;
    wxCommandEvent set(wxEVT_MENU, ID_DEBUG_SETBREAKPOINT);
    frame->GetEventHandler()->ProcessEvent(set);
    wxCommandEvent run(wxEVT_MENU, ID_DEBUG_RUN);
    frame->GetEventHandler()->ProcessEvent(run);
    ASSERT_TRUE(pumpFor(10, [&] { return frame->m_board->run_state == runStopped; }));
    pumpEvents();
    ASSERT_EQ(rows->GetRowLabelValue(12), "100C");
    EXPECT_EQ(rows->GetRowLabelValue(0), "1000");
    EXPECT_TRUE(rowShown(rows, 12));
    saveScreenshot(captureClientArea(frame, true), "orvel8_layout_stop");

    // Scrolled away by the user, the row comes back with "Scroll into view".
    rows->Scroll(0, 0);
    pumpEvents();
    ASSERT_FALSE(rowShown(rows, 12));
    wxCommandEvent press(wxEVT_BUTTON, ID_PROGRAM_SCROLL);
    press.SetEventObject(watch()->scrollButton);
    watch()->scrollButton->GetEventHandler()->ProcessEvent(press);
    pumpEvents();
    EXPECT_TRUE(rowShown(rows, 12));
    frame->DebugClose();
    vantor.stop();
}

TEST_P(Orvel8Layout, SettingsDialogShowsEveryControl)
{
    vpSelectPlatformByType(GetParam().type);
    OptionsDialog dialog(frame, wxID_ANY, "Settings", wxDefaultPosition, wxSize(254, 405), wxCAPTION);
    dialog.Init();
    dialog.Show();
    pumpEvents();
    EXPECT_EQ(targetPageFaults(&dialog, dialog.targetPage, dialog.computerBanner,
                               getComputerBitmap(vpGetCurrentPlatform()).GetSize()),
              "");
    dialog.targetNotebook->SetSelection(1);
    // Both kinds of build options, whichever the board offers.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        dialog.set_visible_options(mode);
        pumpEvents();
        for (wxWindow* control : shownDescendants(dialog.optionsPage))
            EXPECT_EQ(cutOff(control), "");
        EXPECT_EQ(overlappingChildren(dialog.optionsPage), "");
    }
    if (GetParam().type == vpTypeFell)
        saveScreenshot(captureClientArea(&dialog), "orvel8_settings_options");
    dialog.Hide();
}

INSTANTIATE_TEST_SUITE_P(Boards, Orvel8Layout, testing::ValuesIn(boards),
                         [](const testing::TestParamInfo<Board>& info) { return std::string(info.param.name); });

// ---- the main window at every size ------------------------------------------

// Why the shown panes do not each lie inside the window's client area, at
// least 100 x 100 pixels large, clear of each other; empty when they do.
std::string paneFaults(Orvel8Frame* frame)
{
    std::string faults;
    const wxRect client(frame->GetClientSize());
    std::vector<std::pair<std::string, wxRect>> shown;
    for (const char* name : {"Navigator", "notebook_content", "Messages", "Debugger"}) {
        const wxAuiPaneInfo& pane = frame->m_mgr.GetPane(name);
        if (!pane.IsShown())
            continue;
        const wxRect rect = pane.window->GetRect();
        const std::string where = std::string(name) + " " + std::to_string(rect.x) + "," + std::to_string(rect.y) +
                                  " " + std::to_string(rect.width) + "x" + std::to_string(rect.height);
        if (!client.Contains(rect))
            faults += where + " reaches out of the client area\n";
        if (rect.width < 100 || rect.height < 100)
            faults += where + " is smaller than 100 x 100\n";
        for (const auto& [other, otherRect] : shown)
            if (rect.Intersects(otherRect))
                faults += where + " covers " + other + "\n";
        shown.emplace_back(where, rect);
    }
    return faults;
}

// Why the control cannot be seen whole (cutOff) once the page that scrolls
// it has brought it into view. A control larger than the page's view must
// lie in the area the page scrolls over, with the page in view.
std::string outOfReach(wxWindow* control, bool content)
{
    wxScrolledWindow* page = nullptr;
    for (wxWindow* holder = control ? control->GetParent() : nullptr; holder && !page && !holder->IsTopLevel();
         holder = holder->GetParent())
        page = dynamic_cast<wxScrolledWindow*>(holder);
    if (!page)
        return cutOff(control, content);
    const wxSize view = page->GetClientSize();
    wxRect rect(page->CalcUnscrolledPosition(control->GetScreenPosition() - page->ClientToScreen(wxPoint(0, 0))),
                control->GetSize());
    int unitX = 1, unitY = 1;
    page->GetScrollPixelsPerUnit(&unitX, &unitY);
    unitX = std::max(unitX, 1);
    unitY = std::max(unitY, 1);
    // The first scroll position, in the page's units, that shows the
    // control's far edge; it must still show its near edge.
    const int x = std::max(0, (rect.GetRight() + 1 - view.x + unitX - 1) / unitX);
    const int y = std::max(0, (rect.GetBottom() + 1 - view.y + unitY - 1) / unitY);
    if (x * unitX > rect.x || y * unitY > rect.y) {
        if (!wxRect(page->GetVirtualSize()).Contains(rect))
            return cutOff(control, false) + " beyond the area its page scrolls over";
        return cutOff(page, false);
    }
    page->Scroll(x, y);
    pumpEvents(3);
    const std::string fault = cutOff(control, content);
    page->Scroll(0, 0);
    return fault;
}

// Why some named control of the main window cannot be seen; one line each.
std::string hiddenControls(Orvel8Frame* frame)
{
    std::string faults;
    auto check = [&](const std::string& name, wxWindow* control, bool content) {
        const std::string fault = outOfReach(control, content);
        if (!fault.empty())
            faults += name + ": " + fault + "\n";
    };
    check("navigator", frame->m_dirTree->GetParent(), false);
    check("directories", frame->m_dirTree, false);
    check("messages", frame->m_outputBook, false);
    check("output", frame->m_messages, false);
    check("editor notebook", frame->m_editorBook, false);
    check("editor page", frame->m_editorBook->GetCurrentPage(), false);
    if (!frame->m_mgr.GetPane("Debugger").IsShown())
        return faults;
    auto* book = dynamic_cast<wxNotebook*>(frame->m_programView->GetParent());
    check("debugger", book, false);
    auto* watch = dynamic_cast<programWatch*>(frame->m_programView);
    book->SetSelection(0);
    pumpEvents();
    for (const auto& [name, control] : programControls(watch))
        check(name, control, true);
    check("registers", watch->registerGrid, false);
    check("disassembly", watch->decodeGrid, false);
    book->SetSelection(1);
    pumpEvents();
    auto* memory = dynamic_cast<archMemory*>(frame->m_memoryView);
    for (const auto& [name, control] : memoryControls(memory))
        check(name, control, true);
    check("memory", memory->memoryGrid, false);
    book->SetSelection(0);
    pumpEvents();
    return faults;
}

// Where the panes and the controls of the debugger's pages are, one line
// each.
std::string layoutOf(Orvel8Frame* frame)
{
    std::string layout;
    auto add = [&](const std::string& name, wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        layout += name + " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                  std::to_string(r.height) + "\n";
    };
    for (const char* name : {"Navigator", "notebook_content", "Messages", "Debugger"})
        add(name, frame->m_mgr.GetPane(name).window);
    auto* watch = dynamic_cast<programWatch*>(frame->m_programView);
    for (const auto& [name, control] : programControls(watch))
        add(name, control);
    add("registers", watch->registerGrid);
    add("disassembly", watch->decodeGrid);
    auto* memory = dynamic_cast<archMemory*>(frame->m_memoryView);
    for (const auto& [name, control] : memoryControls(memory))
        add(name, control);
    add("memory", memory->memoryGrid);
    return layout;
}

// Why the span from `left` to `right` of the window's client area, across,
// is not in view: it must lie inside the visible part of the window and of
// every window that holds it.
std::string spanCut(wxWindow* window, int left, int right, const std::string& what)
{
    const int screenLeft = window->ClientToScreen(wxPoint(left, 0)).x;
    const int screenRight = screenLeft + (right - left);
    for (wxWindow* holder = window; holder; holder = holder->GetParent()) {
        const int visibleLeft = holder->ClientToScreen(wxPoint(0, 0)).x;
        const int visibleRight = visibleLeft + holder->GetClientSize().x;
        if (screenLeft < visibleLeft || screenRight > visibleRight)
            return what + " at " + std::to_string(screenLeft) + ".." + std::to_string(screenRight) +
                   " reaches out of " + holder->GetName().utf8_string() + " at " + std::to_string(visibleLeft) +
                   ".." + std::to_string(visibleRight) + "\n";
        if (holder->IsTopLevel())
            break;
    }
    return std::string();
}

// Why some column of the grid, or its row labels, is not in view, or, with
// `texts`, why the text of some cell is not.
std::string gridCut(wxGrid* grid, const std::string& name, bool texts)
{
    std::string faults;
    if (grid->GetRowLabelSize() > 0)
        faults += spanCut(grid->GetGridRowLabelWindow(), 0, grid->GetRowLabelSize(), name + " row labels");
    wxClientDC dc(grid->GetGridWindow());
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        const wxRect column = grid->CellToRect(0, c);
        const int left = grid->CalcScrolledPosition(column.GetPosition()).x;
        if (!texts) {
            faults += spanCut(grid->GetGridWindow(), left, left + column.width, name + " column " + std::to_string(c));
            continue;
        }
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            dc.SetFont(grid->GetCellFont(r, c));
            const wxString text = grid->GetCellValue(r, c);
            if (!text.empty())
                faults += spanCut(grid->GetGridWindow(), left, left + dc.GetTextExtent(text).x + 4,
                                  name + " \"" + text.utf8_string() + "\"");
        }
    }
    return faults;
}

// Why the debugger pane does not show its content whole: every column of
// the register and memory grids in view, and every text of the disassembly;
// empty when it does.
std::string contentCut(Orvel8Frame* frame)
{
    auto* book = dynamic_cast<wxNotebook*>(frame->m_programView->GetParent());
    auto* watch = dynamic_cast<programWatch*>(frame->m_programView);
    auto* memory = dynamic_cast<archMemory*>(frame->m_memoryView);
    book->SetSelection(0);
    pumpEvents();
    std::string faults =
        gridCut(watch->registerGrid, "registers", false) + gridCut(watch->decodeGrid, "disassembly", true);
    book->SetSelection(1);
    pumpEvents();
    faults += gridCut(memory->memoryGrid, "memory", false);
    book->SetSelection(0);
    pumpEvents();
    return faults;
}

// A short program for each board, with operands as long as its programs
// commonly have, and a loop; S-records where the board has no assembler of
// this build.
struct BoardProgram {
    int32_t type;
    const char* name;
    const char* assembler; // null: `text` holds the S-records
    const char* extension;
    const char* text;
};

const char* const program68k = "        org $4000\n"
                               "start   move.l #$12345678,d0\n"
                               "        move.l d0,$5000\n"
                               "        lea $4000,a0\n"
                               "        move.w (a0)+,d1\n"
                               "        movem.l d0-d1/a0,-(sp)\n"
                               "        bsr.b sub\n"
                               "loop    bra loop\n"
                               "sub     rts\n"
                               "        end start\n";

const BoardProgram boardPrograms[] = {
    {vpTypeHolm, "Holm", "brasm09", "s09",
     "        ORG     $1000\nstart   LDX     #$1234\n        LDD     $2000,X\n        STD     >$3000\n"
     "        LEAX    5,Y\n        JSR     sub\nloop    BRA     loop\nsub     RTS\n        END     start\n"},
    {vpTypeTarn, "Tarn", "brasm11", "s11",
     "        org $2000\nstart   ldaa #$12\n        ldx #$1234\n        staa $3000\n        bset 5,x,#$0f\n"
     "        jsr sub\nloop    bra loop\nsub     rts\n        end start\n"},
    {vpTypeFell, "Fell", "brasm12", "s12",
     "        org $2000\nstart   ldaa #$12\n        ldx #$1234\n        staa $3000\n        movw #$1234,$3002\n"
     "        jsr sub\nloop    bra loop\nsub     rts\n        end start\n"},
    {vpTypeSkerry, "Skerry", "brasm32", "s68", program68k},
    {vpTypeBrae, "Brae", "brasm32", "s68", program68k},
    // The GNU assembler's and objcopy's output for
    //     ldr r2, =0x20001000; movs r0, #0x12; str r0, [r2, #4]
    //     stmdb sp!, {r4, r5, lr}; vadd.f32 s0, s1, s2; bl sub
    //     loop: b loop; sub: bx lr
    // linked at 0x20000000.
    {vpTypeCairn, "Cairn", nullptr, "s19",
     "S009000063322E73313956\n"
     "S31520000000054A122050602DE9304030EE810A00F07A\n"
     "S3112000001001F8FEE77047000000100020F9\n"
     "S70520000000DA\n"},
};

// The main window with a simulator to debug a Holm program with.
class Orvel8Sessions : public Orvel8Started {
protected:
    std::unique_ptr<VantorProcess> vantor;
    wxString program;

    void SetUp() override
    {
        Orvel8Started::SetUp();
        program = assemble(longHolmProgram, "prog");
        const unsigned short port = freeLoopbackPort();
        vantor = std::make_unique<VantorProcess>((fs::path(home) / "vantor").string());
        ASSERT_TRUE(startVantor(*vantor, "HOLM", port));
        vpSelectPlatformByType(vpTypeHolm);
        frame->m_gdbPort = port;
    }
    void TearDown() override
    {
        if (frame && frame->m_debugging)
            frame->DebugClose();
        if (vantor)
            vantor->stop();
        Orvel8Started::TearDown();
    }
    testing::AssertionResult startSession()
    {
        frame->Debug(&program);
        pumpEvents();
        if (!frame->m_debugging)
            return testing::AssertionFailure() << "no session";
        return testing::AssertionSuccess();
    }
    // A session on the board with its program; the simulator takes the
    // board the session asks for.
    testing::AssertionResult startSession(const BoardProgram& board)
    {
        const std::string name = std::string("prog_") + board.name;
        const fs::path file = work / (name + "." + board.extension);
        std::ofstream(file) << board.text;
        if (board.assembler &&
            runTool({std::string(VEXA_BINARY_DIR) + "/bin/" + board.assembler, file.filename().string()},
                    (work / "as.out").string(), (work / "as.err").string()) != 0)
            return testing::AssertionFailure() << board.assembler << " failed";
        const wxString loaded = (work / (name + ".s19")).string();
        vpSelectPlatformByType(board.type);
        frame->Debug(&loaded);
        pumpEvents();
        if (!frame->m_debugging)
            return testing::AssertionFailure() << "no session on " << board.name;
        return testing::AssertionSuccess();
    }
    void endSession()
    {
        frame->DebugClose();
        pumpEvents();
    }
    // Resizes the window through the display server, as a window manager
    // does for a user, and waits until the window has that size.
    testing::AssertionResult resize(const wxSize& size)
    {
        std::string id = toolOutput({"xdotool", "search", "--onlyvisible", "--name", "^Orvel8 "});
        id = id.substr(0, id.find('\n'));
        if (id.empty())
            return testing::AssertionFailure() << "the display shows no main window";
        if (runTool({"xdotool", "windowsize", id, std::to_string(size.x), std::to_string(size.y)}) != 0)
            return testing::AssertionFailure() << "xdotool windowsize failed";
        if (!pumpFor(10, [&] { return frame->GetSize() == size; }))
            return testing::AssertionFailure() << "the window stayed " << frame->GetSize().x << "x"
                                               << frame->GetSize().y;
        pumpEvents();
        return testing::AssertionSuccess();
    }
};

// The window at each size, without a session, with a session started at
// that size, and with a session started at 1024 x 768 before the window was
// made smaller: every pane inside the window and clear of the others, every
// named control in view (brought there by the page that scrolls it), the
// same layout for both sessions, and no toolkit warnings.
struct WindowSize {
    int width, height;
    // Boards whose debugger pane shows its content whole at this size.
    std::vector<int32_t> whole;
};
std::string nameOf(const WindowSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }
void PrintTo(const WindowSize& size, std::ostream* out) { *out << nameOf(size); }

class Orvel8WindowSizes : public Orvel8Sessions, public testing::WithParamInterface<WindowSize> {};

TEST_P(Orvel8WindowSizes, NoPaneCoversAnother)
{
    const wxSize size(GetParam().width, GetParam().height);
    const std::string name = nameOf(GetParam());
    CapturedErrors errors;
    {
        SCOPED_TRACE("without a session");
        ASSERT_TRUE(resize(size));
        EXPECT_EQ(paneFaults(frame), "");
        EXPECT_EQ(hiddenControls(frame), "");
        if (size.x == 640 || size.x == 1024)
            saveScreenshot(captureClientArea(frame, true), "orvel8_size_" + name);
    }
    std::string startedSmall;
    {
        SCOPED_TRACE("a session started at this size");
        frame->SetSize(size);
        ASSERT_TRUE(startSession());
        EXPECT_EQ(paneFaults(frame), "");
        EXPECT_EQ(hiddenControls(frame), "");
        startedSmall = layoutOf(frame);
        endSession();
    }
    {
        SCOPED_TRACE("a session started at 1024 x 768, then the window made smaller");
        ASSERT_TRUE(resize(wxSize(1024, 768)));
        ASSERT_TRUE(startSession());
        ASSERT_TRUE(resize(size));
        EXPECT_EQ(paneFaults(frame), "");
        EXPECT_EQ(hiddenControls(frame), "");
        EXPECT_EQ(layoutOf(frame), startedSmall);
        if (size.x == 640 || size.x == 1024)
            saveScreenshot(captureClientArea(frame, true), "orvel8_size_" + name + "_session");
        endSession();
    }
    {
        // The editor at this size beside a session on each board: the pane
        // gets the width its content wants while the window has room for
        // that and the editor's 40 characters; only then does the editor get
        // more.
        SCOPED_TRACE("a session on each board");
        std::ofstream(work / "long.s09") << longLine;
        frame->OpenNamedFile((work / "long.s09").string());
        Edit* edit = frame->EditAt(static_cast<size_t>(frame->m_editorBook->GetSelection()));
        ASSERT_NE(edit, nullptr);
        for (const BoardProgram& board : boardPrograms) {
            SCOPED_TRACE(board.name);
            ASSERT_TRUE(startSession(board));
            EXPECT_EQ(paneFaults(frame), "");
            const std::string cut = contentCut(frame);
            const int characters = charactersShown(edit);
            const std::vector<int32_t>& whole = GetParam().whole;
            if (std::find(whole.begin(), whole.end(), board.type) != whole.end()) {
                EXPECT_EQ(cut, "");
            }
            if (!cut.empty()) {
                EXPECT_LE(characters, 41) << cut;
            }
            if (size.x >= 1024) {
                EXPECT_GE(characters, 40);
                saveScreenshot(captureClientArea(frame, true), "orvel8_size_" + name + "_" + board.name);
            }
            endSession();
        }
    }
    const std::string said = errors.take();
    EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
}

// Cairn's registers alone ask for about 900 pixels: at 1280 x 1024, beside
// the navigator and 40 characters of the editor, some of them scroll.
const WindowSize windowSizes[] = {
    {1600, 1200, {vpTypeHolm, vpTypeTarn, vpTypeFell, vpTypeSkerry, vpTypeBrae, vpTypeCairn}},
    {1280, 1024, {vpTypeHolm, vpTypeTarn, vpTypeFell, vpTypeSkerry, vpTypeBrae}},
    {1024, 768, {}},
    {950, 740, {}},
    {850, 650, {}},
    {800, 600, {}},
    {640, 480, {}},
};
INSTANTIATE_TEST_SUITE_P(Sizes, Orvel8WindowSizes, testing::ValuesIn(windowSizes),
                         [](const testing::TestParamInfo<WindowSize>& info) { return nameOf(info.param); });

// Moves the pointer on the display to the point, with the left button
// pressed or released on the way as xdotool's further arguments say, and
// lets the toolkit see it.
testing::AssertionResult pointer(const wxPoint& at, const std::vector<std::string>& then = {})
{
    std::vector<std::string> argv = {"xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y)};
    argv.insert(argv.end(), then.begin(), then.end());
    if (runTool(argv) != 0)
        return testing::AssertionFailure() << "xdotool failed";
    pumpEvents(2);
    return testing::AssertionSuccess();
}

// A point of a caption button of a docked pane on the screen, counted from
// the right, `across` pixels right of its middle: the buttons stand at the
// right end of the caption, above the pane's window, the close button (0)
// last and the maximise or restore button (1) before it, then a few pixels
// of room.
wxPoint captionButton(Orvel8Frame* frame, const char* name, int fromRight, int across = 0)
{
    wxAuiDockArt* art = frame->m_mgr.GetArtProvider();
    const int button = art->GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
    const int caption = art->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
    const wxRect window = frame->m_mgr.GetPane(name).window->GetScreenRect();
    return wxPoint(window.GetRight() + 1 - 3 - fromRight * button - button / 2 + across, window.y - caption / 2);
}

// A session on a board in a window of a size, with a page of the debugger
// pane shown.
struct Relayout {
    int32_t board;
    const char* boardName;
    int width, height;
    int page;
};
std::string nameOf(const Relayout& r)
{
    return std::string(r.boardName) + "_" + std::to_string(r.width) + "x" + std::to_string(r.height) + "_" +
           (r.page == 0 ? "CPU" : "Memory");
}
void PrintTo(const Relayout& r, std::ostream* out) { *out << nameOf(r); }

class Orvel8Relayouts : public Orvel8Sessions, public testing::WithParamInterface<Relayout> {};

// The maximise button of each docked pane, then its restore button, by real
// clicks, give back the layout before, also after the window's size has
// changed; so does floating the Messages pane by dragging its caption into
// the editor and docking it again by dragging it to the editor's bottom
// edge. The display-base field of the Memory page stays as tall as the
// page's other one-line control.
TEST_P(Orvel8Relayouts, MaximiseAndRestoreGiveTheLayoutBack)
{
    const wxSize size(GetParam().width, GetParam().height);
    const BoardProgram* board = std::find_if(std::begin(boardPrograms), std::end(boardPrograms),
                                             [](const BoardProgram& b) { return b.type == GetParam().board; });
    ASSERT_NE(board, std::end(boardPrograms));
    ASSERT_TRUE(resize(size));
    ASSERT_TRUE(startSession(*board));
    // The simulator's window, shown after the main window, lies over a part
    // of it: the user brings the main window to the front.
    frame->Raise();
    dynamic_cast<wxNotebook*>(frame->m_programView->GetParent())->SetSelection(GetParam().page);
    pumpEvents();
    const std::string before = layoutOf(frame);
    for (const char* name : {"Messages", "Navigator", "Debugger"}) {
        SCOPED_TRACE(name);
        wxAuiPaneInfo& pane = frame->m_mgr.GetPane(name);
        // The restore button of a pane at the right stands where its
        // maximise button stood: the two clicks are some pixels apart, as
        // a user's are, not taken for a double click.
        ASSERT_TRUE(pointer(captionButton(frame, name, 1, -4), {"click", "1"}));
        ASSERT_TRUE(pumpFor(10, [&] { return pane.IsMaximized(); }));
        pumpEvents();
        const int border = frame->m_mgr.GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
        EXPECT_EQ(pane.window->GetSize().x + 2 * border, frame->GetClientSize().x);
        ASSERT_TRUE(pointer(captionButton(frame, name, 1, 4), {"click", "1"}));
        ASSERT_TRUE(pumpFor(10, [&] { return !pane.IsMaximized(); }));
        pumpEvents();
        EXPECT_EQ(layoutOf(frame), before);
    }
    ASSERT_TRUE(resize(wxSize(900, 700)));
    ASSERT_TRUE(resize(size));
    EXPECT_EQ(layoutOf(frame), before);

    {
        SCOPED_TRACE("Messages floated and docked again");
        wxAuiPaneInfo& pane = frame->m_mgr.GetPane("Messages");
        const int caption = frame->m_mgr.GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
        wxPoint at(pane.window->GetScreenRect().x + 60, pane.window->GetScreenRect().y - caption / 2);
        ASSERT_TRUE(pointer(at, {"mousedown", "1"}));
        for (int step = 0; step < 30 && !pane.IsFloating(); ++step) {
            at.y -= 10;
            ASSERT_TRUE(pointer(at));
        }
        ASSERT_TRUE(pane.IsFloating());
        // The toolkit shows where a pane docks, and docks it there, only
        // while it moves by a few pixels at a time.
        const wxRect editor = frame->m_editorBook->GetScreenRect();
        const wxPoint target(editor.x + editor.width / 2, editor.GetBottom() - 10);
        while (at != target) {
            const int step = std::abs(target.y - at.y) + std::abs(target.x - at.x) > 40 ? 10 : 2;
            at.x += std::clamp(target.x - at.x, -step, step);
            at.y += std::clamp(target.y - at.y, -step, step);
            ASSERT_TRUE(pointer(at));
        }
        ASSERT_TRUE(pointer(at, {"mouseup", "1"}));
        ASSERT_TRUE(pumpFor(10, [&] { return pane.IsDocked(); }));
        pumpEvents();
        EXPECT_EQ(layoutOf(frame), before);
    }
    EXPECT_EQ(paneFaults(frame), "");
    EXPECT_EQ(memory()->baseText->GetSize().y, memory()->sizeChoice->GetSize().y);
    saveScreenshot(captureClientArea(frame, true), "orvel8_maximised_and_restored_" + nameOf(GetParam()));
}

// Cairn's debugger pane, which the default window cannot hold whole; the
// Memory page of the boards with 16- and 32-bit cells in a larger window.
const Relayout relayouts[] = {
    {vpTypeCairn, "Cairn", 1024, 768, 0},
    {vpTypeBrae, "Brae", 1280, 1024, 1},
    {vpTypeCairn, "Cairn", 1280, 1024, 1},
};
INSTANTIATE_TEST_SUITE_P(Sessions, Orvel8Relayouts, testing::ValuesIn(relayouts),
                         [](const testing::TestParamInfo<Relayout>& info) { return nameOf(info.param); });

// Every session of a run lays out the debugger pane alike, at 1024 x 768
// with the editor's 40 characters of a line and all eight run buttons in
// view.
TEST_F(Orvel8Sessions, EverySessionHasTheSameLayout)
{
    ASSERT_EQ(frame->GetSize(), wxSize(1024, 768));
    std::ofstream(work / "long.s09") << longLine;
    frame->OpenNamedFile((work / "long.s09").string());
    Edit* edit = frame->EditAt(static_cast<size_t>(frame->m_editorBook->GetSelection()));
    ASSERT_NE(edit, nullptr);
    std::string first;
    size_t windows = 0;
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        ASSERT_TRUE(startSession());
        const std::string layout = layoutOf(frame);
        if (session == 1) {
            first = layout;
            windows = watch()->GetChildren().size();
        } else {
            EXPECT_EQ(layout, first);
            // The page holds the windows of one session only.
            EXPECT_EQ(watch()->GetChildren().size(), windows);
        }
        for (const auto& [name, control] : programControls(watch()))
            EXPECT_EQ(cutOff(control), "") << name;
        EXPECT_EQ(cutOff(edit, false), "");
        EXPECT_GE(charactersShown(edit), 40);
        saveScreenshot(captureClientArea(frame, true), "orvel8_session_" + std::to_string(session));
        endSession();
    }
}

} // namespace
