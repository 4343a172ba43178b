// The system control block, the NVIC and the floating-point system registers
// as a program reaches them through the Cairn's memory map: set and clear
// registers, lanes of the priority registers, write-one-to-clear fault
// status, privilege; and the choice of the exception to take.
#include "cairn_fixture.h"

namespace {

using System = CairnBoard;

// Zeroes ICSR directly before the bus write, so the returned value is what that one write left,
// without pending bits from an earlier call.
uint32_t icsrAfter(System& t, uint32_t value)
{
    t.cpu->sys->scb.icsr = 0;
    t.poke32(0xE000ED04, value);
    return t.cpu->sys->scb.icsr;
}

TEST_F(System, IcsrSetAndClearBits)
{
    EXPECT_EQ(icsrAfter(*this, 0x10000000), 0x10000000u); // PENDSVSET
    EXPECT_EQ(icsrAfter(*this, 0x18000000), 0u);          // set and clear: clear
    EXPECT_EQ(icsrAfter(*this, 0x84000000), 0x84000000u); // NMIPENDSET, PENDSTSET
    // The pending bit is placed in the register directly, because icsrAfter would zero it and
    // leave the clear bit nothing to act on.
    cpu->sys->scb.icsr = 0x10000000;
    poke32(0xE000ED04, 0x08000000); // PENDSVCLR
    EXPECT_EQ(cpu->sys->scb.icsr, 0u);
    cpu->sys->scb.icsr = 0x04000000;
    poke32(0xE000ED04, 0x02000000); // PENDSTCLR
    EXPECT_EQ(cpu->sys->scb.icsr, 0u);
    poke32(0xE000ED04, 0x1FF); // VECTACTIVE is not written by a program
    EXPECT_EQ(cpu->sys->scb.icsr, 0u);
}

TEST_F(System, ScbWordRegistersAndPrivilege)
{
    EXPECT_EQ(peek32(0xE000ED00), 0u); // CPUID is not modelled
    // Writing all ones and reading back shows which bits the register keeps: 0x31B is bits 0, 1,
    // 3, 4, 8 and 9.
    poke32(0xE000ED14, 0xFFFFFFFF);
    EXPECT_EQ(peek32(0xE000ED14), 0x31Bu);
    // In the priority registers just the high nibble of an implemented byte survives, so 0xFF
    // reads back as 0xF0 and the other lanes as 0.
    poke32(0xE000ED20, 0xFFFFFFFF);
    EXPECT_EQ(peek32(0xE000ED20), 0xF0F00000u);
    poke32(0xE000ED18, 0xFFFFFFFF);
    EXPECT_EQ(peek32(0xE000ED18), 0x00F0F0F0u);
    poke32(0xE000ED1C, 0xFFFFFFFF);
    EXPECT_EQ(peek32(0xE000ED1C), 0xF0000000u);
    // While unprivileged, the read gives 0 and the write is dropped. Privilege is restored before
    // the last read, which finds the vector table address unchanged.
    reg(armRegCONTROL, 1); // unprivileged Thread mode
    EXPECT_EQ(peek32(0xE000ED08), 0u);
    poke32(0xE000ED08, 0x12345678);
    reg(armRegCONTROL, 0);
    EXPECT_EQ(peek32(0xE000ED08), 0x2001C000u);
}

TEST_F(System, SystemPrioritiesTakeBytesAndHalfwords)
{
    poke32(0xE000ED20, 0);
    // Address 0xE000ED23 is the top byte of the word at 0xE000ED20, so 0x50 lands in bits 31-24
    // and get_priority returns its high nibble, 5.
    write8(board, 0xE000ED23, 0x50); // SysTick, as CMSIS NVIC_SetPriority writes it
    EXPECT_EQ(peek32(0xE000ED20), 0x50000000u);
    EXPECT_EQ(get_priority(board, 15), 5);
    write8(board, 0xE000ED22, 0xFF); // PendSV: the low nibble is not kept
    EXPECT_EQ(get_priority(board, 14), 15);
    // The halfword lands in bits 31-16. Its upper byte 0x12 has no implemented field and 0x34
    // keeps its high nibble, which leaves 0x00300000.
    write16(board, 0xE000ED1A, 0x1234); // halfword lane of SHPR1
    EXPECT_EQ(peek32(0xE000ED18), 0x00300000u);
    uint8_t byte = 0;
    read8(board, 0xE000ED23, &byte);
    EXPECT_EQ(byte, 0x50);
}

TEST_F(System, FaultStatusWriteOneToClear)
{
    cpu->sys->scb.cfsr = 0x030B0382;
    // Bit 1 of the upper halfword is bit 17 of CFSR, so 0x030B becomes 0x0309 and the lower
    // halfword stays as it was.
    write16(board, 0xE000ED2A, 0x0002); // INVSTATE only
    EXPECT_EQ(cpu->sys->scb.cfsr, 0x03090382u);
    // Bit 1 of the second byte is bit 9 of CFSR: 0x0382 becomes 0x0182, while bit 8 in the same
    // byte stays set.
    write8(board, 0xE000ED29, 0x02); // BFSR: PRECISERR
    EXPECT_EQ(cpu->sys->scb.cfsr, 0x03090182u);
    poke32(0xE000ED28, 0xFFFFFFFF);
    EXPECT_EQ(cpu->sys->scb.cfsr, 0u);
    cpu->sys->scb.cfsr = 0x0100;
    uint16_t half = 0;
    read16(board, 0xE000ED28, &half);
    EXPECT_EQ(half, 0x0100);
}

TEST_F(System, EnableAndPendingSetAndClearEachBitAlone)
{
    // CMSIS NVIC_EnableIRQ/DisableIRQ/SetPendingIRQ/ClearPendingIRQ write one bit.
    poke32(0xE000E104, 1u << 5);  // enable 37
    // The word at 0xE000E104 covers interrupts 32 to 63, so bit 6 is interrupt 38. A plain store
    // would lose bit 5; the set register ORs.
    poke32(0xE000E104, 1u << 6);  // enable 38: 37 stays enabled
    EXPECT_EQ(peek32(0xE000E104), 0x60u);
    EXPECT_EQ(peek32(0xE000E184), 0x60u); // ICER reads the enable bits
    poke32(0xE000E184, 1u << 5);  // disable 37 only
    EXPECT_EQ(peek32(0xE000E104), 0x40u);
    poke32(0xE000E104, 0);        // writing zeroes changes nothing
    EXPECT_EQ(peek32(0xE000E104), 0x40u);

    poke32(0xE000E204, 0x20);
    poke32(0xE000E204, 0x40);
    EXPECT_EQ(peek32(0xE000E204), 0x60u);
    poke32(0xE000E284, 0x20);
    EXPECT_EQ(peek32(0xE000E284), 0x40u);
    // This word starts at interrupt 64, and 81 - 64 = 17, so bits 0 to 17 stick and the result is
    // 0x3FFFF.
    poke32(0xE000E108, 0xFFFFFFFF); // only interrupts up to 81 exist
    EXPECT_EQ(peek32(0xE000E108), 0x3FFFFu);
}

TEST_F(System, InterruptPrioritiesInEveryWidth)
{
    // The priority bytes start at 0xE000E400, one for each interrupt: offset 0x25 is interrupt 37.
    write8(board, 0xE000E425, 0x50);
    EXPECT_EQ(cpu->sys->nvic.ip[37], 0x50);
    // The lanes are little-endian: the low byte 0x40 goes to interrupt 36 and the high byte 0x10
    // to interrupt 39.
    poke32(0xE000E424, 0x10203040);
    EXPECT_EQ(cpu->sys->nvic.ip[36], 0x40);
    EXPECT_EQ(cpu->sys->nvic.ip[39], 0x10);
    write16(board, 0xE000E450, 0xA0B0);
    EXPECT_EQ(cpu->sys->nvic.ip[80], 0xB0);
    EXPECT_EQ(cpu->sys->nvic.ip[81], 0xA0);
    EXPECT_EQ(peek32(0xE000E424), 0x10203040u);
    write8(board, 0xE000E452, 0x77); // beyond interrupt 81
    // Starts at 1 so that the expected 0 has to come from the read itself.
    uint8_t byte = 1;
    read8(board, 0xE000E452, &byte);
    EXPECT_EQ(byte, 0);
}

TEST_F(System, SoftwareTriggerPendsAndObeysPrivilege)
{
    poke32(0xE000EF00, 37);
    EXPECT_EQ(NVICoperation(&cpu->sys->nvic, nvicISPR, 37, nvicTestBit), 1);
    // Unprivileged code may use the trigger register only once ccrUserSetMPend is set; the same
    // write of 38 is ignored before that and pends after it.
    reg(armRegCONTROL, 1);
    poke32(0xE000EF00, 38);
    EXPECT_EQ(NVICoperation(&cpu->sys->nvic, nvicISPR, 38, nvicTestBit), 0);
    cpu->sys->scb.ccr |= ccrUserSetMPend;
    poke32(0xE000EF00, 38);
    EXPECT_EQ(NVICoperation(&cpu->sys->nvic, nvicISPR, 38, nvicTestBit), 1);
}

TEST_F(System, NvicOperationAndPeripheralRequests)
{
    ArmNvic* nvic = &cpu->sys->nvic;
    // The three refusals: interrupt 82 is past the last one, 6 is no register selector and 13 is
    // no operation.
    EXPECT_EQ(NVICoperation(nvic, nvicISPR, 82, nvicTestBit), -1);
    EXPECT_EQ(NVICoperation(nvic, 6, 1, nvicTestBit), -1);
    EXPECT_EQ(NVICoperation(nvic, nvicISER, 1, 13), -1);
    EXPECT_EQ(NVICoperation(nvic, nvicISER, 81, nvicSetBit), 0);
    EXPECT_EQ(nvic->iser[2], 1u << 17);
    // A request pends only if the interrupt is enabled and not active, so the first two calls
    // leave ISPR at 0 and the third sets bit 5.
    doNVICifenabled(nvic, 5); // not enabled
    EXPECT_EQ(nvic->ispr[0], 0u);
    NVICoperation(nvic, nvicISER, 5, nvicSetBit);
    NVICoperation(nvic, nvicIABR, 5, nvicSetBit);
    doNVICifenabled(nvic, 5); // active
    EXPECT_EQ(nvic->ispr[0], 0u);
    NVICoperation(nvic, nvicIABR, 5, nvicClearBit);
    doNVICifenabled(nvic, 5);
    EXPECT_EQ(nvic->ispr[0], 1u << 5);
}

TEST_F(System, FloatingPointSystemRegisters)
{
    reg(armRegCONTROL, 1);
    // Dropped because Thread mode is unprivileged here; the read below still finds the access bits
    // set.
    poke32(0xE000ED88, 0);
    reg(armRegCONTROL, 0);
    EXPECT_EQ(peek32(0xE000ED88), 0x00F00000u);
    poke32(0xE000ED88, 0xFFFFFFFF);
    EXPECT_EQ(cpu->cpacr, 0x00F00000u);
    poke32(0xE000EF34, 0xFFFFFFFF);
    EXPECT_EQ(cpu->fpccr, 0xC0000E7Bu);
    // The low three bits do not stick, so the address is a multiple of 8.
    poke32(0xE000EF38, 0xFFFFFFFF);
    EXPECT_EQ(cpu->fpcar, 0xFFFFFFF8u);
    poke32(0xE000EF3C, 0xFFFFFFFF);
    EXPECT_EQ(cpu->fpdscr, 0x07C00000u);
}

// ---- which exception is taken -------------------------------------------------------

struct Choice {
    const char* name;
    const char* setup; // "I<n>=<priority byte>" pends and enables interrupt n; "ST=<p>", "SV=<p>" pend SysTick/PendSV at priority p
    // The exception number, which is the interrupt number plus 16; 0 means that nothing is to be
    // taken.
    int32_t expected;
};

class Query : public CairnBoard, public ::testing::WithParamInterface<Choice> {};

// Applies the setup items from left to right, then asks the query alone; no exception is entered.
TEST_P(Query, ChoosesTheMostUrgent)
{
    std::istringstream in(GetParam().setup);
    std::string item;
    while (in >> item) {
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        // Values are hexadecimal, while the interrupt number after "I" is decimal: "I37=50" gives
        // interrupt 37 the priority byte 0x50.
        const uint32_t value = static_cast<uint32_t>(std::strtoul(item.c_str() + eq + 1, nullptr, 16));
        if (name[0] == 'I') {
            const int irq = std::atoi(name.c_str() + 1);
            cpu->sys->nvic.ip[irq] = static_cast<uint8_t>(value);
            NVICoperation(&cpu->sys->nvic, nvicISER, irq, nvicSetBit);
            armm4SetPending(board, irq + 16);
        } else if (name == "D") { // pending but disabled
            armm4SetPending(board, static_cast<int32_t>(value) + 16);
        } else if (name == "ST") {
            // The shift puts a single digit into the high nibble of the SysTick byte, so ST=3
            // stores 0x30, unlike I<n>, which takes the whole byte.
            cpu->sys->scb.shpr3 = (cpu->sys->scb.shpr3 & 0x00FFFFFF) | value << 28;
            armm4SetPending(board, 15);
        } else if (name == "SV") {
            cpu->sys->scb.shpr3 = (cpu->sys->scb.shpr3 & 0xFF0FFFFF) | value << 20;
            armm4SetPending(board, 14);
        } else if (name == "BASEPRI") {
            reg(armRegBASEPRI, value);
        } else if (name == "ACTIVE") {
            // The low nine bits of ICSR hold the active exception. ACTIVE=10 is hexadecimal, hence
            // exception 16, interrupt 0, whose own priority then sets the level to beat.
            cpu->sys->scb.icsr = (cpu->sys->scb.icsr & ~0x1FFu) | value;
            cpu->handler_mode = 1;
        } else if (name == "PRIMASK") {
            reg(armRegPRIMASK, value);
        }
    }
    EXPECT_EQ(cairn_target_isirq(board), GetParam().expected);
}

// In the tie case 37 + 16 = 53 wins over 54. Priority byte FF is level 15, still more urgent than
// Thread mode's 255.
const Choice choices[] = {
    {"Nothing", "", 0},
    {"LowerNumberWinsTie", "I37=50 I38=50", 53},
    {"SmallerPriorityWins", "I37=50 I38=40", 54},
    {"SysTickBeforeInterrupt", "ST=0 I28=10", 15},
    {"PendSvBeforeSysTickOnTie", "ST=3 SV=3", 14},
    {"LowestPriorityStillBeatsThread", "I5=FF", 21},
    {"DisabledIsNotTaken", "D=5", 0},
    {"BasepriMasks", "BASEPRI=40 I5=40", 0},
    {"BasepriLetsMoreUrgentThrough", "BASEPRI=40 I5=30", 21},
    {"ActiveHandlerHoldsEqualPriority", "ACTIVE=10 I0=80 I1=80", 0},
    {"ActiveHandlerIsPreempted", "ACTIVE=10 I0=80 I1=70", 17},
    {"PrimaskHoldsAll", "PRIMASK=1 I5=0", 0},
};

INSTANTIATE_TEST_SUITE_P(Cairn, Query, ::testing::ValuesIn(choices),
                         [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

TEST_F(System, NmiIsTakenByTheEntryWhateverTheQuery)
{
    poke32(0x2001C000 + 8, 0x20000201);
    armm4SetPending(board, 2);
    // Calls the entry directly, without asking cairn_target_isirq first. Vector 2 lies at offset
    // 8, and its Thumb bit is dropped from the PC.
    cairn_target_doirq(board);
    EXPECT_EQ(reg(15), 0x20000200u);
    EXPECT_EQ(reg(armRegXPSR) & armIpsrMask, 2u);
}

} // namespace
