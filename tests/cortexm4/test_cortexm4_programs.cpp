// Programs compiled by arm-none-eabi-gcc for the Cortex-M4 (integer and
// single-precision work at -O0 and -O2), loaded as ELF and as S-records and
// run to their breakpoint; the host runs the same source for the results.
#include "cairn_fixture.h"
#include "workload.h"

#include <string>

namespace {

constexpr uint32_t breakpointAddress = 0x20000004;
constexpr uint32_t resultsAddress = 0x2001B000;

struct Program {
    const char* file;
};

class Programs : public CairnBoard, public ::testing::WithParamInterface<Program> {};

TEST_P(Programs, WorkloadGivesTheHostsResults)
{
    uint32_t expected[WORKLOAD_RESULTS] = {};
    const uint32_t count = workload_run(expected);
    ASSERT_LE(count, static_cast<uint32_t>(WORKLOAD_RESULTS));

    const std::string path = std::string(CM4_PROGRAMS_DIR) + "/" + GetParam().file;
    ASSERT_EQ(vpLoadFile(path.c_str(), 0), 1) << path;
    board->restart(board);
    ASSERT_TRUE(runTo(breakpointAddress, 20000000)) << "PC " << std::hex << reg(15);
    EXPECT_EQ(reg(0), count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(peek32(resultsAddress + 4 * i), expected[i]) << "result " << i;
    EXPECT_EQ(host().halts, 0);
    EXPECT_TRUE(host().texts.empty()) << host().texts.front();
}

INSTANTIATE_TEST_SUITE_P(Cairn, Programs,
                         ::testing::Values(Program{"workload_O0.elf"}, Program{"workload_O0.S19"},
                                           Program{"workload_O2.elf"}, Program{"workload_O2.S19"}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
                             return name;
                         });

} // namespace
