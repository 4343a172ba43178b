/*
 * Shows eight 16-byte rows of target memory in a grid and writes edited cells back to the target.
 * createArchMemory builds the controls from the board record and leaves the cells blank, so a call
 * of refreshArchMemory has to follow it. After that, the scroll bar, the base entry and the size
 * choice change either the window's displayBase or cellWidth, and refreshArchMemory reads the rows
 * again. The cells are a copy only: an edit goes to the target first and is then read back. The
 * scroll bar, the entry and the row labels all take their address from displayBase.
 */
#include "orvel8_archmemory.h"

#include "gdbtarget.h"
#include "grid_fit.h"
#include "number_text_ctrl.h"
#include "orvel8_frame.h"
#include "orvel8_ids.h"
#include "register_layout.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
constexpr int ID_MEMORY_BASE = 23379;

// The display-base entry, as tall as the toolkit's own one-line field. Under
// GTK 3 the best height of a wxTextCtrl adds the text's offset inside the
// field as the field is laid out at that moment, and that offset grows with
// the field: measured again after a layout, the field asked for more than
// before and kept it, and the grid below it moved down.
class BaseEntry : public NumberTextEditCtrl {
public:
    BaseEntry(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
        : NumberTextEditCtrl(parent, id, wxEmptyString, wxDefaultPosition, size, style)
    {
        // The text control measured itself while it was made, before this
        // class's measure could be used.
        InvalidateBestSize();
    }

protected:
#ifdef __WXGTK3__
    wxSize DoGetBestSize() const override
    {
        // The width stays the base class's; only the height comes from GTK's own measure of the
        // widget.
        return wxSize(NumberTextEditCtrl::DoGetBestSize().x, GTKGetPreferredSize(m_widget).y);
    }
#endif
};
} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(archMemory, wxScrolledWindow)
    EVT_CHECKBOX(ID_MEMORY_ALLOWRO, archMemory::OnRoCheckbox)
    EVT_TEXT_ENTER(wxID_ANY, archMemory::OnTextEnter)
    EVT_COMMAND_SCROLL_TOP(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_BOTTOM(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_LINEUP(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_LINEDOWN(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_PAGEUP(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_PAGEDOWN(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_THUMBTRACK(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_THUMBRELEASE(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_COMMAND_SCROLL_CHANGED(ID_MEMORY_SCROLL, archMemory::OnMemScroll)
    EVT_GRID_CMD_CELL_CHANGED(ID_MEMORY_CELL, archMemory::OnMemChange)
    EVT_CHOICE(ID_MEMORY_WIDTH, archMemory::OnMemorysizeChoiceSelect)
    EVT_SHOW(archMemory::OnShow)
    EVT_GRID_CELL_RIGHT_CLICK(archMemory::OnMemSelect)
    EVT_GRID_CELL_LEFT_CLICK(archMemory::OnMemSelect)
    EVT_GRID_CELL_LEFT_DCLICK(archMemory::OnMemSelect)
    EVT_GRID_CELL_RIGHT_DCLICK(archMemory::OnMemSelect)
    EVT_GRID_LABEL_LEFT_CLICK(archMemory::OnMemSelect)
    EVT_GRID_LABEL_LEFT_DCLICK(archMemory::OnMemSelect)
    EVT_GRID_LABEL_RIGHT_CLICK(archMemory::OnMemSelect)
    EVT_GRID_LABEL_RIGHT_DCLICK(archMemory::OnMemSelect)
wxEND_EVENT_TABLE()
// clang-format on

archMemory::archMemory(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL, "panel")
{
    // Ten pixels a step; with a rate of zero the page would not scroll at all.
    SetScrollRate(10, 10);
    // GTK shows a notebook page without a show event: becoming the selected
    // page is told by the notebook.
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(parent))
        book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &archMemory::OnPageChanged, this);
}

// Rebuilds the page from nothing, so it can run again for a new session. Without a board it
// returns before touching the controls.
void archMemory::createArchMemory()
{
    Orvel8Frame* frame = GetFrame();
    vPlatform* record = frame->m_board;
    if (!record)
        return;
    // Only the starting width in bytes: the size choice can change it later, and the next rebuild
    // sets it back to the board's.
    cellWidth = record->type == vpTypeCairn ? 4 : (record->type == vpTypeSkerry || record->type == vpTypeBrae) ? 2 : 1;
    window.hiLimit = static_cast<uint32_t>(record->view_high);
    window.loLimit = static_cast<uint32_t>(record->view_low);
    window.displayBase = static_cast<uint32_t>(record->view_base);
    addressBytes = static_cast<int>(static_cast<uint32_t>(record->view_address_bytes));

    SetSizer(nullptr, true);
    DestroyChildren();
    // newMemoryGrid decides between making and refilling a grid by this pointer. Left set, it
    // would lead to a grid that DestroyChildren has just destroyed.
    memoryGrid = nullptr;

    // The controls belong to the page, beside the box: a box that holds
    // controls asks for the room they had at its last layout, not for the
    // room they need.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Memory control");
    newMemoryGrid(this);
    memoryGrid->SetLabelFont(frame->m_font);
    memoryGrid->SetDefaultCellFont(frame->m_font);
    // A first height for making the scroll bar. fitMemoryGrid below measures again with the rows
    // fitted to the font and resizes the bar, which is why it runs after the bar exists.
    gridHeight = 8 * memoryGrid->GetRowSize(0) + memoryGrid->GetColLabelSize();
    scrollBar = new wxScrollBar(this, ID_MEMORY_SCROLL, wxDefaultPosition, wxSize(20, gridHeight), wxSB_VERTICAL);
    baseText = new BaseEntry(this, ID_MEMORY_BASE, wxSize(80, -1), wxTE_PROCESS_ENTER | wxTE_RIGHT);
    baseText->SetFont(frame->m_font);
    baseText->SetHexValue(window.displayBase, 32);
    fitBaseText();
    baseText->SetToolTip("Press ENTER to update base address for memory display");
    const wxString sizes[] = {"8 bit", "16 bit", "32 bit"};
    sizeChoice = new wxChoice(this, ID_MEMORY_WIDTH, wxDefaultPosition, wxSize(100, -1), 3, sizes);
    roCheckbox = new wxCheckBox(this, ID_MEMORY_ALLOWRO, "Allow changes in RO-memory");
    roCheckbox->SetValue(true);
    // The flag is the reverse of the check box: ticked means no protection. refreshArchMemory
    // derives it again from the box.
    protectReadOnly = 0;

    auto* rowSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* baseRow = new wxBoxSizer(wxHORIZONTAL);
    baseRow->Add(new wxStaticText(this, wxID_ANY, "Display base"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    baseRow->Add(baseText, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    column->Add(baseRow);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(this, wxID_ANY, "Display size"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    sizeRow->Add(sizeChoice, 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    column->Add(sizeRow);
    column->Add(roCheckbox, 0, wxALL, 3);
    auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
    gridRow->Add(scrollBar, 0, wxALL, 3);
    gridRow->Add(memoryGrid, 1, wxALL, 3);
    column->Add(gridRow, 1, wxEXPAND);
    rowSizer->Add(column, 1, wxEXPAND);
    box->Add(rowSizer, 1, wxEXPAND);
    // The grid takes the pane's width and scrolls sideways where that is
    // less than its columns.
    auto* outer = new wxFlexGridSizer(1, 1, 10, 10);
    outer->AddGrowableCol(0);
    outer->Add(box, 1, wxEXPAND | wxALL, 5);
    SetSizer(outer, true);
    fitMemoryGrid();

    baseText->SetFocus();
    RecalcScrollbar();
    SetMemoryPanel();
    // FitInside sets the scrollable area from the sizer's needs, so it comes after the grid and
    // the scroll bar have their final sizes.
    FitInside();
    Layout();
    frame->FitDebuggerPane();
}

// As wide as an address's eight digits in the field's font and the field's
// frame. The frame is counted in characters of the font: the toolkit
// measures a field in a font given after the field was made only once it
// has drawn it.
void archMemory::fitBaseText()
{
    // With digits and an average character of 10 pixels this gives 80 + 30 = 110 and the field
    // widens; with 6 pixels it gives 48 + 18 = 66 and the minimum of 80 holds.
    const int need = baseText->GetTextExtent("00000000").x + 3 * baseText->GetCharWidth();
    baseText->SetInitialSize(wxSize(std::max(80, need), -1));
}

// Fits rows first, because gridHeight is taken from the fitted row height, and the scroll bar
// beside the grid gets that same height. The label column is measured with the last 16-byte row of
// a 32-bit address space as its sample.
void archMemory::fitMemoryGrid()
{
    fitGridRowsToFont(memoryGrid);
    fitGridRowLabels(memoryGrid, memoryRowLabel(0xFFFFFFF0u, addressBytes));
    fitGridToPane(memoryGrid, 8);
    gridHeight = 8 * memoryGrid->GetRowSize(0) + memoryGrid->GetColLabelSize();
    if (scrollBar)
        scrollBar->SetInitialSize(wxSize(20, gridHeight));
}

void archMemory::newMemoryGrid(wxWindow* parent)
{
    // A row is always 16 bytes, so widths 1, 2 and 4 give 16, 8 and 4 columns. cellWidth must be
    // one of these three, as it also indexes the width table below.
    const int columns = 16 / cellWidth;
    if (!memoryGrid) {
        memoryGrid = new wxGrid(parent, ID_MEMORY_CELL, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
        memoryGrid->CreateGrid(8, columns, wxGrid::wxGridSelectCells);
    } else {
        // The same wxGrid is emptied and refilled, so the sizer and the memoryGrid pointer stay
        // valid when the cell width changes.
        memoryGrid->DeleteRows(0, memoryGrid->GetNumberRows());
        memoryGrid->DeleteCols(0, memoryGrid->GetNumberCols());
        memoryGrid->AppendCols(columns);
        memoryGrid->AppendRows(8);
    }
    // Pixels by cell width in bytes: 1 gives 30, 2 gives 50 and 4 gives 80. The zeros fill the
    // indexes that are no cell width.
    const int widths[] = {0, 30, 50, 0, 80};
    for (int c = 0; c < columns; ++c) {
        memoryGrid->SetColSize(c, widths[cellWidth]);
        // The label is the column's byte offset in the row: the third column reads 0x2 for bytes,
        // 0x4 for 16-bit cells and 0x08 for 32-bit cells.
        memoryGrid->SetColLabelValue(
            c, cellWidth == 4 ? wxString::Format("0x%2.2X", c * 4) : wxString::Format("0x%1.1X", c * cellWidth));
    }
    // On a refill the cells already have the frame's font as their default, so the labels follow
    // it. On first creation createArchMemory sets both fonts after this call.
    memoryGrid->SetLabelFont(memoryGrid->GetCellFont(0, 0));
    memoryGrid->SetGridLineColour(wxColour(192, 192, 192));
    gridHeight = 8 * memoryGrid->GetRowSize(0) + memoryGrid->GetColLabelSize();
}

void archMemory::RecalcScrollbar()
{
    window.recalc();
    if (!scrollBar)
        return;
    // The highest position a wxScrollBar reaches is its range less its thumb, so the thumb is
    // added to the range to make up for it.
    const int thumb = gridHeight / 8;
    const uint32_t range = window.rowCount + static_cast<uint32_t>(thumb) - window.loLimit / 16;
    // Positions count 16-byte rows, not bytes: a displayBase of 0x0120 is position 18.
    scrollBar->SetScrollbar(static_cast<int>(window.displayBase / 16), thumb, static_cast<int>(range), 16);
    scrollBar->SetThumbPosition(static_cast<int>(window.displayBase / 16));
}

// Setting the selection from code sends no choice event, so this does not run
// OnMemorysizeChoiceSelect.
void archMemory::SetMemoryPanel()
{
    if (sizeChoice)
        sizeChoice->SetSelection(cellWidth == 1 ? 0 : cellWidth == 2 ? 1 : 2);
}

// Changes the row labels without reading the target. It serves thumb dragging, where the cells
// keep their old contents until the release.
void archMemory::refreshMemoryAddress()
{
    if (!memoryGrid)
        return;
    for (int r = 0; r < 8; ++r)
        memoryGrid->SetRowLabelValue(r, memoryRowLabel(window.displayBase + 16u * static_cast<uint32_t>(r), addressBytes));
}

// Costs eight target reads, so without force a page that is not on screen is skipped. Run control
// refreshes that way, and OnShow and OnPageChanged catch up with a forced refresh when the page
// appears.
void archMemory::refreshArchMemory(bool force)
{
    if (!memoryGrid || (!force && !IsShownOnScreen()))
        return;
    vPlatform* record = vpGetCurrentPlatformHandle();
    protectReadOnly = roCheckbox && !roCheckbox->GetValue() ? 1 : 0;
    const int columns = 16 / cellWidth;
    for (int r = 0; r < 8; ++r) {
        const uint32_t address = window.displayBase + 16u * static_cast<uint32_t>(r);
        memoryGrid->SetRowLabelValue(r, memoryRowLabel(address, addressBytes));
        uint8_t bytes[16] = {};
        uint32_t received = 0;
        ++rowReads;
        // A short read counts as a failure: with 12 of 16 bytes received the row is judged as not
        // read, and no partial data is taken for memory.
        const bool read = TargetReadMemory(address, 16, bytes, &received) && received == 16;
        const MemoryRowState state = memoryRowState(record, address, read, protectReadOnly != 0);
        const bool readable = state != MemoryRowState::unreadable;
        // An unreadable row is locked whatever the check box says, so the user cannot type into
        // cells that show no real contents.
        const bool readOnly = !readable || state == MemoryRowState::readOnlyProtected;
        // Black on white remains for a state that no branch below picks out.
        wxColour text = *wxBLACK, background = *wxWHITE;
        if (!readable) {
            text = *wxWHITE;
            background = wxColour(192, 192, 192);
        } else if (state == MemoryRowState::io) {
            text = wxColour(255, 0, 0);
        } else if (state == MemoryRowState::readOnlyProtected) {
            background = wxColour(192, 192, 192);
        }
        // Without a platform record the bytes are taken as little endian; OnMemChange makes the
        // same choice, so display and writing agree.
        const bool bigEndian = record && record->big_endian;
        for (int c = 0; c < columns; ++c) {
            memoryGrid->SetReadOnly(r, c, readOnly);
            memoryGrid->SetCellTextColour(r, c, text);
            memoryGrid->SetCellBackgroundColour(r, c, background);
            memoryGrid->SetCellValue(r, c, memoryCellText(bytes, c, cellWidth, bigEndian, readable));
        }
    }
    memoryGrid->Refresh(true);
    // Paints now instead of at the next idle moment.
    memoryGrid->Update();
}

void archMemory::OnRoCheckbox(wxCommandEvent&) { refreshArchMemory(true); }

void archMemory::OnTextEnter(wxCommandEvent& event)
{
    // The event table takes Enter from any text field under the page, so an event that is not from
    // the base entry is passed on.
    if (event.GetEventObject() != baseText) {
        event.Skip();
        return;
    }
    uint32_t value = 0;
    if (!parseHexValue(baseText->GetValue().utf8_string(), &value)) {
        // Text that is not a hex number is replaced by the base still in use.
        baseText->SetHexValue(window.displayBase, 32);
        return;
    }
    if (window.setBase(value)) {
        if (scrollBar)
            scrollBar->SetThumbPosition(static_cast<int>(window.displayBase / 16));
        refreshArchMemory(true);
    }
    // Shows the base the window holds now, whatever was typed.
    baseText->SetHexValue(window.displayBase, 32);
    event.Skip();
}

void archMemory::OnMemScroll(wxScrollEvent& event)
{
    const wxEventType type = event.GetEventType();
    // A CHANGED event closes a movement already handled under its own type; acting on it would
    // read the target a second time.
    if (type == wxEVT_SCROLL_TOP || type == wxEVT_SCROLL_BOTTOM || type == wxEVT_SCROLL_CHANGED)
        return;
    const auto position = static_cast<uint32_t>(event.GetPosition());
    // While the thumb is dragged only the window and the labels move, which keeps dragging free of
    // target reads. The release event then loads the cells.
    if (type == wxEVT_SCROLL_THUMBTRACK) {
        window.thumbTrack(position);
        refreshMemoryAddress();
        event.Skip();
        return;
    }
    if (type == wxEVT_SCROLL_LINEUP)
        window.lineUp();
    else if (type == wxEVT_SCROLL_LINEDOWN)
        window.lineDown();
    else if (type == wxEVT_SCROLL_PAGEUP)
        window.pageUp();
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        window.pageDown();
    else if (type == wxEVT_SCROLL_THUMBRELEASE)
        window.thumbRelease(position);
    // The window decides the new base, so the bar and the entry are set from it rather than from
    // the event's position.
    RecalcScrollbar();
    if (baseText)
        baseText->SetHexValue(window.displayBase, 32);
    refreshArchMemory(true);
    event.Skip();
}

void archMemory::OnMemChange(wxGridEvent& event)
{
    const int row = event.GetRow();
    const int col = event.GetCol();
    if (row < 0 || col < 0 || !memoryGrid)
        return;
    uint32_t value = 0;
    if (parseHexValue(memoryGrid->GetCellValue(row, col).utf8_string(), &value)) {
        vPlatform* record = vpGetCurrentPlatformHandle();
        uint8_t bytes[4];
        memoryCellBytes(value, cellWidth, record && record->big_endian, bytes);
        // With base 0x0100, row 2, column 3 and 16-bit cells this is 0x0100 + 0x20 + 6 = 0x0126.
        const uint32_t address = window.displayBase + 16u * static_cast<uint32_t>(row) +
                                 static_cast<uint32_t>(col * cellWidth);
        TargetWriteMemory(address, static_cast<uint32_t>(cellWidth), bytes);
    }
    // Runs after a failed parse or write too, so the cell goes back to what the target holds
    // instead of keeping the typed text.
    refreshArchMemory(true);
}

void archMemory::OnMemorysizeChoiceSelect(wxCommandEvent& event)
{
    const int widths[] = {1, 2, 4};
    const int selection = event.GetSelection();
    // Choosing the current width again changes nothing, which saves a rebuild and eight reads.
    if (selection < 0 || selection > 2 || widths[selection] == cellWidth || !memoryGrid)
        return;
    cellWidth = widths[selection];
    // The grid exists here, so it is refilled and the parent argument goes unused.
    newMemoryGrid(memoryGrid->GetParent());
    fitMemoryGrid();
    refreshArchMemory(true);
    RecalcScrollbar();
    FitInside();
    Layout();
    GetFrame()->FitDebuggerPane();
}

void archMemory::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
        refreshArchMemory(true);
    event.Skip();
}

void archMemory::OnPageChanged(wxBookCtrlEvent& event)
{
    auto* book = dynamic_cast<wxBookCtrlBase*>(event.GetEventObject());
    // The notebook reports changes to its other pages as well; only the one that selects this page
    // causes a read.
    if (book && event.GetSelection() != wxNOT_FOUND && book->GetPage(static_cast<size_t>(event.GetSelection())) == this)
        refreshArchMemory(true);
    event.Skip();
}

void archMemory::OnMemSelect(wxGridEvent& event)
{
    // Label clicks carry -1 as row or column. Ending them here keeps the grid from selecting a
    // whole row or column; cell clicks go on to the grid's own handling.
    if (event.GetEventObject() == memoryGrid && (event.GetRow() < 0 || event.GetCol() < 0))
        return;
    event.Skip();
}
