// The NVIC's registers as a program reaches them, and the bit operations the
// exception logic and the board build on.
#include "cortexm4.h"

namespace {

// Decodes program accesses to the NVIC's addresses into the bit words and priority bytes of
// ArmNvic, and gives the emulator single-bit access to the same words. Set and clear registers are
// two views of one word, so a read of either shows the same bits. Register writes change only this
// state; entering an interrupt is left to the exception logic, which finds the pending bits later.
// Addresses that match no register leave the state, or the caller's result, untouched.
enum : uint32_t {
    addrISER = 0xE000E100,
    addrICER = 0xE000E180,
    addrISPR = 0xE000E200,
    addrICPR = 0xE000E280,
    addrIPR = 0xE000E400,
    addrSTIR = 0xE000EF00,
};

// The bits of word 0-2 that name interrupts 0-81.
constexpr uint32_t wordMask[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, (1u << (armNvicInterrupts - 64)) - 1};

// The word index of a set/clear register address, or -1.
inline int wordOf(uint32_t address, uint32_t base)
{
    // Only the aligned starts of the three words match: base + 4 gives 1, while base + 2 and base
    // + 12 give -1.
    if (address < base || address > base + 8 || (address & 3))
        return -1;
    return static_cast<int>((address - base) / 4);
}

// The set and clear names lead to the same array, so the operation alone decides the direction:
// nvicSetBit on nvicICER enables an interrupt.
inline uint32_t* group(ArmNvic* nvic, int32_t which)
{
    switch (which) {
    case nvicISER:
    case nvicICER: return nvic->iser;
    case nvicISPR:
    case nvicICPR: return nvic->ispr;
    case nvicIABR: return nvic->iabr;
    default: return nullptr;
    }
}

inline int widthBytes(int32_t width) { return width >= 4 ? 4 : (width == 2 ? 2 : 1); }

} // namespace

// Leaves every interrupt disabled and idle, with priority 0, the most urgent configurable level.
void resetNVIC(ArmNvic* nvic) { *nvic = ArmNvic{}; }

void writeNVIC(vPlatform* record, uint32_t value, uint32_t address, int32_t width, ArmNvic* nvic)
{
    int w;
    // The set registers set the bits written as 1, the clear registers clear
    // them; bits written as 0 stay as they are.
    if ((w = wordOf(address, addrISER)) >= 0)
        nvic->iser[w] |= value & wordMask[w];
    else if ((w = wordOf(address, addrICER)) >= 0)
        nvic->iser[w] &= ~value;
    else if ((w = wordOf(address, addrISPR)) >= 0)
        nvic->ispr[w] |= value & wordMask[w];
    else if ((w = wordOf(address, addrICPR)) >= 0)
        nvic->ispr[w] &= ~value;
    else if (address >= addrIPR && address < addrIPR + armNvicInterrupts) {
        // Priorities are one byte per interrupt, lowest byte first, and the loop stops at the
        // array's end. A word write of 0x40302010 at offset 80 stores 0x10 and 0x20 for interrupts
        // 80 and 81 and drops the rest.
        const uint32_t first = address - addrIPR;
        for (int i = 0; i < widthBytes(width) && first + i < static_cast<uint32_t>(armNvicInterrupts); ++i)
            nvic->ip[first + i] = static_cast<uint8_t>(value >> (8 * i));
    } else if (address == addrSTIR) {
        ArmM4* c = armm4State(record);
        // Unprivileged code may pend an interrupt only when CCR allows it. A number above 81 is
        // still kept in stir, but NVICoperation refuses it.
        if (isCurrentModePrivileged(record) || (c->sys->scb.ccr & ccrUserSetMPend)) {
            nvic->stir = value;
            NVICoperation(nvic, nvicISPR, static_cast<int32_t>(value & 0x1FF), nvicSetBit);
        }
    }
}

void readNVIC(vPlatform*, uint32_t* result, uint32_t address, int32_t width, ArmNvic* nvic)
{
    int w;
    if ((w = wordOf(address, addrISER)) >= 0 || (w = wordOf(address, addrICER)) >= 0)
        *result = nvic->iser[w];
    else if ((w = wordOf(address, addrISPR)) >= 0 || (w = wordOf(address, addrICPR)) >= 0)
        *result = nvic->ispr[w];
    else if (address >= addrIPR && address < addrIPR + armNvicInterrupts) {
        const uint32_t first = address - addrIPR;
        uint32_t value = 0;
        for (int i = 0; i < widthBytes(width) && first + i < static_cast<uint32_t>(armNvicInterrupts); ++i)
            value |= static_cast<uint32_t>(nvic->ip[first + i]) << (8 * i);
        *result = value;
    } else if (address == addrSTIR)
        *result = nvic->stir;
}

int32_t NVICoperation(ArmNvic* nvic, int32_t which, int32_t irq, int32_t operation)
{
    uint32_t* words = group(nvic, which);
    // Rejecting the number here keeps the index below within three words; interrupt 70, for
    // example, is bit 6 of word 2.
    if (!words || irq < 0 || irq >= armNvicInterrupts)
        return -1;
    const uint32_t bit = 1u << (irq % 32);
    uint32_t& word = words[irq / 32];
    switch (operation) {
    case nvicSetBit: word |= bit; return 0;
    case nvicClearBit: word &= ~bit; return 0;
    case nvicTestBit: return (word & bit) ? 1 : 0;
    default: return -1;
    }
}

void doNVICifenabled(ArmNvic* nvic, int32_t irq)
{
    // The explicit comparisons matter because an interrupt number out of range yields -1, which a
    // plain truth test would take as set.
    if (NVICoperation(nvic, nvicISER, irq, nvicTestBit) == 1 && NVICoperation(nvic, nvicIABR, irq, nvicTestBit) == 0)
        NVICoperation(nvic, nvicISPR, irq, nvicSetBit);
}
