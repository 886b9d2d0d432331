/*
 * Checks which timers a run loop fires, when and in what mode, by moving a headless fixture's
 * clock forward. Tests put timers on the current run loop, then let time pass with runFor, which
 * waits in the default mode, or with nextEvent, which takes a deadline and a mode. The closures
 * record into locals by reference, and the expectations read those afterwards. One test calls
 * fireDueTimers directly to look at single passes.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/HeadlessTest.h"

namespace {

class RunLoopTest : public tktest::HeadlessTest {};

TEST_F(RunLoopTest, OneShotAndRepeatingTimersFireOnTheVirtualClock) {
    std::vector<double> ticks;
    double start = now();
    auto repeating = tk::Timer::scheduledTimer(
        0.01, [&](tk::Timer&) { ticks.push_back(now() - start); }, true);
    int once = 0;
    auto oneShot = tk::Timer::scheduledTimer(
        0.025, [&](tk::Timer&) { ++once; }, false);
    runFor(0.05);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_NEAR(ticks[0], 0.01, 1e-9);
    EXPECT_NEAR(ticks[4], 0.05, 1e-9);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_TRUE(repeating->isValid());
    repeating->invalidate();
    runFor(0.05);
    EXPECT_EQ(ticks.size(), 5u);
    EXPECT_EQ(tk::RunLoop::current().timerCount(), 0u);
}

TEST_F(RunLoopTest, TimersFireOnlyInTheirModesAndSkipMissedDates) {
    int fired = 0;
    auto t = tk::make<tk::Timer>(
        0.1, [&](tk::Timer&) { ++fired; }, true);
    tk::RunLoop::current().addTimer(t, tk::ModalPanelRunLoopMode);
    runFor(0.5);  // default mode only
    EXPECT_EQ(fired, 0);
    // Four dates were missed: the timer fires once for them, then keeps its rate.
    app().nextEvent(tk::AnyEventMask, now() + 0.35, tk::ModalPanelRunLoopMode, true);
    // Counted from the test's start, the catch-up firing comes at 0.5, then 0.6, 0.7 and 0.8
    // follow before the deadline at 0.85: 1 + 3 = 4.
    EXPECT_EQ(fired, 4);
    // Added in both modes it still fires once per date.
    tk::RunLoop::current().addTimer(t, tk::DefaultRunLoopMode);
    runFor(0.3);
    // From 0.85 to 1.15 the dates 0.9, 1.0 and 1.1 pass: 4 + 3 = 7.
    EXPECT_EQ(fired, 7);
}

// A timer of an outer wait that waits itself, in another mode: when the inner wait ends the
// outer one goes on in its own mode, also after several waits in a row reused their places.
TEST_F(RunLoopTest, AWaitInsideAWaitLeavesTheOuterWaitsModeAlone) {
    const std::string outer = "TestOuterMode";
    const std::string inner = "TestInnerMode";
    std::vector<std::string> seen;
    auto nesting = tk::make<tk::Timer>(
        0.1,
        [&](tk::Timer&) {
            // Takes the clock from 0.1 to 0.13. innerTimer, due at 0.105, fires in the first of
            // these waits, so its entry precedes this closure's own.
            for (int i = 0; i < 3; ++i) {
                app().nextEvent(tk::AnyEventMask, now() + 0.01, inner, true);
            }
            seen.push_back("nesting in " + tk::RunLoop::current().currentMode());
        },
        false);
    auto innerTimer = tk::make<tk::Timer>(
        0.105,
        [&](tk::Timer&) { seen.push_back("inner in " + tk::RunLoop::current().currentMode()); },
        false);
    auto later = tk::make<tk::Timer>(
        0.3,
        [&](tk::Timer&) { seen.push_back("later in " + tk::RunLoop::current().currentMode()); },
        false);
    auto defaultOnly = tk::make<tk::Timer>(
        0.2, [&](tk::Timer&) { seen.push_back("default"); }, false);
    tk::RunLoop::current().addTimer(nesting, outer);
    tk::RunLoop::current().addTimer(innerTimer, inner);
    tk::RunLoop::current().addTimer(later, outer);
    tk::RunLoop::current().addTimer(defaultOnly, tk::DefaultRunLoopMode);
    app().nextEvent(tk::AnyEventMask, now() + 0.5, outer, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner in " + inner, "nesting in " + outer,
                                              "later in " + outer}));
    EXPECT_EQ(tk::RunLoop::current().currentMode(), tk::DefaultRunLoopMode);
    // Its date passed at 0.2 during a wait in another mode, so it is still pending and refers to
    // the local seen, which ends with the test.
    defaultOnly->invalidate();
}

TEST_F(RunLoopTest, TimerKeepsItsTargetAliveAndSendsItself) {
    struct Target : tk::Object {
        int hits = 0;
        tk::Value info;
    };
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestTimerTarget", tk::Object::staticClass());
        c->addMethod("tick:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto& t = static_cast<Target&>(self);
            ++t.hits;
            t.info = a[0].object<tk::Timer>()->userInfo();
            return {};
        });
        return c;
    }();
    // Watches the target without owning it: after the block below, the timer is what keeps it
    // alive.
    std::weak_ptr<Target> weak;
    {
        auto target = tk::make<Target>();
        target->setClass(cls);
        weak = target;
        tk::Timer::scheduledTimerWithTimeInterval(0.0, target, tk::sel("tick:"), tk::Value("x"),
                                                  false);
    }
    ASSERT_FALSE(weak.expired());
    runFor(0.001);
    EXPECT_TRUE(weak.expired());  // released once the one-shot timer fired
}

// A pass leaves out timers added while it runs, even if they are already due. Otherwise an action
// that schedules itself again at 0.0 could keep one pass going forever.
TEST_F(RunLoopTest, ZeroTimerScheduledWhileFiringWaitsForTheNextPass) {
    int inner = 0;
    tk::Timer::scheduledTimer(
        0.0,
        [&](tk::Timer&) {
            tk::Timer::scheduledTimer(
                0.0, [&](tk::Timer&) { ++inner; }, false);
        },
        false);
    EXPECT_EQ(tk::RunLoop::current().fireDueTimers(tk::DefaultRunLoopMode), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(tk::RunLoop::current().fireDueTimers(tk::DefaultRunLoopMode), 1);
    EXPECT_EQ(inner, 1);
}

// The nested loop runs in the same mode while the timer's action is still on the stack. If the
// timer still counted as due there, the action would enter itself again.
TEST_F(RunLoopTest, OneShotTimerRunningANestedLoopIsNotFiredAgain) {
    int outer = 0;
    tk::Timer::scheduledTimer(
        0.0,
        [&](tk::Timer&) {
            ++outer;
            // The action runs a nested loop, as a performed menu item may do.
            app().nextEvent(tk::AnyEventMask, now() + 0.05, tk::DefaultRunLoopMode, true);
        },
        false);
    runFor(0.1);
    EXPECT_EQ(outer, 1);
}

}  // namespace
