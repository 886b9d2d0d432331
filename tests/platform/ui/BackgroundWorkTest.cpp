/*
 * Hands work to the background in two ways and checks when and where the result comes back. With
 * runInBackground the headless backend's set time decides the pass on which the result arrives, so
 * the first test runs on the virtual clock. With runOnOwnThread a real thread does the work, and
 * the function that the work returns is run on the main thread as its result.
 */
#include "platform/ui/BackgroundWork.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/foundation/MainThreadQueue.h"
#include "tests/support/HeadlessTest.h"

namespace {

class BackgroundWorkTest : public tktest::HeadlessTest {};

TEST_F(BackgroundWorkTest, TheResultArrivesOnALaterPassAtTheVirtualTimeSet) {
    struct Case {
        const char* name;
        double seconds;  // the headless backend's background time
        bool throws;
        std::optional<int> delivered;
    };
    const Case cases[] = {
        {"on the next pass", 0.0, false, 42},
        {"after the time set", 0.5, false, 42},
        {"work that throws gives nothing", 0.0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().setBackgroundWorkSeconds(c.seconds);
        std::vector<std::optional<int>> arrived;
        // The result function holds references to the locals of this iteration, so the second
        // runFor has to deliver the result before they go out of scope.
        const double started = now();
        double arrivedAt = 0;
        tk::runInBackground<int>(
            [throws = c.throws]() -> int {
                if (throws) {
                    throw std::runtime_error("no");
                }
                return 42;
            },
            [&](std::optional<int> result) {
                arrived.push_back(result);
                arrivedAt = now();
            });
        EXPECT_TRUE(arrived.empty()) << "never inside the call";
        if (c.seconds > 0) {
            // With 0.5 set, this stops at 0.25, before the result is due; the next runFor adds 0.6
            // and passes it.
            runFor(c.seconds / 2);
            EXPECT_TRUE(arrived.empty()) << "not before the time set";
        }
        runFor(c.seconds + 0.1);
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived.front(), c.delivered);
        EXPECT_GE(arrivedAt - started, c.seconds);
    }
}

TEST_F(BackgroundWorkTest, OnItsOwnThreadTheWorkRunsAwayFromTheMainThreadAndTheResultOnIt) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id resultThread;
    // Called before the thread starts and matched by settle() in the result, so that the loop
    // knows throughout that a result is still to come.
    tk::MainThreadQueue::shared().expect();
    tk::runOnOwnThread([&] {
        workThread = std::this_thread::get_id();
        return [&] {
            resultThread = std::this_thread::get_id();
            tk::MainThreadQueue::shared().settle();
        };
    });
    runFor(60);  // ends as soon as the result arrives: the loop waits for it in real time
    // A default id stands for no thread, so this shows that the work ran at all.
    EXPECT_NE(workThread, std::thread::id());
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(resultThread, mainThread);
}

}  // namespace
