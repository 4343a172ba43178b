// The unicorn engine's MC68000 (or, for Brae, MC68020) as a reference for
// board_bench: the same program, from the same memory image, run natively by
// the engine to the same stop address.
#include "m68k_reference.h"

#include <unicorn/unicorn.h>

#include <chrono>
#include <vector>

bool m68kReferenceSeconds(vPlatform* record, uint64_t until, double* seconds)
{
    if (record->platform_type != vpTypeSkerry && record->platform_type != vpTypeBrae)
        return false;
    uc_engine* uc = nullptr;
    if (uc_open(UC_ARCH_M68K, UC_MODE_BIG_ENDIAN, &uc) != UC_ERR_OK)
        return false;
    uc_ctl_set_cpu_model(uc, record->platform_type == vpTypeSkerry ? UC_CPU_M68K_M68000 : UC_CPU_M68K_M68020);
    // The board's RAM as the loader left it, with the program's registers
    // after the board's restart.
    constexpr uint32_t ramSize = 0x40000;
    std::vector<uint8_t> ram(ramSize);
    vpBlockRead(record, 0, ramSize, ram.data());
    bool ok = uc_mem_map(uc, 0, ramSize, UC_PROT_ALL) == UC_ERR_OK &&
              uc_mem_write(uc, 0, ram.data(), ramSize) == UC_ERR_OK;
    uint64_t pc = 0, sp = 0, sr = 0;
    record->regread(record, 17, &pc);
    record->regread(record, 15, &sp);
    record->regread(record, 19, &sr);
    uint32_t v = static_cast<uint32_t>(sr);
    uc_reg_write(uc, UC_M68K_REG_SR, &v);
    v = static_cast<uint32_t>(sp);
    uc_reg_write(uc, UC_M68K_REG_A7, &v);
    if (ok) {
        const auto start = std::chrono::steady_clock::now();
        ok = uc_emu_start(uc, pc, until, 0, 0) == UC_ERR_OK;
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    uc_close(uc);
    return ok;
}
