/*
 * Builds toy boards whose behaviour the server reaches through the function pointers that allocate
 * stores in each record. fakeBoardsStart hands the registry one allocator per board type and
 * starts it. From then on instruction runs a single opcode per call, working on the registers and
 * counters in the record's FakeCpu. Tests read those counters to see which operations the server
 * called.
 */
#include "fake_board.h"

#include "vp_host.h"

#include <cstdio>
#include <cstring>

namespace {

// Register 6 of Holm is one byte wide, so writing 0x1234 there stores 0x34, while register 5 keeps
// 0x1234.
uint64_t widthMask(int32_t type, uint32_t number)
{
    switch (type) {
    case vpTypeHolm: return number >= 6 ? 0xFF : 0xFFFF;
    case vpTypeTarn: return number == 7 ? 0xFF : 0xFFFF;
    case vpTypeFell: return number == 5 ? 0xFF : 0xFFFF;
    default: return 0xFFFFFFFFu;
    }
}

uint32_t pcNumber(vPlatform* record) { return static_cast<uint32_t>(vpPCRegister(record->platform_type)); }

// A number the board lacks leaves *value as the caller set it. The check also bounds the index:
// the highest number accepted is 64, and regs has 72 entries.
void regread(vPlatform* record, uint32_t number, uint64_t* value)
{
    if (fakeHasRegister(record->platform_type, number))
        *value = fakeCpu(record)->regs[number];
}

void regwrite(vPlatform* record, uint32_t number, uint64_t value)
{
    if (fakeHasRegister(record->platform_type, number))
        fakeCpu(record)->regs[number] = value & widthMask(record->platform_type, number);
}

uint8_t fetch(vPlatform* record, uint64_t address)
{
    // If read8 stores nothing, 0xFF remains, which instruction treats as an opcode it cannot run.
    uint8_t byte = 0xFF;
    read8(record, address & 0xFFFF, &byte);
    return byte;
}

int32_t instruction(vPlatform* record)
{
    FakeCpu* cpu = fakeCpu(record);
    uint64_t& pc = cpu->regs[pcNumber(record)];
    const uint8_t opcode = fetch(record, pc);
    uint8_t scratch = 0;
    switch (opcode) {
    case 0x01: record->cycles = 2; pc += 1; break;
    // The byte read is thrown away; the access to the I/O window is the point.
    case 0x02: record->cycles = 4; read8(record, 0xE000, &scratch); pc += 1; break;
    case 0x04: {
        const int8_t offset = static_cast<int8_t>(fetch(record, pc + 1));
        record->cycles = 3;
        // The offset counts from the byte after the operand: at PC 0x0100, operand FE is -2,
        // giving 0x0100 + 2 - 2, a branch to itself. The mask wraps the result to 16 bits.
        pc = (pc + 2 + offset) & 0xFFFF;
        break;
    }
    case 0x05: record->cycles = 2; cpu->regs[0] = (cpu->regs[0] + 1) & widthMask(record->platform_type, 0); pc += 1; break;
    case 0x06:
        record->cycles = 5;
        // PC moves on before the message and the halt, so code that looks at the registers during
        // either sees the next instruction.
        pc += 1;
        SimMessage("Fault", "Vantor");
        vpCTargetHalt();
        break;
    default:
        // PC and the executed count stay as they were, so the failing opcode is still the current
        // one.
        return 0;
    }
    ++cpu->executed;
    return opcode == 0x04 ? 2 : 1;
}

// Returns the length in bytes, 0 for an unknown opcode. A branch shows its raw operand, not the
// target address.
int32_t decode(vPlatform* record, uint64_t address, char* text, int32_t size)
{
    const uint8_t opcode = fetch(record, address);
    switch (opcode) {
    case 0x01: std::snprintf(text, size, "NOP"); return 1;
    case 0x02: std::snprintf(text, size, "LDIO"); return 1;
    case 0x04: std::snprintf(text, size, "BRA $%02X", fetch(record, address + 1)); return 2;
    case 0x05: std::snprintf(text, size, "INCX"); return 1;
    case 0x06: std::snprintf(text, size, "FAULT"); return 1;
    default: std::snprintf(text, size, "???"); return 0;
    }
}

// Clears the registers but keeps the counters; restart, by contrast, changes PC alone.
void reset(vPlatform* record)
{
    FakeCpu* cpu = fakeCpu(record);
    std::memset(cpu->regs, 0, sizeof cpu->regs);
    cpu->regs[pcNumber(record)] = fakeResetPC;
    ++cpu->resets;
}

void restart(vPlatform* record)
{
    FakeCpu* cpu = fakeCpu(record);
    cpu->regs[pcNumber(record)] = record->entry;
    ++cpu->restarts;
}

void preinstruction(vPlatform* record) { ++fakeCpu(record)->pre; }
void postinstruction(vPlatform* record) { ++fakeCpu(record)->post; }

// The I/O window reads its address's low byte.
void ioRead(vPlatform*, uint64_t address, uint32_t length, uint8_t* buffer)
{
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = static_cast<uint8_t>(address + i);
}
void ioWrite(vPlatform*, uint64_t, uint32_t, uint8_t*) {}

vPlatform* allocate(vPlatform* record, int32_t type, const char* name)
{
    record->type = type;
    record->platform_type = type;
    std::snprintf(record->name, sizeof record->name, "%s", name);
    record->big_endian = type != vpTypeCairn;
    vpCpuCreate<FakeCpu>(record);
    record->restart = restart;
    record->reset = reset;
    record->Instruction = instruction;
    record->Decode = decode;
    record->read = ioRead;
    record->write = ioWrite;
    record->regread = regread;
    record->regwrite = regwrite;
    record->preinstruction = preinstruction;
    record->postinstruction = postinstruction;
    // The three segments meet without a gap: 0xE000 + 0x100 = 0xE100, and 0xE100 + 0x1F00 =
    // 0x10000. On failure the record is freed here, so the caller gets null and must not use it
    // again.
    if (!vpAddSegment(record, vpSegmentRAM, 0x0000, 0xE000, "RAM") || !vpAddSegment(record, vpSegmentIO, 0xE000, 0x100, "IO")
        || !vpAddSegment(record, vpSegmentRAM, 0xE100, 0x1F00, "RAM high")) {
        vpFree_platform(record);
        return nullptr;
    }
    return record;
}

vPlatform* cairn(vPlatform* r) { return allocate(r, vpTypeCairn, "Cairn"); }
vPlatform* holm(vPlatform* r) { return allocate(r, vpTypeHolm, "Holm"); }
vPlatform* skerry(vPlatform* r) { return allocate(r, vpTypeSkerry, "Skerry"); }
vPlatform* brae(vPlatform* r) { return allocate(r, vpTypeBrae, "Brae"); }
vPlatform* tarn(vPlatform* r) { return allocate(r, vpTypeTarn, "Tarn"); }
vPlatform* fell(vPlatform* r) { return allocate(r, vpTypeFell, "Fell"); }

} // namespace

FakeCpu* fakeCpu(vPlatform* record) { return vpCpuState<FakeCpu>(record); }

bool fakeHasRegister(int32_t type, uint32_t number)
{
    switch (type) {
    case vpTypeHolm: return number <= 7;
    case vpTypeTarn: return number <= 4 || number == 7;
    case vpTypeFell: return number <= 5;
    case vpTypeSkerry: return number <= 19;
    case vpTypeBrae: return number <= 22;
    case vpTypeCairn: return number <= 15 || (number >= 25 && number <= 64);
    default: return false;
    }
}

void fakeBoardsStart()
{
    // Positions follow the allocator table's own order, not the order of the registry's slots.
    const vpAllocator table[vpRegistrySlots] = {nullptr, cairn, nullptr, holm, skerry, brae, tarn, fell};
    vpSetAllocators(table);
    vpStartPlatform();
}

void fakeBoardsStop()
{
    vpStopPlatform();
    vpSetAllocators(nullptr);
}
