#include "platform/foundation/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace {

class MainThreadQueueTest : public tktest::HeadlessTest {
protected:
    tk::MainThreadQueue& queue() { return tk::MainThreadQueue::shared(); }
};

TEST_F(MainThreadQueueTest, AnotherThreadsWorkRunsOnTheMainLoopInOrder) {
    std::vector<std::string> ran;
    std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    queue().expect();
    std::thread([&] {
        for (const char* name : {"first", "second", "third"}) {
            queue().post([&, name] {
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                ran.emplace_back(name);
            });
        }
        queue().post([&] { queue().settle(); });
    }).detach();
    // Nothing runs until the loop does; the loop waits for the thread, not the virtual clock.
    EXPECT_TRUE(ran.empty());
    runFor(60);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(queue().awaited(), 0);
}

TEST_F(MainThreadQueueTest, WorkWaitsUntilTheEventAndTheModalRunAreOver) {
    std::vector<std::string> order;
    auto panel = tk::Panel::create(tk::makeRect(100, 100, 200, 100));
    // Posted while an event is handled: it runs after the handling, not inside it.
    hb().setHostEventHandler([&](const tk::Event& e) {
        order.push_back("event " + e.characters());
        queue().post([&] { order.emplace_back("work after the event"); });
        EXPECT_EQ(app().performHandoffs(), 0);
        order.push_back("event handled");
    });
    hb().schedule(now() + 0.1, key("a"));
    runFor(1);
    // Posted during a modal run: it waits for the run's end.
    hb().setHostEventHandler(nullptr);
    hb().scheduleAction(now() + 0.1, [&] {
        queue().post([&] { order.emplace_back("work after the modal run"); });
    });
    hb().scheduleAction(now() + 0.2, [&] {
        order.emplace_back("modal run ends");
        app().stopModalWithCode(1);
    });
    EXPECT_EQ(app().runModalForWindow(panel), 1);
    runFor(1);
    EXPECT_EQ(order, (std::vector<std::string>{"event a", "event handled", "work after the event",
                                               "modal run ends", "work after the modal run"}));
}

TEST_F(MainThreadQueueTest, AResultThatNeverComesEndsTheWaitAfterTheGuardTime) {
    hb().setHandoffGuardSeconds(0.05);
    queue().expect();
    app().runOnce(tk::DistantFuture, tk::DefaultRunLoopMode);
    EXPECT_TRUE(loggedContains("Gave up waiting"));
}

}  // namespace
