// unicorn's Cortex-M4 running the Cairn board's RAM image.
#include "unicorn_peer.h"

#include "m68k_peer.h"

#include <chrono>
#include <vector>

#ifdef BENCH_HAVE_UNICORN
#include <unicorn/unicorn.h>
#endif

bool peerRate(vPlatform* record, uint64_t count, uint64_t repeat, const char** peerName, double* rate)
{
#ifdef BENCH_HAVE_UNICORN
    // The 68000-family boards must be passed on before the next test, which accepts only Cairn. A
    // null record skips this branch and is refused there.
    if (record && (record->platform_type == vpTypeSkerry || record->platform_type == vpTypeBrae))
        return m68kPeerRate(record, count, repeat, peerName, rate);
    if (!record || record->platform_type != vpTypeCairn || count == 0)
        return false;
    constexpr uint32_t ram = 0x20000000, ramSize = 0x20000;
    std::vector<uint8_t> image(ramSize);
    // The restart precedes the copies, so PC and SP below are the program's start values.
    record->restart(record);
    vpBlockRead(record, ram, ramSize, image.data());
    uint64_t pc = 0, sp = 0;
    record->regread(record, 15, &pc);
    record->regread(record, 13, &sp);
    *peerName = "unicorn Cortex-M4";
    *rate = 0;
    for (uint64_t run = 0; run < repeat; ++run) {
        uc_engine* uc = nullptr;
        if (uc_open(UC_ARCH_ARM, static_cast<uc_mode>(UC_MODE_THUMB | UC_MODE_MCLASS), &uc) != UC_ERR_OK)
            return false;
        uc_ctl_set_cpu_model(uc, UC_CPU_ARM_CORTEX_M4);
        uc_mem_map(uc, ram, ramSize, UC_PROT_ALL);
        uc_mem_write(uc, ram, image.data(), image.size());
        // Bits 20 to 23 of CPACR give full access to CP10 and CP11; without them a floating-point
        // instruction would fault.
        uint32_t cpacr = 0xF00000, stack = static_cast<uint32_t>(sp);
        uc_reg_write(uc, UC_ARM_REG_C1_C0_2, &cpacr);
        uc_reg_write(uc, UC_ARM_REG_SP, &stack);
        const auto start = std::chrono::steady_clock::now();
        // Bit 0 of the start address selects Thumb state, so 0x20000000 is passed as 0x20000001.
        // Only this call lies between the two clock readings, which keeps engine setup out of the
        // rate.
        const uc_err err = uc_emu_start(uc, (pc & 0xFFFFFFFF) | 1, 0xFFFFFFFF, 0, static_cast<size_t>(count));
        const auto stop = std::chrono::steady_clock::now();
        // Closing before the error test releases the engine on both paths.
        uc_close(uc);
        if (err != UC_ERR_OK)
            return false;
        const double seconds = std::chrono::duration<double>(stop - start).count();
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
