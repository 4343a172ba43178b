// The 68000-family boards' chips: MC68681 DUART (both register numberings),
// MC68230 PI/T and MC68340 SIM40 with ports A and B.
#include "duart68681.h"
#include "pit68230.h"
#include "sim40.h"

#include <gtest/gtest.h>

namespace {

Duart68681 freshDuart(uint8_t mode)
{
    Duart68681 d{};
    d.mode = mode;
    resetDuart68681(&d);
    return d;
}

uint8_t readReg(Duart68681* d, int reg)
{
    uint8_t v = 0xEE;
    readDuart68681(&v, reg, d);
    return v;
}

} // namespace

TEST(Duart68681, ResetLeavesTheTransmitterReadyAndBothChannelsDisabled)
{
    Duart68681 d{};
    d.mode = 1;
    d.ch[0].rhr = 0x55;
    d.acr = 0x70;
    resetDuart68681(&d);
    EXPECT_EQ(d.mode, 1);
    EXPECT_EQ(d.mcr_high, 0x00);
    EXPECT_EQ(d.mcr_low, 0x80);
    EXPECT_EQ(readReg(&d, 1), duartTxRDY);
    EXPECT_EQ(readReg(&d, 9), duartTxRDY);
    EXPECT_EQ(d.ch[0].channel_enable, 0);
    EXPECT_EQ(d.ch[0].rhr, 0x55); // kept
    EXPECT_EQ(d.acr, 0x70);
    // Disabled: a written byte is dropped, an arriving one too.
    writeDuart68681('x', 3, &d);
    uint8_t out;
    EXPECT_EQ(outputDuart68681(&out, 0, &d), 0);
    inputDuart68681('y', 0, &d);
    EXPECT_EQ(readReg(&d, 1) & duartRxRDY, 0);
}

TEST(Duart68681, ModeRegistersThroughThePointer)
{
    Duart68681 d = freshDuart(1);
    writeDuart68681(0x13, 0, &d);
    writeDuart68681(0x07, 0, &d);
    EXPECT_EQ(d.ch[0].mr1, 0x13);
    EXPECT_EQ(d.ch[0].mr2, 0x07);
    writeDuart68681(0x10, 2, &d); // command 1: pointer to MR1
    EXPECT_EQ(readReg(&d, 0), 0x13);
    EXPECT_EQ(readReg(&d, 0), 0x07);
    EXPECT_EQ(readReg(&d, 0), 0x07);
    // Channel B has a pointer of its own.
    writeDuart68681(0x21, 8, &d);
    EXPECT_EQ(d.ch[1].mr1, 0x21);
    EXPECT_EQ(d.ch[0].mr2, 0x07);
}

TEST(Duart68681, CommandsEnableAndDisableEachDirection)
{
    Duart68681 d = freshDuart(1);
    writeDuart68681(0x05, 2, &d);
    EXPECT_EQ(d.ch[0].channel_enable, duartTxEnabled | duartRxEnabled);
    writeDuart68681(0x08, 2, &d);
    EXPECT_EQ(d.ch[0].channel_enable, duartRxEnabled);
    writeDuart68681(0x0F, 2, &d); // 11 and 11 leave both as they are
    EXPECT_EQ(d.ch[0].channel_enable, duartRxEnabled);
    writeDuart68681(0x02, 2, &d);
    EXPECT_EQ(d.ch[0].channel_enable, 0);
}

TEST(Duart68681, TransmitHandsEachByteOutOnce)
{
    Duart68681 d = freshDuart(1);
    writeDuart68681(0x05, 2, &d);
    writeDuart68681('A', 3, &d);
    EXPECT_EQ(readReg(&d, 1) & (duartTxRDY | duartTxEMT), 0);
    EXPECT_EQ(readReg(&d, 5) & 0x01, 0x01);
    writeDuart68681('B', 3, &d); // busy: dropped
    uint8_t out = 0;
    ASSERT_EQ(outputDuart68681(&out, 0, &d), 1);
    EXPECT_EQ(out, 'A');
    EXPECT_EQ(readReg(&d, 1) & duartTxRDY, duartTxRDY);
    EXPECT_EQ(readReg(&d, 1) & duartTxEMT, 0); // never set again
    EXPECT_EQ(readReg(&d, 5) & 0x01, 0);
    EXPECT_EQ(outputDuart68681(&out, 0, &d), 0);
    // Channel B uses its own ISR bits.
    writeDuart68681(0x05, 10, &d);
    writeDuart68681('C', 11, &d);
    EXPECT_EQ(readReg(&d, 5), 0x10);
    ASSERT_EQ(outputDuart68681(&out, 1, &d), 1);
    EXPECT_EQ(out, 'C');
}

TEST(Duart68681, ReceiveOverrunAndErrorReset)
{
    Duart68681 d = freshDuart(1);
    writeDuart68681(0x05, 2, &d);
    inputDuart68681('1', 0, &d);
    inputDuart68681('2', 0, &d);
    EXPECT_EQ(readReg(&d, 1) & (duartRxRDY | duartOE), duartRxRDY | duartOE);
    EXPECT_EQ(readReg(&d, 5) & 0x02, 0x02);
    EXPECT_EQ(readReg(&d, 3), '1');
    EXPECT_EQ(readReg(&d, 1) & (duartRxRDY | duartOE), duartOE);
    EXPECT_EQ(readReg(&d, 5) & 0x02, 0);
    EXPECT_EQ(readReg(&d, 2), '1'); // register 2 reads as 3: the last byte again
    writeDuart68681(0x40, 2, &d);   // command 4
    EXPECT_EQ(readReg(&d, 1) & duartOE, 0);
    // With the receiver disabled the last byte reads again and no status changes.
    writeDuart68681(0x02, 2, &d);
    inputDuart68681('3', 0, &d);
    EXPECT_EQ(readReg(&d, 3), '1');
    EXPECT_EQ(readReg(&d, 1) & duartRxRDY, 0);
}

TEST(Duart68681, UnservedRegistersOfBothNumberings)
{
    Duart68681 d = freshDuart(1);
    writeDuart68681(0x66, 12, &d);
    EXPECT_EQ(readReg(&d, 12), 0x66); // IVR
    for (int reg : {4, 6, 7, 13, 14, 15})
        EXPECT_EQ(readReg(&d, reg), 0) << reg;
    EXPECT_EQ(readReg(&d, 10), 0xEE); // nothing
    EXPECT_EQ(readReg(&d, 16), 0xEE);
    Duart68681 m = freshDuart(2);
    for (int reg : {0x03, 0x06, 0x0F, 0x22})
        EXPECT_EQ(readReg(&m, reg), 0xEE) << reg;
}

TEST(Duart68681, Mc68340SerialModuleNumbering)
{
    Duart68681 d = freshDuart(2);
    EXPECT_EQ(readReg(&d, 0x01), 0x80); // MCR low byte after reset
    writeDuart68681(0x13, 0x10, &d);
    writeDuart68681(0x07, 0x20, &d);
    EXPECT_EQ(d.ch[0].mr1, 0x13);
    EXPECT_EQ(d.ch[0].mr2, 0x07);
    EXPECT_EQ(readReg(&d, 0x10), 0x13);
    writeDuart68681(0x05, 0x12, &d);
    // 0x19 transmits on channel A like TBA.
    writeDuart68681('Z', 0x19, &d);
    uint8_t out = 0;
    ASSERT_EQ(outputDuart68681(&out, 0, &d), 1);
    EXPECT_EQ(out, 'Z');
    // 0x1B reads RBA and consumes RxRDY.
    inputDuart68681('k', 0, &d);
    EXPECT_EQ(readReg(&d, 0x11) & duartRxRDY, duartRxRDY);
    EXPECT_EQ(readReg(&d, 0x1B), 'k');
    EXPECT_EQ(readReg(&d, 0x11) & duartRxRDY, 0);
    writeDuart68681(0x42, 0x04, &d);
    EXPECT_EQ(readReg(&d, 0x04), 0x42); // ILR
    EXPECT_EQ(readReg(&d, 0x14), 0);    // IPCR
}

// ---- MC68230 ------------------------------------------------------------------------------

TEST(Pit68230, ResetValuesAndPlainStorage)
{
    Pit68230 p{};
    p.cntrh = 0x12;
    resetPit68230(&p);
    uint8_t v = 0;
    readPit68230(&v, 5, &p);
    EXPECT_EQ(v, 0x0F); // PIVR
    readPit68230(&v, 17, &p);
    EXPECT_EQ(v, 0x0F); // TIVR
    // Timer registers are storage and never count.
    const uint8_t values[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const int regs[] = {19, 20, 21, 23, 24, 25};
    for (int i = 0; i < 6; ++i)
        writePit68230(values[i], regs[i], &p);
    for (int i = 0; i < 6; ++i) {
        readPit68230(&v, regs[i], &p);
        EXPECT_EQ(v, values[i]) << regs[i];
    }
    for (int reg : {14, 15, 18, 22, 27}) {
        writePit68230(0x99, reg, &p);
        v = 0x77;
        readPit68230(&v, reg, &p);
        EXPECT_EQ(v, 0) << reg;
    }
}

TEST(Pit68230, PortDataInModeZero)
{
    Pit68230 p{};
    resetPit68230(&p);
    writePit68230(0x80, 6, &p); // PACR: bit I/O
    writePit68230(0x0F, 2, &p); // PADDR
    writePit68230(0xFF, 8, &p);
    uint8_t out = 0;
    ASSERT_EQ(outputPit68230(&out, 0, &p), 1);
    EXPECT_EQ(out, 0x0F);
    EXPECT_EQ(outputPit68230(&out, 0, &p), 0);
    // Port B input with PBCR 0x80 and PBDDR 0xF0.
    writePit68230(0x80, 7, &p);
    writePit68230(0xF0, 3, &p);
    inputPit68230(0xAB, 1, &p);
    uint8_t v = 0;
    readPit68230(&v, 9, &p);
    EXPECT_EQ(v, 0x0B);
    // Another port mode: writes ignored, reads deliver nothing.
    writePit68230(0x40, 0, &p);
    writePit68230(0x55, 8, &p);
    EXPECT_EQ(outputPit68230(&out, 0, &p), 0);
    v = 0xEE;
    readPit68230(&v, 8, &p);
    EXPECT_EQ(v, 0xEE);
}

// ---- MC68340 SIM40 ------------------------------------------------------------------------------

TEST(Sim40, ResetAndRegisters)
{
    Sim40 s{};
    resetSim40(&s);
    uint8_t v = 0;
    readSim40(&v, 0x07, &s, 1);
    EXPECT_EQ(v, 0x08); // RSR
    readSim40(&v, 0x20, &s, 1);
    EXPECT_EQ(v, 0x0F); // SWIV
    writeSim40(0x12, 0x00, &s, 1);
    readSim40(&v, 0x00, &s, 1);
    EXPECT_EQ(v, 0x12);
    // A word write of 0x1234 to MCR reaches it as its first byte.
    writeSim40(0x12, 0x00, &s, 2);
    EXPECT_EQ(s.mcr, 0x0012);
    writeSim40(0x5A, 0x17, &s, 1);
    readSim40(&v, 0x17, &s, 1);
    EXPECT_EQ(v, 0x5A); // PPARA2
    v = 0xEE;
    readSim40(&v, 0x30, &s, 1);
    EXPECT_EQ(v, 0xEE);
}

TEST(Sim40, PortsMoveBytesAndTakeOnlyByteAccesses)
{
    Sim40 s{};
    resetSim40(&s);
    s.portb.ddr = 0xFF;
    s.portb.ppar = 0;
    writeSim40(0x5A, 0x19, &s, 1);
    uint8_t out = 0;
    ASSERT_EQ(outputSim40PortB(&out, &s.portb), 1);
    EXPECT_EQ(out, 0x5A);
    EXPECT_EQ(outputSim40PortB(&out, &s.portb), 0);
    uint8_t v = 0;
    readSim40(&v, 0x19, &s, 1);
    EXPECT_EQ(v, 0xFF); // output pins read 1
    writeSim40(0x33, 0x19, &s, 2);
    EXPECT_EQ(outputSim40PortB(&out, &s.portb), 0);
    readSim40(&v, 0x19, &s, 2);
    EXPECT_EQ(v, 0xFF);
    // Port A as inputs.
    s.porta.ddr = 0;
    inputSim40PortA(0x3C, &s.porta);
    readSim40(&v, 0x11, &s, 1);
    EXPECT_EQ(v, 0x3C);
}
