// The IDE's board records: identity, memory maps and memory-view defaults,
// register and syntax slots, the registry they fill, the syntax dispatch to
// the selected board, and agreement with the simulator's own records.
#include "asmnem.h"
#include "board_table.h"
#include "ide_boards.h"
#include "vp_boardnames.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The fixture installs the IDE's boards, starts the platform and leaves no board selected, so each
// test built on it begins with filled slots in the global platforms table. Tests fetch a record by
// its type and compare its fields with literal tables, or select a board and ask the global syntax
// functions. Memory maps are first copied into plain Segment lists, which compare and print by
// value. The simulator comparison runs outside the fixture, because it has to install, start and
// stop two board sets in turn over the same global table.
class IdeBoards : public testing::Test {
protected:
    void SetUp() override
    {
        // Installing comes before starting: the set installed last is the one whose records appear
        // in platforms once the platform has started.
        ide::installBoards();
        vpStartPlatform();
        vpSelectPlatform(0);
    }
    void TearDown() override
    {
        vpStopPlatform();
        // The selection is global, so it goes back to 0 and no board stays selected for whatever
        // test runs next.
        vpSelectPlatform(0);
    }
    // Searches the filled slots, which start at 1 because slot 0 stays empty. An unknown type
    // gives null, so the table-driven tests assert on the result before they use it.
    static vPlatform* byType(int32_t type)
    {
        for (int slot = 1; slot <= nb_targets; ++slot)
            if (platforms[slot] && platforms[slot]->platform_type == type)
                return platforms[slot];
        return nullptr;
    }
};

// One map entry without its buffer. Buffer addresses differ between records, so leaving them out
// lets maps from separately started board sets compare equal.
struct Segment {
    int32_t kind;
    uint64_t start, size;
    std::string name;
    bool operator==(const Segment& o) const
    {
        return kind == o.kind && start == o.start && size == o.size && name == o.name;
    }
};

// Copies the map up to the first null entry, or the whole array if it has none. Record order is
// kept and matters, since two vectors are equal only when their entries match position by
// position.
std::vector<Segment> segmentsOf(const vPlatform* record)
{
    std::vector<Segment> list;
    for (const vpMemorySegment* s : record->segments) {
        if (!s)
            break;
        list.push_back({s->kind, s->start, s->size, s->name});
    }
    return list;
}

// Lets a failed map comparison print readable entries, with the numbers in hex: Tarn's third
// segment shows as {7 2000 2000 "SRAM memory"}. It sits in the same namespace as Segment so that
// the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << std::hex << "{" << s.kind << " " << s.start << " " << s.size << " \"" << s.name << "\"}";
}

} // namespace

TEST_F(IdeBoards, RegistryHoldsTheSixBoardsInSlotOrder)
{
    // Listed in slot order, so slot n is checked against entry n - 1: Cairn is in slot 1 and Holm
    // in slot 4.
    const int32_t types[] = {vpTypeCairn, vpTypeFell, vpTypeTarn, vpTypeHolm, vpTypeBrae, vpTypeSkerry};
    EXPECT_EQ(nb_targets, 6);
    EXPECT_EQ(platforms[0], nullptr);
    // The entry after the last board must exist and be null, although loops here stop at
    // nb_targets.
    EXPECT_EQ(platforms[7], nullptr);
    for (int slot = 1; slot <= 6; ++slot) {
        ASSERT_NE(platforms[slot], nullptr) << slot;
        EXPECT_EQ(platforms[slot]->platform_type, types[slot - 1]);
        EXPECT_EQ(platforms[slot]->type, types[slot - 1]);
    }
    EXPECT_EQ(vpGetCurrentPlatform(), 0);
}

TEST_F(IdeBoards, IdentityViewDefaultsAndSlots)
{
    struct Case {
        int32_t type;
        const char* name;
        const char* shortName;
        const char* cpu;
        double clock;
        int32_t bigEndian;
        // The expected view values. Each base lies inside a kind 7 segment of the same board's
        // map, for example 0x2000 for Tarn, whose second such segment starts there. The high end
        // is a default of the view and not the end of the map: Brae has 0xFFFF, yet its map
        // continues far above that.
        uint64_t high, base, bytes;
        vpSyntaxOp mnemonic;
    };
    const Case cases[] = {
        {vpTypeHolm, "HOLM", "Holm/MC6809", "Motorola MC6809", 1e6, 1, 0xFFFF, 0x1000, 2, cpu6809_IsValidMnemonic},
        {vpTypeTarn, "TARN", "Tarn/HC11", "Motorola BraeHC11", 1e6, 1, 0xFFFF, 0x2000, 2, cpuHC11_IsValidMnemonic},
        {vpTypeFell, "FELL", "Fell/HCS12", "Freescale S12", 25e6, 1, 0xFFFF, 0x1000, 2, cpuHCS12_IsValidMnemonic},
        {vpTypeBrae, "BRAE", "Brae/CPU32", "Motorola CPU32", 25e6, 1, 0xFFFF, 0x2000, 2, cpu68k_IsValidMnemonic},
        {vpTypeSkerry, "SKERRY", "Skerry/MC68000", "Motorola MC68000", 8e6, 1, 0xFFFF, 0x4000, 2,
         cpu68k_IsValidMnemonic},
        {vpTypeCairn, "CAIRN", "Cairn/ST32F407", "ARM", 168e6, 0, 0xFFFFFFFF, 0x20000000, 4, ARM_IsValidMnemonic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vPlatform* board = byType(c.type);
        ASSERT_NE(board, nullptr);
        EXPECT_STREQ(board->name, c.name);
        EXPECT_DOUBLE_EQ(board->clock_hz, c.clock);
        EXPECT_EQ(board->big_endian, c.bigEndian);
        EXPECT_EQ(board->always_one[0], 1);
        EXPECT_EQ(board->always_one[1], 1);
        EXPECT_EQ(vpCpuHead(board)->cpu_type, c.type);
        // The CPU part points back to the record that owns it, so code holding either one can
        // reach the other.
        EXPECT_EQ(vpCpuHead(board)->platform, board);
        EXPECT_EQ(board->view_high, c.high);
        EXPECT_EQ(board->view_low, 0u);
        EXPECT_EQ(board->view_base, c.base);
        EXPECT_EQ(board->view_address_bytes, c.bytes);
        EXPECT_EQ(board->IsValidMnemonic, c.mnemonic);
        EXPECT_NE(board->IsValidDirective, nullptr);
        EXPECT_NE(board->IsValidRegister, nullptr);
        EXPECT_NE(board->IsCommentChar, nullptr);
        // The IDE never simulates.
        EXPECT_EQ(board->restart, nullptr);
        EXPECT_EQ(board->reset, nullptr);
        EXPECT_EQ(board->Instruction, nullptr);
        EXPECT_EQ(board->Decode, nullptr);
        EXPECT_EQ(board->read, nullptr);
        EXPECT_EQ(board->write, nullptr);
        EXPECT_EQ(board->preinstruction, nullptr);
        EXPECT_EQ(board->postinstruction, nullptr);
        EXPECT_EQ(board->isirq, nullptr);
        EXPECT_EQ(board->doirq, nullptr);
        // The window title and settings dialog name the same board.
        vpSelectPlatformByType(c.type);
        // The name lookup takes a slot number, not a type. Selecting by type first turns one into
        // the other, so for Holm the lookup receives 4.
        EXPECT_STREQ(getTargetName(vpGetCurrentPlatform()), c.shortName);
    }
    // Brae and Skerry share their syntax but not their view or map.
    vPlatform* brae = byType(vpTypeBrae);
    vPlatform* skerry = byType(vpTypeSkerry);
    EXPECT_EQ(brae->IsValidDirective, skerry->IsValidDirective);
    EXPECT_NE(segmentsOf(brae), segmentsOf(skerry));
    EXPECT_EQ(skerry->instruction_unit, 2);
    EXPECT_EQ(skerry->address_bits, 32);
    EXPECT_EQ(brae->instruction_unit, 0);
}

TEST_F(IdeBoards, MemoryMaps)
{
    struct Case {
        int32_t type;
        std::vector<Segment> map;
    };
    // Entries stand in the order of the record, which need not be address order: Brae lists its
    // flash at 0x100000 before the IO area at 0x80000.
    const Case cases[] = {
        {vpTypeHolm,
         {{7, 0x0, 0xE000, "SRAM memory"}, {0x10, 0xE000, 0x100, "HOLM IO"}, {0x0B, 0xE100, 0x1F00, "EPROM (E100-FFFF)"}}},
        {vpTypeTarn,
         {{7, 0x0, 0x100, "SRAM memory"},
          {0x10, 0x1000, 0x1000, "TARN internal registers/external IO"},
          {7, 0x2000, 0x2000, "SRAM memory"},
          {0x0B, 0x4000, 0xC000, "FLASH block (4000-FFFF)"}}},
        {vpTypeFell,
         {{0x10, 0x0, 0x400, "S12 internal registers"},
          {0x10, 0x400, 0xC00, "FELL external IO"},
          {7, 0x1000, 0x3000, "SRAM memory"},
          {0x0B, 0x4000, 0x4000, "FLASH block (4000-7FFF)"},
          {0x0B, 0x8000, 0x4000, "FLASH block (8000-BFFF)"},
          {0x0B, 0xC000, 0x4000, "FLASH block (C000-FFFF)"}}},
        {vpTypeBrae,
         {{7, 0x0, 0x80000, "SRAM memory (0-7FFFF)"},
          {0x0B, 0x100000, 0x20000, "FLASH memory (100000-11FFFF)"},
          {0x10, 0x80000, 0x10000, "BRAE IO-area"},
          {0x10, 0xFFFFF000, 0x800, "BRAE SIM40 module"}}},
        {vpTypeSkerry,
         {{7, 0x0, 0x40000, "SRAM memory (0-3FFFF)"},
          {0x0B, 0x300000, 0x10000, "ROM memory (300000-30FFFF)"},
          {0x10, 0x3E0000, 0x3FFFF, "Skerry IO-area"}}},
        {vpTypeCairn,
         {{0x10, 0x40000000, 0x20000000, "STM32F407 peripherals"},
          {7, 0x20000000, 0x20000, "SRAM memory (2000 0000-2001 BFFF)"},
          {0x0B, 0x08000000, 0x100000, "FLASH block (800 0000-80F FFFF)"},
          {0x8B, 0x0, 0x100000, "Block 0 boot"},
          {0x10, 0xE0000000, 0x20000000, "ARM system registers"}}},
    };
    for (const Case& c : cases) {
        vPlatform* board = byType(c.type);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(segmentsOf(board), c.map) << board->name;
        for (const vpMemorySegment* s : board->segments) {
            if (!s)
                break;
            // The rule holds both ways: a segment with the IO bit has no buffer, and one without
            // it must have a buffer.
            EXPECT_EQ(s->buffer == nullptr, (s->kind & vpSegmentIO) != 0) << s->name;
        }
    }
    // Erased flash reads 0xFF, also through the boot alias; RAM starts zeroed.
    vPlatform* cairn = byType(vpTypeCairn);
    // Indexes follow the Cairn map above: 1 is RAM, 2 is flash and 3 the boot block. Both of the
    // latter use one buffer, so the flash bytes checked next are also what the boot block holds.
    EXPECT_EQ(cairn->segments[3]->buffer, cairn->segments[2]->buffer);
    EXPECT_EQ(cairn->segments[2]->buffer[0], 0xFF);
    // The last byte of the block, as its size is 0x100000; with the first byte it checks both ends
    // of the fill.
    EXPECT_EQ(cairn->segments[2]->buffer[0xFFFFF], 0xFF);
    EXPECT_EQ(cairn->segments[1]->buffer[0], 0);
    EXPECT_EQ(vpMemoryType(cairn, 0x20000000)->kind, 7);
    // The RAM ends at 0x20000000 + 0x20000 = 0x20020000. Sixteen bytes from 0x2001FFF8 end at
    // 0x20020008, eight too far, so no segment is returned even though the first byte lies in RAM.
    EXPECT_EQ(vpMemoryType(cairn, 0x2001FFF8), nullptr); // the 16-byte window runs past the RAM
}

// One source of truth with the simulator: every board the simulator has
// agrees with the IDE's record on name, type, byte order, clock and map.
TEST(IdeBoardsAgainstSimulator, NamesAndMapsAgree)
{
    struct Snapshot {
        std::string name;
        int32_t type, bigEndian;
        double clock;
        std::vector<Segment> map;
    };
    // Starts whichever set is installed, copies what is compared and stops again, so the two sets
    // are never running together. The copies own their strings and maps and do not depend on the
    // records after the stop. An empty slot still adds a blank entry, which keeps index i on slot
    // i + 1 in both lists.
    auto snapshot = [] {
        std::vector<Snapshot> list;
        vpStartPlatform();
        for (int slot = 1; slot <= nb_targets; ++slot) {
            const vPlatform* p = platforms[slot];
            if (p)
                list.push_back({p->name, p->platform_type, p->big_endian, p->clock_hz, segmentsOf(p)});
            else
                list.push_back({});
        }
        vpStopPlatform();
        return list;
    };
    vpInstallSimulatorBoards();
    const std::vector<Snapshot> simulator = snapshot();
    ide::installBoards();
    const std::vector<Snapshot> ide = snapshot();
    // Must end the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(simulator.size(), ide.size());
    int compared = 0;
    for (size_t i = 0; i < simulator.size(); ++i) {
        if (simulator[i].name.empty())
            continue; // a board the simulator does not have yet
        SCOPED_TRACE(simulator[i].name);
        EXPECT_EQ(simulator[i].name, ide[i].name);
        EXPECT_EQ(simulator[i].type, ide[i].type);
        // Compared as true or false, so two different nonzero values count as the same byte order.
        EXPECT_EQ(simulator[i].bigEndian != 0, ide[i].bigEndian != 0);
        EXPECT_DOUBLE_EQ(simulator[i].clock, ide[i].clock);
        EXPECT_EQ(simulator[i].map, ide[i].map);
        ++compared;
    }
    // Without this count the test would pass with nothing compared if every simulator slot were
    // blank.
    EXPECT_GE(compared, 1); // Holm at least
}

TEST_F(IdeBoards, HolmRegistersLiveInTheRecord)
{
    vPlatform* holm = byType(vpTypeHolm);
    ASSERT_NE(holm->regread, nullptr);
    // Each register gets its own value and all are written before any is read, so a write that
    // landed in another register would show up. The last two values fit in one byte.
    const uint64_t values[] = {0x1234, 0x2345, 0x3456, 0x4567, 0xFFFE, 0xA55A, 0xD0, 0x12};
    for (uint32_t n = 0; n < 8; ++n)
        holm->regwrite(holm, n, values[n]);
    for (uint32_t n = 0; n < 8; ++n) {
        uint64_t value = 0;
        holm->regread(holm, n, &value);
        EXPECT_EQ(value, values[n]) << n;
    }
    uint64_t other = 0;
    holm->regread(holm, 8, &other);
    // Holm's registers are numbered 0 to 7. Reading number 8 does not leave the caller's value
    // alone but stores 0xAAAA in it.
    EXPECT_EQ(other, 0xAAAAu);
    // The boards whose cores have not landed have no register operations yet.
    for (int32_t type : {vpTypeTarn, vpTypeBrae, vpTypeSkerry, vpTypeCairn})
        EXPECT_EQ(byType(type)->regread == nullptr, byType(type)->regwrite == nullptr);
}

TEST_F(IdeBoards, FellRegistersLiveInTheRecord)
{
    vPlatform* fell = byType(vpTypeFell);
    ASSERT_NE(fell->regread, nullptr);
    const uint64_t values[] = {0x1234, 0x2345, 0x3C80, 0x4567, 0xA55A, 0xD0};
    for (uint32_t n = 0; n < 6; ++n)
        fell->regwrite(fell, n, values[n]);
    for (uint32_t n = 0; n < 6; ++n) {
        uint64_t value = 0;
        fell->regread(fell, n, &value);
        EXPECT_EQ(value, values[n]) << n;
    }
    uint64_t other = 0;
    // Fell has two registers fewer in this numbering, so 6 is already outside and gives the same
    // 0xAAAA.
    fell->regread(fell, 6, &other);
    EXPECT_EQ(other, 0xAAAAu);
}

TEST_F(IdeBoards, TarnRegistersLiveInTheRecord)
{
    vPlatform* tarn = byType(vpTypeTarn);
    ASSERT_NE(tarn->regread, nullptr);
    // Pairs rather than a plain list, because the numbers tested have a gap between 4 and 7.
    const std::pair<uint32_t, uint64_t> registers[] = {{0, 0x1234}, {1, 0xA55A}, {2, 0x3456}, {3, 0x3FFF}, {4, 0x2000}, {7, 0xD0}};
    for (const auto& r : registers)
        tarn->regwrite(tarn, r.first, r.second);
    for (const auto& r : registers) {
        uint64_t value = 0;
        tarn->regread(tarn, r.first, &value);
        EXPECT_EQ(value, r.second) << r.first;
    }
    // Tarn differs from Holm and Fell here: reading number 5 writes nothing. The nonzero start
    // value tells an untouched result from one set to zero.
    uint64_t untouched = 0x77;
    tarn->regread(tarn, 5, &untouched);
    EXPECT_EQ(untouched, 0x77u);
}

TEST_F(IdeBoards, SyntaxDispatchFollowsTheSelectedBoard)
{
    // No board: every question answers 0.
    for (const char* word : {"lda", "addeq", "org", "x", "r0"}) {
        // The fixture has selected slot 0. Some of these words are valid on a board, such as lda
        // on Holm and r0 on Cairn, so the zeros come from the missing selection.
        EXPECT_EQ(IsValidMnemonic(word), 0);
        EXPECT_EQ(IsValidRegister(word), 0);
        EXPECT_EQ(IsValidDirective(word), 0);
    }
    for (int c : {'*', ';', '@'})
        EXPECT_EQ(IsCommentChar(c), 0);

    vpSelectPlatformByType(vpTypeHolm);
    EXPECT_EQ(IsValidMnemonic("lda"), 1);
    // The two mnemonics swap answers between Holm and Cairn, which shows that only the selected
    // board is asked and not all installed ones.
    EXPECT_EQ(IsValidMnemonic("addeq"), 0);
    EXPECT_EQ(IsValidRegister("u"), 1);
    EXPECT_EQ(IsValidDirective("fcb"), 1); // any directive answers 1, not its code
    EXPECT_EQ(IsCommentChar('*'), 1);
    EXPECT_EQ(IsCommentChar('@'), 0);

    vpSelectPlatformByType(vpTypeCairn);
    EXPECT_EQ(IsValidMnemonic("addeq"), 1);
    EXPECT_EQ(IsValidMnemonic("lda"), 0);
    EXPECT_EQ(IsValidRegister("r0"), 1);
    EXPECT_EQ(IsValidDirective("section"), 1);
    EXPECT_EQ(IsCommentChar('@'), 1);
    EXPECT_EQ(IsCommentChar('*'), 0);

    // A board whose slot is empty answers 0.
    vPlatform* cairn = vpGetCurrentPlatformHandle();
    // Clears the slots in the live record of the selected board. The answers change at once,
    // without selecting again, so the dispatch has to look at the slot on each call and test it
    // for null.
    cairn->IsValidMnemonic = nullptr;
    cairn->IsCommentChar = nullptr;
    EXPECT_EQ(IsValidMnemonic("addeq"), 0);
    EXPECT_EQ(IsCommentChar('@'), 0);
}
