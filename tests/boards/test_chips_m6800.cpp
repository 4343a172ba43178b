// PTM 6840, PIA 6821 and ACIA 6850 models on their own.
#include "acia6850.h"
#include "pia6821.h"
#include "ptm6840.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the three chip models directly, with no board or processor around them. Each test starts
// from a zeroed struct, resets it, then writes and reads registers by number as a bus would, and
// checks both the values read and the struct's fields. Time passes for the timer only through
// bumpPtm6840, while the PIA and ACIA exchange bytes with the outside through their input and
// output functions. Setup order matters throughout, because control bits decide which register a
// later write reaches.
uint16_t counter(const Ptm6840& ptm, int timer)
{
    return static_cast<uint16_t>(ptm.counter[2 * timer] << 8 | ptm.counter[2 * timer + 1]);
}

// The preset 0xEE shows through when the model leaves the byte alone, as it does for register 0.
uint8_t readReg(Ptm6840& ptm, uint32_t reg)
{
    uint8_t v = 0xEE;
    readPtm6840(&v, reg, &ptm);
    return v;
}

// Timer 1 in continuous 16-bit mode with the given control, latch 3.
Ptm6840 timer1(uint8_t control)
{
    // The latch is filled while reset still holds the timers, high byte first, so counting starts
    // from exactly 3 once the last write clears cr1 bit 0.
    Ptm6840 ptm{};
    resetPtm6840(&ptm);
    writePtm6840(0x00, 2, &ptm);
    writePtm6840(0x03, 3, &ptm);
    writePtm6840(0x01, 1, &ptm);    // register 0 now reaches cr1
    writePtm6840(control, 0, &ptm); // bit 0 clear: the timers run
    return ptm;
}

TEST(Ptm6840, ResetHoldsEveryTimerUntilCr1Bit0Clears)
{
    Ptm6840 ptm{};
    resetPtm6840(&ptm);
    EXPECT_EQ(ptm.cr1, 0x01);
    EXPECT_EQ(counter(ptm, 0), 0xFFFF);
    EXPECT_EQ(ptm.latch[5], 0xFF);
    writePtm6840(0x00, 2, &ptm);
    writePtm6840(0x05, 3, &ptm);
    writePtm6840(0x10, 0, &ptm); // cr2 bit 0 clear: this write goes to cr3
    EXPECT_EQ(ptm.cr3, 0x10);
    EXPECT_EQ(ptm.cr1, 0x01);
    // Timer 1 is still held, so the counter keeps the 5 that the latch write loaded into it.
    bumpPtm6840(&ptm, 1);
    EXPECT_EQ(counter(ptm, 0), 5);
    writePtm6840(0x01, 1, &ptm);
    writePtm6840(0x10, 0, &ptm);
    EXPECT_EQ(ptm.cr1, 0x10);
    bumpPtm6840(&ptm, 1);
    EXPECT_EQ(counter(ptm, 0), 4);
    // Setting the internal reset again holds the timers and clears the flags.
    ptm.status = 0x81;
    // 0x11 is the running control 0x10 with bit 0 set again. The counter stays at 4 and is not
    // reloaded with the latch's 5.
    writePtm6840(0x11, 0, &ptm);
    bumpPtm6840(&ptm, 1);
    EXPECT_EQ(counter(ptm, 0), 4);
    EXPECT_EQ(ptm.status, 0);
}

TEST(Ptm6840, UnderflowReloadsAndFlagsWhenEnabled)
{
    // 0x50 is continuous 16-bit mode (0x10) plus interrupt enable (0x40). From latch 3 the count
    // goes 2, 1, 0, and the fourth bump reloads 3 and raises 0x81: timer 1's flag in bit 0 and the
    // composite flag in bit 7. A period is therefore latch + 1 bumps.
    Ptm6840 ptm = timer1(0x50);
    const uint16_t expected[] = {2, 1, 0, 3, 2};
    for (int i = 0; i < 5; ++i) {
        bumpPtm6840(&ptm, 1);
        EXPECT_EQ(counter(ptm, 0), expected[i]) << "bump " << i + 1;
        EXPECT_EQ(ptm.status, i < 3 ? 0x00 : 0x81) << "bump " << i + 1;
    }
    // A larger count still reloads from the latch; the rest is dropped.
    bumpPtm6840(&ptm, 100);
    EXPECT_EQ(counter(ptm, 0), 3);

    // Without 0x40 the reload happens just the same, but not even the timer's own flag is set.
    Ptm6840 quiet = timer1(0x10);
    for (int i = 0; i < 4; ++i)
        bumpPtm6840(&quiet, 1);
    EXPECT_EQ(counter(quiet, 0), 3);
    EXPECT_EQ(quiet.status, 0);
}

TEST(Ptm6840, FlagClearsOnlyByStatusThenHighThenLowRead)
{
    // Register 1 is the status, 2 and 3 are timer 1's counter high and low, 4 and 5 are timer 2's.
    // The last case shows that a second status read does not undo the high read before it.
    struct Case {
        const char* name;
        std::vector<uint32_t> reads;
        uint8_t status;
    } cases[] = {
        {"status, high, low", {1, 2, 3}, 0x00},
        {"low only", {3}, 0x81},
        {"high, low without status", {2, 3}, 0x81},
        {"status, low", {1, 3}, 0x81},
        {"status, other timer's high and low", {1, 4, 5}, 0x81},
        {"status, high, status, low", {1, 2, 1, 3}, 0x00},
    };
    for (const Case& c : cases) {
        Ptm6840 ptm = timer1(0x50);
        for (int i = 0; i < 4; ++i)
            bumpPtm6840(&ptm, 1);
        ASSERT_EQ(ptm.status, 0x81);
        for (uint32_t reg : c.reads)
            readReg(ptm, reg);
        EXPECT_EQ(ptm.status, c.status) << c.name;
    }
}

TEST(Ptm6840, CompositeFlagStaysWhileAnotherTimerFlagIsSet)
{
    Ptm6840 ptm = timer1(0x50);
    // Timer 2: latch 1, interrupts on.
    writePtm6840(0x00, 4, &ptm);
    // Timers already run here, yet this write must load the counter too: from 1 it goes 0, 1 with
    // the flag, 0, 1 in four bumps, whereas from 0xFFFF no flag would appear.
    writePtm6840(0x01, 5, &ptm);
    writePtm6840(0x51, 1, &ptm); // cr2, bit 0 kept set
    for (int i = 0; i < 4; ++i)
        bumpPtm6840(&ptm, 1);
    EXPECT_EQ(ptm.status, 0x83);
    readReg(ptm, 1);
    readReg(ptm, 2);
    readReg(ptm, 3);
    // Timer 1's bit 0 is gone, but bit 7 stands as long as timer 2's bit 1 does.
    EXPECT_EQ(ptm.status, 0x82);
    // The one status read counts for timer 2 as well.
    readReg(ptm, 4);
    readReg(ptm, 5);
    EXPECT_EQ(ptm.status, 0x00);
}

TEST(Ptm6840, LatchAndCounterWrites)
{
    Ptm6840 ptm{};
    resetPtm6840(&ptm);
    writePtm6840(0x12, 6, &ptm);
    writePtm6840(0x34, 7, &ptm);
    EXPECT_EQ(ptm.latch[4], 0x12);
    EXPECT_EQ(ptm.latch[5], 0x34);
    // Timer 3's latch write leaves its counter alone, unlike timer 1's below, which loads the
    // counter at once.
    EXPECT_EQ(counter(ptm, 2), 0xFFFF);
    writePtm6840(0x56, 2, &ptm);
    writePtm6840(0x78, 3, &ptm);
    EXPECT_EQ(ptm.latch[0], 0x56);
    EXPECT_EQ(ptm.latch[1], 0x78);
    EXPECT_EQ(counter(ptm, 0), 0x5678);
    EXPECT_EQ(readReg(ptm, 2), 0x56);
    EXPECT_EQ(readReg(ptm, 3), 0x78);
    EXPECT_EQ(readReg(ptm, 0), 0xEE) << "register 0 reads nothing";

    // Timer 3 takes its new latch at the next underflow.
    writePtm6840(0x00, 6, &ptm);
    writePtm6840(0x02, 7, &ptm);
    // Register 0 is routed by cr2 bit 0, so it is set to reach cr1 and start the timers, then
    // cleared again to reach cr3.
    writePtm6840(0x01, 1, &ptm);
    writePtm6840(0x00, 0, &ptm); // run
    writePtm6840(0x00, 1, &ptm);
    writePtm6840(0x10, 0, &ptm); // cr3: continuous 16-bit
    // Zeroing the counter by hand puts the underflow on the very next bump instead of 65536 bumps
    // away.
    ptm.counter[4] = 0;
    ptm.counter[5] = 0;
    bumpPtm6840(&ptm, 1);
    EXPECT_EQ(counter(ptm, 2), 2);
}

TEST(Ptm6840, OnlyContinuous16BitModeCounts)
{
    // The mode is control & 0x3C, and it must equal 0x10: 0x14 and 0x30 have that bit but fail on
    // a second one, while 0x92 & 0x3C = 0x10 counts.
    for (uint8_t control : {0x04, 0x08, 0x20, 0x00, 0x14, 0x30}) {
        Ptm6840 ptm = timer1(control);
        bumpPtm6840(&ptm, 1);
        EXPECT_EQ(counter(ptm, 0), 3) << "control " << int(control);
    }
    // Bits outside 2-5 do not matter.
    Ptm6840 ptm = timer1(0x92);
    bumpPtm6840(&ptm, 1);
    EXPECT_EQ(counter(ptm, 0), 2);
}

// ---- PIA -------------------------------------------------------------------------

TEST(Pia6821, DataRegisterThroughDirectionAndInputs)
{
    Pia6821 pia{};
    resetPia6821(&pia);
    uint8_t v = 0;
    writePia6821(0x0F, 0, &pia); // cra bit 2 clear: the direction register
    EXPECT_EQ(pia.ddra, 0x0F);
    readPia6821(&v, 0, &pia);
    EXPECT_EQ(v, 0x0F);
    EXPECT_EQ(outputPia6821(&v, 0, &pia), 0) << "nothing written yet";

    writePia6821(0x04, 1, &pia);
    writePia6821(0xFF, 0, &pia);
    // Only bits set as outputs are kept: 0xFF & 0x0F. The read below fills the other bits from the
    // input lines, 0xA0 | 0x0F = 0xAF.
    EXPECT_EQ(pia.ora, 0x0F);
    inputPia6821(0xA0, 0, &pia);
    readPia6821(&v, 0, &pia);
    EXPECT_EQ(v, 0xAF);
    // Output can be polled repeatedly without being used up; v is cleared each time to prove it is
    // written again.
    for (int i = 0; i < 3; ++i) {
        v = 0;
        EXPECT_EQ(outputPia6821(&v, 0, &pia), 1);
        EXPECT_EQ(v, 0x0F);
    }
    readPia6821(&v, 1, &pia);
    EXPECT_EQ(v, 0x04);

    // Port B is independent; a port number above 1 does nothing.
    EXPECT_EQ(outputPia6821(&v, 1, &pia), 0);
    writePia6821(0xF0, 2, &pia);
    writePia6821(0xFF, 3, &pia);
    writePia6821(0x5A, 2, &pia);
    inputPia6821(0x0C, 1, &pia);
    readPia6821(&v, 2, &pia);
    // The upper half comes from the output, 0x5A & 0xF0, and the lower from the input, 0x0C.
    EXPECT_EQ(v, 0x5C);
    inputPia6821(0x00, 2, &pia);
    EXPECT_EQ(outputPia6821(&v, 2, &pia), 0);
    resetPia6821(&pia);
    EXPECT_EQ(pia.orb_written, 0);
    EXPECT_EQ(pia.crb, 0);
}

// ---- ACIA ------------------------------------------------------------------------

TEST(Acia6850, IgnoresEverythingUntilMasterReset)
{
    Acia6850 acia{};
    resetAcia6850(&acia);
    uint8_t v = 0;
    inputAcia6850('x', &acia);
    writeAcia6850('y', 1, &acia);
    // 0x95 ends in bits 01, not the 11 of a master reset, so it is dropped like the two bytes
    // before it.
    writeAcia6850(0x95, 0, &acia);
    EXPECT_EQ(acia.status, 0);
    EXPECT_EQ(acia.control, 0);
    EXPECT_EQ(acia.rdr, 0);
    EXPECT_EQ(outputAcia6850(&v, &acia), 0);

    writeAcia6850(0x03, 0, &acia);
    EXPECT_EQ(acia.state, 2);
    readAcia6850(&v, 0, &acia);
    EXPECT_EQ(v, aciaTDRE);
    EXPECT_EQ(outputAcia6850(&v, &acia), 0);
}

TEST(Acia6850, TransmitAndReceive)
{
    Acia6850 acia{};
    resetAcia6850(&acia);
    writeAcia6850(0x03, 0, &acia);
    writeAcia6850(0x15, 0, &acia);
    uint8_t v = 0;
    writeAcia6850('A', 1, &acia);
    EXPECT_EQ(acia.status & aciaTDRE, 0);
    EXPECT_EQ(outputAcia6850(&v, &acia), 1);
    EXPECT_EQ(v, 'A');
    // Handing the byte out is what empties the transmitter; until then TDRE stays clear.
    EXPECT_EQ(acia.status & aciaTDRE, aciaTDRE);
    EXPECT_EQ(outputAcia6850(&v, &acia), 0) << "a byte is handed out once";

    inputAcia6850('1', &acia);
    EXPECT_EQ(acia.status & (aciaRDRF | aciaOVRN), aciaRDRF);
    inputAcia6850('2', &acia);
    EXPECT_EQ(acia.status & (aciaRDRF | aciaOVRN), aciaRDRF | aciaOVRN);
    readAcia6850(&v, 1, &acia);
    // On overrun the later byte replaces the unread one, and a single data read clears both flags.
    EXPECT_EQ(v, '2');
    EXPECT_EQ(acia.status & (aciaRDRF | aciaOVRN), 0);
    EXPECT_EQ(acia.status & aciaIRQ, 0);
}

TEST(Acia6850, InterruptFlag)
{
    Acia6850 acia{};
    resetAcia6850(&acia);
    writeAcia6850(0x03, 0, &acia);
    writeAcia6850(0x95, 0, &acia); // receive interrupt on, transmit off
    EXPECT_EQ(isAcia6850irq(&acia), 0);
    inputAcia6850('k', &acia);
    EXPECT_EQ(acia.status & aciaRDRF, aciaRDRF);
    EXPECT_EQ(isAcia6850irq(&acia), 0x80);
    uint8_t v = 0;
    readAcia6850(&v, 0, &acia);
    EXPECT_EQ(isAcia6850irq(&acia), 0x80) << "a status read does not clear it";
    readAcia6850(&v, 1, &acia);
    EXPECT_EQ(isAcia6850irq(&acia), 0);

    // Transmit interrupt enabled (control bits 6-5 = 01): IRQ while the
    // transmitter is empty, cleared by a data write, back after the output.
    writeAcia6850(0x03 | 0x20, 0, &acia); // master reset with TX interrupt
    EXPECT_EQ(isAcia6850irq(&acia), 0x80);
    writeAcia6850('z', 1, &acia);
    EXPECT_EQ(isAcia6850irq(&acia), 0);
    EXPECT_EQ(outputAcia6850(&v, &acia), 1);
    EXPECT_EQ(isAcia6850irq(&acia), 0x80);
    // Control without the transmit interrupt clears IRQ.
    writeAcia6850(0x15, 0, &acia);
    EXPECT_EQ(isAcia6850irq(&acia), 0);
    // Registers above 1 are ignored.
    v = 0x77;
    readAcia6850(&v, 2, &acia);
    EXPECT_EQ(v, 0x77);
}

} // namespace
