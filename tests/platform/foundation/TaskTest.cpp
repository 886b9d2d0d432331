#include "platform/foundation/Task.h"

#include <gtest/gtest.h>

namespace {

// The host waits while a shell command runs: one that never ends is killed after the time
// allowed instead of freezing the host, and the caller learns why it has no answer.
TEST(TaskTest, AShellCommandThatNeverEndsIsKilledAfterItsTime) {
    tk::ShellResult r = tk::runShellCommand("echo started; exec sleep 30", 1024, 0.3);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.output, "started\n");
    EXPECT_NE(r.status, 0);
}

TEST(TaskTest, AShortShellCommandAnswersItsOutputAndStatus) {
    tk::ShellResult r = tk::runShellCommand("printf 'a\\nb'; exit 3", 1024, 10.0);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.output, "a\nb");
    EXPECT_EQ(r.status, 3);
}

}  // namespace
