/*
 * Checks the texts of the status bar and the exception mode. The status functions depend on their
 * argument alone, while the exception mode is read from and written to the currently selected
 * board, so a board has to be selected before it is set.
 */
#include "fake_boards.h"
#include "server_window_model.h"

#include <gtest/gtest.h>

TEST(StatusBar, ServerAndTargetTexts)
{
    struct Row {
        int state;
        const char* text;
        StatusAddress address;
    };
    // The address value says whose address belongs behind the text; states outside 0 to 3 give an
    // empty text and no address.
    const Row rows[] = {
        {0, "Server not running", StatusAddress::none},
        {1, "Listening @", StatusAddress::server},
        {2, "Client @", StatusAddress::client},
        {3, "Server Abort", StatusAddress::none},
        {4, "", StatusAddress::none},
        {-1, "", StatusAddress::none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        ServerStatusText s = serverStatusText(row.state);
        EXPECT_STREQ(s.text, row.text);
        EXPECT_EQ(s.address, row.address);
    }
    const char* const target[] = {"", "Running", "Stopped", "Sleeping", ""};
    for (int status = 0; status <= 4; ++status)
        EXPECT_STREQ(targetStatusText(status), target[status]) << status;
    EXPECT_STREQ(targetStatusText(-1), "");
}

TEST(ExceptionMode, BelongsToTheSelectedBoard)
{
    fake_boards::start({1, 3});
    // Deselects whatever board is current after the start, so the next call has nowhere to store
    // its value.
    vpSelectPlatform(0);
    setExceptionHandling(2); // no board: nothing stored
    EXPECT_EQ(getExceptionHandling(), 0);

    vpSelectPlatformByType(vpTypeCairn);
    setExceptionHandling(2);
    EXPECT_EQ(getExceptionHandling(), 2);
    vpSelectPlatformByType(vpTypeHolm);
    EXPECT_EQ(getExceptionHandling(), 0); // each board keeps its own mode
    setExceptionHandling(0x1FF);          // low 8 bits, read back sign-extended
    EXPECT_EQ(vpGetCurrentPlatformHandle()->catch_mode, 0xFF);
    EXPECT_EQ(getExceptionHandling(), -1);
    // Holm's later value must not have reached Cairn's.
    vpSelectPlatformByType(vpTypeCairn);
    EXPECT_EQ(getExceptionHandling(), 2);
    fake_boards::stop();
}
