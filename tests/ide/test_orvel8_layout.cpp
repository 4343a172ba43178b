// The IDE at its default window size of 1024 x 768 on every board: each
// control of the debugger pane and the settings dialog lies inside the
// visible part of the windows that hold it and is as large as its texts and
// pictures ask; every cell of the grids can be scrolled to; the program
// counter's row is in view after a stop. Screenshots are kept.
#include "board_pictures.h"
#include "gdbtarget.h"
#include "menu_rules.h"
#include "number_text_ctrl.h"
#include "gui_test.h"
#include "orvel8_archmemory.h"
#include "orvel8_debugger.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_programwatch.h"
#include "captured_errors.h"
#include "orvel8_started.h"
#include "run_tool.h"
#include "settings_dialog.h"
#include "userbreak.h"
#include "vantor_process.h"
#include "vp_boardnames.h"

#include <gtest/gtest.h>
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
#include <wx/notebook.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/settings.h>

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
    showPane(GetParam().type);
    programWatch* w = watch();
    const std::pair<const char*, wxWindow*> controls[] = {
        {"step", w->stepButton},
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
        {"Scroll into view", w->scrollButton},
    };
    for (const auto& [name, control] : controls)
        EXPECT_EQ(cutOff(control), "") << name;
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
    const std::pair<const char*, wxWindow*> controls[] = {
        {"base", m->baseText}, {"size", m->sizeChoice}, {"read-only", m->roCheckbox}, {"scroll", m->scrollBar}};
    for (const auto& [name, control] : controls)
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

} // namespace
