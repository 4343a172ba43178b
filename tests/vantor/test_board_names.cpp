/*
 * Checks how boards are named. Names and descriptions are looked up by slot number among the
 * boards that fake_boards has started, so each of those tests starts its own set first and stops
 * it at the end. The settings names depend on the type alone and need no started boards.
 */
#include "fake_boards.h"
#include "vp_boardnames.h"

#include <gtest/gtest.h>

#include <string>

TEST(BoardNames, NamesFollowTheTypeOfTheSlot)
{
    // The numbers are types, and the type decides the slot, not the order in this list: type 7
    // (Fell) lands in slot 2 and type 3 (Holm) in slot 4.
    fake_boards::start({1, 3, 4, 5, 6, 7});
    struct Row {
        int slot;
        const char* name;
        const char* first_line;
    };
    const Row rows[] = {
        {0, "No target", "The debugger requires that a target is "},
        {1, "Cairn/ST32F407", "Ulmark/kvarn (2016)"},
        {2, "Fell/HCS12", "Pellam Fell (2004)"},
        {3, "Tarn/HC11", "Pellam Tarn (1998)"},
        {4, "Holm/MC6809", "Pellam Holm (1987)"},
        {5, "Brae/CPU32", "Pellam Brae (1994)"},
        {6, "Skerry/MC68000", "Pellam Skerry (1990)"},
        {7, "No target", "The debugger requires that a target is "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_STREQ(getTargetName(row.slot), row.name);
        std::string description = getTargetDescription(row.slot);
        // Without a line break, find gives npos and substr keeps the whole text.
        EXPECT_EQ(description.substr(0, description.find('\n')), row.first_line);
    }
    EXPECT_STREQ(getTargetDescription(2), "Pellam Fell (2004)\nFreescale (former Motorola) \nMC9S12DG256  based lab computer.");
    fake_boards::stop();
}

TEST(BoardNames, AnEmptySlotHasNoTarget)
{
    fake_boards::start({3}); // only Holm, in slot 4
    EXPECT_STREQ(getTargetName(1), "No target");
    EXPECT_STREQ(getTargetName(4), "Holm/MC6809");
    EXPECT_STREQ(getTargetDescription(1), "The debugger requires that a target is \nselected.");
    fake_boards::stop();
}

TEST(BoardNames, SettingsNamesByType)
{
    // The index is the type; null marks types without a settings name.
    const char* const expected[] = {nullptr, "CAIRN", "VOE", "HOLM", "SKERRY", "BRAE", "TARN", "FELL", nullptr};
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        if (expected[type])
            EXPECT_STREQ(getPlatformConfigName(type), expected[type]);
        else
            EXPECT_EQ(getPlatformConfigName(type), nullptr);
    }
    EXPECT_EQ(getPlatformConfigName(-1), nullptr);
}
