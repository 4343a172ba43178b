// The system control block's registers as a program reaches them, and the
// core's view of the whole system region (SCB, NVIC, floating-point system
// registers).
#include "cortexm4.h"
#include "cortexm4_alu.h"

namespace {

// Routes each access in the system region to the SCB, the NVIC or the floating-point system
// registers, and tells the caller whether the address was claimed. Priority and fault status
// registers accept bytes and halfwords through lane masks, while the other registers are matched
// by their exact address. SCB and floating-point accesses need privilege; without it writes are
// dropped and reads give 0. The values stored here steer the exception logic, which reads
// priorities, pending bits and the vector base from the same ArmScb.
enum : uint32_t {
    addrICSR = 0xE000ED04,
    addrVTOR = 0xE000ED08,
    addrCCR = 0xE000ED14,
    addrSHPR1 = 0xE000ED18,
    addrSHPR2 = 0xE000ED1C,
    addrSHPR3 = 0xE000ED20,
    addrSHCSR = 0xE000ED24,
    addrCFSR = 0xE000ED28,
    addrCPACR = 0xE000ED88,
    addrFPCCR = 0xE000EF34,
    addrFPCAR = 0xE000EF38,
    addrFPDSCR = 0xE000EF3C,
};

inline uint32_t widthMask(int32_t width) { return width >= 4 ? 0xFFFFFFFFu : (width == 2 ? 0xFFFFu : 0xFFu); }

// The lane of a register word an access of this width at this address
// covers; 0 for an access that leaves the word.
inline uint32_t laneMask(uint32_t address, int32_t width)
{
    const uint32_t shift = (address & 3) * 8;
    // A halfword at offset 3 would need five bytes, so it gets an empty mask: it reads as 0 and
    // writes nothing.
    if ((address & 3) + static_cast<uint32_t>(width >= 4 ? 4 : width) > 4)
        return 0;
    return widthMask(width) << shift;
}

// Reads a lane of the word, shifted down.
inline uint32_t readLane(uint32_t word, uint32_t address, int32_t width)
{
    return (word & laneMask(address, width)) >> ((address & 3) * 8);
}

// Writes a lane of the word; writable selects the bits that take a value.
inline void writeLane(uint32_t* word, uint32_t value, uint32_t address, int32_t width, uint32_t writable)
{
    // Bits outside the lane or not writable keep their old value. Writing byte 0x5F to the top of
    // SHPR3 stores only 0x50, which get_priority reports as 5 for SysTick.
    const uint32_t mask = laneMask(address, width) & writable;
    *word = (*word & ~mask) | ((value << ((address & 3) * 8)) & mask);
}

} // namespace

void resetSCB(ArmScb* scb)
{
    *scb = ArmScb{};
    // With this bit set from reset, stacking aligns frames to 8 bytes until a program clears it.
    scb->ccr = ccrStkAlign;
}

void writeSCB(vPlatform* record, uint32_t value, uint32_t address, int32_t width, ArmScb* scb)
{
    // The access is dropped silently; armm4SystemWrite still reports the address as handled.
    if (!isCurrentModePrivileged(record))
        return;
    switch (address) {
    case addrICSR:
        // Ones set pending bits and zeros change nothing. The clear bits are applied afterwards,
        // so writing set and clear together leaves the exception not pending. The active number
        // cannot be written, as the exception logic depends on it.
        scb->icsr |= value & (icsrNmiPendSet | icsrPendSvSet | icsrPendStSet);
        if (value & icsrPendSvClr)
            scb->icsr &= ~icsrPendSvSet;
        if (value & icsrPendStClr)
            scb->icsr &= ~icsrPendStSet;
        return;
    case addrVTOR: scb->vtor = value; return;
    case addrCCR: scb->ccr = value & 0x31B; return;
    case addrSHCSR: scb->shcsr = value; return;
    default: break;
    }
    // These registers may be addressed at any byte, so the word is selected first and the offset
    // picks the lane.
    const uint32_t word = address & ~3u;
    switch (word) {
    case addrSHPR1: writeLane(&scb->shpr1, value, address, width, 0x00F0F0F0u); break;
    case addrSHPR2: writeLane(&scb->shpr2, value, address, width, 0xF0000000u); break;
    case addrSHPR3: writeLane(&scb->shpr3, value, address, width, 0xF0F00000u); break;
    case addrCFSR: {
        // Write one to clear.
        uint32_t ones = 0;
        // Passing the value through a lane limits the clearing to the bytes accessed: halfword
        // 0x0200 at 0xE000ED2A clears only bit 25, DIVBYZERO.
        writeLane(&ones, value, address, width, 0xFFFFFFFFu);
        scb->cfsr &= ~ones;
        break;
    }
    default: break;
    }
}

void readSCB(vPlatform* record, uint32_t* result, uint32_t address, int32_t width, ArmScb* scb)
{
    // *result is not written here, so the caller must preset it; armm4SystemRead starts it at 0.
    if (!isCurrentModePrivileged(record))
        return;
    switch (address) {
    case addrICSR: *result = scb->icsr; return;
    case addrVTOR: *result = scb->vtor; return;
    case addrCCR: *result = scb->ccr; return;
    case addrSHCSR: *result = scb->shcsr; return;
    default: break;
    }
    switch (address & ~3u) {
    case addrSHPR1: *result = readLane(scb->shpr1, address, width); break;
    case addrSHPR2: *result = readLane(scb->shpr2, address, width); break;
    case addrSHPR3: *result = readLane(scb->shpr3, address, width); break;
    case addrCFSR: *result = readLane(scb->cfsr, address, width); break;
    default: break;
    }
}

namespace {

// The floating-point system registers: the field and its writable bits.
uint32_t* fpSystemRegister(ArmM4* c, uint32_t address, uint32_t* writable)
{
    // writable is filled in only on a match, so it must not be used after a null result.
    switch (address) {
    case addrCPACR: *writable = 0x00F00000u; return &c->cpacr;
    case addrFPCCR: *writable = 0xC0000E7Bu; return &c->fpccr;
    case addrFPCAR: *writable = 0xFFFFFFF8u; return &c->fpcar;
    case addrFPDSCR: *writable = 0x07C00000u; return &c->fpdscr;
    default: return nullptr;
    }
}

inline bool inScb(uint32_t address) { return address == 0xE000E000u || (address >= 0xE000ED00u && address <= 0xE000ED3Fu); }
inline bool inNvic(uint32_t address)
{
    return (address >= 0xE000E100u && address <= 0xE000E503u) || (address >= 0xE000EF00u && address <= 0xE000EF03u);
}

} // namespace

// Returns 1 for any address within the ranges above, even one without a register, which then reads
// as 0. On 0 the caller's value is untouched.
int32_t armm4SystemRead(vPlatform* record, uint32_t address, int32_t width, uint32_t* value)
{
    ArmM4* c = armm4State(record);
    uint32_t result = 0, writable;
    if (inScb(address))
        readSCB(record, &result, address, width, &c->sys->scb);
    else if (inNvic(address))
        readNVIC(record, &result, address, width, &c->sys->nvic);
    else if (uint32_t* reg = fpSystemRegister(c, address, &writable))
        result = armm4::privileged(c) ? *reg : 0;
    else
        return 0;
    *value = result & widthMask(width);
    return 1;
}

int32_t armm4SystemWrite(vPlatform* record, uint32_t address, int32_t width, uint32_t value)
{
    ArmM4* c = armm4State(record);
    uint32_t writable;
    // Surplus upper bits are cut off before dispatch, so the register code sees no data beyond the
    // access width.
    value &= widthMask(width);
    if (inScb(address))
        writeSCB(record, value, address, width, &c->sys->scb);
    else if (inNvic(address))
        writeNVIC(record, value, address, width, &c->sys->nvic);
    else if (uint32_t* reg = fpSystemRegister(c, address, &writable)) {
        if (armm4::privileged(c))
            *reg = value & writable;
    } else
        return 0;
    return 1;
}
