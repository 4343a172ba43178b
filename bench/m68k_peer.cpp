// unicorn's MC68000 (Skerry) or MC68020 (Brae, the nearest model of a CPU32)
// running the board's RAM image, for board_bench's ratio.
#include "m68k_peer.h"

#include <chrono>
#include <vector>

#ifdef BENCH_HAVE_UNICORN
#include <unicorn/unicorn.h>
#endif

// Restarts the board once, then loads a fresh engine from the same RAM copy and registers for
// every run, so no run sees memory changed by an earlier one. Failure to open an engine, or an
// error while running, ends the whole measurement with false. With repeat 0 it returns true and
// *rate stays 0.
bool m68kPeerRate(vPlatform* record, uint64_t count, uint64_t repeat, const char** peerName, double* rate)
{
#ifdef BENCH_HAVE_UNICORN
    if (!record || (record->platform_type != vpTypeSkerry && record->platform_type != vpTypeBrae) || count == 0)
        return false;
    const bool skerry = record->platform_type == vpTypeSkerry;
    constexpr uint32_t ramSize = 0x40000;
    std::vector<uint8_t> image(ramSize);
    record->restart(record);
    vpBlockRead(record, 0, ramSize, image.data());
    uint64_t pc = 0, sp = 0, sr = 0;
    record->regread(record, 17, &pc);
    record->regread(record, 15, &sp);
    record->regread(record, 19, &sr);
    *peerName = skerry ? "unicorn M68000" : "unicorn M68020";
    *rate = 0;
    for (uint64_t run = 0; run < repeat; ++run) {
        uc_engine* uc = nullptr;
        if (uc_open(UC_ARCH_M68K, UC_MODE_BIG_ENDIAN, &uc) != UC_ERR_OK)
            return false;
        uc_ctl_set_cpu_model(uc, skerry ? UC_CPU_M68K_M68000 : UC_CPU_M68K_M68020);
        uc_mem_map(uc, 0, ramSize, UC_PROT_ALL);
        uc_mem_write(uc, 0, image.data(), image.size());
        uint32_t v = static_cast<uint32_t>(sr);
        // SR goes in before A7 because its supervisor bit selects which stack pointer A7 names.
        uc_reg_write(uc, UC_M68K_REG_SR, &v);
        v = static_cast<uint32_t>(sp);
        uc_reg_write(uc, UC_M68K_REG_A7, &v);
        const auto start = std::chrono::steady_clock::now();
        // The stop address lies outside the mapped 0x40000 bytes, so the instruction count is what
        // ends a normal run; the 0 before it means no time limit.
        const uc_err err = uc_emu_start(uc, pc & 0xFFFFFFFF, 0xFFFFFFFF, 0, static_cast<size_t>(count));
        const auto stop = std::chrono::steady_clock::now();
        uc_close(uc);
        if (err != UC_ERR_OK)
            return false;
        const double seconds = std::chrono::duration<double>(stop - start).count();
        // The fastest run wins: 1,000,000 instructions in 0.02 s give 50,000,000 per second.
        if (seconds > 0 && count / seconds > *rate)
            *rate = count / seconds;
    }
    return true;
#else
    (void)record;
    (void)count;
    (void)repeat;
    (void)peerName;
    (void)rate;
    return false;
#endif
}
