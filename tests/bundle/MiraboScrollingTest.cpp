#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboMouseHandling.h"
#include "bundle/MiraboScrollAdditions.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/HeadlessTest.h"

namespace {

const char* const kVertical = "doScrollWheelVertical:triggerEvent:";
const char* const kHorizontal = "doScrollWheelHorizontal:triggerEvent:";
const char* const kBoth = "doScrollWheelBoth:triggerEvent:";
const char* const kJog = "doJogDial:triggerEvent:";

struct Move {
    double dx;
    double dy;
};

// A document that takes the focus, as a text view does.
class FocusView : public tk::View {
    TK_OBJECT(FocusView)
public:
    using View::View;
    bool acceptsFirstResponder() const override { return true; }
};
TK_DEFINE_CLASS(FocusView, "TestFocusView", tk::View)

class MiraboScrollingTest : public tktest::HeadlessTest {
protected:
    static constexpr tk::Point kPointer{200, 200};

    void SetUp() override {
        HeadlessTest::SetUp();
        tk::Cursor::resetStack();
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        window_ = tk::Window::create(tk::makeRect(0, 0, 400, 400));
        window_->setContentView(tk::make<tk::View>(tk::makeRect(0, 0, 400, 400)));
        window_->makeKeyAndOrderFront();
        hb().setMouseLocation(kPointer);
        handler_ = tk::make<MiraboMouseHandling>();
        handler_->activate();
        hb().clearHostEvents();
    }
    void TearDown() override {
        MiraboActions[0] = tk::Sel();
        MiraboMouseHandler.reset();
        tk::Cursor::resetStack();
        tk::Bundle::setSuiteBundle(nullptr);
        HeadlessTest::TearDown();
    }

    // Holds the right button for the action, moves the mouse by the raw steps, then sends
    // the ending event; answers when the main loop has handled all of it.
    void track(const char* action, const std::vector<Move>& moves,
               tk::EventData ending = mouse(tk::RightMouseUp, kPointer.x, kPointer.y)) {
        MiraboActions[0] = tk::sel(action);
        MiraboModifiers[0] = 0;
        MiraboMouseButton[0] = 1;
        MiraboActions[1] = tk::Sel();
        double t = now();
        hb().post(mouse(tk::RightMouseDown, kPointer.x, kPointer.y));
        for (std::size_t k = 0; k < moves.size(); ++k) {
            hb().scheduleRawMotion(t + 0.05 * double(k + 1), moves[k].dx, moves[k].dy);
        }
        double end = t + 0.05 * double(moves.size() + 1);
        ending.location = kPointer;
        hb().schedule(end, ending);
        // A loop that did not end with its ending event is a failure, not a hang.
        hb().scheduleAction(end + 0.4, [this] {
            if (handler_->trackingLoopActive()) {
                ADD_FAILURE() << "the tracking did not end";
                handler_->endTracking();
            }
        });
        runFor(end - t + 0.5);
    }

    // The scroll-wheel deltas that reached the host, in order.
    std::vector<std::pair<double, double>> hostScrolls() {
        std::vector<std::pair<double, double>> deltas;
        for (const auto& e : hb().hostEvents()) {
            if (e->type() == tk::ScrollWheel) {
                deltas.emplace_back(e->deltaX(), e->deltaY());
            }
        }
        return deltas;
    }

    tk::WindowPtr window_;
    std::shared_ptr<MiraboMouseHandling> handler_;
};

TEST_F(MiraboScrollingTest, MovementBecomesLinesWithADeadZoneAndACarriedRemainder) {
    struct Case {
        const char* name;
        const char* action;
        std::vector<Move> moves;
        std::vector<std::pair<double, double>> scrolls;
        std::int32_t carriedX, carriedY;
    };
    const double third = 1.0 / 3.0;
    const Case cases[] = {
        {"vertical drops the horizontal part",
         kVertical,
         {{5, 4}, {0, 1}},
         {{0, -4 * third}},
         0,
         2},
        {"horizontal drops the vertical part", kHorizontal, {{5, 4}}, {{-5 * third, 0}}, 2, 0},
        {"both directions", kBoth, {{-7, 0}}, {{7 * third, 0}}, -1, 0},
        {"both, diagonal", kBoth, {{3, -4}}, {{-1, 4 * third}}, 0, -1},
        {"inside the dead zone", kBoth, {{2, -2}}, {}, 2, -2},
        {"the remainder counts toward the next line",
         kVertical,
         {{0, 2}, {0, 2}},
         {{0, -4 * third}},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().clearHostEvents();
        track(c.action, c.moves);
        auto scrolls = hostScrolls();
        ASSERT_EQ(scrolls.size(), c.scrolls.size());
        for (std::size_t k = 0; k < scrolls.size(); ++k) {
            // The event carries 32-bit floats.
            EXPECT_FLOAT_EQ(scrolls[k].first, c.scrolls[k].first) << k;
            EXPECT_FLOAT_EQ(scrolls[k].second, c.scrolls[k].second) << k;
        }
        EXPECT_EQ(handler_->deltaX(), c.carriedX);
        EXPECT_EQ(handler_->deltaY(), c.carriedY);
    }
}

TEST_F(MiraboScrollingTest, JogDialFixesItsAxisOnTheFirstStepAndTheRotationSetsTheSign) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::vector<std::pair<double, double>> scrolls;
        std::uint16_t axis;
        std::int32_t sign;
    };
    const Case cases[] = {
        {"first step right", {{4, 1}}, {{-1, 0}}, 1, -1},
        {"turning r u l d keeps the sense",
         {{4, 1}, {0, 4}, {-4, 0}, {0, -4}},
         {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}},
         1,
         -1},
        {"reversing right after the first step flips it",
         {{4, 1}, {-4, 0}},
         {{-1, 0}, {1, 0}},
         1,
         1},
        {"a quarter turn against the sense flips it", {{4, 0}, {0, -4}}, {{-1, 0}, {1, 0}}, 1, 1},
        {"first step up, then right", {{0, 5}, {5, 0}}, {{0, -1}, {0, 1}}, 2, 1},
        {"first step down, two lines", {{0, -6}}, {{0, 2}}, 2, 1},
        {"a squared distance of 8 is not a step", {{2, 2}}, {}, 0, 0},
        {"three units are one line", {{3, 0}}, {{-1, 0}}, 1, -1},
        {"the dead zone keeps accumulating", {{2, 2}, {1, 0}}, {{-1, 0}}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().clearHostEvents();
        track(kJog, c.moves);
        auto scrolls = hostScrolls();
        ASSERT_EQ(scrolls.size(), c.scrolls.size());
        for (std::size_t k = 0; k < scrolls.size(); ++k) {
            EXPECT_EQ(scrolls[k], c.scrolls[k]) << k;
        }
        if (!c.scrolls.empty()) {
            EXPECT_EQ(handler_->jogAxis(), c.axis);
            EXPECT_EQ(handler_->jogSign(), c.sign);
            // Nothing is carried over between steps.
            EXPECT_EQ(handler_->deltaX(), 0);
            EXPECT_EQ(handler_->deltaY(), 0);
        } else {
            EXPECT_EQ(handler_->lastJogDir(), 0);
            EXPECT_EQ(handler_->deltaX(), 2);
            EXPECT_EQ(handler_->deltaY(), 2);
        }
    }
}

TEST_F(MiraboScrollingTest, TheEndingEventReachesTheHostAndThePressNever) {
    tk::EventData appDefined;
    appDefined.type = tk::ApplicationDefined;
    struct Case {
        const char* name;
        tk::EventData ending;
    };
    const Case cases[] = {
        {"release of the button", mouse(tk::RightMouseUp, 0, 0)},
        {"another press", mouse(tk::LeftMouseDown, 0, 0)},
        {"another release", mouse(tk::LeftMouseUp, 0, 0)},
        {"a further button", mouse(tk::OtherMouseDown, 0, 0, 0, 2)},
        {"a further button's release", mouse(tk::OtherMouseUp, 0, 0, 0, 2)},
        {"a key", key("a")},
        {"a key's release", key("a", 0, tk::KeyUp)},
        {"a modifier",
         [] {
             tk::EventData d;
             d.type = tk::FlagsChanged;
             d.modifierFlags = tk::ShiftKeyMask;
             return d;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().clearHostEvents();
        int startsBefore = hb().rawTrackingStarts();
        // Events of other kinds pass to the host while the tracking runs.
        hb().schedule(now() + 0.02, appDefined);
        track(kVertical, {{0, 6}}, c.ending);
        EXPECT_FALSE(handler_->trackingLoopActive());
        EXPECT_EQ(hb().rawTrackingStarts(), startsBefore + 1);
        EXPECT_FALSE(hb().isTrackingRawPointer());
        EXPECT_EQ(hostTypes(),
                  (std::vector<int>{tk::ApplicationDefined, tk::ScrollWheel, c.ending.type}));
    }
}

TEST_F(MiraboScrollingTest, ThePointerStaysFrozenWithTheModeCursorOnlyWhileTracking) {
    struct Probe {
        bool frozen = false;
        bool acceptsMouseMoved = false;
        std::shared_ptr<tk::Cursor> cursor;
        tk::Point pointer;
    } during;
    struct Case {
        const char* action;
        std::shared_ptr<tk::Cursor> cursor;
        bool acceptedBefore;
    };
    const Case cases[] = {
        {kVertical, MiraboImageFactory::cursorV(), false},
        {kHorizontal, MiraboImageFactory::cursorH(), true},
        {kBoth, MiraboImageFactory::cursorHV(), false},
        {kJog, MiraboImageFactory::cursorJog(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        window_->setAcceptsMouseMovedEvents(c.acceptedBefore);
        // Between the two movements, look at what the user sees.
        hb().scheduleAction(now() + 0.07, [&] {
            during = Probe{hb().isTrackingRawPointer(), window_->acceptsMouseMovedEvents(),
                           tk::Cursor::current(), hb().mouseLocation()};
        });
        track(c.action, {{30, 30}, {-9, 12}});
        EXPECT_TRUE(during.frozen);
        EXPECT_TRUE(during.acceptsMouseMoved);
        EXPECT_EQ(during.cursor, c.cursor);
        EXPECT_EQ(during.pointer, kPointer);
        EXPECT_EQ(hb().mouseLocation(), kPointer);
        // Afterwards everything is as it was, and the pointer moves again.
        EXPECT_FALSE(hb().isTrackingRawPointer());
        EXPECT_EQ(window_->acceptsMouseMovedEvents(), c.acceptedBefore);
        EXPECT_EQ(tk::Cursor::stackDepth(), 0u);
        EXPECT_EQ(handler_->miraboGesturesCursor(), nullptr);
        hb().scheduleRawMotion(now(), 10, 5);
        runFor(0.01);
        EXPECT_EQ(hb().mouseLocation(), (tk::Point{kPointer.x + 10, kPointer.y - 5}));
        hb().setMouseLocation(kPointer);
    }
}

TEST_F(MiraboScrollingTest, DeactivationEndsTheTracking) {
    MiraboActions[0] = tk::sel(kBoth);
    MiraboModifiers[0] = 0;
    MiraboMouseButton[0] = 1;
    MiraboActions[1] = tk::Sel();
    app().activate();
    hb().post(mouse(tk::RightMouseDown, kPointer.x, kPointer.y));
    hb().scheduleRawMotion(now() + 0.05, 9, 0);
    hb().scheduleAction(now() + 0.1, [this] {
        EXPECT_TRUE(handler_->trackingLoopActive());
        app().deactivate();
    });
    bool endedByDeactivation = false;
    hb().scheduleAction(now() + 0.2, [&] {
        endedByDeactivation = !handler_->trackingLoopActive();
        handler_->endTracking();
    });
    runFor(0.3);
    EXPECT_TRUE(endedByDeactivation);
    EXPECT_FALSE(hb().isTrackingRawPointer());
    EXPECT_EQ(tk::Cursor::stackDepth(), 0u);
    // The last cursor the backend was told of is the default one again.
    ASSERT_FALSE(hb().cursorHistory().empty());
    EXPECT_EQ(hb().cursorHistory().back(), nullptr);
    EXPECT_EQ(hostScrolls().size(), 1u);
    for (const auto& e : hb().hostEvents()) {
        EXPECT_FALSE(e->isMouseDown());
    }
}

TEST_F(MiraboScrollingTest, APointerThatCannotBeHeldIsReportedAndTheActionStillEnds) {
    hb().setRawPointerTrackingAvailable(false);
    track(kVertical, {{0, 30}});
    EXPECT_TRUE(loggedContains("cannot be held still"));
    EXPECT_FALSE(handler_->trackingLoopActive());
    EXPECT_TRUE(hostScrolls().empty());
    EXPECT_EQ(tk::Cursor::stackDepth(), 0u);
    // The release still reaches the host, the press still does not.
    EXPECT_EQ(hostTypes(), (std::vector<int>{tk::RightMouseUp}));
}

TEST_F(MiraboScrollingTest, AScrollViewUnderThePointerScrollsByLinesAndStaysInsideItsDocument) {
    auto scrollView = tk::ScrollView::create(tk::makeRect(100, 100, 200, 200));
    auto document = tk::make<FocusView>(tk::makeRect(0, 0, 200, 1000));
    scrollView->setDocumentView(document);
    scrollView->setLineScroll(10);
    window_->contentView()->addSubview(scrollView);
    struct Case {
        const char* name;
        double startY;
        std::vector<Move> moves;
        double endY;
    };
    const Case cases[] = {
        {"down the document", 0, {{0, 30}}, 100},
        {"up the document", 500, {{0, -15}}, 450},
        {"at the start it stays", 0, {{0, -30}}, 0},
        {"at the end it stays", 800, {{0, 30}}, 800},
        {"near the end it stops at the end", 750, {{0, 30}}, 800},
        {"fractions of lines", 0, {{0, 4}}, 40.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hb().clearHostEvents();
        window_->makeFirstResponder(nullptr);
        scrollView->contentView()->scrollToPoint({0, c.startY});
        int reflections = scrollView->reflections();
        track(kVertical, c.moves);
        EXPECT_FLOAT_EQ(scrollView->documentVisibleRect().origin.y, c.endY);
        EXPECT_EQ(scrollView->documentVisibleRect().origin.x, 0);
        EXPECT_EQ(scrollView->reflections(), reflections + 1);
        EXPECT_TRUE(scrollView->contentView()->copiesOnScroll());
        // The document under the pointer took the focus, and the scroll view the events.
        EXPECT_EQ(window_->firstResponder(), document);
        EXPECT_TRUE(hostScrolls().empty());
        EXPECT_EQ(hostTypes(), (std::vector<int>{tk::RightMouseUp}));
    }
}

TEST_F(MiraboScrollingTest, SyntheticScrollEventsThroughTheRuntime) {
    installMiraboScrollAdditions();
    MiraboTargetWindowNum = window_->windowNumber();
    tk::Value made = tk::Event::staticClass()->send(
        tk::sel("miraboScrollWheelEventWithDeltaX:deltaY:"), {tk::Value(1.5), tk::Value(-2.25)});
    tk::EventPtr e = made.object<tk::Event>();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type(), tk::ScrollWheel);
    EXPECT_EQ(e->deltaX(), 1.5);
    EXPECT_EQ(e->deltaY(), -2.25);
    EXPECT_EQ(e->deltaZ(), 0);
    EXPECT_TRUE(e->isSynthetic());
    EXPECT_EQ(e->windowNumber(), window_->windowNumber());
    EXPECT_EQ(e->timestamp(), std::floor(now() * 1000) / 1000);
    e->send(tk::sel("miraboSetDeltaX:deltaY:"), {tk::Value(0.0), tk::Value(3.0)});
    EXPECT_EQ(e->deltaX(), 0);
    EXPECT_EQ(e->deltaY(), 3);
    MiraboTargetWindowNum = 0;
}

}  // namespace
