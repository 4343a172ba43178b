/*
 * Checks that S-record and ELF files end up in a board's memory with the right entry address and
 * load range, and that refused files leave the board unchanged. Tests write a file into a per-test
 * directory, load it, then read memory back and compare. vpLoadFile picks the format from the file
 * name and loads into the board chosen by vpSelectPlatform, so selection must come first; load_s19
 * is given its board directly. Input comes from literals, from srecord and makeElf, which build
 * files byte by byte, or from external tools, whose tests are skipped when the tools are absent.
 */
#include "fake_boards.h"
#include "run_tool.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Loaders : ::testing::Test {
    fake::Registry registry;
    fs::path dir;
    Loaders()
    {
        // Process id plus test name keeps tests running in parallel processes, or one after
        // another in the same process, out of each other's files.
        dir = fs::temp_directory_path() / ("loaders-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~Loaders() override { fs::remove_all(dir); }

    // The temporary stream is destroyed at the end of its statement, so the file is flushed and
    // closed before a loader opens it. Binary mode keeps the line ends exactly as the test wrote
    // them, and a second call with the same name replaces the earlier file.
    std::string file(const std::string& name, const std::string& text)
    {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Uses EXPECT because an ASSERT needs a function returning void. A failed read is reported
    // here, yet the buffer is still returned and compared by the caller.
    std::vector<uint8_t> memory(vPlatform* p, uint32_t address, uint32_t length)
    {
        std::vector<uint8_t> bytes(length);
        EXPECT_EQ(vpBlockRead(p, address, length, bytes.data()), 1);
        return bytes;
    }
};

// The same seed gives the same bytes on every run, so a failing comparison can be repeated.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

TEST_F(Loaders, ChoosesLoaderByExtension)
{
    // The count 05 covers two address bytes, two data bytes and the checksum. 05+01+00+AA+BB is
    // 0x16B, and the complement of its low byte 6B is the checksum 94.
    const std::string s19 = "S1050100AABB94\nS9030100FB\n";
    vpSelectPlatform(0);
    EXPECT_EQ(vpLoadFile(file("p.s19", s19).c_str(), 0), 0); // no board selected
    vpSelectPlatform(4);
    EXPECT_EQ(vpLoadFile(file("p.s19", s19).c_str(), 0), 1);
    // The extension is matched without regard to case. The next two names carry the same valid
    // text and are still refused, so the content does not decide.
    EXPECT_EQ(vpLoadFile(file("P.S19", s19).c_str(), 0), 1);
    EXPECT_EQ(vpLoadFile(file("p.srec", s19).c_str(), 0), 0);
    EXPECT_EQ(vpLoadFile(file("p", s19).c_str(), 0), 0);
    EXPECT_EQ(vpLoadFile((dir / "missing.s19").c_str(), 0), 0);
    EXPECT_EQ(memory(platforms[4], 0x100, 2), (std::vector<uint8_t>{0xAA, 0xBB}));
}

// Files written by an independent tool load byte for byte, in all three
// address widths, with the entry from the end record.
TEST_F(Loaders, SrecCatFilesInAllAddressWidths)
{
    if (!haveTool("srec_cat"))
        GTEST_SKIP() << "srec_cat (package srecord) not installed";
    // Address lengths of 2, 3 and 4 bytes produce S1, S2 and S3 data records, which end with S9,
    // S8 and S7. The sizes 0x2345 and 0x3001 are odd, so the last record is a short one.
    struct Case {
        int slot;
        int addressLength;
        uint32_t address;
        size_t size;
    } cases[] = {{4, 2, 0x0100, 0x900}, {1, 3, 0x001000, 0x2345}, {1, 4, 0x20000100, 0x3001}};
    for (const Case& c : cases) {
        std::vector<uint8_t> data = randomBytes(c.size, c.address);
        std::string bin = (dir / "data.bin").string();
        std::ofstream(bin, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
        std::string out = (dir / "data.s19").string();
        char offset[32], start[64];
        std::snprintf(offset, sizeof offset, "0x%X", c.address);
        // The start address lies two bytes past the first data byte. An entry taken from the first
        // data record, the rule for files without an end record, would therefore fail the check.
        std::snprintf(start, sizeof start, "-execution-start-address=0x%X", c.address + 2);
        // Data-count output is turned off because it adds an S5 record, and the loader refuses
        // those.
        ASSERT_EQ(runTool({"srec_cat", bin, "-binary", "-offset", offset, "-o", out, "-motorola",
                           "-address-length=" + std::to_string(c.addressLength), "-disable=data-count", start}),
                  0);
        vPlatform* p = vpSelectPlatform(c.slot);
        ASSERT_EQ(vpLoadFile(out.c_str(), 0), 1) << c.addressLength;
        EXPECT_EQ(memory(p, c.address, static_cast<uint32_t>(c.size)), data) << c.addressLength;
        EXPECT_EQ(p->entry, c.address + 2u);
        EXPECT_EQ(p->load_low, c.address);
        // load_end is one past the last byte: 0x900 bytes from 0x0100 end at 0xA00.
        EXPECT_EQ(p->load_end, c.address + c.size);
    }
}

TEST_F(Loaders, EntryAndRangeRules)
{
    vPlatform* p = vpSelectPlatform(4);
    // S9 with address 0; CRLF line ends and a blank line; an empty data record
    // still widens the range.
    ASSERT_EQ(load_s19(p, file("a.s19", "S0030000FC\r\nS1050200AABB93\r\n\r\nS1030300F9\r\nS9030000FC\r\nSX:not read\n").c_str()), 1);
    // Zero is a real entry here, not a sign for "none": falling back to the first data record
    // would give 0x200. Reading stops at the S9 record, so the malformed line after it does no
    // harm.
    EXPECT_EQ(p->entry, 0u);
    EXPECT_EQ(p->load_low, 0x200u);
    // The data alone ends at 0x202; the empty record at 0x300 moves the end there.
    EXPECT_EQ(p->load_end, 0x300u);
    // Without an end record the first data record gives the entry.
    ASSERT_EQ(load_s19(p, file("b.s19", "S1050400AABB91\nS1050300CCDD4E\n").c_str()), 1);
    // First means first in the file, not lowest: the record at 0x400 precedes the one at 0x300.
    // The range still covers both, from 0x300 to 0x400 + 2.
    EXPECT_EQ(p->entry, 0x400u);
    EXPECT_EQ(p->load_low, 0x300u);
    EXPECT_EQ(p->load_end, 0x402u);
}

TEST_F(Loaders, DamagedFilesFail)
{
    vPlatform* p = vpSelectPlatform(4);
    p->entry = 0x1234;
    // The two address cases carry correct checksums, so only the address can cause the refusal.
    // For the segment end, 05+0F+FF+AA+BB is 0x278, which gives 87, and the two bytes fall on
    // 0x0FFF and 0x1000.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"bad checksum", "S1050100AABB95\nS9030100FB\n"},
        {"count longer than the line", "S1070100AABB94\nS9030100FB\n"},
        {"count shorter than the line", "S1040100AABB94\n"},
        {"non-hex digit", "S1050100AXBB94\n"},
        {"S5 record", "S1050100AABB94\nS5030001FB\nS9030100FB\n"},
        {"odd digits", "S1050100AABB9\n"},
        {"text line", "hello\n"},
        {"unmapped", "S1055000AABB45\n"},
        {"crosses a segment end", "S1050FFFAABB87\n"},
        {"bad end record checksum", "S9030100FC\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load_s19(p, file("bad.s19", c.text).c_str()), 0) << c.name;
        EXPECT_EQ(p->entry, 0x1234u) << c.name; // the record changes only on success
    }
}

// A minimal ELF32 executable with one loadable segment.
std::vector<uint8_t> makeElf(bool little, uint16_t machine, uint32_t paddr, const std::vector<uint8_t>& data, uint32_t memsz,
                             uint32_t entry)
{
    std::vector<uint8_t> f(52 + 32);
    // Stores the low byte first for little-endian files and last for big-endian ones: machine 40
    // becomes 28 00 or 00 28.
    auto put16 = [&](size_t at, uint16_t v) {
        f[at + (little ? 0 : 1)] = static_cast<uint8_t>(v);
        f[at + (little ? 1 : 0)] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + (little ? i : 3 - i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    // After the four magic bytes come the class (1 is 32-bit), the byte order (1 little, 2 big)
    // and the version.
    f[0] = 0x7F, f[1] = 'E', f[2] = 'L', f[3] = 'F', f[4] = 1, f[5] = little ? 1 : 2, f[6] = 1;
    put16(16, 2);       // executable
    put16(18, machine); // ARM = 40
    put32(20, 1);
    put32(24, entry);
    put32(28, 52);      // program headers right after the header
    // Size of the file header, size of one program header, and the number of program headers.
    put16(40, 52);
    put16(42, 32);
    put16(44, 1);
    put32(52, 1);       // PT_LOAD
    // 52 bytes of file header plus 32 of program header, so the data appended at the end starts
    // here.
    put32(56, 84);      // file offset of the data
    put32(60, 0xDEAD0000); // p_vaddr is not used
    put32(64, paddr);
    put32(68, static_cast<uint32_t>(data.size()));
    // When memsz exceeds the data size, the loader has to clear the difference.
    put32(72, memsz);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

TEST_F(Loaders, HandMadeElfFiles)
{
    vPlatform* p = vpSelectPlatform(1);
    auto write = [&](const std::vector<uint8_t>& bytes) {
        std::string path = (dir / "p.elf").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    };
    std::vector<uint8_t> data = randomBytes(2500, 7); // more than one read chunk
    for (bool little : {true, false}) {
        // The marker bytes go in again on each pass because the previous load cleared the first
        // 16. They make both the clearing and the point where it stops visible.
        std::vector<uint8_t> ram(64, 0x55);
        vpBlockWrite(p, 0x20000000 + 2500, 64, ram.data());
        ASSERT_EQ(vpLoadFile(write(makeElf(little, 40, 0x20000000, data, 2500 + 16, 0x08000101)).c_str(), 0), 1) << little;
        // The byte order of the file applies to its header fields only; segment data is copied
        // unchanged in both passes.
        EXPECT_EQ(memory(p, 0x20000000, 2500), data);
        // The entry is kept with its low bit set, which on ARM marks Thumb code.
        EXPECT_EQ(p->entry, 0x08000101u);
        // The part of the segment beyond its file bytes is cleared, nothing after it.
        std::vector<uint8_t> tail = memory(p, 0x20000000 + 2500, 20);
        EXPECT_EQ(std::vector<uint8_t>(tail.begin(), tail.begin() + 16), std::vector<uint8_t>(16, 0));
        EXPECT_EQ(tail[16], 0x55);
    }
    p->entry = 0x77;
    std::vector<uint8_t> good = makeElf(true, 40, 0x20000000, data, 2500, 0x100);
    EXPECT_EQ(vpLoadFile(write(makeElf(true, 62, 0x20000000, data, 2500, 0)).c_str(), 0), 0); // not ARM
    EXPECT_EQ(vpLoadFile(write(std::vector<uint8_t>(good.begin(), good.begin() + 40)).c_str(), 0), 0);  // short header
    // The headers are whole, but the segment needs 84 + 2500 = 2584 bytes of file.
    EXPECT_EQ(vpLoadFile(write(std::vector<uint8_t>(good.begin(), good.begin() + 1000)).c_str(), 0), 0); // short data
    EXPECT_EQ(vpLoadFile(write(makeElf(true, 40, 0x30000000, data, 2500, 0)).c_str(), 0), 0); // outside memory
    std::vector<uint8_t> notElf = good;
    notElf[1] = 'X';
    EXPECT_EQ(vpLoadFile(write(notElf).c_str(), 0), 0);
    std::vector<uint8_t> elf64 = good;
    // Only the class byte changes, to 64-bit, so that byte alone must cause the refusal.
    elf64[4] = 2;
    EXPECT_EQ(vpLoadFile(write(elf64).c_str(), 0), 0);
    EXPECT_EQ(p->entry, 0x77u);
}

// An executable linked by the GNU toolchain loads to the same memory image as
// its S-record conversion by objcopy.
TEST_F(Loaders, GnuElfMatchesItsObjcopySrecords)
{
    if (!haveTool("arm-none-eabi-gcc") || !haveTool("arm-none-eabi-objcopy"))
        GTEST_SKIP() << "ARM cross toolchain not installed";
    std::string source = file("prog.c",
                              "int counter = 0x12345678;\n"
                              "static const char text[] = \"read-only data in flash\";\n"
                              "int zeroed[16];\n"
                              "void _start(void) { for (;;) { zeroed[counter & 15] = text[counter % 20]; ++counter; } }\n");
    // .data runs in RAM but has its load address in flash. The initial value of counter must
    // therefore appear in flash, which separates loading by physical address from loading by
    // virtual address.
    std::string script = file("link.x",
                              "MEMORY { FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 1M\n"
                              "         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 128K }\n"
                              "ENTRY(_start)\n"
                              "SECTIONS { .text : { *(.text*) *(.rodata*) } > FLASH\n"
                              "  .data : { *(.data*) } > RAM AT > FLASH\n"
                              "  .bss : { *(.bss*) *(COMMON) } > RAM }\n");
    std::string elf = (dir / "prog.elf").string();
    std::string s19 = (dir / "prog.s19").string();
    ASSERT_EQ(runTool({"arm-none-eabi-gcc", "-mcpu=cortex-m4", "-mthumb", "-O1", "-nostdlib", "-T", script, "-o", elf, source}), 0);
    ASSERT_EQ(runTool({"arm-none-eabi-objcopy", "-O", "srec", elf, s19}), 0);

    vPlatform* p = vpSelectPlatform(1);
    ASSERT_EQ(vpLoadFile(elf.c_str(), 0), 1);
    uint64_t elfEntry = p->entry;
    std::vector<uint8_t> flash = memory(p, 0x08000000, 0x1000);
    std::vector<uint8_t> ram = memory(p, 0x20000000, 0x1000);

    // Without a restart the bytes of the ELF load would still be in memory, and the comparisons
    // below could pass even if the S-records stored nothing. The board is selected anew
    // afterwards.
    vpStopPlatform();
    vpStartPlatform();
    p = vpSelectPlatform(1);
    ASSERT_EQ(vpLoadFile(s19.c_str(), 0), 1);
    EXPECT_EQ(p->entry, elfEntry);
    EXPECT_EQ(memory(p, 0x08000000, 0x1000), flash);
    EXPECT_EQ(memory(p, 0x20000000, 0x1000), ram);
    // Two empty images would also be equal, so this shows that something was loaded.
    EXPECT_NE(flash, std::vector<uint8_t>(0x1000, 0));
}

// S-record text of one record: type, address bytes, data, checksum.
std::string srecord(char type, uint32_t address, const std::vector<uint8_t>& data)
{
    const int addressBytes = (type == '1' || type == '9') ? 2 : (type == '2' || type == '8') ? 3 : 4;
    // The count includes the checksum byte still to come and must fit in one byte, which limits a
    // two-byte-address record to 252 data bytes. Type 1 at 0x100 with data 1, 2, 3, 4 gives count
    // 07, sum 0x12 and checksum ED: S107010001020304ED.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(addressBytes + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    bytes.push_back(static_cast<uint8_t>(~sum));
    std::string line = std::string("S") + type;
    static const char hex[] = "0123456789ABCDEF";
    for (uint8_t b : bytes) {
        line += hex[b >> 4];
        line += hex[b & 15];
    }
    return line + "\n";
}

// A refused file leaves the board as it was: a good record ahead of the
// fault is not written, and neither the entry nor the load range changes.
TEST_F(Loaders, RefusedSrecordFileChangesNothing)
{
    vPlatform* p = vpSelectPlatform(4);
    const std::string good = srecord('1', 0x100, {1, 2, 3, 4});
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"bad checksum after a good record", good + "S1050200AABB00\nS9030100FB\n", "line 2: damaged record"},
        {"S5 record after a good record", good + "S5030001FB\n", "line 2: record type S5 cannot be loaded"},
        {"text after a good record", good + "hello\n", "line 2 is no S-record"},
        {"unmapped record after a good record", good + srecord('1', 0x5000, {9}), "line 2: $5000..$5000 is not writable memory"},
        {"record across a segment end", good + srecord('1', 0x0FFF, {9, 9}), "line 2: $FFF..$1000 is not writable memory"},
        {"bad end record", good + "S9030100FC\n", "line 2: damaged record"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> before(16, 0xEE);
        vpBlockWrite(p, 0x100, 16, before.data());
        // Values that no case could produce: loading the good record would set the range to
        // 0x100..0x104.
        p->entry = 0x1234;
        p->load_low = 0x11;
        p->load_end = 0x22;
        EXPECT_EQ(load_s19(p, file("bad.s19", c.text).c_str()), 0) << c.name;
        EXPECT_EQ(memory(p, 0x100, 16), before) << c.name;
        EXPECT_EQ(p->entry, 0x1234u) << c.name;
        EXPECT_EQ(p->load_low, 0x11u) << c.name;
        EXPECT_EQ(p->load_end, 0x22u) << c.name;
        EXPECT_STREQ(vpLoadFailure(), c.why) << c.name;
    }
    // The good record loads on its own, so the refusals above came from the second line. Success
    // also empties the failure text left by the last case.
    ASSERT_EQ(load_s19(p, file("good.s19", good).c_str()), 1);
    EXPECT_EQ(memory(p, 0x100, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_STREQ(vpLoadFailure(), "");
}

// A file with nothing to load is refused, with the reason.
TEST_F(Loaders, NothingToLoadFails)
{
    vPlatform* p = vpSelectPlatform(4);
    p->entry = 0x1234;
    // An empty data record widens the load range in a file that has other data, but does not count
    // as data by itself. Lines of blanks alone are skipped like empty ones.
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"empty file", "", "the file is empty"},
        {"blank lines only", "\n\r\n  \n", "no data record"},
        {"header and end record only", "S0030000FC\nS9030000FC\n", "no data record"},
        {"data records without data", srecord('1', 0x100, {}) + srecord('9', 0x100, {}), "no data record"},
        {"data after the end record is not read", srecord('9', 0, {}) + srecord('1', 0x100, {1}), "no data record"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vpLoadFile(file("none.s19", c.text).c_str(), 0), 0) << c.name;
        EXPECT_STREQ(vpLoadFailure(), c.why) << c.name;
        EXPECT_EQ(p->entry, 0x1234u) << c.name;
    }
    // The content is no complete record either, yet the reason given is the extension, so the name
    // is judged first.
    EXPECT_EQ(vpLoadFile(file("p.srec", "S1").c_str(), 0), 0);
    EXPECT_STREQ(vpLoadFailure(), "neither an S-record (.s19) nor an ELF (.elf) file");
}

// ELF files: every segment is checked before the first is written.
TEST_F(Loaders, RefusedElfFileChangesNothing)
{
    vPlatform* p = vpSelectPlatform(1);
    auto write = [&](const std::vector<uint8_t>& bytes) {
        std::string path = (dir / "p.elf").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    };
    // Two program headers: the first loads 16 bytes at 0x20000000, the second
    // is patched per case.
    const std::vector<uint8_t> data(16, 0xA5);
    std::vector<uint8_t> two = makeElf(true, 40, 0x20000000, data, 16, 0x100);
    two[44] = 2;                                        // e_phnum
    std::vector<uint8_t> second(two.begin() + 52, two.begin() + 84);
    // The copied header pushes the data from offset 84 to 116, so both file offsets must be moved;
    // otherwise they would point at the second header.
    two.insert(two.begin() + 84, second.begin(), second.end());
    // Works on a copy, so each case starts from the intact file. It writes little-endian only,
    // matching the file built above.
    auto patch = [](std::vector<uint8_t> f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return f;
    };
    two = patch(two, 56, 116);                          // data now behind both headers
    two = patch(two, 84 + 4, 116);
    // In the second header, at 84, the file offset is at +4, the physical address at +12, the file
    // size at +16 and the memory size at +20. Segments are numbered from 0. A memory size of
    // 0x20001 puts the last byte at 0x20000000 + 0x20001 - 1 = 0x20020000.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* why;
    } cases[] = {
        {"second segment outside memory", patch(two, 84 + 12, 0x30000000), "segment 1: $30000000..$3000000F is not writable memory"},
        {"second segment's bss outside memory", patch(two, 84 + 20, 0x20001), "segment 1: $20000000..$20020000 is not writable memory"},
        {"second segment beyond the file's end", patch(two, 84 + 4, 0x10000), "segment 1 lies outside the file"},
        {"program headers beyond the file's end", patch(two, 28, 0x10000), "program header 0 lies outside the file"},
        {"no loadable segment", patch(patch(two, 52, 4), 84, 6), "no loadable segment"},
        {"loadable segments of no size", patch(patch(patch(patch(two, 68, 0), 72, 0), 84 + 16, 0), 84 + 20, 0), "no loadable segment"},
        {"empty file", {}, "the file is empty"},
    };
    for (const Case& c : cases) {
        // Differs from the segment data 0xA5, so a first segment written before the second was
        // checked would show.
        std::vector<uint8_t> before(16, 0x11);
        vpBlockWrite(p, 0x20000000, 16, before.data());
        p->entry = 0x77;
        EXPECT_EQ(vpLoadFile(write(c.file).c_str(), 0), 0) << c.name;
        EXPECT_EQ(memory(p, 0x20000000, 16), before) << c.name;
        EXPECT_EQ(p->entry, 0x77u) << c.name;
        EXPECT_STREQ(vpLoadFailure(), c.why) << c.name;
    }
    ASSERT_EQ(vpLoadFile(write(two).c_str(), 0), 1);
    EXPECT_EQ(memory(p, 0x20000000, 16), data);
}

} // namespace
