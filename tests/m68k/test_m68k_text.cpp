// MC68000/CPU32 instruction text: a table of encodings with their exact text
// and length on each processor, the decoder's frame (buffer limits, invalid
// words), and the length of every first word over a sweep against GNU
// objdump for m68k:68000 and m68k:cpu32.
#include "m68k_fixture.h"
#include "run_tool.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

// One row is run on both boards: checkTable writes the words at 0x4000, decodes them there and
// compares the text and length with what the row gives for that processor. A row whose two texts
// differ in kind, such as DC.W on one and an instruction on the other, cannot carry one length and
// uses 0.
struct TextCase {
    std::vector<uint16_t> words;
    const char* skerry; // text on the MC68000; nullptr: same as on the CPU32
    // nullptr means that the CPU32 writes the same text as the MC68000, which is the case for the
    // rows common to both.
    const char* brae;
    // The value 0 asks checkTable to work the length out: 2 for a DC.W text, otherwise two bytes
    // for each word in the row.
    int32_t length; // both processors, unless a text is "DC.W"
};

// Placed at 0x4000.
const TextCase textCases[] = {
    {{0xA123}, "DC.W      $A123", "DC.W      $A123", 2},
    {{0x7080}, "MOVEQ     #FFFFFF80,D0", nullptr, 2},
    {{0x4E4F}, "TRAP      #$F", nullptr, 2},
    {{0x4E43}, "TRAP      #3", nullptr, 2},
    {{0x6000, 0x0010}, "BRA       $4012", "BRA.W     $4012", 4},
    {{0x6710}, "BEQ.S     $4012", "BEQ.B     $4012", 2},
    {{0x66FE}, "BNE.S     $4000", "BNE.B     $4000", 2},
    {{0x303A, 0xFFFE}, "MOVE.W    ($4000,PC),D0", nullptr, 4},
    {{0x1030, 0x1802}, "MOVE.B    (2,A0,D1.L*1),D0", nullptr, 4},
    {{0x1030, 0x10FE}, "MOVE.B    ($FE,A0,D1.W*1),D0", nullptr, 4},
    {{0x202E, 0xFFFC}, "MOVE.L    ($FFFC,A6),D0", nullptr, 4},
    {{0x48E7, 0xE002}, "MOVEM.L   D0/D1/D2/A6,-(A7)", nullptr, 4},
    {{0x4CDF, 0x4007}, "MOVEM.L   (A7)+,D0/D1/D2/A6", nullptr, 4},
    {{0x4890, 0x0000}, "MOVEM.W   ,(A0)", nullptr, 4},
    {{0x51C8, 0xFFFE}, "DBF       D0,$4000", nullptr, 4},
    {{0x50C9, 0x0004}, "DBT       D1,$4006", nullptr, 4},
    {{0x50C0}, "ST        D0", nullptr, 2},
    {{0x5FD0}, "SLE       (A0)", nullptr, 2},
    {{0x0800, 0x0027}, "BTST.L    #7,D0", nullptr, 4},
    {{0x08D0, 0x000F}, "BSET.B    #7,(A0)", nullptr, 4},
    {{0x0350}, "BCHG.B    D1,(A0)", nullptr, 2},
    {{0xE300}, "ASL.B     #1,D0", nullptr, 2},
    {{0xE06A}, "LSR.W     D0,D2", nullptr, 2},
    {{0xE598}, "ROL.L     #2,D0", nullptr, 2},
    {{0xE2D0}, "LSR       (A0)", nullptr, 2},
    {{0xE5D8}, "ROXL      (A0)+", nullptr, 2},
    {{0x003C, 0x001F}, "ORI       #$1F,CCR", nullptr, 4},
    {{0x027C, 0x2700}, "ANDI      #$2700,SR", nullptr, 4},
    {{0x0A3C, 0x0001}, "EORI      #$1,CCR", nullptr, 4},
    {{0x0600, 0x0012}, "ADDI.B    #$12,D0", nullptr, 4},
    {{0x0C81, 0x1234, 0x5678}, "CMPI.L    #$12345678,D1", nullptr, 6},
    {{0x30FC, 0x1234}, "MOVE.W    #$1234,(A0)+", nullptr, 4},
    {{0x3040}, "MOVEA.W   D0,A0", nullptr, 2},
    {{0x508F}, "ADDQ.L    #8,A7", nullptr, 2},
    {{0x5341}, "SUBQ.W    #1,D1", nullptr, 2},
    {{0x4EF9, 0x0000, 0x4000}, "JMP       ($4000).L", nullptr, 6},
    {{0x4EB8, 0x1000}, "JSR       ($1000).W", nullptr, 4},
    {{0x41FB, 0x0806}, "LEA       ($4008,PC,D0.L),A0", nullptr, 4},
    {{0x41FB, 0x0C06}, "LEA       ($4008,PC,D0.L),A0", "LEA       ($4008,PC,D0.L*4),A0", 4},
    {{0x4E72, 0x2700}, "STOP      #$2700", nullptr, 4},
    {{0x4E72, 0x0005}, "STOP      #5", nullptr, 4},
    {{0x4E74, 0x0008}, "RTD       #8", nullptr, 4},
    {{0x4E56, 0xFFF8}, "LINK.W    A6,#$FFF8", nullptr, 4},
    {{0x4E5E}, "UNLK      A6", nullptr, 2},
    {{0x4E68}, "MOVE      USP,A0", nullptr, 2},
    {{0x4E61}, "MOVE      A1,USP", nullptr, 2},
    {{0x40C1}, "MOVE      SR,D1", nullptr, 2},
    {{0x46FC, 0x2000}, "MOVE      #$2000,SR", nullptr, 4},
    {{0x44C0}, "MOVE      D0,CCR", nullptr, 2},
    {{0x4E71}, "NOP", nullptr, 2},
    {{0x4E73}, "RTE", nullptr, 2},
    {{0x4E75}, "RTS", nullptr, 2},
    {{0x4AFC}, "ILLEGAL", nullptr, 2},
    {{0x4840}, "SWAP      D0", nullptr, 2},
    {{0x4880}, "EXT.W     D0", nullptr, 2},
    {{0x48C1}, "EXT.L     D1", nullptr, 2},
    {{0x4A10}, "TST.B     (A0)", nullptr, 2},
    {{0x4298}, "CLR.L     (A0)+", nullptr, 2},
    {{0x4AD0}, "TAS       (A0)", nullptr, 2},
    {{0x4850}, "PEA       (A0)", nullptr, 2},
    {{0x4181}, "CHK.W     D1,D0", nullptr, 2},
    {{0x81C1}, "DIVS      D1,D0", nullptr, 2},
    {{0xC0FC, 0x000A}, "MULU      #$A,D0", nullptr, 4},
    {{0xC189}, "EXG       D0,A1", nullptr, 2},
    {{0xC149}, "EXG       A0,A1", nullptr, 2},
    {{0xC109}, "ABCD      -(A1),-(A0)", nullptr, 2},
    {{0x8300}, "SBCD      D0,D1", nullptr, 2},
    {{0xB109}, "CMPM.B    (A1)+,(A0)+", nullptr, 2},
    {{0xD181}, "ADDX.L    D1,D0", nullptr, 2},
    {{0xD0C1}, "ADDA.W    D1,A0", nullptr, 2},
    {{0xB3C8}, "CMPA.L    A0,A1", nullptr, 2},
    {{0xB141}, "EOR.W     D0,D1", nullptr, 2},
    {{0xD050}, "ADD.W     (A0),D0", nullptr, 2},
    {{0x8150}, "OR.W      D0,(A0)", nullptr, 2},
    {{0x0188, 0x0010}, "MOVEP.W   D0,($10,A0)", nullptr, 4},
    // The MC68000 shows a displacement byte FF as a short branch.
    {{0x61FF, 0x0000, 0x0100}, "BSR.S     $4101", "BSR.L     $4102", 0},
    // CPU32 additions.
    {{0x4E7A, 0x0801}, "DC.W      $4E7A", "MOVEC     VBR,D0", 0},
    {{0x4E7B, 0x8800}, "DC.W      $4E7B", "MOVEC     A0,USP", 0},
    {{0x4C00, 0x1C02}, "DC.W      $4C00", "MULS.L    D0,D2:D1", 0},
    {{0x4C01, 0x2000}, "DC.W      $4C01", "MULU.L    D1,D2", 0},
    {{0x4C41, 0x1002}, "DC.W      $4C41", "DIVUL.L   D1,D2:D1", 0},
    {{0x4C41, 0x1801}, "DC.W      $4C41", "DIVS.L    D1,D1", 0},
    {{0x4C41, 0x1C02}, "DC.W      $4C41", "DIVS.L    D1,D2:D1", 0},
    {{0x49C0}, "EXTB.L    D0", nullptr, 2},
    {{0x4808, 0x0001, 0x0000}, "DC.W      $4808", "LINK.L    A0,#$10000", 0},
    {{0x484F}, "DC.W      $484F", "BKPT      #7", 0},
    {{0x4AFA}, "DC.W      $4AFA", "BGND", 0},
    {{0x4100}, "CHK.L     D0,D0", nullptr, 2},
    {{0x42C0}, "DC.W      $42C0", "MOVE      CCR,D0", 0},
    {{0x54FC}, "DC.W      $54FC", "TRAPCC", 0},
    {{0x57FA, 0x1234}, "DC.W      $57FA", "TRAPEQ.W  #1234", 0},
    {{0x02D0, 0x8000}, "DC.W      $2D0", "CMP2.W    (A0),A0", 0},
    {{0x04D0, 0x1800}, "DC.W      $4D0", "CHK2.L    (A0),D1", 0},
    {{0x0E50, 0x8800}, "DC.W      $E50", "MOVES.W   A0,(A0)", 0},
    {{0x2030, 0x0920, 0x0010}, "DC.W      $2030", "MOVE.L    ($10,A0,D0.L*1),D0", 0},
    {{0x2030, 0x0111}, "DC.W      $2030", "MOVE.L    ([A0],D0.W*1),D0", 0},
    {{0x2030, 0x01E1, 0x0008}, "DC.W      $2030", "MOVE.L    ([$8]),D0", 0},
    {{0xF800, 0x01C0, 0x2700}, "LPSTOP    #2700", nullptr, 6},
    {{0xF810, 0x0140}, "TBLU.W    (A0),D0", nullptr, 4},
    {{0xF801, 0x4C02}, "TBLSN.B   D1:D2,D4", nullptr, 4},
    {{0xF000}, "DC.W      $F000", nullptr, 2},
};

// The CPU32-only lengths of the table (length 0 there).
int32_t cpu32Length(const TextCase& c) { return static_cast<int32_t>(c.words.size()) * 2; }

// Runs the whole table on one board, so each row is checked once for each processor. The checks
// are EXPECTs, so a failing row does not hide the rows after it, and the first word or the wanted
// text names the row in the message.
void checkTable(M68kBoard& b, bool cpu32)
{
    for (const TextCase& c : textCases) {
        uint32_t at = 0x4000;
        for (uint16_t w : c.words) {
            // Rows overwrite each other at 0x4000, so words of an earlier, longer row can still
            // lie beyond the FFFF that closes the current one.
            write16(b.board, at, w);
            at += 2;
        }
        // A word after the instruction shows when a decoder reads too far.
        write16(b.board, at, 0xFFFF);
        int32_t length = 0;
        const std::string text = b.decode(0x4000, &length);
        // The column for this processor is tried first, then the other one. On the CPU32 the row
        // 7080 has no text of its own here, so want is still nullptr and the next test takes the
        // MC68000 text.
        const char* want = cpu32 ? c.brae : (c.skerry ? c.skerry : c.brae);
        if (!want)
            want = c.skerry;
        EXPECT_EQ(text, want) << std::hex << c.words[0];
        int32_t wantLength = c.length;
        // For 4808 0001 0000 the MC68000 text starts with DC.W and gives 2, while the CPU32 text
        // LINK.L gives three words, 6 bytes.
        if (wantLength == 0)
            wantLength = std::string(want).rfind("DC.W", 0) == 0 ? 2 : cpu32Length(c);
        // This row has length 0 and a text other than DC.W, so the rule above would give 6 for its
        // three words. On the CPU32 that is right, because BSR.L takes a 32-bit displacement.
        if (!cpu32 && c.words[0] == 0x61FF)
            wantLength = 2; // the text reads no further word
        EXPECT_EQ(length, wantLength) << want;
    }
}

} // namespace

// On this board checkTable prefers the first text column.
TEST_F(SkerryBoard, WritesTheTextOfEveryGroup) { checkTable(*this, false); }

// The same rows with the second text column preferred, so a change to a shared row affects both
// tests.
TEST_F(BraeBoard, WritesTheTextOfEveryGroup) { checkTable(*this, true); }

TEST_F(SkerryBoard, DecodeKeepsToTheCallersBufferAndChangesNoState)
{
    code(0x4000, {0x48E7, 0xFFFF}); // MOVEM.L D0-D7/A0-A7,-(A7): the longest register list
    // The untruncated text is checked first, so that the cut-off copy below is known to come from
    // a text far longer than its buffer.
    const std::string full = decode(0x4000);
    ASSERT_EQ(full, "MOVEM.L   D0/D1/D2/D3/D4/D5/D6/D7/A0/A1/A2/A3/A4/A5/A6/A7,-(A7)");
    char text[8];
    std::memset(text, '#', sizeof text);
    // Size 5 leaves room for four characters and the terminating zero. The result 4 is the
    // instruction's length of two words, not the number of characters copied; the call with size 0
    // returns the same 4.
    EXPECT_EQ(board->Decode(board, 0x4000, text, 5), 4);
    EXPECT_STREQ(text, "MOVE");
    // Indexes 0 to 4 belong to the call, so index 5 is the first byte that must keep its filler.
    EXPECT_EQ(text[5], '#');
    // Size 0 copies nothing.
    EXPECT_EQ(board->Decode(board, 0x4000, text, 0), 4);
    // The M is left from the call before. Even a lone terminating zero written for size 0 would
    // have replaced it.
    EXPECT_EQ(text[0], 'M');
    // Decoding neither executes nor moves the program counter; an address
    // of all ones is an address like any other.
    cpu->pc = 0x4000;
    // Gives the MOVEM at 0x4000 a visible effect if it were executed: its first push would store
    // A7 in the long word at 0x7FFC, which is read back at the end.
    cpu->a[7] = 0x8000;
    // The smallest length is asked for here, since what the words at this address decode to does
    // not matter to the test.
    EXPECT_GE(board->Decode(board, 0xFFFFFFFFull, text, sizeof text), 2);
    EXPECT_EQ(cpu->pc, 0x4000u);
    EXPECT_EQ(cpu->a[7], 0x8000u);
    EXPECT_EQ(peek32(0x7FFC), 0u);
}

TEST_F(SkerryBoard, TabsPadToTheNextTenthColumn)
{
    // MOVEM.L is seven characters: three blanks; a mnemonic of ten
    // characters gets none.
    code(0x4000, {0x4CDF, 0x0001});
    // Column ten is counted from the start of the text: seven characters and three blanks put the
    // operands at index 10.
    EXPECT_EQ(decode(0x4000), "MOVEM.L   (A7)+,D0");
    // The size sits in bits 7 and 6 of the second word. 0x00C0 sets both, while the table's TBLU.W
    // has 0x0140 with only bit 6 set. The text falls back to DC.W, whose four characters take six
    // blanks.
    code(0x4000, {0xF800, 0x00C0}); // a table instruction of size 3 is none
    EXPECT_EQ(decode(0x4000), "DC.W      $F800");
}

// ---- lengths against objdump -------------------------------------------------------------

namespace {

// Every first word, each followed by random extension words and padded with
// NOPs to a 32-byte slot, so that objdump finds each slot's start again.
constexpr uint32_t slot = 32;

// Gets objdump's length for the first word of each slot, keyed by the slot's offset in the file,
// as the distance from that start to the next one listed. Offsets objdump did not begin an
// instruction at are absent from the map, and a failed run returns an empty map, which the caller
// must check for.
std::map<uint32_t, uint32_t> objdumpLengths(const std::string& binary, const char* machine, uint32_t total,
                                            std::map<uint32_t, bool>* invalid)
{
    const std::string out = binary + ".txt";
    std::map<uint32_t, uint32_t> lengths;
    // Leaving out the raw words keeps the text after the address free of hex columns, so that the
    // search for bad encodings below sees only the disassembly.
    if (runTool({"m68k-linux-gnu-objdump", "-D", "-b", "binary", "-m", machine, "--no-show-raw-insn", binary}, out,
                "/dev/null") != 0)
        return lengths;
    std::ifstream in(out);
    std::string line;
    std::vector<std::pair<uint32_t, bool>> starts;
    while (std::getline(in, line)) {
        unsigned address;
        char colon;
        std::istringstream l(line);
        // Drops headings and blank lines. A heading such as "00000000 <.data>:" does begin with a
        // hex number, but the next character is < and not a colon.
        if (!(l >> std::hex >> address >> colon) || colon != ':')
            continue;
        std::string rest;
        std::getline(l, rest);
        // These are the two ways a word that objdump cannot decode shows up in its text; the sweep
        // leaves such slots out.
        const bool bad = rest.find(".short") != std::string::npos || rest.find("invalid") != std::string::npos;
        starts.push_back({address, bad});
    }
    // The last start has no successor to measure against. Writing the bound as i + 1 also keeps an
    // empty list from wrapping around, as size() - 1 would.
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        // Starts inside a slot belong to the random words or the NOPs and say nothing about a
        // first word. Starts at 0x40 and 0x44 give the word 0002, in slot 2, a length of 4.
        if (starts[i].first % slot == 0) {
            lengths[starts[i].first] = starts[i + 1].first - starts[i].first;
            (*invalid)[starts[i].first] = starts[i].second;
        }
    }
    (void)total;
    return lengths;
}

// Puts each of the 65536 possible first words in a slot of its own, lets objdump disassemble the 2
// MiB in one run, then decodes the slots one by one on the board and compares lengths. Slots that
// either side regards as no instruction are left out.
void sweepLengths(M68kBoard& b, const char* machine, uint32_t seed)
{
    // The skip returns from this helper only, which is enough because each calling test does
    // nothing after it.
    if (!haveTool("m68k-linux-gnu-objdump"))
        GTEST_SKIP() << "binutils-m68k-linux-gnu is not installed";
    // A fixed seed for each processor makes the extension words, and with them any mismatch, the
    // same in every run.
    std::mt19937 rng(seed);
    const uint32_t count = 0x10000;
    std::vector<uint8_t> blob(count * slot);
    for (uint32_t op = 0; op < count; ++op) {
        uint8_t* p = &blob[op * slot];
        // The words are stored high byte first, as the processor reads them.
        p[0] = static_cast<uint8_t>(op >> 8);
        p[1] = static_cast<uint8_t>(op);
        // Bytes 2 to 21 are random, so an instruction of the greatest length, 22 bytes, still
        // finds its extension words inside the slot.
        for (uint32_t i = 2; i < 22; ++i)
            p[i] = static_cast<uint8_t>(rng());
        // Five NOPs fill the last ten bytes. If a random instruction still runs over the slot's
        // end, the next slot has no start at its first byte and is skipped below.
        for (uint32_t i = 22; i < slot; i += 2) {
            p[i] = 0x4E;
            p[i + 1] = 0x71;
        }
    }
    // The process number and machine name keep runs at the same time from writing over each
    // other's file.
    const std::string binary =
        (std::filesystem::temp_directory_path() / ("m68k-sweep-" + std::to_string(::getpid()) + "-" + machine)).string();
    // The temporary stream is closed at the end of this statement, so the data is in the file
    // before objdump opens it.
    std::ofstream(binary, std::ios::binary).write(reinterpret_cast<const char*>(blob.data()), blob.size());
    std::map<uint32_t, bool> invalid;
    const std::map<uint32_t, uint32_t> theirs = objdumpLengths(binary, machine, count, &invalid);
    // Both files go before the fatal check below, which would otherwise leave them behind on
    // failure.
    std::filesystem::remove(binary);
    std::filesystem::remove(binary + ".txt");
    // Catches a failed objdump run, whose empty map would otherwise send every slot through the
    // skip in the loop.
    ASSERT_GT(theirs.size(), count / 2);

    int compared = 0, mismatches = 0;
    for (uint32_t op = 0; op < count; ++op) {
        const auto it = theirs.find(op * slot);
        if (it == theirs.end() || invalid[op * slot])
            continue;
        // Each slot is copied to the same address in board memory, so the decoder sees the same
        // extension words as objdump.
        vpBlockWrite(b.board, 0x10000, slot, &blob[op * slot]);
        char text[600];
        const int32_t ours = b.board->Decode(b.board, 0x10000, text, sizeof text);
        if (std::string(text).rfind("DC.W", 0) == 0)
            continue; // no instruction here; the chip would trap
        // The MC68000 text of a branch with displacement byte FF reads no
        // further word.
        if ((op & 0xF0FF) == 0x60FF && !b.cpu->cpu32)
            continue;
        ++compared;
        // The counter goes up for each difference, but only the first 20 are printed; the final
        // EXPECT reports the full number.
        if (static_cast<uint32_t>(ours) != it->second && ++mismatches <= 20)
            ADD_FAILURE() << machine << std::hex << " word " << op << ": length " << ours << " (objdump "
                          << it->second << "), text " << text;
    }
    EXPECT_EQ(mismatches, 0);
    // Guards the comparison itself: if the skips above took most words, zero mismatches would
    // prove little.
    EXPECT_GT(compared, 30000);
}

} // namespace

TEST_F(SkerryBoard, InstructionLengthsAgreeWithObjdump) { sweepLengths(*this, "m68k:68000", 68000); }

TEST_F(BraeBoard, InstructionLengthsAgreeWithObjdump) { sweepLengths(*this, "m68k:cpu32", 68340); }

// Decodes 100000 random byte strings on each processor into a buffer of random size, then executes
// the same bytes once from a random register state. It checks limits and survival, not whether the
// text or the result is right.
TEST(M68kRandomWords, DecodeAndExecuteStayInsideTheirBuffersOnBothProcessors)
{
    for (vpPlatformType type : {vpTypeSkerry, vpTypeBrae}) {
        M68kBoard b(type);
        ASSERT_NE(b.board, nullptr);
        std::mt19937 rng(type);
        for (int i = 0; i < 100000; ++i) {
            uint8_t bytes[24];
            // 24 bytes hold the longest instruction, 22 bytes, so the words it is made of are all
            // random.
            for (uint8_t& x : bytes)
                x = static_cast<uint8_t>(rng());
            vpBlockWrite(b.board, 0x4000, sizeof bytes, bytes);
            char text[96];
            std::memset(text, 0x5A, sizeof text);
            // Sizes run from 1 to 64, so there is room for at least the terminating zero that
            // strlen relies on, and at least 32 filler bytes always follow in the 96-byte array.
            const int32_t size = 1 + static_cast<int32_t>(rng() % 64);
            const int32_t length = b.board->Decode(b.board, 0x4000, text, size);
            ASSERT_GE(length, 2);
            ASSERT_LE(length, 22);
            // Strictly below size, because the terminating zero has to fit in the size too.
            ASSERT_LT(std::strlen(text), static_cast<size_t>(size));
            for (int k = size; k < static_cast<int>(sizeof text); ++k)
                ASSERT_EQ(text[k], 0x5A);
            // Executing it from a random state neither crashes nor returns 0.
            Cpu68k* s = b.cpu;
            for (uint32_t& d : s->d)
                d = rng();
            // The mask keeps address registers even and below 0x40000.
            for (uint32_t& a : s->a)
                a = rng() & 0x3FFFE;
            // Leaves trace, supervisor, the interrupt mask and the five condition codes random, so
            // both user and supervisor mode occur, and clears the other bits.
            s->sr = static_cast<uint16_t>(rng() & 0xA71F);
            // Keeps the separately stored supervisor stack pointer equal to A7, as it would be in
            // supervisor mode.
            s->ssp = s->a[7];
            s->pc = 0x4000;
            b.board->catch_mode = 0;
            ASSERT_GT(b.execute(), 0);
        }
    }
}
