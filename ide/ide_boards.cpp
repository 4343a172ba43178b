/*
 * Builds the IDE's board records from constant identity rows and answers syntax questions about
 * the selected board. installBoards puts one allocator per board into the platform's registry;
 * each allocator passes its record and its row to fill, which sets identity, core record,
 * operations and view defaults and ends by adding the memory map. The global functions at the end
 * go the other way: they look up the selected record in the registry and call the syntax slot that
 * fill stored there.
 */
#include "ide_boards.h"

#include "asmnem.h"
#include "cpu6809.h"
#include "cpuhc11.h"
#include "cpu68k.h"
#include "cpu_hcs12.h"
#include "options.h"
#include "vp_boardmaps.h"
#include "vp_boardnames.h"

#include <cstring>

namespace ide {

namespace {

// Register operations of the boards whose cores have not landed yet: the
// record's slots stay empty until each core brings its own pair (Cairn
// cairn_target_*), which then go in here.
constexpr vpRegReadOp noRegRead = nullptr;
constexpr vpRegWriteOp noRegWrite = nullptr;

// One board's constants. The rows below are initialized by position, so a field that is added or
// moved here has to be added or moved in each row too; neighbours of the same type, such as the
// four view values, would swap without a compiler error.
struct BoardIdentity {
    int32_t type;
    const char* cpu;
    double clock;
    bool bigEndian;
    vpRegReadOp regread;
    vpRegWriteOp regwrite;
    uint64_t viewHigh, viewLow, viewBase, viewAddressBytes;
    vpSyntaxOp directive, mnemonic, reg;
    vpCommentOp comment;
};

const BoardIdentity holm = {vpTypeHolm, "Motorola MC6809", 1000000.0, true, cpu6809_regread, cpu6809_regwrite,
                            0xFFFF, 0, 0x1000, 2, cpu6809_IsValidDirective, cpu6809_IsValidMnemonic,
                            cpu6809_IsValidRegister, cpu6809_IsCommentChar};
const BoardIdentity tarn = {vpTypeTarn, "Motorola BraeHC11", 1000000.0, true, cpuHC11_regread, cpuHC11_regwrite,
                            0xFFFF, 0, 0x2000, 2, cpuHC11_IsValidDirective, cpuHC11_IsValidMnemonic,
                            cpuHC11_IsValidRegister, cpuHC11_IsCommentChar};
const BoardIdentity fell = {vpTypeFell, "Freescale S12", 25000000.0, true, cpuHCS12_regread, cpuHCS12_regwrite,
                            0xFFFF, 0, 0x1000, 2, cpuHCS12_IsValidDirective, cpuHCS12_IsValidMnemonic,
                            cpuHCS12_IsValidRegister, cpuHCS12_IsCommentChar};
const BoardIdentity brae = {vpTypeBrae, "Motorola CPU32", 25000000.0, true, cpu32_regread, cpu32_regwrite,
                            0xFFFF, 0, 0x2000, 2, cpu68k_IsValidDirective, cpu68k_IsValidMnemonic,
                            cpu68k_IsValidRegister, cpu68k_IsCommentChar};
const BoardIdentity skerry = {vpTypeSkerry, "Motorola MC68000", 8000000.0, true, cpu68k_regread, cpu68k_regwrite,
                              0xFFFF, 0, 0x4000, 2, cpu68k_IsValidDirective, cpu68k_IsValidMnemonic,
                              cpu68k_IsValidRegister, cpu68k_IsCommentChar};
// The one little-endian row, and the one without register operations: its null slots make
// targetRegister use the GDB client's own copy of the registers.
const BoardIdentity cairn = {vpTypeCairn, "ARM", 168000000.0, false, noRegRead, noRegWrite,
                             0xFFFFFFFF, 0, 0x20000000, 4, ARM_IsValidDirective, ARM_IsValidMnemonic,
                             ARM_IsValidRegister, ARM_IsCommentChar};

// Copies a row into the record and creates the core record that the board's register operations
// read. The strncpy calls copy at most one byte less than the field and write no terminator when
// the text is cut, so they count on the last byte being zero already, as it is in the zeroed
// record an allocator is given. The result is that of vpAddBoardMap, so a caller must go on with
// the returned pointer and not with the one it passed in.
vPlatform* fill(vPlatform* record, const BoardIdentity& id)
{
    record->type = id.type;
    record->platform_type = id.type;
    // The record name is the board's settings name, which the simulator's
    // "type" command also takes.
    std::strncpy(record->name, getPlatformConfigName(id.type), sizeof record->name - 1);
    record->clock_hz = id.clock;
    record->big_endian = id.bigEndian ? 1 : 0;
    record->always_one[0] = 1;
    record->always_one[1] = 1;
    if (id.type == vpTypeHolm) {
        // The MC6809 register operations read the core's own record.
        Cpu6809* cpu = vpCpuCreate<Cpu6809>(record);
        std::strncpy(cpu->cpu_name, id.cpu, sizeof cpu->cpu_name - 1);
    } else if (id.type == vpTypeFell) {
        // So do the HCS12 ones.
        CpuHcs12* cpu = vpCpuCreate<CpuHcs12>(record);
        std::strncpy(cpu->cpu_name, id.cpu, sizeof cpu->cpu_name - 1);
    } else if (id.type == vpTypeTarn) {
        vpCpuCreate<CpuHC11>(record); // the BraeHC11 register operations read it
    } else if (id.type == vpTypeSkerry || id.type == vpTypeBrae) {
        // So do the MC68000/CPU32 ones.
        Cpu68k* cpu = vpCpuCreate<Cpu68k>(record);
        std::strncpy(cpu->cpu_name, id.cpu, sizeof cpu->cpu_name - 1);
        // Skerry and Brae share one core record type, and this flag tells them apart: true for
        // Brae, false for Skerry.
        cpu->cpu32 = id.type == vpTypeBrae;
    } else {
        // Cairn comes here. It has no core record of its own in the IDE, so just the common header
        // gets its type and the pointer back to the record.
        vpCpuHeader* head = vpCpuHead(record);
        head->cpu_type = id.type;
        head->platform = record;
    }
    record->regread = id.regread;
    record->regwrite = id.regwrite;
    record->IsValidDirective = id.directive;
    record->IsValidMnemonic = id.mnemonic;
    record->IsValidRegister = id.reg;
    record->IsCommentChar = id.comment;

    record->view_high = id.viewHigh;
    record->view_low = id.viewLow;
    record->view_base = id.viewBase;
    record->view_address_bytes = id.viewAddressBytes;
    if (id.type == vpTypeSkerry) {
        record->instruction_unit = 2;
        record->address_bits = 32;
    }

    setDefaultAssemblerOptions(record);

    // The map is the simulator's own.
    return vpAddBoardMap(record, id.type);
}

} // namespace

vPlatform* holm_allocate_platform(vPlatform* record) { return fill(record, holm); }
vPlatform* tarn_allocate_platform(vPlatform* record) { return fill(record, tarn); }
vPlatform* fell_allocate_platform(vPlatform* record) { return fill(record, fell); }
vPlatform* brae_allocate_platform(vPlatform* record) { return fill(record, brae); }
vPlatform* skerry_allocate_platform(vPlatform* record) { return fill(record, skerry); }
vPlatform* cairn_allocate_platform(vPlatform* record) { return fill(record, cairn); }

// Registers the allocators, with the board type as the index into the table. Slots of types not
// named here stay null because the table is zero-initialized. It has to run before
// vpStartPlatform.
void installBoards()
{
    vpAllocator table[vpRegistrySlots] = {};
    table[vpTypeCairn] = cairn_allocate_platform;
    table[vpTypeHolm] = holm_allocate_platform;
    table[vpTypeSkerry] = skerry_allocate_platform;
    table[vpTypeBrae] = brae_allocate_platform;
    table[vpTypeTarn] = tarn_allocate_platform;
    table[vpTypeFell] = fell_allocate_platform;
    vpSetAllocators(table);
}

} // namespace ide

namespace {

// The selected record, or null when the index lies outside the registry; a negative index thus
// counts as no selection. The slot itself may also be empty, so callers test the result before
// they use it.
vPlatform* selectedBoard()
{
    if (current_platform_index < 0 || current_platform_index >= vpRegistrySlots)
        return nullptr;
    return platforms[current_platform_index];
}

} // namespace

// Reduces whatever non-zero code the board's slot returns to 1, so a caller cannot tell directives
// apart by the result. The mnemonic, register and comment questions below pass the slot's value
// through unchanged.
int32_t IsValidDirective(const char* word)
{
    vPlatform* board = selectedBoard();
    return board && board->IsValidDirective && board->IsValidDirective(word) ? 1 : 0;
}

int32_t IsValidMnemonic(const char* word)
{
    vPlatform* board = selectedBoard();
    return board && board->IsValidMnemonic ? board->IsValidMnemonic(word) : 0;
}

int32_t IsValidRegister(const char* word)
{
    vPlatform* board = selectedBoard();
    return board && board->IsValidRegister ? board->IsValidRegister(word) : 0;
}

int32_t IsCommentChar(int32_t character)
{
    vPlatform* board = selectedBoard();
    return board && board->IsCommentChar ? board->IsCommentChar(character) : 0;
}
