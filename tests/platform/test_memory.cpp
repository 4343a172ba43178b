#include "fake_boards.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

struct Memory : ::testing::Test {
    fake::Registry registry;
    vPlatform* be = platforms[4]; // Holm: big-endian
    vPlatform* le = platforms[1]; // Cairn: little-endian
};

TEST_F(Memory, SizedAccessInBothByteOrders)
{
    EXPECT_EQ(write16(be, 0x10, 0x1234), vpSegmentRAM);
    uint8_t b;
    read8(be, 0x10, &b);
    EXPECT_EQ(b, 0x12);
    read8(be, 0x11, &b);
    EXPECT_EQ(b, 0x34);
    uint16_t h;
    EXPECT_EQ(read16(be, 0x10, &h), vpSegmentRAM);
    EXPECT_EQ(h, 0x1234);

    EXPECT_EQ(write16(le, 0x20000010, 0x1234), vpSegmentRAM);
    read8(le, 0x20000010, &b);
    EXPECT_EQ(b, 0x34);
    EXPECT_EQ(write32(le, 0x20000020, 0xA1B2C3D4), vpSegmentRAM);
    uint32_t w;
    read32(le, 0x20000020, &w);
    EXPECT_EQ(w, 0xA1B2C3D4u);
    read8(le, 0x20000020, &b);
    EXPECT_EQ(b, 0xD4);
    write32(be, 0x40, 0xA1B2C3D4);
    read8(be, 0x40, &b);
    EXPECT_EQ(b, 0xA1);
}

TEST_F(Memory, UnmappedAndStraddlingAccessesFail)
{
    struct Case {
        uint64_t address;
        int width;
    } cases[] = {
        {0x5000, 1}, {0x5000, 2}, {0x5000, 4},
        {fake::ramSize - 1, 2}, // last byte of RAM and first byte of I/O
        {fake::romStart + fake::romSize - 2, 4},
    };
    for (const Case& c : cases) {
        uint8_t b = 0;
        uint16_t h = 0;
        uint32_t w = 0;
        uint8_t status = c.width == 1 ? read8(be, c.address, &b) : c.width == 2 ? read16(be, c.address, &h) : read32(be, c.address, &w);
        EXPECT_EQ(status, vpStatusUnmapped) << std::hex << c.address;
        uint32_t value = c.width == 1 ? b : c.width == 2 ? h : w;
        EXPECT_EQ(value, c.width == 1 ? 0xFFu : c.width == 2 ? 0xFFFFu : 0xFFFFFFFFu);
        EXPECT_EQ(c.width == 1 ? write8(be, c.address, 1) : c.width == 2 ? write16(be, c.address, 1) : write32(be, c.address, 1),
                  vpStatusUnmapped);
    }
}

TEST_F(Memory, RomAndAliasAreWritableAndShared)
{
    EXPECT_EQ(write8(be, fake::romStart + 5, 0x77), vpSegmentROM);
    uint8_t b = 0;
    EXPECT_EQ(read8(be, fake::aliasStart + 5, &b), vpSegmentAlias);
    EXPECT_EQ(b, 0x77);
    write8(be, fake::aliasStart + 6, 0x66);
    read8(be, fake::romStart + 6, &b);
    EXPECT_EQ(b, 0x66);
}

TEST_F(Memory, IoRoutingAndBreakOnIo)
{
    fake::ioReads = fake::ioWrites = 0;
    uint8_t b = 0;
    EXPECT_EQ(read8(be, fake::ioStart, &b), vpSegmentIO);
    EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(be->break_hit, 0);
    // An address the board does not decode reads all ones, never stale bytes.
    EXPECT_EQ(read8(be, fake::ioStart + 1, &b), vpSegmentIO);
    EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(write8(be, fake::ioStart, 0x42), vpSegmentIO);
    EXPECT_EQ(fake::ioRegister, 0x42);
    EXPECT_EQ(fake::ioReads, 2);
    EXPECT_EQ(fake::ioWrites, 1);

    be->break_on_io = 1;
    uint8_t buffer[4];
    EXPECT_EQ(vpBlockRead(be, fake::ioStart, 1, buffer), 1); // the server's memory packets too
    EXPECT_EQ(be->break_hit, 1);
    be->break_hit = 0;
    read8(be, 0x10, &b);
    EXPECT_EQ(be->break_hit, 0); // RAM does not break
}

TEST_F(Memory, RequestsAndBlocks)
{
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    vpMemRequest write{vpMemWrite, 1, 0, 1, 8, 0x100, data};
    EXPECT_EQ(vpMemAccess(be, &write), 1);
    EXPECT_EQ(write.status, vpSegmentRAM);

    uint8_t back[8] = {};
    vpMemRequest read{vpMemRead, 1, 0, 2, 4, 0x100, back};
    EXPECT_EQ(vpMemAccess(be, &read), 1);
    EXPECT_EQ(std::memcmp(back, data, 8), 0);

    vpMemRequest bad{vpMemRead, 1, 0x99, 1, 3, 0x100, back};
    EXPECT_EQ(vpMemAccess(be, &bad), 0);
    EXPECT_EQ(bad.status, vpStatusBadSize);

    vpMemRequest empty{vpMemRead, 1, 0x99, 0, 4, 0x9999, back};
    EXPECT_EQ(vpMemAccess(be, &empty), 1);
    EXPECT_EQ(empty.status, 0x99); // nothing to do, status untouched

    vpMemRequest other{7, 1, 0x99, 1, 1, 0x100, back};
    EXPECT_EQ(vpMemAccess(be, &other), 0);
    EXPECT_EQ(vpMemAccess(nullptr, &read), 0);

    EXPECT_EQ(vpBlockRead(be, 0x9999, 0, back), 1); // length 0 succeeds anywhere
    EXPECT_EQ(vpBlockRead(nullptr, 0, 1, back), 0);
    EXPECT_EQ(vpBlockWrite(be, 0x5000, 2, data), 0);
}

// The byte accesses search the map themselves; they must answer exactly as a
// one-byte request through the block search does. Two identical boards with
// a map full of traps (overlaps, a segment that refuses writes in front of
// RAM, an alias, an empty entry ending the map before a last segment) take
// the same writes and reads, one through write8/read8, the other through
// vpMemAccess; status, value, I/O calls and break flag must agree everywhere.
TEST(ByteAccess, InlineAccessesAnswerAsTheBlockSearch)
{
    struct Board {
        vPlatform* p = static_cast<vPlatform*>(std::calloc(1, sizeof(vPlatform)));
        Board()
        {
            p->read = fake::ioRead;
            p->write = fake::ioWrite;
            vpAddSegment(p, vpSegmentRAM, 0x000, 0x100, "ram");
            vpAddSegment(p, vpSegmentIO, 0x080, 0x100, "io under ram");
            vpAddSegment(p, 0x01, 0x200, 0x100, "refuses writes");
            vpMemorySegment* behind = vpAddSegment(p, vpSegmentRAM, 0x200, 0x200, "ram behind");
            vpAddAliasSegment(p, 0x400, 0x100, "alias", behind);
            vpAddSegment(p, vpSegmentRAM, 0x500, 0x100, "cut off");
            vpAddSegment(p, vpSegmentRAM, 0x600, 0x100, "after the gap");
            std::free(p->segments[5]->buffer); // the empty entry ends the map
            std::free(p->segments[5]);
            p->segments[5] = nullptr;
        }
        ~Board() { vpFree_platform(p); }
    } inlined, block;

    std::ostringstream out;
    int mismatches = 0;
    for (uint64_t address = 0; address < 0x720; ++address) {
        const uint8_t value = static_cast<uint8_t>(address * 13 + 1);
        inlined.p->break_on_io = block.p->break_on_io = 1;
        inlined.p->break_hit = block.p->break_hit = 0;

        fake::ioReads = fake::ioWrites = 0;
        const uint8_t inlineWrite = write8(inlined.p, address, value);
        uint8_t inlineValue = 0;
        const uint8_t inlineRead = read8(inlined.p, address, &inlineValue);
        const int inlineIo = fake::ioReads * 100 + fake::ioWrites;

        fake::ioReads = fake::ioWrites = 0;
        uint8_t byte = value;
        vpMemRequest write{vpMemWrite, 1, 0, 1, 1, address, &byte};
        vpMemAccess(block.p, &write);
        uint8_t blockValue = 0;
        vpMemRequest read{vpMemRead, 1, 0, 1, 1, address, &blockValue};
        if (!vpMemAccess(block.p, &read)) {
            blockValue = 0xFF;
        }
        const int blockIo = fake::ioReads * 100 + fake::ioWrites;

        if (inlineWrite != write.status || inlineRead != read.status || inlineValue != blockValue ||
            inlined.p->break_hit != block.p->break_hit || inlineIo != blockIo) {
            if (++mismatches <= 8)
                out << std::hex << address << ": write " << int(inlineWrite) << "/" << int(write.status) << " read "
                    << int(inlineRead) << "/" << int(read.status) << " value " << int(inlineValue) << "/" << int(blockValue)
                    << " break " << int(inlined.p->break_hit) << "/" << int(block.p->break_hit) << " io " << inlineIo << "/"
                    << blockIo << "\n";
        }
    }
    EXPECT_EQ(out.str(), "") << mismatches << " addresses differ (inline/block)";
    for (int i = 0; i < 5; ++i) {
        const vpMemorySegment* a = inlined.p->segments[i];
        const vpMemorySegment* b = block.p->segments[i];
        if (a->buffer) {
            EXPECT_EQ(std::memcmp(a->buffer, b->buffer, a->size), 0) << a->name;
        }
    }
}

// The word accesses take the page cache or the full search; either way they
// must answer as one request through the block search: every width at every
// address of a map of traps (overlaps, I/O under RAM, a segment that refuses
// writes in front of RAM, an alias, pages shared by two segments, page
// boundaries), in both byte orders, read back after a write.
TEST(SizedAccess, WordAccessesAnswerAsTheBlockSearch)
{
    struct Board {
        vPlatform* p = static_cast<vPlatform*>(std::calloc(1, sizeof(vPlatform)));
        explicit Board(int bigEndian)
        {
            p->big_endian = bigEndian;
            p->read = fake::ioRead;
            p->write = fake::ioWrite;
            vpAddSegment(p, vpSegmentRAM, 0x000, 0x180, "ram, half a page shared");
            vpAddSegment(p, vpSegmentIO, 0x0C0, 0x100, "io under ram");
            vpAddSegment(p, 0x01, 0x200, 0x100, "refuses writes");
            vpMemorySegment* behind = vpAddSegment(p, vpSegmentRAM, 0x180, 0x280, "ram behind");
            vpAddAliasSegment(p, 0x400, 0x100, "alias", behind);
            vpAddSegment(p, vpSegmentROM, 0x500, 0x100, "rom");
        }
        ~Board() { vpFree_platform(p); }
    };

    std::ostringstream out;
    for (int bigEndian = 0; bigEndian < 2; ++bigEndian) {
        for (uint32_t width : {2u, 4u}) {
            Board sized(bigEndian), block(bigEndian);
            for (uint64_t address = 0; address < 0x620; ++address) {
                const uint32_t value = static_cast<uint32_t>(address * 0x01030507u + width);
                sized.p->break_on_io = block.p->break_on_io = 1;
                sized.p->break_hit = block.p->break_hit = 0;

                fake::ioReads = fake::ioWrites = 0;
                uint32_t sizedValue = 0;
                uint8_t sizedWrite, sizedRead;
                if (width == 2) {
                    sizedWrite = write16(sized.p, address, static_cast<uint16_t>(value));
                    uint16_t h = 0;
                    sizedRead = read16(sized.p, address, &h);
                    sizedValue = h;
                } else {
                    sizedWrite = write32(sized.p, address, value);
                    sizedRead = read32(sized.p, address, &sizedValue);
                }
                const int sizedIo = fake::ioReads * 100 + fake::ioWrites;

                fake::ioReads = fake::ioWrites = 0;
                uint8_t bytes[4];
                for (uint32_t i = 0; i < width; ++i)
                    bytes[i] = static_cast<uint8_t>(value >> (bigEndian ? 8 * (width - 1 - i) : 8 * i));
                vpMemRequest write{vpMemWrite, static_cast<uint8_t>(bigEndian), 0, 1, width, address, bytes};
                vpMemAccess(block.p, &write);
                uint8_t back[4] = {};
                vpMemRequest read{vpMemRead, static_cast<uint8_t>(bigEndian), 0, 1, width, address, back};
                uint32_t blockValue = width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
                if (vpMemAccess(block.p, &read)) {
                    blockValue = 0;
                    for (uint32_t i = 0; i < width; ++i)
                        blockValue |= static_cast<uint32_t>(back[i]) << (bigEndian ? 8 * (width - 1 - i) : 8 * i);
                }
                const int blockIo = fake::ioReads * 100 + fake::ioWrites;
                if (sizedIo != 0 || blockIo != 0) {
                    // What the fake chip answers is its own; only the calls must agree.
                    sizedValue = blockValue = 0;
                }

                if (sizedWrite != write.status || sizedRead != read.status || sizedValue != blockValue ||
                    sized.p->break_hit != block.p->break_hit || sizedIo != blockIo)
                    out << (bigEndian ? "big " : "little ") << width << " at " << std::hex << address << ": write "
                        << int(sizedWrite) << "/" << int(write.status) << " read " << int(sizedRead) << "/"
                        << int(read.status) << " value " << sizedValue << "/" << blockValue << std::dec << "\n";
            }
            for (int i = 0; i < 6; ++i) {
                const vpMemorySegment* a = sized.p->segments[i];
                const vpMemorySegment* b = block.p->segments[i];
                if (a->buffer && !(a->kind & 0x80)) {
                    EXPECT_EQ(std::memcmp(a->buffer, b->buffer, a->size), 0) << a->name;
                }
            }
        }
    }
    EXPECT_EQ(out.str().substr(0, 2000), "");
}

// The sized accesses remember pages; a map changed after accesses must be
// seen at once: through vpAddSegment, and through a change made by hand
// followed by vpMemoryMapChanged.
TEST(SizedAccess, ChangesOfTheMapAfterAccessesTakeEffect)
{
    vPlatform* p = static_cast<vPlatform*>(std::calloc(1, sizeof(vPlatform)));
    p->big_endian = 1;
    vpMemorySegment* ram = vpAddSegment(p, vpSegmentRAM, 0x000, 0x200, "ram");
    uint8_t b = 0;
    EXPECT_EQ(write8(p, 0x10, 0xAA), vpSegmentRAM);
    EXPECT_EQ(read8(p, 0x10, &b), vpSegmentRAM);
    EXPECT_EQ(read8(p, 0x210, &b), vpStatusUnmapped);
    EXPECT_EQ(b, 0xFF);

    // A segment added later serves what was unmapped; an alias shows the bytes.
    vpAddAliasSegment(p, 0x200, 0x100, "alias", ram);
    EXPECT_EQ(read8(p, 0x210, &b), vpSegmentAlias);
    EXPECT_EQ(b, 0xAA);

    // The segment now refuses writes and moves: old pages no longer serve.
    ram->kind = 0x01;
    ram->start = 0x1000;
    vpMemoryMapChanged(p);
    EXPECT_EQ(write8(p, 0x1010, 0x55), vpStatusUnmapped);
    EXPECT_EQ(read8(p, 0x1010, &b), 0x01);
    EXPECT_EQ(b, 0xAA);
    uint16_t h = 0;
    EXPECT_EQ(read16(p, 0x10, &h), vpStatusUnmapped);
    EXPECT_EQ(h, 0xFFFF);
    EXPECT_EQ(read8(p, 0x210, &b), vpSegmentAlias); // the alias still serves its window

    // The end of the map moves in front of the alias.
    vpMemorySegment* alias = p->segments[1];
    p->segments[1] = nullptr;
    vpMemoryMapChanged(p);
    EXPECT_EQ(read8(p, 0x210, &b), vpStatusUnmapped);
    p->segments[1] = alias;
    vpFree_platform(p);
}

TEST_F(Memory, MemoryTypeNeedsTheWhole16ByteRow)
{
    EXPECT_EQ(vpMemoryType(be, 0x0), be->segments[0]);
    EXPECT_EQ(vpMemoryType(be, fake::ramSize - 16), be->segments[0]);
    EXPECT_EQ(vpMemoryType(be, fake::ramSize - 8), nullptr);
    EXPECT_EQ(vpMemoryType(be, fake::ioStart), be->segments[1]);
    EXPECT_EQ(vpMemoryType(nullptr, 0), nullptr);
}

} // namespace
