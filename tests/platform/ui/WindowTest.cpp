/*
 * Checks windows from creation to closing: numbers, key and main state, frames, drawers, the
 * platform peer, and how events reach the views inside. The first group of tests calls window
 * methods directly and reads back state or recorded messages. The second uses a fixture with a
 * field, a label and a button, posts mouse and key events, and runs the loop so that they pass
 * through the window to the views. Recorders serve as delegates and targets, so the order of their
 * selectors shows the order of calls.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

using tk::makeRect;
using tk::Point;

class WindowTest : public tktest::HeadlessTest {};

TEST_F(WindowTest, WindowsHaveTheirOwnNumbersAndAreFoundByThem) {
    auto a = tk::Window::create(makeRect(0, 0, 100, 100));
    auto b = tk::Panel::create(makeRect(0, 0, 100, 100));
    EXPECT_GT(a->windowNumber(), 0);
    EXPECT_NE(a->windowNumber(), b->windowNumber());
    EXPECT_EQ(tk::Window::windowWithNumber(a->windowNumber()), a);
    EXPECT_EQ(tk::Window::windowWithNumber(b->windowNumber()), b);
    // Kept before the reset, because the number can't be read from a null pointer afterwards.
    int gone = b->windowNumber();
    // Drops the only strong pointer. The lookup by number and the application's window list must
    // not keep a window alive, so both lose it at once.
    b.reset();
    EXPECT_EQ(tk::Window::windowWithNumber(gone), nullptr);
    EXPECT_EQ(app().windows().size(), 1u);
}

TEST_F(WindowTest, TheKeyWindowFollowsMakeKeyAndOrderOut) {
    auto first = tk::Window::create(makeRect(0, 0, 100, 100));
    auto second = tk::Window::create(makeRect(50, 50, 100, 100));
    auto panel = tk::Panel::create(makeRect(0, 0, 50, 50));
    first->makeKeyAndOrderFront();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isKeyWindow());
    second->makeKeyAndOrderFront();
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_FALSE(first->isKeyWindow());
    EXPECT_TRUE(second->isMainWindow());
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isKeyWindow());
    // Key and main are separate states: the panel takes the keyboard while the ordinary window
    // behind it stays main.
    EXPECT_TRUE(second->isMainWindow());  // a panel never becomes main
    panel->orderOut();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isKeyWindow());

    auto shy = tk::Window::create(makeRect(0, 0, 10, 10));
    // Such a window can still be ordered front; only the key part of makeKeyAndOrderFront has no
    // effect on it.
    shy->setCanBecomeKeyWindow(false);
    shy->makeKeyAndOrderFront();
    EXPECT_TRUE(shy->isVisible());
    EXPECT_FALSE(shy->isKeyWindow());
    // The frontmost window at a point is the one ordered front last.
    EXPECT_EQ(app().windowAtPoint(Point{60, 60}), second);
}

TEST_F(WindowTest, CloseTellsTheDelegateThenObserversThenHidesTheWindow) {
    auto window = tk::Panel::create(makeRect(0, 0, 100, 100));
    window->makeKeyAndOrderFront();
    auto delegate = tktest::makeRecorder("WindowTestDelegate", {"windowWillClose:"});
    window->setDelegate(delegate);
    std::vector<std::string> order;
    tk::NotificationCenter::defaultCenter().addObserver(
        tk::WindowWillCloseNotification, window.get(), [&](const tk::Notification& n) {
            order.push_back("observer");
            EXPECT_EQ(n.object(), window);
            EXPECT_EQ(delegate->received.size(), 1u);  // the delegate heard it first
            EXPECT_TRUE(window->isVisible());          // still on screen while it closes
        });
    window->close();
    ASSERT_EQ(delegate->selectors(), std::vector<std::string>{"windowWillClose:"});
    auto note = delegate->received[0].args.at(0).object<tk::Notification>();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->name(), tk::WindowWillCloseNotification);
    EXPECT_EQ(note->object(), window);
    // One entry proves that the observer ran, and ran once. Without this check the expectations
    // inside it could be skipped unnoticed.
    EXPECT_EQ(order, std::vector<std::string>{"observer"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isKeyWindow());
}

TEST_F(WindowTest, PerformCloseAsksTheDelegateFirst) {
    struct Case {
        const char* name;
        bool delegateAnswers;  // whether the delegate implements windowShouldClose:
        // What the recorder returns when asked. It plays no part in the last row, where the
        // delegate has no windowShouldClose: to ask.
        bool answer;
        bool closes;
    } cases[] = {
        {"delegate refuses", true, false, false},
        {"delegate agrees", true, true, true},
        {"delegate does not ask", false, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto window = tk::Window::create(makeRect(0, 0, 100, 100));
        window->orderFront();
        // The two recorders use different class names because they implement different selectors.
        // A delegate without windowShouldClose: is not asked, and the window closes.
        auto delegate = k.delegateAnswers
                            ? tktest::makeRecorder("WindowTestShouldClose",
                                                   {"windowShouldClose:", "windowWillClose:"})
                            : tktest::makeRecorder("WindowTestWillCloseOnly", {"windowWillClose:"});
        delegate->answer = k.answer;
        window->setDelegate(delegate);
        // Unlike close(), this asks for permission first. A refusal leaves the window visible, and
        // windowWillClose: is not sent.
        window->performClose();
        EXPECT_EQ(window->isVisible(), !k.closes);
        std::vector<std::string> expected;
        if (k.delegateAnswers) {
            expected.push_back("windowShouldClose:");
        }
        if (k.closes) {
            expected.push_back("windowWillClose:");
        }
        EXPECT_EQ(delegate->selectors(), expected);
    }
}

TEST_F(WindowTest, FramesMoveTheWindowAndSizeTheContentView) {
    auto window = tk::Window::create(makeRect(10, 20, 300, 101));
    // The content view takes the window's size but keeps its own origin at zero, since its frame
    // is in window coordinates.
    EXPECT_EQ(window->contentView()->frame(), makeRect(0, 0, 300, 101));
    window->setFrameOrigin(Point{5, 6});
    EXPECT_EQ(window->frame(), makeRect(5, 6, 300, 101));
    window->setFrame(makeRect(1, 2, 200, 50));
    EXPECT_EQ(window->contentView()->frame(), makeRect(0, 0, 200, 50));

    struct Case {
        const char* name;
        tk::Rect screen;
        tk::Size size;
        // Half the space left over, added to the screen's origin. On the screen at (100, 50), x is
        // 100 + (800 - 200) / 2 = 400 and y is 50 + (600 - 200) / 2 = 250. For height 101, y is
        // 799 / 2 = 399.5, floored to 399. A window larger than the screen gets a negative origin
        // and sticks out equally on both sides.
        Point origin;
    } cases[] = {
        {"even sizes", makeRect(0, 0, 1440, 900), {300, 100}, {570, 400}},
        {"odd height floors", makeRect(0, 0, 1440, 900), {300, 101}, {570, 399}},
        {"screen not at zero", makeRect(100, 50, 800, 600), {200, 200}, {400, 250}},
        {"larger than the screen", makeRect(0, 0, 800, 600), {1000, 700}, {-100, -50}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Set before center() runs, which works from the main screen's frame at that moment.
        hb().setMainScreenFrame(k.screen);
        window->setFrame(tk::Rect{Point{}, k.size});
        window->center();
        EXPECT_EQ(window->frame().origin, k.origin);
        EXPECT_EQ(window->frame().size, k.size);
    }
}

TEST_F(WindowTest, AnOpenDrawerHangsBesideItsWindowAndFollowsIt) {
    // A screen 1000 wide decides below on which side a drawer 150 wide still fits.
    hb().setMainScreenFrame(makeRect(0, 0, 1000, 800));
    auto window = tk::Panel::create(makeRect(100, 500, 300, 200));
    auto drawer = tk::Window::create(makeRect(0, 0, 150, 120));
    window->orderFront();
    window->openDrawer(drawer);
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_TRUE(drawer->isDrawer());
    EXPECT_EQ(window->drawers(), std::vector<tk::WindowPtr>{drawer}) << "attached once";

    struct Case {
        const char* name;
        tk::Rect window;
        // The x is the window's right edge and the y brings the tops level: for the first row 100
        // + 300 = 400 and 500 + 200 - 120 = 580. In the fourth row the right side would need 950 +
        // 150 = 1100, past the screen, so the drawer goes left to 700 - 150 = 550. In the last row
        // the left side would start at 60 - 150 = -90, so it falls back to the right at 960.
        Point drawer;
    } cases[] = {
        {"opened: right edge, tops level", makeRect(100, 500, 300, 200), {400, 580}},
        {"window moved", makeRect(150, 300, 300, 200), {450, 380}},
        {"window grew (as GTK lays it out)", makeRect(150, 260, 420, 240), {570, 380}},
        {"no room on the right: left edge", makeRect(700, 300, 250, 200), {550, 380}},
        {"no room on either side: right edge", makeRect(60, 300, 900, 200), {960, 380}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Moving the window is all the test does; the drawer has to follow from within setFrame.
        window->setFrame(k.window);
        EXPECT_EQ(drawer->frame(), (tk::Rect{k.drawer, {150, 120}}));
    }
    // Opened again: still one drawer. Closed: it stays where it is when the window moves.
    window->openDrawer(drawer);
    EXPECT_EQ(window->drawers().size(), 1u);
    drawer->orderOut();
    window->setFrameOrigin(Point{0, 0});
    // The place from the last row. A drawer that still followed would now be at (900, 80).
    EXPECT_EQ(drawer->frame().origin, (Point{960, 380}));
}

// Records what the window tells its peer.
struct RecordingBackend : tk::HeadlessBackend {
    std::vector<std::string> told;
    int peersMade = 0;
    struct Peer : tk::WindowPeer {
        explicit Peer(std::vector<std::string>& t) : told(t) {}
        // A reference to the backend's list, so what a peer was told can still be read from the
        // backend. The backend has to outlive its peers.
        std::vector<std::string>& told;
        void frameChanged() override { told.push_back("frame"); }
        void titleChanged() override { told.push_back("title"); }
        void orderFront() override { told.push_back("orderFront"); }
        void orderOut() override { told.push_back("orderOut"); }
        void makeKey() override { told.push_back("makeKey"); }
        void levelChanged() override { told.push_back("level"); }
        void ignoresMouseEventsChanged() override { told.push_back("ignoresMouse"); }
        void contentChanged() override { told.push_back("content"); }
    };
    std::unique_ptr<tk::WindowPeer> createWindowPeer(tk::Window&) override {
        // Counted to show that a window asks for its peer once, not each time it is shown.
        ++peersMade;
        return std::make_unique<Peer>(told);
    }
};

TEST_F(WindowTest, ThePeerIsMadeOnFirstShowingAndToldOfEveryChange) {
    auto owned = std::make_unique<RecordingBackend>();
    // Ownership moves to the toolkit on the next line, so this plain pointer is the test's way
    // back to the recorder. It holds as long as that backend stays installed.
    RecordingBackend* rb = owned.get();
    tk::setBackend(std::move(owned));

    auto window = tk::Panel::create(makeRect(0, 0, 100, 100));
    // There is no peer yet, so this change is not reported: "title" appears once in the expected
    // list, for "After".
    window->setTitle("Before");
    EXPECT_EQ(window->peer(), nullptr);
    EXPECT_EQ(rb->peersMade, 0);

    window->makeKeyAndOrderFront();
    ASSERT_NE(window->peer(), nullptr);
    window->setTitle("After");
    window->setTitle("After");  // no change, nothing to tell
    window->setFrameOrigin(Point{3, 4});
    window->setFloatingPanel(true);
    window->setIgnoresMouseEvents(true);
    // A marker: what follows it comes from changing the content. How often "content" is reported
    // is left open, so the test looks just at the last entry and then cuts the list back from the
    // marker on.
    rb->told.push_back("|");
    window->contentView()->addSubview(tk::make<tk::View>(makeRect(0, 0, 5, 5)));
    EXPECT_FALSE(rb->told.empty());
    EXPECT_EQ(rb->told.back(), "content");
    rb->told.erase(std::find(rb->told.begin(), rb->told.end(), "|"), rb->told.end());
    window->orderOut();
    std::vector<std::string> expected = {"orderFront", "makeKey",      "title",   "frame",
                                         "level",      "ignoresMouse", "orderOut"};
    EXPECT_EQ(rb->told, expected);
    EXPECT_EQ(rb->peersMade, 1);
    // The "level" message carries no value, so the level that setFloatingPanel chose is read from
    // the window itself.
    EXPECT_EQ(window->level(), tk::FloatingWindowLevel);
}

class WindowEventTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window = tk::Panel::create(makeRect(100, 100, 300, 200));
        field = tk::make<tk::TextField>(makeRect(10, 150, 200, 24));
        label = tk::make<tk::TextField>(makeRect(10, 120, 200, 20));
        // This is what makes it a label: a field that can't be edited does not take the keyboard
        // when clicked.
        label->setEditable(false);
        button = tk::make<tk::Button>(makeRect(10, 10, 80, 28));
        // One recorder is target of the button and the field and also the field's delegate, so
        // presses, edits, commands and actions share one ordered list.
        target = tktest::makeRecorder(
            "WindowEventTarget",
            {"press:", "enter:", "controlTextDidChange:", "control:textView:doCommandBySelector:"});
        button->setAction(tk::sel("press:"));
        button->setTarget(target);
        field->setAction(tk::sel("enter:"));
        field->setTarget(target);
        field->setDelegate(target);
        window->contentView()->addSubview(field);
        window->contentView()->addSubview(label);
        window->contentView()->addSubview(button);
        window->makeKeyAndOrderFront();
    }
    // A click at a point of the window (its own coordinates).
    void click(Point p, int type = tk::LeftMouseDown, std::uint32_t flags = 0) {
        // Mouse events are posted in screen coordinates. With the window at (100, 100), the point
        // (20, 20) on the button is posted as (120, 120).
        Point s = window->convertBaseToScreen(p);
        hb().post(mouse(type, s.x, s.y, flags));
        // A left press gets its release at the same point, which completes the click. Other types
        // are posted alone.
        if (type == tk::LeftMouseDown) {
            hb().post(mouse(tk::LeftMouseUp, s.x, s.y, flags));
        }
        runFor(0.1);
    }
    void type(const std::string& chars, std::uint32_t flags = 0) {
        hb().post(key(chars, flags));
        runFor(0.1);
    }

    tk::PanelPtr window;
    std::shared_ptr<tk::TextField> field;
    std::shared_ptr<tk::TextField> label;
    std::shared_ptr<tk::Button> button;
    std::shared_ptr<tktest::Recorder> target;
};

TEST_F(WindowEventTest, AClickOnAButtonSendsItsAction) {
    click(Point{20, 20});
    EXPECT_EQ(target->selectors(), std::vector<std::string>{"press:"});
    EXPECT_EQ(target->received[0].args.at(0).objectValue(), button);

    // Pressed on the button, released beside it: no click.
    Point on = window->convertBaseToScreen(Point{20, 20});
    Point off = window->convertBaseToScreen(Point{250, 20});
    // Posted by hand because click() releases where it pressed, and here the two points must
    // differ.
    hb().post(mouse(tk::LeftMouseDown, on.x, on.y));
    hb().post(mouse(tk::LeftMouseUp, off.x, off.y));
    runFor(0.1);
    EXPECT_EQ(target->received.size(), 1u);

    button->setEnabled(false);
    click(Point{20, 20});
    click(Point{250, 20});  // beside the button
    // Still the single press from the start: a disabled button sends nothing, and neither does the
    // empty area beside it.
    EXPECT_EQ(target->received.size(), 1u);
}

TEST_F(WindowEventTest, KeysGoToTheFieldThatWasClicked) {
    // The window itself is first responder at this point, so the key reaches no field.
    type("x");  // nothing has the keyboard yet
    EXPECT_EQ(field->stringValue(), "");
    click(Point{15, 125});  // a label does not take the keyboard
    EXPECT_EQ(window->firstResponder(), window);
    click(Point{15, 155});
    EXPECT_EQ(window->firstResponder(), field);

    type("a");
    type("\xC3\xA9");               // é
    type("q", tk::CommandKeyMask);  // a key equivalent, not text
    EXPECT_EQ(field->stringValue(), "a\xC3\xA9");
    type("\x7f");
    EXPECT_EQ(field->stringValue(), "a");
    click(Point{20, 20});  // pressing a button leaves the keyboard with the field
    EXPECT_EQ(window->firstResponder(), field);
    // The press is the newest entry because the click came last. Taking it out leaves the field's
    // own messages for the comparison below.
    target->received.erase(target->received.end() - 1);  // the button's press:
    type("\r");
    type("\x1b");
    const std::string change = "controlTextDidChange:";
    const std::string command = "control:textView:doCommandBySelector:";
    // Backspace is a command the field carries out itself, then reports as a change.
    std::vector<std::string> expected = {change,  change,   command, change,
                                         command, "enter:", command};
    EXPECT_EQ(target->selectors(), expected);
    // The Escape key reaches the delegate as the "cancel:" command.
    EXPECT_EQ(target->received.back().args.at(2).selValue(), tk::sel("cancel:"));
}

TEST_F(WindowEventTest, AContextClickBringsTheViewsMenuUpToDate) {
    auto menuDelegate = tktest::makeRecorder("WindowEventMenuDelegate", {"menuNeedsUpdate:"});
    auto menu = tk::Menu::create("Context");
    menu->setDelegate(menuDelegate);
    auto holder = tk::make<tk::View>(makeRect(200, 100, 90, 90));
    // Covers (210, 110) to (230, 130) in the window and has no menu of its own, so a click there
    // must find the menu of its superview.
    auto inner = tk::make<tk::View>(makeRect(10, 10, 20, 20));
    holder->setMenu(menu);
    holder->addSubview(inner);
    window->contentView()->addSubview(holder);

    click(Point{215, 115}, tk::RightMouseDown);  // on the inner view: its superview's menu
    // A left press with Control held counts as a context click. This point is on the holder but
    // outside the inner view.
    click(Point{250, 150}, tk::LeftMouseDown, tk::ControlKeyMask);
    click(Point{20, 20}, tk::RightMouseDown);  // the button has no menu
    // Two context clicks found a menu, and its delegate was asked once for each; the one on the
    // button found none.
    EXPECT_EQ(menuDelegate->received.size(), 2u);
    EXPECT_TRUE(target->received.empty());  // a context click presses nothing
}

}  // namespace
