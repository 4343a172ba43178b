// The rules of the register, disassembly and memory views, without windows.
#include "disassembly_model.h"
#include "ide_boards.h"
#include "memory_view_model.h"
#include "register_layout.h"
#include "userbreak.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Feeds literal inputs to the functions behind the register, disassembly and memory views and
// compares the texts, numbers, colours and states they return. Most checks are independent calls;
// two need shared state set up first. The row colours depend on the global user breakpoint list
// and on a platform record built by hand, so that list is emptied before and after. The memory row
// states need the boards installed and the platform started, in that order, before a board can be
// selected. The scrolling checks run one window object through a chain of moves, so there the
// order of the statements matters.
TEST(RegisterLayout, CellsOfEachBoard)
{
    struct Case {
        int32_t type;
        int row, column;
        const char* name; // null: no register there
        int32_t number;
    } cases[] = {
        {vpTypeHolm, 0, 0, "PC", 4},     {vpTypeHolm, 5, 0, "D(A:B)", 5}, {vpTypeHolm, 7, 0, "DP", 7},
        {vpTypeFell, 0, 0, "PC", 3},     {vpTypeFell, 5, 0, "CCR", 5},    {vpTypeTarn, 3, 0, "Y", 2},
        {vpTypeTarn, 4, 0, "D(A:B)", 1}, {vpTypeTarn, 6, 0, nullptr, 0},  {vpTypeSkerry, 3, 1, "D3", 3},
        {vpTypeSkerry, 7, 3, "A7", 15},  {vpTypeSkerry, 1, 5, "SP", 18},  {vpTypeSkerry, 5, 5, nullptr, 0},
        {vpTypeSkerry, 1, 4, nullptr, 0}, {vpTypeBrae, 6, 5, "DFC", 22},  {vpTypeBrae, 7, 5, nullptr, 0},
        {vpTypeCairn, 1, 5, "FPSR", 64}, {vpTypeCairn, 5, 3, "SP", 13},   {vpTypeCairn, 7, 13, "S31", 63},
        {vpTypeCairn, 4, 5, "PRIMASK", 31}, {vpTypeCairn, 0, 0, nullptr, 0},
    };
    // The layout goes straight into the lookup, so a row names its cell by board type, row and
    // column. A gap in the grid must come back as null, not as a cell with an empty name.
    for (const Case& c : cases) {
        const RegisterCell* cell = registerCellAt(registerLayout(c.type), c.row, c.column);
        if (!c.name) {
            EXPECT_EQ(cell, nullptr) << c.type << " " << c.row << "," << c.column;
            continue;
        }
        // Fatal, because the next lines dereference the cell.
        ASSERT_NE(cell, nullptr) << c.type << " " << c.row << "," << c.column;
        EXPECT_STREQ(cell->name, c.name);
        EXPECT_EQ(cell->number, c.number) << c.name;
    }
    // A board type without a layout yields null, so a caller has to test the layout before using
    // it.
    EXPECT_EQ(registerLayout(vpTypeVoe), nullptr);
}

TEST(RegisterLayout, FormatsAndTypedValues)
{
    // The number of digits belongs to the cell, not to the value: on this board 5 is shown as 005
    // in one cell, and 0x1234 as 00001234 in another.
    const RegisterLayout* brae = registerLayout(vpTypeBrae);
    EXPECT_EQ(formatRegister(*registerCellAt(registerLayout(vpTypeHolm), 6, 0), 0xD0), "D0");
    EXPECT_EQ(formatRegister(*registerCellAt(brae, 3, 5), 0x2700), "2700");
    EXPECT_EQ(formatRegister(*registerCellAt(brae, 5, 5), 5), "005");
    EXPECT_EQ(formatRegister(*registerCellAt(brae, 0, 5), 0x1234), "00001234");
    EXPECT_EQ(formatRegister(*registerCellAt(registerLayout(vpTypeHolm), 0, 0), 0x1FFFF12), "1FFFF12");

    // Typed text is hexadecimal with or without 0x, and leading spaces are skipped. A minus sign
    // wraps in 32 bits, so -1 gives 0xFFFFFFFF, while nine digits do not fit and are refused. A
    // bare 0x or a stray letter refuses the whole text.
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"1234", true, 0x1234},   {"0x1F", true, 0x1F},  {"  1f", true, 0x1F},      {"-1", true, 0xFFFFFFFF},
        {"FFFFFFFF", true, 0xFFFFFFFF}, {"100000000", false, 0}, {"xyz", false, 0}, {"12G", false, 0},
        {"", false, 0},           {"0x", false, 0},      {"1FF", true, 0x1FF},
    };
    for (const Case& c : cases) {
        uint32_t value = 7;
        EXPECT_EQ(parseHexValue(c.text, &value), c.ok) << c.text;
        // The value is compared only after a success; what a refused text leaves in it is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(DisassemblyModel, ContentsByInstructionUnit)
{
    // The third argument is the instruction unit in bytes. With unit 1, two bytes stand apart,
    // three are one byte and a pair, and four are two pairs. Lengths 0 and 5 give question marks.
    const uint8_t jmp[16] = {0x7E, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(disassemblyContents(jmp, 1, 1, true), "7E");
    EXPECT_EQ(disassemblyContents(jmp, 2, 1, true), "7E 12");
    EXPECT_EQ(disassemblyContents(jmp, 3, 1, true), "7E 1234");
    EXPECT_EQ(disassemblyContents(jmp, 4, 1, true), "7E12 3456");
    EXPECT_EQ(disassemblyContents(jmp, 5, 1, true), "?????");
    EXPECT_EQ(disassemblyContents(jmp, 0, 1, true), "?????");
    const uint8_t thumb[16] = {0x4F, 0xF0, 0x00, 0x00};
    // With the last argument false the two bytes of a unit are swapped for display: 4F F0 in
    // memory reads F04F.
    EXPECT_EQ(disassemblyContents(thumb, 4, 2, false), "F04F 0000");
    const uint8_t nop[16] = {0x4E, 0x71};
    EXPECT_EQ(disassemblyContents(nop, 2, 2, true), "4E71");
    uint8_t many[16];
    for (int i = 0; i < 16; ++i)
        many[i] = static_cast<uint8_t>(i);
    // The length 22 is more than the 16 bytes supplied. The text stops after eight units, so
    // nothing is read past the array.
    EXPECT_EQ(disassemblyContents(many, 22, 2, true), "0001 0203 0405 0607 0809 0A0B 0C0D 0E0F");
}

TEST(DisassemblyModel, RowColours)
{
    // A zeroed record is enough here: run_state starts at 0, and no board has to be started.
    auto* record = static_cast<vPlatform*>(std::calloc(1, sizeof(vPlatform)));
    InitBreak();
    InsertUserBreak(0x400);
    InsertUserBreak(0x410);
    // The lookup returns the node in the list itself, so this disables the breakpoint that the
    // colours are computed from.
    GetUserBreak(0x410)->enabled = 0;
    record->goto_break = 1;
    record->goto_address = 0x420;
    // Takes the row's address and then the PC, and packs the background as red, green, blue: 255,
    // 255, 0 becomes 0xFFFF00. It reads the record at each call, so later changes of run_state
    // take effect.
    auto bg = [&](uint64_t a, uint64_t pc) {
        const RowColours c = disassemblyRowColours(record, a, pc);
        return (c.text[0] << 16 | c.text[1] << 8 | c.text[2]) * 0 + (c.background[0] << 16 | c.background[1] << 8 | c.background[2]);
    };
    EXPECT_EQ(bg(0x400, 0x400), 0x000000);      // enabled breakpoint at the PC: yellow on black
    EXPECT_EQ(disassemblyRowColours(record, 0x400, 0x400).text[1], 255);
    EXPECT_EQ(bg(0x410, 0x410), 0xFFFF00);      // disabled at the PC: black on yellow
    EXPECT_EQ(bg(0x400, 0x402), 0xFF0000);      // enabled: white on red
    EXPECT_EQ(bg(0x410, 0x402), 0x0000FF);      // disabled: white on blue
    EXPECT_EQ(bg(0x402, 0x402), 0xFFFF00);      // the PC
    EXPECT_EQ(bg(0x420, 0x402), 0xFF0000);      // the goto target
    // The goto target shares its red background with an enabled breakpoint; the text colour tells
    // them apart, with red 0 here against white there.
    EXPECT_EQ(disassemblyRowColours(record, 0x420, 0x402).text[0], 0);
    EXPECT_EQ(bg(0x430, 0x402), 0xFFFFFF);
    // In these run states the row is grey even where an enabled breakpoint and the PC coincide,
    // which would otherwise give black.
    for (int32_t mode : {1, 4, 5, 7, 8}) {
        record->run_state = mode;
        EXPECT_EQ(bg(0x400, 0x400), 0xC0C0C0) << mode;
    }
    record->run_state = 3;
    EXPECT_EQ(bg(0x402, 0x402), 0xFFFF00);
    // The list outlives this test, so its breakpoints must not be left for the next one.
    InitBreak();
    std::free(record);
}

TEST(MemoryModel, CellTextsAndBytes)
{
    // The second argument counts cells, not bytes: cell 1 of width 2 covers bytes 2 and 3, hence
    // 5678. An unreadable cell shows two question marks per byte.
    const uint8_t row[16] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(memoryCellText(row, 0, 1, true, true), "12");
    EXPECT_EQ(memoryCellText(row, 0, 2, true, true), "1234");
    EXPECT_EQ(memoryCellText(row, 0, 2, false, true), "3412");
    EXPECT_EQ(memoryCellText(row, 0, 4, false, true), "78563412");
    EXPECT_EQ(memoryCellText(row, 1, 2, true, true), "5678");
    EXPECT_EQ(memoryCellText(row, 0, 4, true, false), "????????");
    uint8_t out[4];
    // Only the low bytes that fit the width are stored, so 0x1FF in one byte becomes 0xFF.
    memoryCellBytes(0x1FF, 1, true, out);
    EXPECT_EQ(out[0], 0xFF);
    memoryCellBytes(0x12345678, 4, false, out);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(out[3], 0x12);
    memoryCellBytes(0x1234, 2, true, out);
    EXPECT_EQ(out[0], 0x12);
    EXPECT_EQ(memoryRowLabel(0x1000, 2), "0x1000");
    EXPECT_EQ(memoryRowLabel(0x20000000, 4), "0x20000000");
    EXPECT_EQ(memoryRowLabel(0x1000, 5), "");
}

TEST(MemoryModel, RowStatesFromTheMemoryMap)
{
    // The boards must be installed before the platform starts, and the selection below looks among
    // the started ones.
    ide::installBoards();
    vpStartPlatform();
    vPlatform* holm = vpSelectPlatformByType(vpTypeHolm);
    ASSERT_NE(holm, nullptr);
    // Find a RAM, a ROM and an I/O segment of the board, and a row across a segment end.
    const vpMemorySegment *ram = nullptr, *rom = nullptr, *io = nullptr;
    // A null entry ends the segment list; the first segment of each kind is kept.
    for (const vpMemorySegment* s : holm->segments) {
        if (!s)
            break;
        if (s->kind == vpSegmentRAM && !ram)
            ram = s;
        if (s->kind == vpSegmentROM && !rom)
            rom = s;
        // I/O is recognised by a bit rather than by one exact kind. The size limit makes sure that
        // a full row of 16 bytes fits.
        if ((s->kind & 0x10) && !io && s->size >= 16)
            io = s;
    }
    ASSERT_TRUE(ram && rom);
    const auto at = [](const vpMemorySegment* s) { return static_cast<uint32_t>(s->start); };
    EXPECT_EQ(memoryRowState(holm, at(ram), true, true), MemoryRowState::writable);
    EXPECT_EQ(memoryRowState(holm, at(ram), false, true), MemoryRowState::unreadable);
    EXPECT_EQ(memoryRowState(holm, at(rom), true, false), MemoryRowState::readOnlyAllowed);
    EXPECT_EQ(memoryRowState(holm, at(rom), true, true), MemoryRowState::readOnlyProtected);
    // The board may have no such segment, and then this check is passed over.
    if (io) {
        EXPECT_EQ(memoryRowState(holm, at(io), true, true), MemoryRowState::io);
    }
    // The row starts 8 bytes before the end of the segment, so its second half lies outside it.
    // One part outside makes the whole row unreadable.
    EXPECT_EQ(memoryRowState(holm, static_cast<uint32_t>(ram->start + ram->size - 8), true, true),
              MemoryRowState::unreadable);
}

TEST(MemoryModel, BaseAndScrolling)
{
    // The initialisers are the high limit, the low limit, the displayed base and the row count,
    // which recalc fills in: 0xFFFF / 16 is 0xFFF.
    MemoryWindow w{0xFFFF, 0, 0x1000, 0};
    w.recalc();
    EXPECT_EQ(w.rowCount, 0xFFFu);
    EXPECT_TRUE(w.setBase(0x123));
    EXPECT_EQ(w.displayBase, 0x120u);
    // 0xFF80 + 128 is 0x10000, past the high limit, so the base stays as it was. 0xFF7F + 128 is
    // just 0xFFFF, which is accepted and rounded down to 0xFF70.
    EXPECT_FALSE(w.setBase(0xFF80));
    EXPECT_EQ(w.displayBase, 0x120u);
    EXPECT_TRUE(w.setBase(0xFF7F));
    EXPECT_EQ(w.displayBase, 0xFF70u);

    w.displayBase = 0x10;
    w.lineUp();
    EXPECT_EQ(w.displayBase, 0x10u); // 0 is reached only by the thumb or the entry
    w.displayBase = 0x40;
    // A page is 0x80 bytes. Going up from 0x40 would pass below 0, so the base does not move at
    // all.
    w.pageUp();
    EXPECT_EQ(w.displayBase, 0x40u);
    w.lineDown();
    EXPECT_EQ(w.displayBase, 0x50u);
    w.pageDown();
    EXPECT_EQ(w.displayBase, 0xD0u);
    w.displayBase = 0xFF10;
    w.lineDown();
    EXPECT_EQ(w.displayBase, 0xFF10u);
    // The thumb position is a row number: 0x10 * 16 is 0x100. The last row is pulled back to
    // 0xFF80 so that 128 bytes still fit, a base that setBase itself refuses.
    w.thumbRelease(0x10);
    EXPECT_EQ(w.displayBase, 0x100u);
    w.thumbRelease(0xFFF);
    EXPECT_EQ(w.displayBase, 0xFFFFu - 127);

    // 0xFFFFFF80 + 0x80 wraps to 0 in 32 bits. The window has to stay at the top instead of
    // jumping to the start of memory.
    MemoryWindow cairn{0xFFFFFFFF, 0, 0xFFFFFF80, 0};
    cairn.pageDown();
    EXPECT_EQ(cairn.displayBase, 0xFFFFFF80u);
    cairn.lineDown();
    EXPECT_EQ(cairn.displayBase, 0xFFFFFF80u);

    // Equal limits describe no range, so recalc opens them to the whole 32-bit space. It also
    // rounds the base down to a row, from 0x1234 to 0x1230.
    MemoryWindow odd{0x100, 0x100, 0x1234, 0};
    odd.recalc();
    EXPECT_EQ(odd.hiLimit, 0xFFFFFFFFu);
    EXPECT_EQ(odd.loLimit, 0u);
    EXPECT_EQ(odd.displayBase, 0x1230u);
}

} // namespace
