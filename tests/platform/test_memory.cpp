#include "fake_boards.h"
#include "vplatform.h"

#include <gtest/gtest.h>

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

TEST_F(Memory, MemoryTypeNeedsTheWhole16ByteRow)
{
    EXPECT_EQ(vpMemoryType(be, 0x0), be->segments[0]);
    EXPECT_EQ(vpMemoryType(be, fake::ramSize - 16), be->segments[0]);
    EXPECT_EQ(vpMemoryType(be, fake::ramSize - 8), nullptr);
    EXPECT_EQ(vpMemoryType(be, fake::ioStart), be->segments[1]);
    EXPECT_EQ(vpMemoryType(nullptr, 0), nullptr);
}

} // namespace
