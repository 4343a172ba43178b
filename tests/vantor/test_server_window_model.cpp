#include "fake_boards.h"
#include "server_window_model.h"

#include <gtest/gtest.h>

TEST(LogThreshold, LevelsAgainstThresholds)
{
    struct Row {
        int level, threshold, status;
        bool show, drop, raise;
    };
    const Row rows[] = {
        // verbose threshold shows everything
        {0, 0, 0, true, false, false},
        {1, 0, 0, true, false, false},
        // moderate hides only verbose
        {0, 1, 0, false, false, false},
        {1, 1, 0, true, false, false},
        {3, 1, 0, true, false, false},
        // off still shows errors
        {0, 3, 0, false, false, false},
        {1, 3, 0, false, false, false},
        {3, 3, 0, true, false, false},
        // fatal asks for the drop wherever it is shown
        {4, 3, 0, true, true, false},
        {4, 0, 0, true, true, false},
        // a status shows the message at every threshold and raises the window
        {0, 3, 1, true, false, true},
        {0, 1, -5, true, false, true},
        // an out-of-range threshold filters by the same comparison
        {4, 5, 0, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level << " threshold " << row.threshold << " status " << row.status);
        GdbLogDecision d = gdbLogDecide(row.level, row.threshold, row.status);
        EXPECT_EQ(d.show, row.show);
        EXPECT_EQ(d.drop, row.drop);
        EXPECT_EQ(d.raise, row.raise);
    }
}

TEST(StatusBar, ServerAndTargetTexts)
{
    struct Row {
        int state;
        const char* text;
        StatusAddress address;
    };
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
    vpSelectPlatformByType(vpTypeCairn);
    EXPECT_EQ(getExceptionHandling(), 2);
    fake_boards::stop();
}
