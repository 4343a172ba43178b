/*
 * Shows the debugged target's registers and a disassembly of sixteen rows, with buttons that
 * control its run. The run buttons live as long as the page, while createProgramWatch rebuilds
 * everything else for the current board and may be called again for another one. The update
 * methods copy target state into the grids; the disassembly keeps its row addresses and the range
 * they cover, and decodes again only when the program counter leaves that range. In the other
 * direction, an edited register cell is written to the target and read back, and a run button is
 * passed on to the frame as a menu command. Grid pointers are null until the page is built, and
 * the updates rely on that.
 */
#include "orvel8_programwatch.h"

#include "disassembly_model.h"
#include "gdbtarget.h"
#include "grid_fit.h"
#include "orvel8_debugger.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "orvel8_picture_data.h"
#include "register_layout.h"
#include "userbreak.h"
#include "vedavov.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(programWatch, wxScrolledWindow)
    EVT_SHOW(programWatch::OnShow)
    EVT_BUTTON(ID_PROGRAM_RESET, programWatch::OnUpdateButton)
    EVT_BUTTON(ID_PROGRAM_SCROLL, programWatch::OnUpdateButton)
    EVT_BUTTON(ID_DEBUG_STEP, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_NEXT, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_RUNSLOW, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_RUN, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_RUNNOB, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_BREAK, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_RESTART, programWatch::OnDebugButton)
    EVT_BUTTON(ID_DEBUG_BREAKPOINTS, programWatch::OnDebugButton)
    EVT_GRID_CMD_CELL_CHANGED(ID_REGISTER_CELL, programWatch::OnChangeRegister)
    EVT_GRID_CELL_LEFT_CLICK(programWatch::OnRightClickGrid)
    EVT_GRID_CELL_LEFT_DCLICK(programWatch::OnRightClickGrid)
    EVT_GRID_CELL_RIGHT_CLICK(programWatch::OnRightClickGrid)
    EVT_GRID_CELL_RIGHT_DCLICK(programWatch::OnRightClickGrid)
    EVT_GRID_LABEL_LEFT_CLICK(programWatch::OnLabelClickGrid)
    EVT_GRID_LABEL_LEFT_DCLICK(programWatch::OnLabelClickGrid)
    EVT_GRID_LABEL_RIGHT_CLICK(programWatch::OnLabelClickGrid)
    EVT_GRID_LABEL_RIGHT_DCLICK(programWatch::OnLabelClickGrid)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Data that cannot be decoded gives a bitmap of the usual 24 x 24 size instead of a null one, so a
// run button keeps its place and measure.
wxBitmap picture(const unsigned char* data, size_t size)
{
    wxMemoryInputStream stream(data, size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap(24, 24);
}

wxColour colour(const uint8_t rgb[3]) { return wxColour(rgb[0], rgb[1], rgb[2]); }

// A run button of at most 30 x 30 pixels that still shows its whole
// 24 x 24 picture: the theme's padding around the picture is made small
// enough, and a theme that needs more room than that gets it.
class RunButton : public wxBitmapButton {
public:
    // The size handed to the base class also becomes the button's minimum. Under GTK 3 that
    // minimum is cleared and the cached best size dropped, so that the measurement below sees the
    // smaller padding.
    RunButton(wxWindow* parent, wxWindowID id, const wxBitmap& picture)
        : wxBitmapButton(parent, id, picture, wxDefaultPosition, wxSize(30, 30))
    {
#ifdef __WXGTK3__
        GTKApplyCssStyle("* { padding: 2px; min-width: 0; min-height: 0; }");
        SetMinSize(wxDefaultSize);
        InvalidateBestSize();
#endif
        // The limit is 30 or the theme's need, whichever is larger, for each direction: a best
        // size of 28 x 36 gives a maximum of 30 x 36.
        const wxSize need = GetBestSize();
        SetMaxSize(wxSize(std::max(30, need.x), std::max(30, need.y)));
    }
};

} // namespace

// Both scroll styles are added to whatever the caller asks for, because the page must be able to
// scroll when the pane is smaller than its controls.
programWatch::programWatch(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL, "panel")
{
    SetScrollRate(10, 10);
    // The run buttons are made once, with the page, before the toolkit has
    // shown anything of it. A button made later, on a page the toolkit has
    // shown before, is measured with the theme's padding: the toolkit
    // applies the button's own smaller padding only when it next lays out,
    // and the pane became wider from the second session on.
    for (const RunButtonKind& kind : runButtonKinds()) {
        // The field is a pointer to member, so one loop fills all the button members. The page is
        // the parent and destroys the buttons with itself.
        auto* button = new RunButton(this, kind.id, picture(kind.data, kind.size));
        button->SetToolTip(kind.tip);
        this->*kind.field = button;
    }
}

// The table drives both the creation of the buttons and their placing. Its order is the order on
// screen: with four to a row, the fifth entry (run without breakpoints) begins the second row. It
// is built on the first call and shared afterwards.
const std::vector<programWatch::RunButtonKind>& programWatch::runButtonKinds()
{
    static const std::vector<RunButtonKind> kinds = {
        {&programWatch::stepButton, ID_DEBUG_STEP, debugger_stepin_24x24_png, debugger_stepin_24x24_png_size,
         "Step instruction"},
        {&programWatch::nextButton, ID_DEBUG_NEXT, debugger_next_24x24_png, debugger_next_24x24_png_size,
         "Next instruction"},
        {&programWatch::runSlowButton, ID_DEBUG_RUNSLOW, debugger_runslow_24x24_png,
         debugger_runslow_24x24_png_size, "Step 5 ins/sec"},
        {&programWatch::runButton, ID_DEBUG_RUN, debugger_run_24x24_png, debugger_run_24x24_png_size,
         "Run, stop at breakpoint"},
        {&programWatch::runNoBreakButton, ID_DEBUG_RUNNOB, debugger_run_nobbr_24x24_png,
         debugger_run_nobbr_24x24_png_size, "Run, ignore breakpoints"},
        {&programWatch::haltButton, ID_DEBUG_BREAK, debugger_pause_24x24_png, debugger_pause_24x24_png_size,
         "Halt running program"},
        {&programWatch::restartButton, ID_DEBUG_RESTART, debugger_restart_24x24_png,
         debugger_restart_24x24_png_size, "Restart program"},
        {&programWatch::breakpointsButton, ID_DEBUG_BREAKPOINTS, debugger_breakpoints_24x24_png,
         debugger_breakpoints_24x24_png_size, "Manage breakpoints"},
    };
    return kinds;
}

// Takes the page back to its unbuilt state. The sizer goes first, while the windows it refers to
// still exist, and the pointers are cleared last because the other methods read null as "not
// built".
void programWatch::destroyControls()
{
    // The sizers go with their boxes; the run buttons stay.
    SetSizer(nullptr, true);
    for (wxWindow* control : {static_cast<wxWindow*>(registerGrid), static_cast<wxWindow*>(decodeGrid),
                              static_cast<wxWindow*>(resetButton), static_cast<wxWindow*>(breakOnIO),
                              static_cast<wxWindow*>(breakOnIRQ), static_cast<wxWindow*>(scrollButton)})
        if (control)
            control->Destroy();
    registerGrid = decodeGrid = nullptr;
    resetButton = scrollButton = nullptr;
    breakOnIO = breakOnIRQ = nullptr;
}

// Builds the page for the frame's current board. Without a board it returns before destroying
// anything, so an earlier page stays.
void programWatch::createProgramWatch()
{
    Orvel8Frame* frame = GetFrame();
    vPlatform* record = frame->m_board;
    if (!record)
        return;
    destroyControls();
    // Remembers which layout the register grid is made for. Updates and edits are refused when the
    // record has another type, since the same row and column would then mean a different register.
    boardType_ = record->type;

    registerGrid = CreateRegisterWindow(this);
    registerGrid->SetLabelFont(frame->m_font);
    registerGrid->SetDefaultCellFont(frame->m_font);

    resetButton = new wxButton(this, ID_PROGRAM_RESET, "RESET");
    // The check boxes need no id of their own: no event is bound to them, and their state is read
    // through BreakOnIO and BreakOnIRQ.
    breakOnIO = new wxCheckBox(this, wxID_ANY, "Break on IO");
    breakOnIRQ = new wxCheckBox(this, wxID_ANY, "Break on IRQ");
    scrollButton = new wxButton(this, ID_PROGRAM_SCROLL, "Scroll into view");

    // This call also sets address_bits and instruction_unit in the board record, so it has to come
    // before the label width below, which depends on address_bits.
    decodeGrid = CreateDecodeWindow(this);
    decodeGrid->SetLabelFont(frame->m_font);
    decodeGrid->SetDefaultCellFont(frame->m_font);

    // Rows, labels and columns as large as their texts in the pane's font;
    // the grids take the room that the fixed controls leave and scroll
    // within it, and the panel scrolls only where even those do not fit.
    for (wxGrid* grid : {registerGrid, decodeGrid})
        fitGridRowsToFont(grid);
    // The cells that are not read-only in row 0 mark the value columns. Each is made wide enough
    // for eight hexadecimal digits, and a wider column is kept. An empty grid has no columns, so
    // row 0 is not asked for there.
    for (int c = 0; c < registerGrid->GetNumberCols(); ++c)
        if (!registerGrid->IsReadOnly(0, c))
            registerGrid->SetColSize(c, std::max(registerGrid->GetColSize(c), gridTextWidth(registerGrid, "00000000")));
    fitGridRowLabels(registerGrid, wxString());
    fitGridRowLabels(decodeGrid, frame->m_board->address_bits == 32 ? "00000000" : "0000");
    fitGridToPane(decodeGrid, 1);

    // Three rows in one column: registers, controls, disassembly. Growable indices count from 0,
    // so index 2 gives spare height to the disassembly alone.
    auto* outer = new wxFlexGridSizer(3, 1, 10, 10);
    outer->AddGrowableCol(0);
    outer->AddGrowableRow(2);
    auto* registers = new wxStaticBoxSizer(wxHORIZONTAL, this, "Registers");
    // The spacers have proportion 1 each against 1000 for the grid, so the grid gets 1000 of 1002
    // shares of the width, and the spacers centre it when it cannot use them.
    registers->AddStretchSpacer();
    registers->Add(registerGrid, 1000, wxALIGN_CENTER | wxALL, 5);
    registers->AddStretchSpacer();
    outer->Add(registers, 1, wxEXPAND | wxALL, 5);

    auto* controls = new wxFlexGridSizer(1, 2, 10, 0);
    auto* cpu = new wxStaticBoxSizer(wxVERTICAL, this, "CPU control/Options");
    for (wxWindow* w : {static_cast<wxWindow*>(resetButton), static_cast<wxWindow*>(breakOnIO),
                        static_cast<wxWindow*>(breakOnIRQ)})
        cpu->Add(w, 1, wxALL, 5);
    controls->Add(cpu, 1, wxALL, 5);
    // The run buttons in two rows of four: beside the CPU box they take no
    // more width than the registers and the disassembly need, and leave the
    // editor its room.
    auto* execution = new wxStaticBoxSizer(wxHORIZONTAL, this, "Execution control/options");
    auto* row = new wxFlexGridSizer(2, 4, 5, 5);
    for (const RunButtonKind& kind : runButtonKinds())
        row->Add(this->*kind.field, 1, wxALL, 5);
    execution->Add(row, 1, wxALIGN_CENTER | wxALL, 5);
    controls->Add(execution, 1, wxALL, 5);
    outer->Add(controls, 1, wxALL, 5);
    // The pane is at least as wide as the run buttons' row.
    fitGridToPane(registerGrid, registerGrid->GetNumberRows(), controls->CalcMin().x - 20);

    auto* disassembly = new wxStaticBoxSizer(wxHORIZONTAL, this, "Disassembly");
    auto* column = new wxFlexGridSizer(2, 1, 10, 0);
    column->AddGrowableCol(0);
    column->AddGrowableRow(1);
    auto* top = new wxFlexGridSizer(1, 1, 0, 0);
    top->Add(scrollButton, 1, wxALL, 5);
    column->Add(top, 1, wxALL, 5);
    auto* grid = new wxFlexGridSizer(1, 2, 10, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    grid->Add(decodeGrid, 1, wxEXPAND | wxALL, 5);
    column->Add(grid, 1, wxEXPAND | wxALL, 5);
    disassembly->Add(column, 1, wxEXPAND | wxALL, 5);
    outer->Add(disassembly, 1, wxEXPAND | wxALL, 5);

    // The order matters: the sizer must be in place before FitInside derives the scrollable area
    // from it, and the frame measures the pane after the page has been laid out.
    SetSizer(outer, true);
    FitInside();
    Layout();
    frame->FitDebuggerPane();
}

// ---- register view -------------------------------------------------------------------

wxGrid* programWatch::CreateRegisterWindow(wxWindow* parent)
{
    // The id ties the grid to the cell-changed entry of the event table, which leads to
    // OnChangeRegister.
    auto* grid = new wxGrid(parent, ID_REGISTER_CELL, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    const RegisterLayout* layout = registerLayout(GetFrame()->m_board->type);
    // A board type without a layout gets a grid of no rows and no columns, so the rest of the page
    // can still be built.
    if (!layout) {
        grid->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
        return grid;
    }
    grid->CreateGrid(layout->rows, layout->columns, wxGrid::wxGridSelectCells);
    // There are two shapes of layout. With row labels, the register names are the labels of the
    // rows. Otherwise names and values alternate: even columns hold read-only names, and the
    // values stand beside them.
    if (layout->rowLabels) {
        grid->SetRowLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        grid->SetColLabelValue(0, "");
        for (int r = 0; r < layout->rows; ++r)
            grid->SetRowLabelValue(r, layout->cells[r].name);
        return grid;
    }
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(0);
    // The name columns are sized to their names in the font they are shown in.
    grid->SetDefaultCellFont(GetFrame()->m_font);
    const bool cairn = GetFrame()->m_board->type == vpTypeCairn;
    for (int r = 0; r < layout->rows; ++r) {
        for (int v = 0; v < layout->valueColumns; ++v) {
            // The cells are stored row by row. With 4 value columns, row 1 and v = 2 take cell 1 *
            // 4 + 2 = 6 and put its name in column 4.
            const int c = 2 * v;
            grid->SetCellValue(r, c, layout->cells[r * layout->valueColumns + v].name);
            grid->SetReadOnly(r, c);
            if (cairn && c == 4) {
                grid->SetCellTextColour(r, c, wxColour(255, 0, 0));
                grid->SetCellBackgroundColour(r, c, wxColour(210, 210, 210));
            } else {
                grid->SetCellTextColour(r, c, *wxWHITE);
                grid->SetCellBackgroundColour(r, c, *wxBLACK);
            }
        }
    }
    // The measured width also becomes the column's minimum, so dragging a column border cannot cut
    // off the names.
    for (int v = 0; v < layout->valueColumns; ++v) {
        grid->AutoSizeColumn(2 * v, true);
        grid->SetColMinimalWidth(2 * v, grid->GetColSize(2 * v));
    }
    return grid;
}

// Fills the cells from the register values held for the record. The callers in this unit run
// TargetGetRegisters first, so that the values are current. SetCellValue sends no cell-changed
// event, so a refresh does not write back to the target.
void programWatch::UpdateRegisterWindow(vPlatform* record)
{
    if (!record || !registerGrid)
        return;
    const RegisterLayout* layout = registerLayout(record->type);
    if (!layout || record->type != boardType_)
        return;
    for (int r = 0; r < layout->rows; ++r) {
        for (int v = 0; v < layout->valueColumns; ++v) {
            const int c = registerValueColumn(layout, v);
            const RegisterCell* cell = registerCellAt(layout, r, c);
            // A layout may leave positions without a register; those cells are skipped.
            if (!cell)
                continue;
            const uint64_t value = targetRegister(record, static_cast<uint32_t>(cell->number));
            registerGrid->SetCellValue(r, c, formatRegister(*cell, value));
        }
    }
}

// Writes an edited cell to the target. The grid already holds the new text when this event
// arrives. Text that is not a hexadecimal number, or a cell that belongs to no register, sends
// nothing.
void programWatch::OnChangeRegister(wxGridEvent& event)
{
    vPlatform* record = GetFrame()->m_board;
    if (!record || !registerGrid)
        return;
    const int row = event.GetRow();
    const int col = event.GetCol();
    const wxString text = registerGrid->GetTable() ? registerGrid->GetCellValue(row, col) : wxString();
    uint32_t value = 0;
    if (!parseHexValue(text.utf8_string(), &value))
        return;
    const RegisterCell* cell =
        record->type == boardType_ ? registerCellAt(registerLayout(record->type), row, col) : nullptr;
    if (!cell)
        return;
    // After a successful write all registers are read again, so the grid shows what the target
    // holds and not merely what was typed.
    if (TargetSetRegister(record, static_cast<uint32_t>(cell->number), value)) {
        TargetGetRegisters(record);
        UpdateRegisterWindow(record);
    }
}

// ---- disassembly view --------------------------------------------------------------------

wxGrid* programWatch::CreateDecodeWindow(wxWindow* parent)
{
    auto* grid = new wxGrid(parent, ID_DASM_GRID, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
    vPlatform* record = GetFrame()->m_board;
    // insadr and disasm are indexed by row up to this count, so their size must cover it.
    decodeRows = 16;
    // Besides the column widths, each case sets the record's instruction unit and address width.
    // UpdateDecodeWindow uses them for the contents text and for the number of digits in the row
    // labels.
    switch (record->type) {
    case vpTypeSkerry:
    case vpTypeBrae:
        contentsWidth = 140;
        decodeWidth = 400;
        record->instruction_unit = 2;
        record->address_bits = 32;
        break;
    case vpTypeCairn:
        contentsWidth = 100;
        decodeWidth = 400;
        record->instruction_unit = 2;
        record->address_bits = 32;
        break;
    default:
        contentsWidth = 100;
        decodeWidth = 300;
        record->instruction_unit = 1;
        record->address_bits = 16;
        break;
    }
    grid->CreateGrid(decodeRows, 2, wxGrid::wxGridSelectCells);
    grid->SetColSize(0, contentsWidth);
    grid->SetColSize(1, decodeWidth);
    grid->SetColLabelValue(0, "contents");
    grid->SetColLabelValue(1, "decode");
    grid->EnableEditing(false);
    return grid;
}

// Works in three steps: decode the rows again if the program counter lies outside the listing,
// recolour every row, and scroll to the program counter if the target has stopped somewhere new.
void programWatch::UpdateDecodeWindow(vPlatform* record, int)
{
    if (!record || !decodeGrid)
        return;
    const uint64_t pc = TargetGetCachedPC(record);
    // Address 1F0 is labelled 000001F0 with 32 address bits and 01F0 otherwise. OnRightClickGrid
    // reads the label back as a hexadecimal number, so it must stay plain digits.
    const char* labelFormat = record->address_bits == 32 ? "%8.8X" : "%4.4X";
    // Both ends of the range count as inside, and equal ends mean there is no listing yet. With
    // rows from 0100 to 011E, a program counter of 0110 keeps the listing, while 0120 starts a new
    // one with 0120 in the first row.
    const bool rebuilt = pc < record->dasm_low || pc > record->dasm_high || record->dasm_low == record->dasm_high;
    if (rebuilt) {
        record->dasm_low = pc;
        uint64_t a = pc;
        for (int r = 0; r < decodeRows; ++r) {
            insadr[r] = a;
            decodeGrid->SetRowLabelValue(r, wxString::Format(labelFormat, static_cast<unsigned>(a)));
            char text[128];
            // The returned length leads to the next row: a length of 2 at address 0100 puts 0102
            // on the row below.
            const int length = TargetDasm(a, text, sizeof text);
            ++dasmRequests;
            disasm[r] = text;
            decodeGrid->SetCellValue(r, 1, wxString::FromUTF8(text));
            uint8_t bytes[16] = {};
            uint32_t received = 0;
            const bool read = TargetReadMemory(a, 16, bytes, &received) && received == 16;
            // A row whose bytes or length are unknown shows no contents.
            const std::string contents =
                read && (length > 0 || record->instruction_unit == 1)
                    ? disassemblyContents(bytes, length, record->instruction_unit, record->big_endian != 0)
                    : std::string();
            decodeGrid->SetCellValue(r, 0, contents);
            a += static_cast<uint64_t>(length);
        }
        // This is the start address of the last row, not its end, so the range test compares
        // instruction starts.
        record->dasm_high = insadr[decodeRows - 1];
        widenDecodeColumns();
    }
    // Colours are set on every call, even without new rows, because the program counter can move
    // within the listing.
    for (int r = 0; r < decodeRows; ++r) {
        const RowColours c = disassemblyRowColours(record, insadr[r], pc);
        decodeGrid->SetCellTextColour(r, 1, colour(c.text));
        decodeGrid->SetCellBackgroundColour(r, 1, colour(c.background));
    }
    // When the target has stopped, its program counter's row is brought
    // into view; a user who scrolled the rows keeps them until then.
    const bool running = disassemblyTargetRuns(record);
    // Any of three things asks for scrolling: new rows, a program counter other than the last one
    // shown at a stop, or a target that was running at the previous update. A repeated update of a
    // target at rest meets none of them and leaves the view alone.
    if (!running && (rebuilt || pc != shownPc_ || shownRunning_)) {
        const int row = programCounterRow(pc);
        if (row >= 0)
            decodeGrid->MakeCellVisible(row, 0);
        shownPc_ = pc;
    }
    shownRunning_ = running;
    // Refresh only marks the grid for painting; Update paints it now, without waiting for the
    // event loop.
    decodeGrid->Refresh(true);
    decodeGrid->Update();
}

// Finds the row that starts exactly at the address. The result is -1 if no row does, also for an
// address between two row starts, and callers then do not scroll.
int programWatch::programCounterRow(uint64_t pc) const
{
    for (int r = 0; r < decodeRows; ++r)
        if (insadr[r] == pc)
            return r;
    return -1;
}

// The columns are as wide as the board's layout gives them, and wider where
// a row's text needs it (the contents of a long instruction).
void programWatch::widenDecodeColumns()
{
    bool changed = false;
    for (int c = 0; c < 2; ++c) {
        // Each pass starts from the board's width, not from the present one, so a column can
        // shrink again. With 100 as the board's width, a text needing 130 widens the column to
        // 130, and a later listing needing 90 brings it back to 100.
        int width = c == 0 ? contentsWidth : decodeWidth;
        for (int r = 0; r < decodeRows; ++r)
            width = std::max(width, gridTextWidth(decodeGrid, decodeGrid->GetCellValue(r, c)));
        if (width != decodeGrid->GetColSize(c)) {
            decodeGrid->SetColSize(c, width);
            changed = true;
        }
    }
    // Laying out the page and the pane is done only after a real change of width, so an ordinary
    // new listing leaves the pane's size alone.
    if (changed) {
        fitGridToPane(decodeGrid, 1);
        FitInside();
        Layout();
        GetFrame()->FitDebuggerPane();
    }
}

// ---- events --------------------------------------------------------------------------------

void programWatch::OnShow(wxShowEvent& event)
{
    // Show events can arrive before the page is built; the grid pointer tells the two states
    // apart.
    if (event.IsShown() && registerGrid)
        UpdateDecodeWindow(vpGetCurrentPlatformHandle(), 0);
    event.Skip();
}

void programWatch::OnUpdateButton(wxCommandEvent& event)
{
    vPlatform* record = GetFrame()->m_board;
    if (!record)
        return;
    if (event.GetId() == ID_PROGRAM_RESET) {
        // After a reset the registers are fetched before either view is updated, since both views
        // draw on values already read from the target.
        TargetReset();
        TargetGetRegisters(record);
        UpdateRegisterWindow(record);
        UpdateDecodeWindow(record, 0);
    } else if (event.GetId() == ID_PROGRAM_SCROLL) {
        const uint64_t pc = TargetGetCachedPC(record);
        // Outside the listing there is no row to scroll to, so the rows are decoded anew from the
        // program counter; inside it, the existing row is brought into view.
        if (pc < record->dasm_low || pc > record->dasm_high)
            UpdateDecodeWindow(record, 1);
        else if (const int row = programCounterRow(pc); row >= 0)
            decodeGrid->MakeCellVisible(row, 0);
    }
}

// The buttons have the ids of the Tools menu entries, and a click is turned into the matching menu
// command for the frame. Testing the entry first keeps a button from doing what the menu would
// refuse at that moment.
void programWatch::OnDebugButton(wxCommandEvent& event)
{
    Orvel8Frame* frame = GetFrame();
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    wxMenuItem* item = bar ? bar->FindItem(event.GetId()) : nullptr;
    if (!item || !item->IsEnabled())
        return;
    wxCommandEvent command(wxEVT_MENU, event.GetId());
    command.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(command);
}

// Serves left and right clicks, single and double, from both grids. Clicks outside the disassembly
// are skipped, so the register grid keeps its normal selecting and editing.
void programWatch::OnRightClickGrid(wxGridEvent& event)
{
    if (event.GetId() != ID_DASM_GRID || !decodeGrid) {
        event.Skip();
        return;
    }
    const wxString label = decodeGrid->GetRowLabelValue(event.GetRow());
    int32_t value = 0;
    // A row that has no address label yet, or one that does not read as hexadecimal, opens no
    // menu.
    if (label.empty() || base_to_number(label.utf8_string().c_str(), &value, 16) != 0)
        return;
    // The menu commands carry only an id, so the address is stored for them before the menu opens.
    debuggerRunControl().selectedAddress = static_cast<uint32_t>(value);
    wxMenu menu;
    menu.Append(ID_DEBUG_GOTO, _("Go to..."));
    if (GetUserBreak(static_cast<uint32_t>(value)))
        menu.Append(ID_DEBUG_REMOVEBREAKPOINT, _("Remove Breakpoint"));
    else
        menu.Append(ID_DEBUG_SETBREAKPOINT, _("SetBreakpoint"));
    if (debuggerPopupHook)
        debuggerPopupHook(menu);
    else
        PopupMenu(&menu);
    // The click has been dealt with here, so the grid is kept from applying its own action to it.
    event.Veto();
}

// Taking the event without skipping it is the effect: the grid then does not select a whole row or
// column on a label click.
void programWatch::OnLabelClickGrid(wxGridEvent&) {}

// Called by the frame's Tools menu rule with the same flags it gives the menu entries. The run
// buttons exist from the start, but the reset button and the options only after
// createProgramWatch, so resetButton stands for the whole group.
void programWatch::EnableControls(bool runCommands, bool breakProgram, bool restartBreakpoints, bool paneControls)
{
    // Nothing to enable before a session built the page.
    if (!resetButton)
        return;
    for (wxWindow* w : {static_cast<wxWindow*>(stepButton), static_cast<wxWindow*>(nextButton),
                        static_cast<wxWindow*>(runSlowButton), static_cast<wxWindow*>(runButton),
                        static_cast<wxWindow*>(runNoBreakButton)})
        w->Enable(runCommands);
    haltButton->Enable(breakProgram);
    restartButton->Enable(restartBreakpoints);
    breakpointsButton->Enable(restartBreakpoints);
    for (wxWindow* w : {static_cast<wxWindow*>(resetButton), static_cast<wxWindow*>(breakOnIO),
                        static_cast<wxWindow*>(breakOnIRQ), static_cast<wxWindow*>(scrollButton)})
        w->Enable(paneControls);
}

// Before the page is built there is no check box, and the option counts as off.
bool programWatch::BreakOnIO() const { return breakOnIO && breakOnIO->GetValue(); }
bool programWatch::BreakOnIRQ() const { return breakOnIRQ && breakOnIRQ->GetValue(); }
// Setting the box from code sends no check-box event.
void programWatch::ClearBreakOnIRQ()
{
    if (breakOnIRQ)
        breakOnIRQ->SetValue(false);
}
