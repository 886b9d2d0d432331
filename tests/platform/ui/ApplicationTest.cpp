/*
 * Tests the application object's event loop on a virtual clock: fetching events by mask and
 * deadline, modal runs, the lifetime of objects handed over during an event, and the shortcut for
 * mouse motion. Input is posted or scheduled on the headless backend, the loop is run, and the
 * events that reached the host are compared. A wait moves the clock to the next scheduled input or
 * to its deadline, so times can be checked exactly. Several tests change the shared application
 * and undo that before they end.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessTest.h"

namespace {

class ApplicationTest : public tktest::HeadlessTest {};

TEST_F(ApplicationTest, NextEventHonoursMaskDequeueAndDeadline) {
    hb().post(key("a"));
    hb().schedule(now() + 0.2, mouse(tk::LeftMouseDown, 10, 10));
    double start = now();
    // Peeking leaves the event queued.
    tk::EventPtr peeked =
        app().nextEvent(tk::AnyEventMask, tk::DistantFuture, tk::DefaultRunLoopMode, false);
    ASSERT_TRUE(peeked);
    EXPECT_EQ(peeked->type(), tk::KeyDown);
    // A mouse-only mask skips the key and waits for the click at +0.2.
    tk::EventPtr click = app().nextEvent(tk::eventMaskFromType(tk::LeftMouseDown),
                                         tk::DistantFuture, tk::DefaultRunLoopMode, true);
    ASSERT_TRUE(click);
    EXPECT_NEAR(now() - start, 0.2, 1e-9);
    EXPECT_NEAR(click->timestamp(), now(), 1e-9);
    // Nothing more of that kind: the wait ends at the date, without an event.
    EXPECT_FALSE(app().nextEvent(tk::eventMaskFromType(tk::LeftMouseDown), now() + 0.5,
                                 tk::DefaultRunLoopMode, true));
    // The click came at 0.2 and the second wait lasted its full 0.5, which makes 0.7.
    EXPECT_NEAR(now() - start, 0.7, 1e-9);
    // DistantPast means no waiting at all: only what is queued can be answered. The key that was
    // first peeked at and then skipped by the mask is still there, as the same object.
    EXPECT_EQ(app().nextEvent(tk::AnyEventMask, tk::DistantPast, tk::DefaultRunLoopMode, true),
              peeked);
}

TEST_F(ApplicationTest, EveryEventReachesTheHostOnceAndInOrder) {
    for (int i = 0; i < 5; ++i) {
        // The times rise with the letters, so 'd' for i = 3 comes at 0.03 seconds, and the order
        // of arrival is known.
        hb().schedule(now() + 0.01 * i, key(std::string(1, static_cast<char>('a' + i))));
    }
    runFor(1.0);
    ASSERT_EQ(hb().hostEvents().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hb().hostEvents()[static_cast<std::size_t>(i)]->characters(),
                  std::string(1, static_cast<char>('a' + i)));
    }
}

TEST_F(ApplicationTest, ModalRunServesOnlyItsWindowUntilStopped) {
    // The panel covers x from 100 to 300 and the other window x from 600 to 800, so the clicks at
    // 650 and 150 fall into one window each.
    auto panel = tk::Panel::create(tk::makeRect(100, 100, 200, 100));
    auto other = tk::Window::create(tk::makeRect(600, 100, 200, 100));
    other->orderFront();
    hb().schedule(now() + 0.1, mouse(tk::LeftMouseDown, 650, 150));  // on the other window
    hb().schedule(now() + 0.2, mouse(tk::LeftMouseDown, 150, 150));  // on the panel
    // The stop has to come from inside the run, since runModalForWindow does not return before it.
    hb().scheduleAction(now() + 0.3, [&] { app().stopModalWithCode(1); });
    int code = app().runModalForWindow(panel);
    EXPECT_EQ(code, 1);
    // The click on the other window is dropped, not held back until the modal run is over.
    ASSERT_EQ(hb().hostEvents().size(), 1u);
    EXPECT_EQ(hb().hostEvents()[0]->windowNumber(), panel->windowNumber());
    EXPECT_TRUE(panel->isKeyWindow());
}

TEST_F(ApplicationTest, ModalRunWithoutInputIsAbortedInsteadOfHanging) {
    auto panel = tk::Panel::create(tk::makeRect(100, 100, 200, 100));
    // Nothing is scheduled that could end the run, so it must give up by itself with the abort
    // code.
    EXPECT_EQ(app().runModalForWindow(panel), tk::RunAbortedResponse);
    EXPECT_TRUE(loggedContains("no more input"));
}

TEST_F(ApplicationTest, ReleaseAfterCurrentEventWaitsForTheOuterEvent) {
    // A weak pointer watches the object without keeping it alive.
    std::weak_ptr<tk::Object> weak;
    bool aliveAfterNested = false;
    hb().setHostEventHandler([&](const tk::Event& e) {
        // The nested event comes through this same handler, and without the early return it would
        // start another nested loop.
        if (e.characters() != "outer") {
            return;
        }
        auto obj = tk::make<tk::Object>();
        weak = obj;
        app().releaseAfterCurrentEvent(obj);
        // From here on the application's reference is the only one left, so the object's life
        // depends on when the application lets go.
        obj.reset();
        // A nested loop handles an event of its own; the object must survive it.
        hb().post(key("nested"));
        app().runOnce(tk::DistantFuture, tk::EventTrackingRunLoopMode);
        aliveAfterNested = !weak.expired();
    });
    hb().post(key("outer"));
    app().runOnce(now() + 1, tk::DefaultRunLoopMode);
    EXPECT_TRUE(aliveAfterNested);
    // The end of the nested event must not release the object, but the end of the outer one must.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ApplicationTest, SendEventGoesThroughTheRuntimeSoItCanBeReplaced) {
    tk::Class* cls = tk::Class::define("TestFilteringApplication", tk::Application::staticClass());
    int seen = 0;
    cls->addMethod("sendEvent:", [&](tk::Object&, tk::Sel, tk::Args) -> tk::Value {
        ++seen;  // swallows everything
        return {};
    });
    // Changes the runtime class of the running application, so the loop finds the new "sendEvent:"
    // only if it sends a message rather than calling the C++ method directly.
    app().setClass(cls);
    hb().post(key("x"));
    runFor(0.1);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(hb().hostEvents().empty());
    // The replacement method refers to the local counter, so the application must be off this
    // class before the test ends.
    app().setClass(nullptr);
}

TEST_F(ApplicationTest, ActivationAndLaunchingPostTheirNotificationsOnce) {
    std::vector<std::string> heard;
    auto& c = tk::NotificationCenter::defaultCenter();
    for (const auto& name :
         {tk::ApplicationDidFinishLaunchingNotification, tk::ApplicationDidBecomeActiveNotification,
          tk::ApplicationWillResignActiveNotification}) {
        c.addObserver(name, nullptr, [&](const tk::Notification& n) { heard.push_back(n.name()); });
    }
    app().finishLaunching();
    // The second call must add nothing: the list below has one launch entry, whereas becoming
    // active is told on both activations.
    app().finishLaunching();
    app().activate();
    app().deactivate();
    app().activate();
    EXPECT_EQ(heard, (std::vector<std::string>{tk::ApplicationDidFinishLaunchingNotification,
                                               tk::ApplicationDidBecomeActiveNotification,
                                               tk::ApplicationWillResignActiveNotification,
                                               tk::ApplicationDidBecomeActiveNotification}));
}

// Input that may skip the queue and the runtime's dispatch: only a motion nobody can want.
TEST_F(ApplicationTest, OnlyAMotionNobodyCanWantPassesStraightToTheHost) {
    struct Row {
        const char* name;
        int type;
        bool keyQueued;        // a key press waits in the queue before the event
        bool windowAccepts;    // a window accepts mouse-moved events
        bool acceptingClosed;  // that window is gone again
        bool straight;
    };
    const Row rows[] = {
        {"plain motion", tk::MouseMoved, false, false, false, true},
        {"drag", tk::LeftMouseDragged, false, false, false, false},
        {"key press", tk::KeyDown, false, false, false, false},
        {"scroll", tk::ScrollWheel, false, false, false, false},
        {"motion behind a queued key", tk::MouseMoved, true, false, false, false},
        {"motion while a window accepts motion", tk::MouseMoved, false, true, false, false},
        {"motion after that window is gone", tk::MouseMoved, false, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.keyQueued) {
            // With a key waiting, a motion sent straight to the host would overtake it, so this
            // row expects the normal way.
            app().deliverInput(key("a"));
        }
        auto window = tk::Window::create(tk::makeRect(100, 100, 200, 100));
        window->setAcceptsMouseMovedEvents(row.windowAccepts);
        if (row.acceptingClosed) {
            // Dropping the only reference destroys the window, and its wish for motion events must
            // go with it.
            window.reset();
        }
        EXPECT_EQ(app().passesStraightToHost(row.type), row.straight);
        if (window) {
            // Withdrawn so that this row's window cannot influence the next row.
            window->setAcceptsMouseMovedEvents(false);
        }
        // Empties the queue without waiting, since a key left over would change the answer for
        // later rows.
        while (app().nextEvent(tk::AnyEventMask, tk::DistantPast, tk::DefaultRunLoopMode, true)) {
        }
    }
    // A modal run decides which window input may reach: motions go its way.
    auto panel = tk::Panel::create(tk::makeRect(100, 100, 200, 100));
    // Starts as true, so the check below also fails if the scheduled action did not run.
    bool straightInModalRun = true;
    hb().scheduleAction(now() + 0.1, [&] {
        straightInModalRun = app().passesStraightToHost(tk::MouseMoved);
        app().stopModal();
    });
    app().runModalForWindow(panel);
    EXPECT_FALSE(straightInModalRun);
    // The shortcut is open again as soon as the modal run is over.
    EXPECT_TRUE(app().passesStraightToHost(tk::MouseMoved));
}

}  // namespace
