#include "fake_boards.h"
#include "vplatform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Registry, StartFillsSlotsInOrder)
{
    fake::Registry registry;
    const vpPlatformType expected[] = {vpTypeNone, vpTypeCairn, vpTypeFell, vpTypeTarn, vpTypeHolm, vpTypeBrae, vpTypeSkerry};
    EXPECT_EQ(nb_targets, 6);
    EXPECT_EQ(platforms[0], nullptr);
    EXPECT_EQ(platforms[7], nullptr);
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(vpGetPlatformType(i), expected[i]) << i;
    EXPECT_EQ(vpGetPlatformType(3), vpTypeTarn);
    EXPECT_EQ(vpGetPlatformType(9), 0);
    EXPECT_EQ(vpGetCurrentPlatform(), 0); // nothing selected at start
    EXPECT_EQ(vpGetCurrentPlatformHandle(), nullptr);
}

TEST(Registry, SelectionByIndexNameAndType)
{
    fake::Registry registry;
    EXPECT_EQ(vpSelectPlatform(4), platforms[4]);
    EXPECT_EQ(vpGetCurrentTargetPlatformType(), vpTypeHolm);
    for (int bad : {7, -1}) {
        EXPECT_EQ(vpSelectPlatform(bad), nullptr);
        EXPECT_EQ(vpGetCurrentPlatform(), 0);
        EXPECT_EQ(vpGetCurrentTargetPlatformType(), 0);
    }
    EXPECT_EQ(vpSelectPlatformByName("tarn"), platforms[3]);
    EXPECT_EQ(vpGetCurrentPlatform(), 3);
    EXPECT_EQ(vpSelectPlatformByName("VOE"), nullptr); // no Voe board; selection kept
    EXPECT_EQ(vpGetCurrentPlatform(), 3);
    EXPECT_EQ(vpSelectPlatformByType(vpTypeVoe), nullptr);
    EXPECT_EQ(vpGetCurrentPlatform(), 3);
    EXPECT_EQ(vpSelectPlatformByType(vpTypeBrae), platforms[5]);
    EXPECT_EQ(vpGetCurrentPlatform(), 5);
    EXPECT_EQ(vpGetPlatformHandle(-1), nullptr);
    EXPECT_EQ(vpGetPlatformHandle(0), nullptr);
    EXPECT_EQ(vpGetPlatformHandle(6), platforms[6]);
}

TEST(Registry, StopLeavesNoHandle)
{
    {
        fake::Registry registry;
        vpSelectPlatform(2);
    }
    EXPECT_EQ(current_platform_index, 0); // the fixture clears it; set it again
    current_platform_index = 2;
    EXPECT_EQ(vpGetCurrentPlatformHandle(), nullptr);
    current_platform_index = 0;
}

TEST(Registry, UnknownTypesAndMissingAllocators)
{
    fake::install();
    EXPECT_EQ(allocate_platform(vpTypeVoe), nullptr);
    EXPECT_EQ(allocate_platform(0), nullptr);
    EXPECT_EQ(allocate_platform(8), nullptr);
    const vpAllocator onlyHolm[vpRegistrySlots] = {nullptr, nullptr, nullptr, fake::holm};
    vpSetAllocators(onlyHolm);
    vpStartPlatform();
    EXPECT_EQ(platforms[1], nullptr); // a board without allocator leaves its slot empty
    EXPECT_NE(platforms[4], nullptr);
    EXPECT_EQ(vpGetPlatformType(1), 0);
    EXPECT_EQ(vpSelectPlatformByName("CAIRN"), nullptr);
    EXPECT_EQ(vpSelectPlatform(1), nullptr); // an empty slot is no board
    vpStopPlatform();
    current_platform_index = 0;
}

TEST(Registry, AllocatedRecordIsZeroedAndCarriesTheCpuHeader)
{
    fake::install();
    vPlatform* p = allocate_platform(vpTypeHolm);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(vpCpuHead(p)->cpu_type, vpTypeHolm);
    EXPECT_EQ(vpCpuHead(p)->platform, p);
    EXPECT_EQ(p->entry, 0u);
    EXPECT_EQ(p->run_state, 0);
    EXPECT_EQ(p->segments[4], nullptr);
    // Freeing releases owned buffers only: the alias shares the ROM's buffer
    // (run under a leak or double-free checker this would show).
    EXPECT_EQ(p->segments[3]->kind, vpSegmentAlias);
    EXPECT_EQ(p->segments[3]->buffer, p->segments[2]->buffer);
    vpFree_platform(p);
    vpFree_platform(nullptr);
}

} // namespace

namespace {

int preCalls, postCalls;

// One step through vpStepPlatform: the device operations run unless the
// board gates them on a link count that reads 0; the execute operation
// always runs and its result comes back.
TEST(Step, DeviceOperationsFollowTheBoardsGate)
{
    int32_t links = 0;
    const struct {
        const int32_t* gate;
        int32_t links;
        int calls; // of each device operation
    } cases[] = {{nullptr, 0, 1}, {&links, 0, 0}, {&links, 1, 1}, {&links, 3, 1}};
    for (const auto& c : cases) {
        vPlatform* p = static_cast<vPlatform*>(std::calloc(1, sizeof(vPlatform)));
        p->preinstruction = [](vPlatform*) { ++preCalls; };
        p->postinstruction = [](vPlatform*) { ++postCalls; };
        p->Instruction = [](vPlatform*) { return 2; };
        p->device_links = c.gate;
        links = c.links;
        preCalls = postCalls = 0;
        EXPECT_EQ(vpStepPlatform(p), 2);
        EXPECT_EQ(preCalls, c.calls) << c.links << (c.gate ? " gated" : " ungated");
        EXPECT_EQ(postCalls, c.calls) << c.links << (c.gate ? " gated" : " ungated");
        vpFree_platform(p);
    }
}

} // namespace
