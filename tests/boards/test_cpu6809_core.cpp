// MC6809 core: exact disassembly text, the decoder's frame (program counter,
// lengths, goto break, decode without side effects) and instruction cases
// whose results are easy to get wrong (stacks, transfers, interrupts,
// addressing at the top of memory).
#include "holm_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace m6809;

// Checks the MC6809 core at three levels: the text it decodes, the frame around one step, and the
// state that single instructions leave behind. The class maps register names to the core's fields,
// so that the tables can state a case as text such as "A=08 CC=01", which is applied before the
// step and checked after it. Tests put bytes in the board's memory, set the program counter, then
// decode or execute there. Execution has two routes, a cached handler and a map read byte by byte,
// and the later tests hold both to the same results.
class Core : public HolmBoard {
protected:
    // Values are cut to the register's width, and D is split into A (high) and B (low) because the
    // core stores no D of its own. An unknown name fails the test, so a typing error in a table
    // cannot pass as a case with no setup.
    void set(const std::string& name, unsigned value) override
    {
        if (name == "A") cpu->a = static_cast<uint8_t>(value);
        else if (name == "B") cpu->b = static_cast<uint8_t>(value);
        else if (name == "D") { cpu->a = static_cast<uint8_t>(value >> 8); cpu->b = static_cast<uint8_t>(value); }
        else if (name == "CC") cpu->cc = static_cast<uint8_t>(value);
        else if (name == "DP") cpu->dp = static_cast<uint8_t>(value);
        else if (name == "X") cpu->x = static_cast<uint16_t>(value);
        else if (name == "Y") cpu->y = static_cast<uint16_t>(value);
        else if (name == "U") cpu->u = static_cast<uint16_t>(value);
        else if (name == "S") cpu->s = static_cast<uint16_t>(value);
        else if (name == "PC") cpu->pc = value;
        else ADD_FAILURE() << "unknown register " << name;
    }

    // The counterpart of set for checking: D is put together from A and B. An unknown name fails
    // the test and yields 0, so the remaining checks still run.
    unsigned read(const std::string& name) const override
    {
        if (name == "A") return cpu->a;
        if (name == "B") return cpu->b;
        if (name == "D") return static_cast<unsigned>(cpu->a << 8 | cpu->b);
        if (name == "CC") return cpu->cc;
        if (name == "DP") return cpu->dp;
        if (name == "X") return cpu->x;
        if (name == "Y") return cpu->y;
        if (name == "U") return cpu->u;
        if (name == "S") return cpu->s;
        if (name == "PC") return static_cast<unsigned>(cpu->pc);
        ADD_FAILURE() << "unknown register " << name;
        return 0;
    }
};

// ---- text -----------------------------------------------------------------------

TEST_F(Core, DisassemblyText)
{
    // Each row gives the address, the bytes, the text and the length. Relative operands are shown
    // as targets counted from the end of the instruction: LBEQ at 0x1000 is 4 bytes long, so
    // offset 0x8000 gives $9004, and LEAX at 0xE100 gives 0xE100 + 3 + 0x20 = $E123. Offsets from
    // other registers stay signed decimals, 0xFED4 being -300. Mnemonics are padded to six columns
    // when an operand follows; ROLA, ROLB and the stack instructions are padded even without one.
    const TextCase cases[] = {
        {0x1000, {0x86, 0x12}, "LDA   #$12", 2},
        {0x1000, {0xDD, 0x40}, "STD   <$40", 2},
        {0x1000, {0x7E, 0xE1, 0x00}, "JMP   $E100", 3},
        {0x1000, {0xAE, 0xB9, 0xFE, 0xD4}, "LDX   [-300,Y]", 4},
        {0xE100, {0x30, 0x8C, 0x20}, "LEAX  $E123,PCR", 3},
        {0x0100, {0x26, 0xFE}, "BNE   $0100", 2},
        {0x1000, {0x17, 0xFF, 0xFD}, "LBSR  $1000", 3},
        {0x1000, {0x10, 0x27, 0x80, 0x00}, "LBEQ  $9004", 4},
        {0x1000, {0xCC, 0x12, 0x34}, "LDD   #$1234", 3},
        {0x1000, {0x10, 0xCE, 0x01, 0x00}, "LDS   #$0100", 4},
        {0x1000, {0x11, 0x8C, 0xFF, 0xFF}, "CMPS  #$FFFF", 4},
        {0x1000, {0xA6, 0x88, 0x80}, "LDA   -128,X", 3},
        {0x1000, {0xA6, 0x9F, 0x12, 0x34}, "LDA   [$1234]", 4},
        {0x1000, {0xE7, 0xE3}, "STB   ,--S", 2},
        {0x1000, {0x6C, 0xC0}, "INC   ,U+", 2},
        {0x1000, {0xEC, 0x7F}, "LDD   -1,S", 2},
        {0x1000, {0xA6, 0x4B}, "LDA   11,U", 2}, // 5-bit offset, positive
        {0x1000, {0x34, 0xFF}, "PSHS  PC,U,Y,X,DP,B,A,CC", 2},
        {0x1000, {0x35, 0xFF}, "PULS  CC,A,B,DP,X,Y,U,PC", 2},
        {0x1000, {0x36, 0x46}, "PSHU  S,B,A", 2},
        {0x1000, {0x34, 0x00}, "PSHS  ", 2},
        {0x1000, {0x1E, 0x8B}, "EXG   A,DP", 2},
        {0x1000, {0x1F, 0x15}, "TFR   X,PC", 2},
        {0x1000, {0x1F, 0x6C}, "TFR   ,", 2}, // undefined register codes
        {0x1000, {0x3C, 0xEF}, "CWAI  #$EF", 2},
        {0x1000, {0x1C, 0xAF}, "ANDCC #$AF", 2},
        {0x1000, {0x49}, "ROLA  ", 1},
        {0x1000, {0x59}, "ROLB  ", 1},
        {0x1000, {0x48}, "ASLA", 1},
        {0x1000, {0x3F}, "SWI", 1},
        {0x1000, {0x10, 0x3F}, "SWI2", 2},
        {0x1000, {0x11, 0x3F}, "SWI3", 2},
        {0x1000, {0x10, 0x20}, "", 2},
        {0x1000, {0x11, 0x10}, "", 2},
        {0x1000, {0x01}, "FCB   $01", 1},
        {0x1000, {0xCF}, "FCB   $CF", 1},
        {0x1000, {0x0E, 0x80}, "JMP   <$80", 2},
        {0x1000, {0xAD, 0x9D, 0x00, 0x10}, "JSR   [$1014,PCR]", 4},
    };
    expectTexts(cases);
}

TEST_F(Core, DecodeKeepsWithinTheCallersBuffer)
{
    poke(0x1000, {0x86, 0x12});
    struct {
        int32_t size;
        const char* text;
    } cases[] = {{11, "LDA   #$12"}, {5, "LDA "}, {4, "LDA"}, {1, ""}};
    for (const auto& c : cases) {
        char text[16];
        // The filler makes the first byte past the given size a guard that must still be '#'
        // afterwards.
        std::memset(text, '#', sizeof text);
        EXPECT_EQ(cpu6809_Decode(board, 0x1000, text, c.size), 2);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[c.size], '#') << "wrote past the given size " << c.size;
    }
    char untouched[4] = "abc";
    // With size 0 not even a terminator may be written, yet the length is still worked out.
    EXPECT_EQ(cpu6809_Decode(board, 0x1000, untouched, 0), 2);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(Core, DecodeAtAllOnesAsksForTheNextAddress)
{
    code(0xE100, {0x86, 0x12});
    char text[16] = "unchanged";
    // This address is a request, not a place to decode: the answer is the program counter plus the
    // length of the instruction there, 0xE100 + 2, and the text buffer is left alone.
    EXPECT_EQ(cpu6809_Decode(board, 0xFFFFFFFFu, text, sizeof text), 0xE102);
    EXPECT_STREQ(text, "unchanged");
    EXPECT_EQ(decode(0xE100), "LDA   #$12");
}

// Decoding walks the same handlers as execution but must change nothing: no
// register, flag or memory byte, also for auto-increment forms, stores,
// stack operations and software interrupts.
TEST_F(Core, DecodeChangesNoState)
{
    const std::vector<std::vector<uint8_t>> programs = {
        {0xA7, 0x80},             // STA ,X+
        {0xED, 0xA3},             // STD ,--Y
        {0x6C, 0xC0},             // INC ,U+
        {0x34, 0xFF},             // PSHS all
        {0x35, 0xFF},             // PULS all
        {0x3F},                   // SWI
        {0x10, 0x3F},             // SWI2
        {0x3C, 0x00},             // CWAI
        {0x1E, 0x15},             // EXG X,PC
        {0x17, 0x10, 0x00},       // LBSR
        {0xBD, 0x20, 0x00},       // JSR
        {0x3B},                   // RTI
        {0x1A, 0xFF},             // ORCC
        {0x6F, 0x98, 0x10},       // CLR [16,X]
        {0x32, 0xE2},             // LEAS ,-S
        {0x19},                   // DAA
    };
    for (const auto& program : programs) {
        poke(0x1000, program);
        cpu->pc = 0x1000;
        cpu->a = 0x12; cpu->b = 0x34; cpu->cc = 0x2F; cpu->dp = 0x20;
        // X, Y, U and S all point into the range 0x2F00 to 0x33FF that is filled and compared
        // below, so a store, push or auto-step that really happened would land where it is seen.
        cpu->x = 0x3000; cpu->y = 0x3100; cpu->u = 0x3200; cpu->s = 0x3300;
        // Multiplying by 7 makes neighbouring bytes differ, so a byte copied from next door or a
        // shifted block does not go unnoticed.
        for (uint32_t a = 0x2F00; a < 0x3400; ++a)
            write8(board, a, static_cast<uint8_t>(a * 7));
        // The snapshot is taken after the setup and right before the decode, so any difference is
        // the decoder's doing.
        const Cpu6809 before = *cpu;
        decode(0x1000);
        EXPECT_EQ(cpu->pc, before.pc);
        EXPECT_EQ(cpu->a, before.a);
        EXPECT_EQ(cpu->b, before.b);
        EXPECT_EQ(cpu->cc, before.cc);
        EXPECT_EQ(cpu->dp, before.dp);
        EXPECT_EQ(cpu->x, before.x);
        EXPECT_EQ(cpu->y, before.y);
        EXPECT_EQ(cpu->u, before.u);
        EXPECT_EQ(cpu->s, before.s);
        for (uint32_t a = 0x2F00; a < 0x3400; ++a)
            ASSERT_EQ(peek(a), static_cast<uint8_t>(a * 7)) << "memory changed at " << std::hex << a << " by opcode "
                                                            << int(program[0]);
    }
}

// ---- the execute frame ----------------------------------------------------------

TEST_F(Core, GotoBreakStopsBeforeTheInstructionButTheTimerCounts)
{
    code(0x1000, {0x86, 0x12});
    HolmDevices* chips = holmDevices(board);
    // The timer is set up through its fields rather than by register writes: cr1 = 0x10 has bit 0
    // clear, so it runs in continuous 16-bit mode from 0x0010.
    resetPtm6840(&chips->ptm);
    chips->ptm.cr1 = 0x10; // timer 1 counting
    chips->ptm.counter[0] = 0x00;
    chips->ptm.counter[1] = 0x10;
    board->goto_break = 1;
    board->goto_address = 0x1000;
    cpu->a = 0;

    // The step reports length 1 but leaves the program counter and A as they were. It clears
    // goto_break, so the break works once, and sets break_hit to tell the caller why it stopped.
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(cpu->pc, 0x1000u);
    EXPECT_EQ(cpu->a, 0);
    EXPECT_EQ(board->goto_break, 0);
    EXPECT_EQ(board->break_hit, 1);
    // The timer went from 0x10 to 0x0F although no instruction ran; every step counts once, not
    // once per byte or cycle.
    EXPECT_EQ(chips->ptm.counter[1], 0x0F);

    // The break was used up: the next call runs the instruction.
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(cpu->a, 0x12);
    EXPECT_EQ(chips->ptm.counter[1], 0x0E);

    // With breaks ignored the instruction runs at once.
    code(0x1000, {0x86, 0x12});
    cpu->a = 0;
    // goto_address still holds 0x1000, so only ignore_breaks keeps this step from stopping. A
    // break that is ignored is not used up either: goto_break stays 1 and break_hit stays 0.
    board->goto_break = 1;
    board->break_hit = 0;
    board->ignore_breaks = 1;
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(cpu->a, 0x12);
    EXPECT_EQ(board->goto_break, 1);
    EXPECT_EQ(board->break_hit, 0);
}

TEST_F(Core, OperandBytesBeyondTheTopOfMemoryReadAsFF)
{
    // LDD # at 0xFFFE: the second operand byte would be at 0x10000.
    poke(0xFFFF, {0x42});
    // The opcode is at 0xFFFE and 0x42 at 0xFFFF, and the byte after that is beyond the map and
    // reads as 0xFF, giving D = 0x42FF. The program counter does wrap: 0xFFFE + 3 becomes 0x0001.
    code(0xFFFE, {0xCC});
    EXPECT_EQ(execute(), 3);
    EXPECT_EQ(d(), 0x42FF);
    EXPECT_EQ(cpu->pc, 0x0001u);

    // A word operand at 0xFFFF: its second byte is not wrapped to 0x0000.
    poke(0x0000, {0x55});
    code(0x1000, {0xFC, 0xFF, 0xFF}); // LDD $FFFF
    execute();
    EXPECT_EQ(d(), 0x42FF);
}

TEST_F(Core, UndefinedOpcodesStayPut)
{
    // A step on an undefined page-1 opcode returns length 1 without advancing, so a program that
    // runs into one stays there. Callers cannot add the length to the old program counter and
    // expect the new one.
    for (uint8_t op : {0x01, 0x15, 0x38, 0x4E, 0x87, 0xCF}) {
        code(0x1000, {op, 0x12});
        cpu->a = 0x77;
        EXPECT_EQ(execute(), 1);
        EXPECT_EQ(cpu->pc, 0x1000u);
        EXPECT_EQ(cpu->a, 0x77);
    }
    // An undefined second byte is skipped as a 2-byte instruction.
    code(0x1000, {0x10, 0x20, 0x12});
    // Behind a 0x10 or 0x11 prefix the rule differs: the pair is passed over and execution goes on
    // at 0x1002.
    EXPECT_EQ(execute(), 2);
    EXPECT_EQ(cpu->pc, 0x1002u);
}

// The step runs an instruction whose bytes lie in one cached memory page
// through its opcode's own handler, reading the bytes straight from the page;
// any other instruction (at a page's end, in I/O or unmapped space) goes
// through the map with the opcode read at run time. Both must do exactly the
// same: every page-1 opcode and every second byte behind 0x10 and 0x11, each
// with several postbytes and operands, from one state, compared register by
// register, byte by byte of RAM, and by length.
TEST_F(Core, CachedAndUncachedStepsAgree)
{
    // Every byte of memory (the program may write its EPROM as well) starts
    // each run the same.
    std::vector<vpMemorySegment*> memory;
    std::vector<std::vector<uint8_t>> start;
    // The segment list ends at its first null entry. Segments without a buffer have no bytes to
    // fill or compare and are left out.
    for (vpMemorySegment* segment : board->segments) {
        if (!segment)
            break;
        if (!segment->buffer)
            continue;
        memory.push_back(segment);
        start.emplace_back(segment->size);
        // 13 is odd, so the low byte alone gives 256 different values within a 256-byte page;
        // adding i >> 8 shifts the next page's pattern, so that a read from the wrong page shows
        // up as well.
        for (size_t i = 0; i < segment->size; ++i)
            start.back()[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    }
    // With no segment collected, the memory comparison below would hold for every program and
    // prove nothing.
    ASSERT_FALSE(memory.empty());

    struct State {
        Cpu6809 cpu;
        std::vector<std::vector<uint8_t>> memory;
        int32_t length;
    };
    // The address lies well away from a 256-byte boundary, so all five program bytes stay together
    // in one page and the cached route can be taken.
    const uint16_t at = 0x2040;
    // Runs one program from the fixed state and returns everything it left. Memory is restored
    // before the program is poked, since the other order would overwrite it, and because any store
    // of the previous run must be gone.
    auto run = [&](const std::vector<uint8_t>& bytes, bool cached) {
        for (size_t m = 0; m < memory.size(); ++m)
            std::copy(start[m].begin(), start[m].end(), memory[m]->buffer);
        poke(at, bytes);
        // A is negative and B positive as signed bytes, so accumulator offsets go both ways: A,X
        // reaches 0x4010 - 0x7F and B,X reaches 0x4010 + 0x7F. CC starts with N, Z, V and C all
        // set, so a flag that should be cleared but is not will differ.
        cpu->a = 0x81;
        cpu->b = 0x7F;
        cpu->cc = 0x0F;
        cpu->dp = 0x30;
        cpu->x = 0x4010;
        cpu->y = 0x1FF0;
        cpu->u = 0x3000;
        cpu->s = 0x2800;
        cpu->pc = at;
        uint8_t byte;
        // Both routes do this read, so the state of the cache is the same for them and only the
        // way the instruction is fetched differs.
        read8(board, at, &byte); // the page is in the cache from here on
        State state;
        state.length = cached ? cpu6809_Instruction(board) : m6809::executeUncached(*cpu, at);
        state.cpu = *cpu;
        // The bytes are copied out because the next run refills the same buffers.
        for (vpMemorySegment* segment : memory)
            state.memory.emplace_back(segment->buffer, segment->buffer + segment->size);
        return state;
    };

    std::vector<std::vector<uint8_t>> programs;
    // As indexed postbytes these cover 5-bit offsets at both ends (0x0F is +15, 0x10 is -16), the
    // auto-steps 0x80 to 0x83, accumulator, 8-bit and 16-bit offsets, PC-relative and indirect
    // forms, and undefined ones such as 0x87. For other opcodes the same byte serves as an
    // immediate value, address part, register pair or register list.
    const uint8_t postbytes[] = {0x00, 0x0F, 0x10, 0x84, 0x80, 0x81, 0x82, 0x83, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8B,
                                 0x8C, 0x8D, 0x8F, 0x94, 0x99, 0x9F, 0xA1, 0xB3, 0xC4, 0xDD, 0xE8, 0xFF};
    // 256 opcodes with 26 postbytes make 6656 programs, and the two prefixes below add 2 * 256 * 4
    // = 2048. Each of the 8704 programs runs twice with a full memory restore, so a longer
    // postbyte list costs noticeable time.
    for (unsigned op = 0; op < 0x100; ++op)
        for (uint8_t post : postbytes)
            programs.push_back({static_cast<uint8_t>(op), post, 0x12, 0x34, 0x56});
    for (uint8_t page : {0x10, 0x11})
        for (unsigned op = 0; op < 0x100; ++op)
            for (uint8_t post : {0x84, 0x89, 0x9F, 0x12})
                programs.push_back({page, static_cast<uint8_t>(op), post, 0x12, 0x34});

    for (const auto& program : programs) {
        const State viaHandler = run(program, true);
        const State viaMap = run(program, false);
        // The message names the first two bytes in decimal; the postbyte behind a prefix is not
        // part of it.
        const std::string what = "bytes " + std::to_string(program[0]) + " " + std::to_string(program[1]);
        // The assertions end the test at the first difference, so one broken handler does not
        // flood the output with thousands of lines.
        ASSERT_EQ(viaHandler.length, viaMap.length) << what;
        ASSERT_EQ(viaHandler.cpu.pc, viaMap.cpu.pc) << what;
        ASSERT_EQ(viaHandler.cpu.a, viaMap.cpu.a) << what;
        ASSERT_EQ(viaHandler.cpu.b, viaMap.cpu.b) << what;
        ASSERT_EQ(viaHandler.cpu.cc, viaMap.cpu.cc) << what;
        ASSERT_EQ(viaHandler.cpu.dp, viaMap.cpu.dp) << what;
        ASSERT_EQ(viaHandler.cpu.x, viaMap.cpu.x) << what;
        ASSERT_EQ(viaHandler.cpu.y, viaMap.cpu.y) << what;
        ASSERT_EQ(viaHandler.cpu.u, viaMap.cpu.u) << what;
        ASSERT_EQ(viaHandler.cpu.s, viaMap.cpu.s) << what;
        // These three are the decoder's working fields, not registers a program can see. They are
        // compared too, so that one route cannot leave the core in a different condition for the
        // next step.
        ASSERT_EQ(viaHandler.cpu.fetch_address, viaMap.cpu.fetch_address) << what;
        ASSERT_EQ(viaHandler.cpu.pc_loaded, viaMap.cpu.pc_loaded) << what;
        ASSERT_EQ(viaHandler.cpu.address_only, viaMap.cpu.address_only) << what;
        // Comparing with == inside ASSERT_TRUE keeps the contents of the buffers out of the
        // failure message.
        ASSERT_TRUE(viaHandler.memory == viaMap.memory) << what;
    }
}

// ---- instructions ---------------------------------------------------------------

struct StepCase {
    const char* name;
    // The address matters to every result that depends on the program counter: branch targets,
    // PC-relative operands and pushed return addresses.
    uint16_t at;
    std::vector<uint8_t> bytes;
    // Values are hexadecimal, and M with four digits names a memory byte, as in M2000=FF.
    const char* before; // registers and memory, see apply()
    // Only what is listed is checked. A register or byte that must stay unchanged has to be named
    // here with its old value.
    const char* after;  // what must hold after one instruction
};

TEST_F(Core, InstructionResults)
{
    // The order of steps decides several rows. EXG writes its second register first: for EXG D,A
    // with D = 0x1234, A briefly takes 0x34, then D receives the old A as 0x0012. Auto-stepped
    // registers are changed before a store or compare uses their value, so STX ,X++ from 0x2000
    // writes 0x2002 at 0x2000. An undefined register code reads as 0 in TFR and swallows what is
    // written to it.
    const StepCase cases[] = {
        // Arithmetic corner cases.
        {"ADCA half carry", 0x1000, {0x89, 0x07}, "A=08 CC=01", "A=10 CC=20 PC=1002"},
        {"DAA after it", 0x1000, {0x19}, "A=10 CC=20", "A=16 CC=20"},
        {"ADDD overflow", 0x1000, {0xC3, 0x20, 0x00}, "D=7000 CC=00", "D=9000 CC=0A"},
        {"SUBD borrow", 0x1000, {0x83, 0x00, 0x01}, "D=0000 CC=00", "D=FFFF CC=09"},
        {"CMPX overflow", 0x1000, {0x8C, 0x00, 0x01}, "X=8000 CC=08", "X=8000 CC=02"},
        {"CMPD equal", 0x1000, {0x10, 0x83, 0x12, 0x34}, "D=1234 CC=0B", "CC=04 PC=1004"},
        {"CMPU greater", 0x1000, {0x11, 0x83, 0x00, 0x10}, "U=0020 CC=0F", "CC=00"},
        {"BITA keeps C", 0x1000, {0x85, 0x80}, "A=81 CC=03", "A=81 CC=09"},
        {"EORA sets N", 0x1000, {0x88, 0xF0}, "A=0F CC=02", "A=FF CC=08"},
        {"ORA clears V", 0x1000, {0x8A, 0x00}, "A=00 CC=02", "CC=04"},
        {"COM memory", 0x1000, {0x73, 0x20, 0x00}, "M2000=FF CC=02", "M2000=00 CC=05"},
        {"ASRA keeps V", 0x1000, {0x47}, "A=81 CC=02", "A=C0 CC=0B"},
        {"NEG 80", 0x1000, {0x40}, "A=80 CC=00", "A=80 CC=0B"},
        {"NEG 00", 0x1000, {0x40}, "A=00 CC=0F", "A=00 CC=04"},
        {"MUL", 0x1000, {0x3D}, "A=FF B=FF CC=05", "D=FE01 CC=00"},
        {"SEX negative", 0x1000, {0x1D}, "A=00 B=80 CC=06", "A=FF B=80 CC=0A"},
        {"ABX unsigned", 0x1000, {0x3A}, "X=FFF0 B=F0", "X=00E0"},
        {"LEAX sets Z", 0x1000, {0x30, 0x1F}, "X=0001 CC=00", "X=0000 CC=04"},
        {"LEAS no flags", 0x1000, {0x32, 0x7F}, "S=0001 CC=00", "S=0000 CC=00"},
        {"CLR memory", 0x1000, {0x7F, 0x20, 0x00}, "M2000=55 CC=0B", "M2000=00 CC=04"},
        {"TST", 0x1000, {0x5D}, "B=80 CC=03", "CC=09"},
        {"ANDCC", 0x1000, {0x1C, 0xAF}, "CC=FF", "CC=AF"},
        {"ORCC", 0x1000, {0x1A, 0x50}, "CC=00", "CC=50"},
        // Loads and stores.
        {"LDD direct", 0x1000, {0xDC, 0x40}, "DP=20 M2040=12 M2041=80", "A=12 B=80 CC=00"},
        {"LDD extended", 0x1000, {0xFC, 0x20, 0x40}, "M2040=12 M2041=80", "D=1280"},
        {"STD", 0x1000, {0xFD, 0x20, 0x40}, "D=8001", "M2040=80 M2041=01 CC=08"},
        {"STY", 0x1000, {0x10, 0xBF, 0x20, 0x40}, "Y=0000 CC=0A", "M2040=00 M2041=00 CC=04"},
        {"LDS", 0x1000, {0x10, 0xCE, 0x01, 0x00}, "", "S=0100 PC=1004"},
        // Indexed addressing.
        {"LDA ,X+ wraps X", 0x1000, {0xA6, 0x80}, "X=FFFF MFFFF=5A", "A=5A X=0000"},
        {"INC ,X+", 0x1000, {0x6C, 0x80}, "X=2000 M2000=41", "M2000=42 X=2001"},
        {"LDA ,--S", 0x1000, {0xA6, 0xE3}, "S=2002 M2000=99", "A=99 S=2000"},
        {"LDA B,Y signed", 0x1000, {0xA6, 0xA5}, "Y=2010 B=F0 M2000=31", "A=31"},
        {"LDA D,U", 0x1000, {0xA6, 0xCB}, "U=1000 D=1000 M2000=32", "A=32"},
        {"LDA -300,Y", 0x1000, {0xA6, 0xA9, 0xFE, 0xD4}, "Y=212C M2000=33", "A=33"},
        {"LDX [,Y]", 0x1000, {0xAE, 0xB4}, "Y=2000 M2000=30 M2001=00 M3000=AB M3001=CD", "X=ABCD"},
        {"LDA [,X+] indirect single", 0x1000, {0xA6, 0x90}, "X=2000 M2000=30 M2001=00 M3000=77", "A=77 X=2001"},
        {"LDA $1234 plain extended form", 0x1000, {0xA6, 0x8F, 0x20, 0x00}, "M2000=66", "A=66 PC=1004"},
        {"LDA PCR", 0x1000, {0xA6, 0x8C, 0x10}, "M1013=44", "A=44"},
        {"LEAX 16-bit PCR", 0x1000, {0x30, 0x8D, 0xFF, 0xFC}, "", "X=1000"},
        {"STA wraps index", 0x1000, {0xA7, 0x1F}, "X=0000 A=11", "MFFFF=11"},
        // A 16-bit store through its own auto-stepped register stores the stepped value.
        {"STX ,X++", 0x1000, {0xAF, 0x81}, "X=2000 CC=0A", "X=2002 M2000=20 M2001=02 CC=00"},
        {"STX ,--X", 0x1000, {0xAF, 0x83}, "X=2002", "X=2000 M2000=20 M2001=00"},
        {"STU ,U+", 0x1000, {0xEF, 0xC0}, "U=2000", "U=2001 M2000=20 M2001=01"},
        {"STY ,-Y", 0x1000, {0x10, 0xAF, 0xA2}, "Y=2001", "Y=2000 M2000=20 M2001=00 PC=1003"},
        {"STS ,S++", 0x1000, {0x10, 0xEF, 0xE1}, "S=2000", "S=2002 M2000=20 M2001=02"},
        {"STX [,X++]", 0x1000, {0xAF, 0x91}, "X=2000 M2000=30 M2001=00", "X=2002 M3000=20 M3001=02"},
        {"STU [,--U]", 0x1000, {0xEF, 0xD3}, "U=2002 M2000=30 M2001=00", "U=2000 M3000=20 M3001=00"},
        {"STY [,Y++]", 0x1000, {0x10, 0xAF, 0xB1}, "Y=2000 M2000=30 M2001=00", "Y=2002 M3000=20 M3001=02"},
        {"STS [,--S]", 0x1000, {0x10, 0xEF, 0xF3}, "S=2002 M2000=30 M2001=00", "S=2000 M3000=20 M3001=00"},
        {"STX ,Y+ other register", 0x1000, {0xAF, 0xA0}, "X=1234 Y=2000", "Y=2001 M2000=12 M2001=34"},
        // A 16-bit compare through its own auto-stepped register compares the
        // stepped value with the word at the address the operand named.
        {"CMPX ,X+", 0x1000, {0xAC, 0x80}, "X=2000 M2000=20 M2001=01 CC=00", "X=2001 CC=04 PC=1002"},
        {"CMPX ,X++", 0x1000, {0xAC, 0x81}, "X=2000 M2000=20 M2001=02 CC=00", "X=2002 CC=04"},
        {"CMPX ,-X", 0x1000, {0xAC, 0x82}, "X=2001 M2000=20 M2001=00 CC=00", "X=2000 CC=04"},
        {"CMPX ,--X", 0x1000, {0xAC, 0x83}, "X=2002 M2000=20 M2001=00 CC=00", "X=2000 CC=04"},
        {"CMPY ,Y+", 0x1000, {0x10, 0xAC, 0xA0}, "Y=2000 M2000=20 M2001=01 CC=00", "Y=2001 CC=04 PC=1003"},
        {"CMPY ,Y++", 0x1000, {0x10, 0xAC, 0xA1}, "Y=2000 M2000=20 M2001=02 CC=00", "Y=2002 CC=04"},
        {"CMPY ,-Y", 0x1000, {0x10, 0xAC, 0xA2}, "Y=2001 M2000=20 M2001=00 CC=00", "Y=2000 CC=04"},
        {"CMPY ,--Y", 0x1000, {0x10, 0xAC, 0xA3}, "Y=2002 M2000=20 M2001=00 CC=00", "Y=2000 CC=04"},
        {"CMPU ,U+", 0x1000, {0x11, 0xA3, 0xC0}, "U=2000 M2000=20 M2001=01 CC=00", "U=2001 CC=04 PC=1003"},
        {"CMPU ,U++", 0x1000, {0x11, 0xA3, 0xC1}, "U=2000 M2000=20 M2001=02 CC=00", "U=2002 CC=04"},
        {"CMPU ,-U", 0x1000, {0x11, 0xA3, 0xC2}, "U=2001 M2000=20 M2001=00 CC=00", "U=2000 CC=04"},
        {"CMPU ,--U", 0x1000, {0x11, 0xA3, 0xC3}, "U=2002 M2000=20 M2001=00 CC=00", "U=2000 CC=04"},
        {"CMPS ,S+", 0x1000, {0x11, 0xAC, 0xE0}, "S=2000 M2000=20 M2001=01 CC=00", "S=2001 CC=04 PC=1003"},
        {"CMPS ,S++", 0x1000, {0x11, 0xAC, 0xE1}, "S=2000 M2000=20 M2001=02 CC=00", "S=2002 CC=04"},
        {"CMPS ,-S", 0x1000, {0x11, 0xAC, 0xE2}, "S=2001 M2000=20 M2001=00 CC=00", "S=2000 CC=04"},
        {"CMPS ,--S", 0x1000, {0x11, 0xAC, 0xE3}, "S=2002 M2000=20 M2001=00 CC=00", "S=2000 CC=04"},
        // The indirect forms step the register before the pointer is read.
        {"CMPX [,X++]", 0x1000, {0xAC, 0x91}, "X=2000 M2000=30 M2001=00 M3000=20 M3001=02 CC=00", "X=2002 CC=04"},
        {"CMPY [,-Y]", 0x1000, {0x10, 0xAC, 0xB2}, "Y=2001 M2000=30 M2001=00 M3000=20 M3001=00 CC=00", "Y=2000 CC=04"},
        {"CMPU [,U+]", 0x1000, {0x11, 0xA3, 0xD0}, "U=2000 M2000=30 M2001=00 M3000=20 M3001=01 CC=00", "U=2001 CC=04"},
        {"CMPS [,--S]", 0x1000, {0x11, 0xAC, 0xF3}, "S=2002 M2000=30 M2001=00 M3000=20 M3001=00 CC=00", "S=2000 CC=04"},
        {"CMPX ,Y+ other register", 0x1000, {0xAC, 0xA0}, "X=2000 Y=2000 M2000=20 M2001=00 CC=00", "Y=2001 CC=04"},
        // Branches.
        {"BRA +7F", 0x1000, {0x20, 0x7F}, "", "PC=1081"},
        {"BRA -1", 0x1000, {0x20, 0xFF}, "", "PC=1001"},
        {"BRA -2", 0x1000, {0x20, 0xFE}, "", "PC=1000"},
        {"BNE not taken", 0x1000, {0x26, 0x10}, "CC=04", "PC=1002"},
        {"BGT taken", 0x1000, {0x2E, 0x10}, "CC=0A", "PC=1012"},
        {"BLE taken on Z", 0x1000, {0x2F, 0x10}, "CC=04", "PC=1012"},
        {"BHI not taken", 0x1000, {0x22, 0x10}, "CC=01", "PC=1002"},
        {"LBRA wraps", 0xFFF0, {0x16, 0x00, 0x20}, "", "PC=0013"},
        {"LBCS taken", 0x1000, {0x10, 0x25, 0x10, 0x00}, "CC=01", "PC=2004"},
        {"LBRN never", 0x1000, {0x10, 0x21, 0x10, 0x00}, "CC=FF", "PC=1004"},
        // Calls and returns.
        {"BSR", 0x1000, {0x8D, 0x10}, "S=0100", "PC=1012 S=00FE M00FE=10 M00FF=02"},
        {"LBSR", 0x1000, {0x17, 0x01, 0x00}, "S=0100", "PC=1103 S=00FE M00FE=10 M00FF=03"},
        {"JSR indexed", 0x1000, {0xAD, 0x84}, "X=3000 S=0100", "PC=3000 S=00FE M00FE=10 M00FF=02"},
        {"JSR [ext]", 0x1000, {0xAD, 0x9F, 0x20, 0x00}, "M2000=40 M2001=00 S=0100", "PC=4000 M00FF=04"},
        {"JMP direct", 0x1000, {0x0E, 0x34}, "DP=12", "PC=1234"},
        {"RTS", 0x1000, {0x39}, "S=00FE M00FE=AB M00FF=CD", "PC=ABCD S=0100"},
        // Transfers.
        {"TFR X,PC", 0x1000, {0x1F, 0x15}, "X=1234", "PC=1234"},
        {"TFR PC,X", 0x1000, {0x1F, 0x51}, "", "X=1002 PC=1002"},
        {"EXG A,X", 0x1000, {0x1E, 0x81}, "A=12 X=3456", "A=56 X=0012"},
        {"EXG D,A second first", 0x1000, {0x1E, 0x08}, "D=1234", "A=00 B=12"},
        {"EXG A,D", 0x1000, {0x1E, 0x80}, "D=1234", "A=34 B=12"},
        {"EXG X,PC", 0x1000, {0x1E, 0x15}, "X=2000", "PC=2000 X=1002"},
        {"TFR A,CC", 0x1000, {0x1F, 0x8A}, "A=0F CC=F0", "CC=0F"},
        {"TFR undefined", 0x1000, {0x1F, 0x61}, "X=1234", "X=0000"},
        {"TFR to undefined", 0x1000, {0x1F, 0x16}, "X=1234", "X=1234 PC=1002"},
        // Stacks.
        {"PSHS all", 0x1000, {0x34, 0xFF}, "S=0100 A=AA B=BB DP=DD X=1111 Y=2222 U=3333 CC=0C",
         "S=00F4 M00F4=0C M00F5=AA M00F6=BB M00F7=DD M00F8=11 M00F9=11 M00FA=22 M00FB=22 M00FC=33 M00FD=33 M00FE=10 M00FF=02"},
        {"PULS all", 0x1000, {0x35, 0xFF},
         "S=00F4 M00F4=0C M00F5=AA M00F6=BB M00F7=DD M00F8=11 M00F9=11 M00FA=22 M00FB=22 M00FC=33 M00FD=33 M00FE=40 M00FF=00",
         "S=0100 CC=0C A=AA B=BB DP=DD X=1111 Y=2222 U=3333 PC=4000"},
        {"PSHU S", 0x1000, {0x36, 0x40}, "U=0200 S=1234", "U=01FE M01FE=12 M01FF=34"},
        {"PULU S,PC", 0x1000, {0x37, 0xC0}, "U=01FC M01FC=AB M01FD=CD M01FE=50 M01FF=00", "S=ABCD PC=5000 U=0200"},
        {"PSHS wraps S", 0x1000, {0x34, 0x02}, "S=0000 A=5A", "S=FFFF MFFFF=5A"},
        {"RTI short", 0x1000, {0x3B}, "S=00F0 M00F0=05 M00F1=12 M00F2=34", "CC=05 PC=1234 S=00F3"},
        {"RTI entire", 0x1000, {0x3B},
         "S=00F4 M00F4=85 M00F5=AA M00F6=BB M00F7=DD M00F8=11 M00F9=11 M00FA=22 M00FB=22 M00FC=33 M00FD=33 M00FE=40 M00FF=00",
         "S=0100 CC=85 A=AA B=BB DP=DD X=1111 Y=2222 U=3333 PC=4000"},
        // Software interrupts.
        {"SWI", 0x1000, {0x3F}, "S=0100 CC=00 MFFFA=E2 MFFFB=00", "S=00F4 CC=D0 PC=E200 M00F4=80 M00FE=10 M00FF=01"},
        {"SWI2", 0x1000, {0x10, 0x3F}, "S=0100 CC=00 MFFF4=E3 MFFF5=00", "S=00F4 CC=80 PC=E300 M00F4=80 M00FF=02"},
        {"SWI3", 0x1000, {0x11, 0x3F}, "S=0100 CC=50 MFFF2=E4 MFFF3=00", "S=00F4 CC=D0 PC=E400 M00F4=D0 M00FF=02"},
        {"CWAI", 0x1000, {0x3C, 0xEF}, "S=0100 CC=50", "S=00F4 CC=C0 PC=1002 M00F4=C0 M00FE=10 M00FF=02"},
        {"SYNC", 0x1000, {0x13}, "", "PC=1001"},
    };
    // Each case runs through the board's step (the cached handler where the
    // bytes lie in one page) and through the map that reads every byte.
    for (const StepCase& c : cases) {
        for (const bool cached : {true, false}) {
            // The assignment below clears the whole core, header included, so the header is set
            // aside and put back to keep the core attached to its board. No register value
            // survives from the case before. Memory is not cleared by this loop, so a new case
            // should name each data byte its result depends on.
            const vpCpuHeader header = cpu->hdr;
            *cpu = Cpu6809{};
            cpu->hdr = header;
            // A default stack for cases that do not set S themselves; it comes before apply so
            // that a case can replace it.
            cpu->s = 0x0800;
            apply(c.before);
            // The code is placed after the case's memory values, so it wins where they overlap,
            // and the program counter is set last for the same reason: the case's own address
            // always applies.
            poke(c.at, c.bytes);
            cpu->pc = c.at;
            if (cached)
                execute();
            else
                m6809::executeUncached(*cpu, c.at);
            // An empty string means everything listed held. EXPECT lets the remaining cases run,
            // and the name shows which route failed: if only the uncached line appears, the cached
            // handler is right and the map route is not.
            EXPECT_EQ(check(c.after), "") << c.name << (cached ? "" : " (uncached)");
        }
    }
}

} // namespace
