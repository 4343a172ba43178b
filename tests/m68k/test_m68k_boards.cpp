// The Skerry and Brae boards: reset and restart, I/O decoding, register
// numbering, the byte moves to and from device windows, and programs built
// at test time with GNU as and gcc, run to their end on the boards.
#include "../boards/fake_devices.h"
#include "m68k_fixture.h"
#include "brae.h"
#include "run_tool.h"
#include "skerry.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Text the console received, without the acknowledgements (0).
std::string received(const FakeDevice* console)
{
    std::string text;
    for (uint32_t v : console->outputs)
        if (v)
            text += static_cast<char>(v);
    return text;
}

struct SkerryIo : SkerryBoard {
    // As a member, the bus is built after the board and destroyed before the platform stops.
    FakeDeviceBus bus;
};
struct BraeIo : BraeBoard {
    FakeDeviceBus bus;
};

} // namespace

TEST_F(SkerryBoard, ResetTakesTheVectorsFromTheRom)
{
    // The first long word of the ROM is the initial stack pointer, the second the initial program
    // counter.
    write32(board, 0x300000, 0x00008000);
    write32(board, 0x300004, 0x00300400);
    // A nonzero start value shows that reset clears USP.
    cpu->usp = 0x1234;
    board->reset(board);
    EXPECT_EQ(cpu->a[7], 0x8000u);
    EXPECT_EQ(cpu->ssp, 0x8000u);
    EXPECT_EQ(cpu->pc, 0x300400u);
    EXPECT_EQ(cpu->sr, 0x2700);
    EXPECT_EQ(cpu->usp, 0u);
    EXPECT_EQ(cpu->cpu32, 0);
    EXPECT_STREQ(cpu->cpu_name, "Motorola MC68000");
}

TEST_F(SkerryBoard, RestartWithoutAProgram)
{
    // With entry 0 the program counter falls back to 0x4000. The stack starts at the same address
    // and grows down, away from the program.
    board->entry = 0;
    cpu->d[3] = 5;
    cpu->a[2] = 6;
    board->restart(board);
    EXPECT_EQ(cpu->pc, 0x4000u);
    EXPECT_EQ(cpu->ssp, 0x4000u);
    EXPECT_EQ(cpu->a[7], 0x4000u);
    EXPECT_EQ(cpu->d[3], 0u);
    EXPECT_EQ(cpu->a[2], 0u);
    const Duart68681& duart = skerryDevices(board)->duart;
    // Restart leaves both directions of the first channel enabled. The programs below rely on
    // this, as they poll the status register without setting up the DUART.
    EXPECT_EQ(duart.ch[0].channel_enable, duartTxEnabled | duartRxEnabled);
    EXPECT_EQ(duart.ch[0].mr1, 0x13);
    EXPECT_EQ(duart.ch[0].mr2, 0x07);
    EXPECT_EQ(duart.ch[0].csr, 0xBB);
}

TEST_F(SkerryBoard, IoAreaDecodesOddAddressesIntoChipRegisters)
{
    board->restart(board);
    Pit68230& pit = skerryDevices(board)->pit1;
    pit.pbcr = 0x42;
    pit.port[0].input = 0x99;
    // The chip register is (offset - 1) / 2 in whole numbers: 0x11 gives 8, and 0x10 gives 15 / 2
    // = 7.
    EXPECT_EQ(peek(0x3E0011), 0x99); // register 8, PADR
    EXPECT_EQ(peek(0x3E0010), 0x42); // the register below: 7, PBCR
    // A word at the even address reaches register 7 and fills one byte.
    uint8_t bytes[2] = {0, 0};
    vpBlockRead(board, 0x3E0010, 2, bytes);
    EXPECT_EQ(bytes[0], 0x42);
    EXPECT_EQ(bytes[1], 0xFF);
    // PI/T 2 and an undecoded address.
    write8(board, 0x3E040B, 0x5A); // PI/T 2 register 5, PIVR
    EXPECT_EQ(skerryDevices(board)->pit2.pivr, 0x5A);
    EXPECT_EQ(peek(0x3E0101), 0xFF);
}

TEST_F(SkerryBoard, WordAccessAtAnOddIoAddressIsAnAddressError)
{
    // Vector i sits at address 4 * i and points to 0x6000 + 4 * i, so the final PC tells which
    // vector was taken. Address error is vector 3, hence 0x600C.
    for (int i = 0; i < 64; ++i)
        write32(board, i * 4, 0x6000 + i * 4);
    board->restart(board);
    cpu->pc = 0x1000;
    write16(board, 0x1000, 0x3039); // MOVE.W ($3E0011).L,D0
    write32(board, 0x1002, 0x003E0011);
    // A known pattern, to show that the failed read leaves D0 untouched.
    cpu->d[0] = 0x11111111;
    EXPECT_EQ(execute(), 1);
    EXPECT_EQ(cpu->pc, 0x600Cu);
    EXPECT_EQ(cpu->d[0], 0x11111111u);
    // The saved PC lies two bytes above A7 and is the address of the MOVE itself, not of the next
    // instruction.
    EXPECT_EQ(peek32(cpu->a[7] + 2), 0x1000u);
}

TEST_F(SkerryBoard, RegisterNumbersAndTheStackPointers)
{
    uint64_t v = 0xDEAD;
    // S is bit 13 of SR. While it is set, a write to register 15 (A7) also goes to SSP; with SR 0
    // it goes to USP, and SSP keeps 0x5000.
    cpu->sr = 0x2700;
    board->regwrite(board, 15, 0x5000);
    EXPECT_EQ(cpu->ssp, 0x5000u);
    cpu->sr = 0x0000;
    board->regwrite(board, 15, 0x6000);
    EXPECT_EQ(cpu->usp, 0x6000u);
    EXPECT_EQ(cpu->ssp, 0x5000u);
    // Writing SR through register 19 does not exchange the stack pointers, so A7 still holds the
    // user value 0x6000 although S is set.
    board->regwrite(board, 19, 0x2700); // S set again: A7 stays
    EXPECT_EQ(cpu->a[7], 0x6000u);
    board->regwrite(board, 16, 0x7000); // USP while S is set
    EXPECT_EQ(cpu->a[7], 0x6000u);
    board->regwrite(board, 18, 0x7800); // SSP while S is set
    EXPECT_EQ(cpu->a[7], 0x7800u);
    board->regread(board, 16, &v);
    EXPECT_EQ(v, 0x7000u);
    board->regread(board, 17, &v);
    EXPECT_EQ(v, cpu->pc);
    v = 0xDEAD;
    // An unknown register number leaves the caller's variable as it was, which the preset 0xDEAD
    // makes visible.
    board->regread(board, 20, &v); // no VBR on Skerry
    EXPECT_EQ(v, 0xDEADu);
}

TEST_F(SkerryIo, ModulesAndTheConsole)
{
    board->restart(board);
    FakeDevice* robin = bus.connect(vudazDisplay, 0x402005, 0x40);
    FakeDevice* heron = bus.connect(vudazDisplay, 0x413805, 0x40);
    FakeDevice* heronKeys = bus.connect(vudazKeyboard, 0x413801, 0x20);
    ASSERT_TRUE(robin && heron && heronKeys);
    // Three devices are connected, but the write must reach just the display whose range starts at
    // this address, as its offset 0.
    write8(board, 0x413805, 0x77);
    EXPECT_TRUE(robin->outputs.empty());
    ASSERT_EQ(heron->outputs.size(), 1u);
    EXPECT_EQ(heron->outputs[0], 0x77u);
    EXPECT_EQ(heron->outputOffsets[0], 0);
    EXPECT_TRUE(heronKeys->outputs.empty());

    FakeDevice* console = bus.connect(vudazConsole, 0x3E0801, 4);
    ASSERT_NE(console, nullptr);
    // One key per instruction, acknowledged at once.
    cpu->pc = 0x1000;
    // A NOP, so that a step serves the devices without the instruction touching them.
    write16(board, 0x1000, 0x4E71);
    console->typeKey('k');
    vpStepPlatform(board);
    EXPECT_EQ(peek(0x3E0803) & duartRxRDY, duartRxRDY);
    // This address reads the receiver and, when written, feeds the transmitter, so 'A' below does
    // not disturb the key.
    EXPECT_EQ(peek(0x3E0807), 'k');
    ASSERT_FALSE(console->outputs.empty());
    EXPECT_EQ(console->outputs[0], 0u);
    // A byte written to THRA leaves at the next step.
    write8(board, 0x3E0807, 'A');
    // The first step moved past the NOP, and the test placed no code behind it.
    cpu->pc = 0x1000;
    vpStepPlatform(board);
    EXPECT_EQ(received(console), "A");
}

TEST_F(BraeBoard, ResetTakesTheVectorsFromTheFlash)
{
    write32(board, 0x104000, 0x00010000);
    write32(board, 0x104004, 0x00100400);
    // Set to a nonzero value so that the check below proves reset clears VBR.
    cpu->vbr = 0x100;
    board->reset(board);
    EXPECT_EQ(cpu->a[7], 0x10000u);
    EXPECT_EQ(cpu->ssp, 0x10000u);
    EXPECT_EQ(cpu->pc, 0x100400u);
    EXPECT_EQ(cpu->sr, 0x2700);
    EXPECT_EQ(cpu->vbr, 0u);
    EXPECT_EQ(cpu->mbar, 0xFFFFF000u);
    EXPECT_STREQ(cpu->cpu_name, "Motorola CPU32");
}

TEST_F(BraeBoard, RestartWithAnEntryAndTheExtraRegisters)
{
    // An entry replaces the default program counter but not the default stack pointer, which stays
    // 0x4000.
    board->entry = 0x400;
    board->restart(board);
    uint64_t v = 1;
    board->regread(board, 17, &v);
    EXPECT_EQ(v, 0x400u);
    board->regread(board, 18, &v);
    EXPECT_EQ(v, 0x4000u);
    for (uint32_t n : {20u, 21u, 22u}) {
        board->regread(board, n, &v);
        EXPECT_EQ(v, 0u) << n;
    }
    board->regwrite(board, 20, 0x1000);
    board->regread(board, 20, &v);
    EXPECT_EQ(v, 0x1000u);
    // Number 23 has no register, so the preset value must survive the read.
    v = 0xBEEF;
    board->regread(board, 23, &v);
    EXPECT_EQ(v, 0xBEEFu);
    // Put back to 0, so that 0x400 does not carry over if the registry hands out this board again.
    board->entry = 0;
}

TEST_F(BraeBoard, ModuleRegistersAndTheUndecodedWindows)
{
    board->restart(board);
    EXPECT_EQ(peek(0xFFFFF790), 0xFF); // DMA: all ones
    // The timer window reads nothing: the buffer keeps what it held.
    uint8_t byte = 0x12;
    // Reads into a preset buffer instead of using peek(), which has no known start value to
    // compare with.
    board->read(board, 0xFFFFF610, 1, &byte);
    EXPECT_EQ(byte, 0x12);
    EXPECT_EQ(peek(0xFFFFF007), 0x08); // RSR
    // Port B after restart: all outputs.
    write8(board, 0xFFFFF019, 0x5A);
    // The written 0x5A does not come back: with all pins set as outputs the read gives 0xFF.
    EXPECT_EQ(peek(0xFFFFF019), 0xFF);
    // A word read at an odd module address is an address error.
    HostRecorder recorder;
    // With catch_mode set, the exception is reported through the host's message hook. No
    // instruction runs here, so inst_pc is set by hand to supply the address in the text.
    board->catch_mode = 1;
    cpu->inst_pc = 0x2000;
    uint16_t word;
    read16(board, 0xFFFFF711, &word);
    ASSERT_EQ(recorder.texts.size(), 1u);
    EXPECT_EQ(recorder.texts[0], "Exception at: 0x00002000, Address Error");
    board->catch_mode = 0;
}

TEST_F(BraeIo, SerialModuleAndPorts)
{
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0xFFFFF700, 4);
    FakeDevice* leds = bus.connect(vudazBar8, 0xFFFFF019, 2);
    FakeDevice* switches = bus.connect(vudazSwitch8, 0xFFFFF011, 1);
    ASSERT_TRUE(console && leds && switches);
    cpu->pc = 0x1000;
    write16(board, 0x1000, 0x4E71);
    // Input and output are all prepared first; one step then delivers the key, samples the
    // switches and sends both written bytes.
    switches->inputValue = 0x3C;
    console->typeKey('q');
    write8(board, 0xFFFFF713, 'B');
    write8(board, 0xFFFFF019, 0xA5);
    vpStepPlatform(board);
    EXPECT_EQ(received(console), "B");
    EXPECT_EQ(peek(0xFFFFF713), 'q');
    EXPECT_EQ(peek(0xFFFFF011), 0x3C);
    ASSERT_EQ(leds->outputs.size(), 1u);
    EXPECT_EQ(leds->outputs[0], 0xA5u);
    cpu->pc = 0x1000;
    vpStepPlatform(board);
    // A step without a new write to the port must not send the old value again.
    EXPECT_EQ(leds->outputs.size(), 1u); // once per write
}

// ---- programs ---------------------------------------------------------------------------------

namespace {

// Owns a scratch directory for one test program. The S-record file disappears with this object, so
// it must be loaded while the object lives.
struct Program {
    std::string dir;
    // The process id keeps test runs going on at the same time apart; the name separates the
    // programs within one run.
    explicit Program(const char* name)
        : dir((fs::temp_directory_path() / ("m68k-" + std::to_string(::getpid()) + "-" + name)).string())
    {
        fs::create_directories(dir);
    }
    ~Program() { fs::remove_all(dir); }

    // Assembles (or compiles) and links the source at 0x4000; the S-record
    // file, or "" when the tools are missing or fail.
    std::string build(const std::string& source, const std::vector<std::string>& compile, bool c)
    {
        const std::string src = dir + (c ? "/prog.c" : "/prog.s"), obj = dir + "/prog.o", elf = dir + "/prog.elf",
                          srec = dir + "/prog.s19";
        // The temporary stream is closed at the end of this statement, so the source is complete
        // on disk before the tool reads it.
        std::ofstream(src) << source;
        std::vector<std::string> args = compile;
        args.insert(args.end(), {"-o", obj, src});
        if (runTool(args, dir + "/out.txt", dir + "/err.txt") != 0)
            return "";
        // C is linked through gcc so that -lgcc can supply the multiply helper, which -nostdlib
        // would leave out. It follows the object file because a static library is searched for
        // symbols already needed. The entry is named explicitly, as start is not the first
        // function in the C source.
        std::vector<std::string> link{c ? "m68k-linux-gnu-gcc" : "m68k-linux-gnu-ld"};
        if (c)
            link.insert(link.end(), {"-m68000", "-nostdlib", "-static", "-Wl,-Ttext=0x4000", "-Wl,-e,start", "-Wl,--build-id=none", "-o", elf, obj, "-lgcc"});
        else
            link.insert(link.end(), {"-Ttext=0x4000", "-e", "start", "-o", elf, obj});
        if (runTool(link, dir + "/out.txt", dir + "/err.txt") != 0)
            return "";
        if (runTool({"m68k-linux-gnu-objcopy", "-O", "srec", elf, srec}) != 0)
            return "";
        return srec;
    }
};

// Runs until the program counter stays where it is (a branch to itself) or
// the step limit; the number of instructions.
int runToEnd(vPlatform* board, Cpu68k* cpu, int limit)
{
    int steps = 0;
    for (; steps < limit; ++steps) {
        const uint32_t before = cpu->pc;
        vpStepPlatform(board);
        // The final branch is not counted. A result equal to the limit means the program never
        // settled, so callers check for less. The print loops do not end the run early: they poll
        // with more than one instruction, so the PC moves at each step.
        if (cpu->pc == before)
            break;
    }
    return steps;
}

// Leaves results in registers for the test. The sum of 1..100 is 5050. DIVU puts the remainder in
// the high word: 100000 / 7 = 14285, remainder 5, so D2 is 0x000537CD. MOVEM pushes D0-D2 and pops
// them as D3-D5. Clearing CCR matters because ABCD also adds the X flag; 12 + 39 then gives 0x51.
// print overwrites D0, so it must run before the sum.
const char skerryProgram[] = R"(
        .equ    SRA, 0x3E0803
        .equ    THRA, 0x3E0807
        .text
        .globl  start
start:  lea     message,%a0
        bsr     print
        moveq   #0,%d0              | sum of 1..100
        moveq   #100,%d1
1:      add.l   %d1,%d0
        subq.w  #1,%d1
        bne.s   1b
        move.l  %d0,result
        move.l  #100000,%d2         | 100000 / 7
        divu.w  #7,%d2
        move.l  %d2,quotient
        movem.l %d0-%d2,-(%sp)
        movem.l (%sp)+,%d3-%d5
        moveq   #0x12,%d6           | packed decimal 12 + 39
        moveq   #0x39,%d7
        and.b   #0,%ccr
        abcd    %d6,%d7
        move.b  %d7,bcd
done:   bra.s   done

print:  move.b  (%a0)+,%d0
        beq.s   2f
3:      btst    #2,SRA
        beq.s   3b
        move.b  %d0,THRA
        bra.s   print
2:      rts

message: .asciz "Hello, Skerry\r\n"
        .even
result:   .long 0
quotient: .long 0
bcd:      .byte 0
)";

// Uses CPU32 instructions that the MC68000 lacks: long multiply and divide, a scaled index and
// EXTB. 100000 * 3000 = 300000000 fits in 32 bits, so the high half in D2 is 0, and DIVUL can
// divide D0 alone: quotient 42857142, remainder 6 in D3. Index 2 times 4 is offset 8, the entry
// 30. print keeps its character in D7, clear of the results.
const char braeProgram[] = R"(
        .equ    SRA, 0xFFFFF711
        .equ    TBA, 0xFFFFF713
        .text
        .globl  start
start:  lea     message,%a0
        bsr     print
        move.l  #100000,%d0          | 100000 * 3000 in 64 bits
        move.l  #3000,%d1
        mulu.l  %d1,%d2:%d0
        divul.l #7,%d3:%d0           | 300000000 / 7 and the remainder
        lea     table,%a1
        moveq   #2,%d4
        move.l  (0,%a1,%d4.l*4),%d5  | scaled index: table[2]
        moveq   #-3,%d6
        extb.l  %d6
        movem.l %d0/%d3/%d5-%d6,results
done:   bra.s   done

print:  move.b  (%a0)+,%d7
        beq.s   2f
3:      btst    #2,SRA
        beq.s   3b
        move.b  %d7,TBA
        bra.s   print
2:      rts

message: .asciz "Brae CPU32\r\n"
        .even
table:   .long 10, 20, 30, 40
results: .long 0, 0, 0, 0
)";

// start never returns, since nothing called it; its endless loop is what runToEnd() recognises.
// The digits go out from the highest nibble down: 6765 is 0x1A6D, so shifts 12, 8, 4 and 0 print
// 1, A, 6 and D. The volatile results keep the compiler from dropping the stores.
const char cProgram[] = R"(
#define SRA (*(volatile unsigned char *)0x3E0803)
#define THRA (*(volatile unsigned char *)0x3E0807)

static void put(char c)
{
    while (!(SRA & 4))
        ;
    THRA = c;
}

static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

volatile unsigned int result;
volatile unsigned int product;

void start(void)
{
    static const char digits[] = "0123456789ABCDEF";
    unsigned int v = (unsigned int)fib(20);
    result = v;
    product = v * 1234u; /* a library multiply on the MC68000 */
    for (int shift = 12; shift >= 0; shift -= 4)
        put(digits[(v >> shift) & 15]);
    put('\n');
    for (;;)
        ;
}
)";

// ld is not asked for separately, because it belongs to binutils too.
bool haveBinutils() { return haveTool("m68k-linux-gnu-as") && haveTool("m68k-linux-gnu-objcopy"); }

} // namespace

TEST_F(SkerryIo, AssembledProgramRunsAndPrintsThroughTheDuart)
{
    if (!haveBinutils())
        GTEST_SKIP() << "binutils-m68k-linux-gnu is not installed";
    Program program("skerry");
    const std::string srec = program.build(skerryProgram, {"m68k-linux-gnu-as", "-m68000"}, false);
    ASSERT_FALSE(srec.empty());
    ASSERT_EQ(load_s19(board, srec.c_str()), 1);
    // Restart comes after loading, so that the CPU starts from the loaded program.
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0x3E0801, 4);
    ASSERT_NE(console, nullptr);
    EXPECT_LT(runToEnd(board, cpu, 100000), 100000);
    EXPECT_EQ(received(console), "Hello, Skerry\r\n");
    EXPECT_EQ(cpu->d[0], 5050u);
    EXPECT_EQ(cpu->d[2], (100000u % 7) << 16 | (100000u / 7)) << std::hex << cpu->d[2];
    EXPECT_EQ(cpu->d[3], 5050u);
    EXPECT_EQ(cpu->d[7] & 0xFF, 0x51u);
    // The stack pointer is back at its start value, so BSR/RTS and the two MOVEMs balanced.
    EXPECT_EQ(cpu->a[7], 0x4000u);
}

TEST_F(BraeIo, AssembledCpu32ProgramRunsAndPrintsThroughTheSerialModule)
{
    if (!haveBinutils())
        GTEST_SKIP() << "binutils-m68k-linux-gnu is not installed";
    Program program("brae");
    const std::string srec = program.build(braeProgram, {"m68k-linux-gnu-as", "-mcpu32"}, false);
    ASSERT_FALSE(srec.empty());
    ASSERT_EQ(load_s19(board, srec.c_str()), 1);
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0xFFFFF700, 4);
    ASSERT_NE(console, nullptr);
    EXPECT_LT(runToEnd(board, cpu, 100000), 100000);
    EXPECT_EQ(received(console), "Brae CPU32\r\n");
    // Computed in 64 bits on the host, so the high half can be compared with D2 as well.
    const uint64_t product = 100000ull * 3000ull;
    EXPECT_EQ(cpu->d[0], static_cast<uint32_t>(product / 7));
    EXPECT_EQ(cpu->d[3], static_cast<uint32_t>(product % 7));
    EXPECT_EQ(cpu->d[2], static_cast<uint32_t>(product >> 32));
    EXPECT_EQ(cpu->d[5], 30u);
    EXPECT_EQ(cpu->d[6], 0xFFFFFFFDu);
}

TEST_F(SkerryIo, CompiledCProgramRunsOnTheMc68000)
{
    if (!haveBinutils() || !haveTool("m68k-linux-gnu-gcc"))
        GTEST_SKIP() << "gcc-m68k-linux-gnu is not installed";
    Program program("c");
    const std::string srec = program.build(
        cProgram, {"m68k-linux-gnu-gcc", "-m68000", "-O2", "-ffreestanding", "-fno-pic", "-c"}, true);
    ASSERT_FALSE(srec.empty());
    ASSERT_EQ(load_s19(board, srec.c_str()), 1);
    board->restart(board);
    FakeDevice* console = bus.connect(vudazConsole, 0x3E0801, 4);
    ASSERT_NE(console, nullptr);
    // The higher limit leaves room for the recursion: as written, fib(20) makes 21891 calls.
    EXPECT_LT(runToEnd(board, cpu, 2000000), 2000000);
    EXPECT_EQ(received(console), "1A6D\n"); // fib(20) = 6765
}
