// STM32 chip models of the Cairn board: GPIO lanes and BSRR, USART timing and
// reception, SYSCFG/EXTI widths and edge detection, SysTick reload and
// COUNTFLAG, basic and general-purpose timers.
#include "stm32_exti.h"
#include "stm32_gpio.h"
#include "stm32_timer.h"
#include "stm32_usart.h"
#include "systick.h"

#include <gtest/gtest.h>

namespace {

// ---- GPIO ------------------------------------------------------------------------

struct GpioAccess {
    bool write;
    int32_t width;
    uint32_t offset;
    uint32_t value;  // written, or expected read
    int32_t refused; // expected result
};

// Each row runs on a port with MODER 0x55555555 (all outputs) and ODR 0x1234.
TEST(Stm32Gpio, RegisterAccessTable)
{
    struct Row {
        GpioAccess access;
        uint32_t odrAfter;
    } rows[] = {
        // BSRR: halfword and byte set/reset; the word sets 15-0 and resets 31-16.
        {{true, 2, 0x18, 0x0005, 0}, 0x1235},
        {{true, 1, 0x19, 0x80, 0}, 0x9234},
        {{true, 2, 0x1A, 0x0004, 0}, 0x1230},
        {{true, 1, 0x1B, 0x12, 0}, 0x0034},
        {{true, 1, 0x1A, 0x34, 0}, 0x1200},
        {{true, 4, 0x18, 0x00050000, 0}, 0x1230},
        {{true, 4, 0x18, 0x12340001, 0}, 0x0001},
        {{true, 4, 0x18, 0x00010001, 0}, 0x1235}, // set wins over reset
        // ODR lanes; writes to IDR and 0x16 are ignored.
        {{true, 1, 0x15, 0xAB, 0}, 0xAB34},
        {{true, 2, 0x14, 0xBEEF, 0}, 0xBEEF},
        {{true, 2, 0x16, 0xFFFF, 0}, 0x1234},
        {{true, 4, 0x10, 0xFFFF, 0}, 0x1234},
        // Width faults change nothing.
        {{true, 2, 0x15, 0xFFFF, 1}, 0x1234},
        {{true, 4, 0x16, 0xFFFF, 1}, 0x1234},
        // Reads of ODR lanes and the zero holes.
        {{false, 4, 0x14, 0x1234, 0}, 0x1234},
        {{false, 1, 0x15, 0x12, 0}, 0x1234},
        {{false, 2, 0x18, 0, 0}, 0x1234},
        {{false, 1, 0x12, 0, 0}, 0x1234},
        {{false, 4, 0x12, 0, 1}, 0x1234},
        {{false, 2, 0x13, 0, 1}, 0x1234},
        {{false, 4, 0x28, 0, 0}, 0x1234},
    };
    for (const Row& row : rows) {
        Stm32Gpio gpio{};
        gpio.moder = 0x55555555;
        gpio.odr = 0x1234;
        const GpioAccess& a = row.access;
        if (a.write) {
            EXPECT_EQ(writeGPIO(a.value, a.width, a.offset, &gpio), a.refused) << std::hex << a.offset;
        } else {
            uint32_t result = 0;
            EXPECT_EQ(readGPIO(&result, a.width, a.offset, &gpio), a.refused) << std::hex << a.offset;
            EXPECT_EQ(result, a.value) << std::hex << a.offset;
        }
        EXPECT_EQ(gpio.odr, row.odrAfter) << std::hex << a.offset << " width " << a.width;
    }
}

TEST(Stm32Gpio, ConfigurationLanesAndAfrh)
{
    Stm32Gpio gpio{};
    EXPECT_EQ(writeGPIO(0x11223344, 4, 0x00, &gpio), 0);
    EXPECT_EQ(writeGPIO(0xAA, 1, 0x02, &gpio), 0);
    EXPECT_EQ(gpio.moder, 0x11AA3344u);
    EXPECT_EQ(writeGPIO(0xBEEF, 2, 0x22, &gpio), 0);
    EXPECT_EQ(gpio.afrl, 0xBEEF0000u);
    // AFRH takes writes only at its own offset: a halfword there sets bits 15-0.
    EXPECT_EQ(writeGPIO(0x12345678, 4, 0x24, &gpio), 0);
    EXPECT_EQ(writeGPIO(0xFFFF, 2, 0x26, &gpio), 0);
    EXPECT_EQ(writeGPIO(0xCAFE, 2, 0x24, &gpio), 0);
    EXPECT_EQ(gpio.afrh, 0x1234CAFEu);
    uint32_t result = 0;
    readGPIO(&result, 2, 0x26, &gpio);
    EXPECT_EQ(result, 0x1234u);
    result = 0;
    readGPIO(&result, 1, 0x03, &gpio);
    EXPECT_EQ(result, 0x11u);
}

TEST(Stm32Gpio, InputAndOutputLanes)
{
    Stm32Gpio gpio{};
    // Pins 0-7 outputs: the low byte shows ODR's low byte, the high byte 0.
    gpio.moder = 0x5555;
    gpio.odr = 0x1234;
    uint32_t out = 0;
    EXPECT_EQ(outputGPIO(&out, 2, &gpio), 1);
    EXPECT_EQ(out, 0x34u);
    EXPECT_EQ(outputGPIO(&out, 1, &gpio), 1);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(outputGPIO(&out, 0, &gpio), 1);
    EXPECT_EQ(out, 0x34u);

    // All inputs: the device byte lands in IDR; an output pin reads 0.
    gpio = Stm32Gpio{};
    inputGPIO(0xAB, 2, &gpio);
    EXPECT_EQ(gpio.idr, 0x00ABu);
    gpio.moder = 1; // pin 0 output
    inputGPIO(0xAB, 2, &gpio);
    EXPECT_EQ(gpio.idr, 0x00AAu);
    inputGPIO(0xCD, 1, &gpio);
    EXPECT_EQ(gpio.idr, 0xCDAAu);
    uint32_t result = 0;
    readGPIO(&result, 1, 0x11, &gpio);
    EXPECT_EQ(result, 0xCDu);
    result = 0;
    readGPIO(&result, 4, 0x10, &gpio);
    EXPECT_EQ(result, 0xCDAAu);
    // Lane 3 remembers IDR; reset keeps that memory and clears the rest.
    inputGPIO(0, 3, &gpio);
    EXPECT_EQ(gpio.idr_previous, 0xCDAAu);
    resetGPIO(&gpio);
    EXPECT_EQ(gpio.idr, 0u);
    EXPECT_EQ(gpio.moder, 0u);
    EXPECT_EQ(gpio.idr_previous, 0xCDAAu);
}

// ---- USART -------------------------------------------------------------------------

Stm32Usart enabledUsart()
{
    Stm32Usart usart;
    resetUSART(&usart);
    writeUSART(0x200C, 4, 0x0C, &usart);
    return usart;
}

TEST(Stm32Usart, EnableGatesEveryAccess)
{
    Stm32Usart usart;
    resetUSART(&usart);
    EXPECT_EQ(usart.sr, 0xC0u);
    writeUSART(0x1234, 4, 0x08, &usart); // BRR while UE is clear: ignored
    writeUSART(0x0008, 4, 0x0C, &usart); // CR1 without UE: ignored
    uint32_t result = 0;
    readUSART(&result, 4, 0x00, &usart);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(usart.brr, 0u);
    EXPECT_EQ(usart.cr1, 0u);
    writeUSART(0x200C, 4, 0x0C, &usart);
    writeUSART(0x1234, 4, 0x08, &usart);
    readUSART(&result, 4, 0x08, &usart);
    EXPECT_EQ(result, 0x1234u);
    readUSART(&result, 4, 0x00, &usart);
    EXPECT_EQ(result, 0xC0u);
}

TEST(Stm32Usart, TransmitTiming)
{
    Stm32Usart usart = enabledUsart();
    writeUSART(0x0D, 4, 0x04, &usart);
    EXPECT_EQ(usart.sr & (usartSrTXE | usartSrTC), 0u);
    int sentAt = 0, tcAt = 0;
    uint32_t byte = 0;
    for (int call = 1; call <= 500 && !tcAt; ++call) {
        if (outputUSART(&byte, &usart)) {
            EXPECT_EQ(sentAt, 0) << "sent twice";
            sentAt = call;
            EXPECT_EQ(byte, 0x0Du);
            EXPECT_TRUE(usart.sr & usartSrTXE);
        }
        if (usart.sr & usartSrTC)
            tcAt = call;
    }
    EXPECT_EQ(sentAt, 202);
    EXPECT_EQ(tcAt, 401);
    // With TC set nothing more leaves.
    EXPECT_EQ(outputUSART(&byte, &usart), 0);

    // A zero written to DR is not sent; it clears RXNE.
    inputUSART('a', &usart);
    writeUSART(0, 4, 0x04, &usart);
    EXPECT_EQ(usart.sr & usartSrRXNE, 0u);
    EXPECT_TRUE(usart.sr & usartSrTC);

    // Without TE nothing is sent.
    usart = enabledUsart();
    writeUSART(0x2004, 4, 0x0C, &usart);
    writeUSART('x', 4, 0x04, &usart);
    for (int call = 0; call < 500; ++call)
        EXPECT_EQ(outputUSART(&byte, &usart), 0);
}

TEST(Stm32Usart, ReceiveAndOverrun)
{
    Stm32Usart usart = enabledUsart();
    inputUSART(0x141, &usart);
    EXPECT_EQ(usart.rdr, 0x41u);
    EXPECT_TRUE(usart.sr & usartSrRXNE);
    EXPECT_FALSE(usart.sr & usartSrORE);
    inputUSART('B', &usart);
    EXPECT_TRUE(usart.sr & usartSrORE);
    uint32_t result = 0;
    readUSART(&result, 4, 0x04, &usart);
    EXPECT_EQ(result, uint32_t('B'));
    EXPECT_FALSE(usart.sr & usartSrRXNE);
    EXPECT_TRUE(usart.sr & usartSrORE);

    // Without RE the byte is dropped.
    usart = enabledUsart();
    writeUSART(0x2008, 4, 0x0C, &usart);
    inputUSART('C', &usart);
    EXPECT_FALSE(usart.sr & usartSrRXNE);
}

TEST(Stm32Usart, InterruptRequests)
{
    struct Row {
        uint32_t cr1, sr;
        int32_t irq;
    } rows[] = {
        {0x0000, 0xFF, 0},                           // UE clear
        {0x2000 | 0x24, usartSrRXNE, 1},             // RXNEIE, RE
        {0x2000 | 0x24, usartSrORE, 1},
        {0x2000 | 0x20, usartSrRXNE, 0},             // RXNEIE without RE
        {0x2000 | 0x88, usartSrTXE, 1},              // TXEIE, TE
        {0x2000 | 0x48, usartSrTC, 1},               // TCIE, TE
        {0x2000 | 0x48, usartSrTXE, 0},
        {0x2000 | 0x0C, usartSrTXE | usartSrTC, 0},  // no enables
    };
    for (const Row& row : rows) {
        Stm32Usart usart{};
        usart.cr1 = row.cr1;
        usart.sr = row.sr;
        EXPECT_EQ(isUSARTirq(&usart), row.irq) << std::hex << row.cr1 << " " << row.sr;
    }
}

// ---- SYSCFG and EXTI --------------------------------------------------------------------

TEST(Stm32Exti, WidthsAndRegisters)
{
    Stm32Exti exti{};
    EXPECT_EQ(writeEXTI(0xFF, 0x00, 1, &exti), 1);
    EXPECT_EQ(exti.imr, 0u);
    exti.imr = 0xFFFF0000;
    EXPECT_EQ(writeEXTI(0x0001, 0x00, 2, &exti), 0);
    EXPECT_EQ(exti.imr, 1u);
    exti.pr = 0xF;
    EXPECT_EQ(writeEXTI(0x3, 0x14, 4, &exti), 0);
    EXPECT_EQ(exti.pr, 0xCu);
    uint32_t result = 0;
    EXPECT_EQ(readEXTI(&result, 0x14, 1, &exti), 1);
    EXPECT_EQ(readEXTI(&result, 0x14, 4, &exti), 0);
    EXPECT_EQ(result, 0xCu);

    Stm32Syscfg syscfg{};
    EXPECT_EQ(writeSYSCFG(0x4, 0x08, 1, &syscfg), 1);
    EXPECT_EQ(writeSYSCFG(0x4, 0x08, 2, &syscfg), 0);
    EXPECT_EQ(writeSYSCFG(0x4, 0x0A, 2, &syscfg), 0); // inside EXTICR1: ignored
    EXPECT_EQ(syscfg.exticr[0], 4u);
    result = 0;
    EXPECT_EQ(readSYSCFG(&result, 0x0A, 2, &syscfg), 0);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(readSYSCFG(&result, 0x08, 4, &syscfg), 0);
    EXPECT_EQ(result, 4u);
}

TEST(Stm32Exti, EdgeDetection)
{
    struct Row {
        uint32_t rtsr, ftsr, prBefore;
        uint32_t previous, current;
        int32_t enabled;
        int32_t pend;
        uint32_t prAfter, previousAfter;
    } rows[] = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0},         // no change
        {1, 0, 0, 0, 1, 1, 1, 1, 1},         // rising, enabled: pend, edge consumed
        {0, 1, 0, 0, 1, 1, 0, 0, 0},         // rising, only falling selected
        {0, 1, 0, 1, 0, 1, 1, 1, 0},         // falling
        {1, 0, 0, 0, 1, 0, 0, 1, 0},         // disabled: PR set, edge kept
        {0, 0, 1, 1, 0, 1, 1, 1, 0},         // PR still set: any change pends
    };
    for (const Row& row : rows) {
        Stm32Exti exti{};
        exti.rtsr = row.rtsr;
        exti.ftsr = row.ftsr;
        exti.pr = row.prBefore;
        uint32_t previous = row.previous;
        EXPECT_EQ(checktrigger(&exti, &previous, row.current, 0, row.enabled), row.pend);
        EXPECT_EQ(exti.pr, row.prAfter);
        EXPECT_EQ(previous, row.previousAfter);
    }
}

// ---- SysTick ------------------------------------------------------------------------------

TEST(SysTick, ReloadCountflagAndRequest)
{
    SysTick st;
    resetSYSTICK(&st);
    writeSYSTICK(99, 4, &st);
    writeSYSTICK(3, 0, &st);
    EXPECT_EQ(st.val, 99u);
    bumpSYSTICK(&st, 10);
    EXPECT_EQ(st.val, 89u);
    for (int i = 2; i <= 9; ++i)
        bumpSYSTICK(&st, 10);
    EXPECT_EQ(st.val, 9u);
    EXPECT_EQ(isSYSTICKirq(&st, 0), 0);
    bumpSYSTICK(&st, 10); // the tenth instruction wraps
    EXPECT_EQ(st.val, 99u);
    EXPECT_EQ(isSYSTICKirq(&st, 0), 1);
    EXPECT_EQ(isSYSTICKirq(&st, 1), 1);
    EXPECT_EQ(isSYSTICKirq(&st, 1), 0);
    uint32_t ctrl = 0;
    readSYSTICK(&ctrl, 0, &st);
    EXPECT_EQ(ctrl, 0x10003u);
    readSYSTICK(&ctrl, 0, &st);
    EXPECT_EQ(ctrl, 0x3u);

    // Writing VAL clears it; the next step wraps at once.
    writeSYSTICK(1234, 8, &st);
    EXPECT_EQ(st.val, 0u);
    bumpSYSTICK(&st, 10);
    EXPECT_EQ(st.val, 99u);
    EXPECT_EQ(isSYSTICKirq(&st, 1), 1);
    // LOAD keeps 24 bits; a disabled timer does not count.
    writeSYSTICK(0xFFFFFFFF, 4, &st);
    EXPECT_EQ(st.load, 0xFFFFFFu);
    writeSYSTICK(0, 0, &st);
    bumpSYSTICK(&st, 10);
    EXPECT_EQ(st.val, 99u);
    // Re-enabling loads VAL from LOAD; TICKINT clear raises no request.
    writeSYSTICK(1, 0, &st);
    EXPECT_EQ(st.val, 0xFFFFFFu);
    writeSYSTICK(5, 4, &st);
    writeSYSTICK(1, 8, &st);
    bumpSYSTICK(&st, 10);
    EXPECT_EQ(isSYSTICKirq(&st, 1), 0);
}

// ---- timers --------------------------------------------------------------------------------

Stm32Timer timer(int n)
{
    Stm32Timer t{};
    t.kind = timerKind(n);
    resetTIMER_ARM(&t);
    return t;
}

TEST(Stm32Timer, BasicTimerUpdate)
{
    Stm32Timer t = timer(6);
    writeTIMER_ARM(0, 4, 0x28, &t);
    writeTIMER_ARM(1000, 4, 0x2C, &t);
    writeTIMER_ARM(1, 4, 0x0C, &t);
    writeTIMER_ARM(1, 4, 0x00, &t);
    for (int i = 0; i < 99; ++i)
        bumpTIMER_ARM(&t, 10);
    EXPECT_EQ(t.cnt, 990u);
    EXPECT_EQ(isTIMER_ARMirq(&t), 0);
    bumpTIMER_ARM(&t, 10);
    EXPECT_EQ(t.cnt, 0u);
    EXPECT_NE(isTIMER_ARMirq(&t), 0);
    // SR: only a written 0 clears.
    writeTIMER_ARM(0xFFFE, 4, 0x10, &t);
    EXPECT_EQ(t.sr, 1u);
    writeTIMER_ARM(0, 4, 0x10, &t);
    EXPECT_EQ(t.sr, 0u);

    // Without UIE the timer wraps silently; EGR.UG still sets UIF.
    Stm32Timer quiet = timer(7);
    writeTIMER_ARM(100, 4, 0x2C, &quiet);
    writeTIMER_ARM(1, 4, 0x00, &quiet);
    for (int i = 0; i < 50; ++i)
        bumpTIMER_ARM(&quiet, 10);
    EXPECT_EQ(quiet.sr, 0u);
    writeTIMER_ARM(1, 4, 0x14, &quiet);
    EXPECT_EQ(quiet.sr, 1u);
    EXPECT_EQ(quiet.cnt, 0u);
}

TEST(Stm32Timer, PrescalerAcrossOverflows)
{
    // PSC 2 written: the counter starts at PSC, so the first overflow updates;
    // then two more overflows pass before the next.
    Stm32Timer t = timer(6);
    writeTIMER_ARM(2, 4, 0x28, &t);
    writeTIMER_ARM(20, 4, 0x2C, &t);
    writeTIMER_ARM(1, 4, 0x0C, &t);
    writeTIMER_ARM(1, 4, 0x00, &t);
    std::vector<int> updates;
    for (int call = 1; call <= 12; ++call) {
        bumpTIMER_ARM(&t, 10);
        if (t.sr) {
            updates.push_back(call);
            t.sr = 0;
        }
    }
    EXPECT_EQ(updates, (std::vector<int>{2, 8}));
}

TEST(Stm32Timer, WidthsAndCounterSizes)
{
    Stm32Timer t3 = timer(3), t2 = timer(2);
    writeTIMER_ARM(0x12345, 4, 0x24, &t3);
    EXPECT_EQ(t3.cnt, 0x2345u);
    writeTIMER_ARM(0x12345, 2, 0x24, &t2);
    EXPECT_EQ(t2.cnt, 0u);
    writeTIMER_ARM(0x12345, 4, 0x24, &t2);
    EXPECT_EQ(t2.cnt, 0x12345u);
    // Byte writes and odd offsets are ignored.
    writeTIMER_ARM(0xFF, 1, 0x00, &t2);
    writeTIMER_ARM(0xFF, 2, 0x01, &t2);
    EXPECT_EQ(t2.cr1, 0u);
    // A byte read at 0x25 gives bits 15-8 of CNT (the board keeps the byte).
    uint32_t result = 0;
    readTIMER_ARM(&result, 1, 0x25, &t2);
    EXPECT_EQ(result & 0xFF, 0x23u);
    // A halfword write at offset + 2 acts on the register at the offset.
    writeTIMER_ARM(0x5F5F, 2, 0x0E, &t3);
    EXPECT_EQ(t3.dier, 0x5F5Fu);
    result = 0;
    readTIMER_ARM(&result, 4, 0x54, &t3);
    EXPECT_EQ(result, 0u);
}

TEST(Stm32Timer, GeneralPurposeCountingAndCompare)
{
    Stm32Timer t = timer(2);
    writeTIMER_ARM(1000, 4, 0x2C, &t);
    writeTIMER_ARM(55, 4, 0x34, &t); // CCR1
    writeTIMER_ARM(0x1, 4, 0x20, &t); // CC1E
    writeTIMER_ARM(0x3, 4, 0x0C, &t); // UIE, CC1IE
    writeTIMER_ARM(1, 4, 0x00, &t);
    for (int i = 0; i < 5; ++i)
        bumpTIMER_ARM(&t, 10);
    EXPECT_EQ(t.sr, 0u);
    bumpTIMER_ARM(&t, 10); // window [50, 60] holds 55
    EXPECT_EQ(t.sr, 0x2u);
    EXPECT_NE(isTIMER_ARMirq(&t), 0);
    // The counter passes 55 again after a wrap: CC1OF with CC1IF still set.
    for (int i = 0; i < 100; ++i)
        bumpTIMER_ARM(&t, 10);
    EXPECT_EQ(t.sr & 0x203u, 0x203u);
    // SR writes clear the flags written as 0.
    writeTIMER_ARM(0xFFFFFFFD, 4, 0x10, &t);
    EXPECT_EQ(t.sr & 0x2u, 0u);

    // A new ARR below the counter: overflow at the next call.
    Stm32Timer u = timer(4);
    writeTIMER_ARM(1000, 4, 0x2C, &u);
    writeTIMER_ARM(1, 4, 0x0C, &u);
    writeTIMER_ARM(1, 4, 0x00, &u);
    for (int i = 0; i < 50; ++i)
        bumpTIMER_ARM(&u, 10);
    writeTIMER_ARM(100, 4, 0x2C, &u);
    bumpTIMER_ARM(&u, 10);
    EXPECT_EQ(u.cnt, 0u);
    EXPECT_EQ(u.sr & 1, 1u);
}

TEST(Stm32Timer, DownCountingAndOnePulse)
{
    Stm32Timer t = timer(5);
    writeTIMER_ARM(100, 4, 0x2C, &t);
    writeTIMER_ARM(1, 4, 0x0C, &t);
    writeTIMER_ARM(0x10 | 0x8 | 1, 4, 0x00, &t); // DIR, OPM, CEN
    writeTIMER_ARM(1, 4, 0x14, &t);             // UG: CNT := ARR
    EXPECT_EQ(t.cnt, 100u);
    writeTIMER_ARM(0, 4, 0x10, &t);
    for (int i = 0; i < 10; ++i)
        bumpTIMER_ARM(&t, 10);
    EXPECT_EQ(t.cnt, 0u);
    EXPECT_EQ(t.sr, 0u);
    bumpTIMER_ARM(&t, 10); // underflow: update event, one pulse ends
    EXPECT_EQ(t.sr & 1, 1u);
    EXPECT_EQ(t.cnt, 100u);
    EXPECT_EQ(t.cr1 & 1, 0u);
    bumpTIMER_ARM(&t, 10);
    EXPECT_EQ(t.cnt, 100u);
}

TEST(Stm32Timer, EgrCaptureAndTrigger)
{
    Stm32Timer t = timer(3);
    writeTIMER_ARM(0x77, 4, 0x24, &t);
    writeTIMER_ARM(0x0100, 4, 0x18, &t); // CC2S = 01: channel 2 input capture
    writeTIMER_ARM(0x0010, 4, 0x20, &t); // CC2E
    writeTIMER_ARM(0x44, 4, 0x14, &t);   // CC2G, TG
    EXPECT_EQ(t.ccr[1], 0x77u);
    EXPECT_EQ(t.sr, 0x44u);
    writeTIMER_ARM(0x04, 4, 0x14, &t);
    EXPECT_EQ(t.sr, 0x444u); // CC2OF
    // Channel 1 is output compare: EGR sets its flag but captures nothing.
    writeTIMER_ARM(0x02, 4, 0x14, &t);
    EXPECT_EQ(t.ccr[0], 0u);
    EXPECT_TRUE(t.sr & 0x2);
    // Reset keeps the identity.
    resetTIMER_ARM(&t);
    EXPECT_EQ(t.kind, timerKind(3));
    EXPECT_EQ(t.sr, 0u);
}

} // namespace
