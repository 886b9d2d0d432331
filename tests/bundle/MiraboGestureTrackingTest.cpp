#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboImageFactory.h"
#include "bundle/MiraboMouseHandling.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Cursor.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

constexpr std::uint32_t kControlOption = tk::ControlKeyMask | tk::AlternateKeyMask;

// A gestures component that only records the gestures it is given.
class RecordingGestures : public MiraboGestures {
public:
    void processGesture(const std::string& gesture, bool makeKey) override {
        processed.emplace_back(gesture, makeKey);
    }
    std::vector<std::pair<std::string, bool>> processed;
};

// One piece of the user's input during a gesture: the pointer moves by (dx, dy) from where
// it is, or an event of the type arrives, `after` seconds after the previous piece.
struct Input {
    double dx;
    double dy;
    double after = 0.02;
    int type = 0;  // 0: a movement
    std::uint32_t flags = 0;
};

Input move(double dx, double dy, double after = 0.02) {
    return Input{dx, dy, after};
}
Input event(int type, std::uint32_t flags = 0, double after = 0.02) {
    return Input{0, 0, after, type, flags};
}

class MiraboGestureTrackingTest : public suitetest::SuiteTest {
protected:
    static constexpr tk::Point kStart{300, 300};

    void SetUp() override {
        SuiteTest::SetUp();
        tk::Cursor::resetStack();
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        window_ = tk::Window::create(tk::makeRect(0, 0, 800, 600));
        window_->setContentView(tk::make<tk::View>(tk::makeRect(0, 0, 800, 600)));
        window_->makeKeyAndOrderFront();
        hb().setMouseLocation(kStart);
        gestures_ = MiraboCommon::newComponent<RecordingGestures>();
        handler_ = tk::make<MiraboMouseHandling>();
        handler_->activate();
        // A gesture on the right button without modifiers, and one on Control + Option.
        MiraboActions[0] = tk::sel("doGesture:triggerEvent:");
        MiraboModifiers[0] = 0;
        MiraboMouseButton[0] = 1;
        MiraboActions[1] = tk::sel("doGesture:triggerEvent:");
        MiraboModifiers[1] = kControlOption;
        MiraboMouseButton[1] = -1;
        MiraboActions[2] = tk::Sel();
        MiraboGestureSize = 225;
        MiraboGestureTimeout = 500;
        MiraboGestureMakesKey = true;
        MiraboGesturesDrawFeedback = false;
        hb().clearHostEvents();
        hb().setHostEventHandler([this](const tk::Event&) { hostTimes_.push_back(now()); });
    }
    void TearDown() override {
        MiraboActions[0] = tk::Sel();
        MiraboMouseHandler.reset();
        FlickwellRealEvent.reset();
        tk::Cursor::resetStack();
        tk::Bundle::setSuiteBundle(nullptr);
        SuiteTest::TearDown();
    }

    // Presses the right button (or, for a modifier gesture, Control and then Option) at the
    // start point, plays the inputs, and runs the main loop until all of it was handled.
    // Answers the time of the last input.
    double play(const std::vector<Input>& inputs, bool modifierGesture = false) {
        double t = now();
        tk::Point at = kStart;
        if (modifierGesture) {
            hb().schedule(t, flagsChanged(tk::ControlKeyMask, at));
            hb().schedule(t + 0.001, flagsChanged(kControlOption, at));
        } else {
            hb().schedule(t, mouse(tk::RightMouseDown, at.x, at.y));
        }
        for (const Input& in : inputs) {
            t += in.after;
            if (in.type == 0) {
                at = tk::Point{at.x + in.dx, at.y + in.dy};
                hb().schedule(t, mouse(modifierGesture ? tk::MouseMoved : tk::RightMouseDragged,
                                       at.x, at.y, modifierGesture ? kControlOption : 0, 1));
            } else if (in.type == tk::FlagsChanged) {
                hb().schedule(t, flagsChanged(in.flags, at));
            } else if (in.type == tk::KeyDown || in.type == tk::KeyUp) {
                hb().schedule(t, key("a", in.flags, in.type));
            } else {
                hb().schedule(t, mouse(in.type, at.x, at.y, in.flags));
            }
        }
        // A gesture loop that never ended is a failure, not a hang.
        hb().scheduleAction(t + 2.0, [this] {
            if (handler_->gestureLoopActive()) {
                ADD_FAILURE() << "the gesture did not end";
                handler_->abortGesture();
            }
        });
        runFor(t + 2.1 - now());
        return t;
    }
    std::vector<std::string> processed() const {
        std::vector<std::string> result;
        for (const auto& p : gestures_->processed) {
            result.push_back(p.first);
        }
        return result;
    }

    tk::WindowPtr window_;
    std::shared_ptr<RecordingGestures> gestures_;
    std::shared_ptr<MiraboMouseHandling> handler_;
    std::vector<double> hostTimes_;
};

struct TrackCase {
    const char* name;
    std::vector<Input> inputs;  // the release follows them
    std::string gesture;        // "" when none was processed
    int beeps;
};

class MiraboGestureTrackingStringTest : public MiraboGestureTrackingTest,
                                        public testing::WithParamInterface<TrackCase> {};

// The zigzag that would need a 30th letter.
std::vector<Input> zigzag(int letters) {
    std::vector<Input> inputs;
    for (int k = 0; k < letters; ++k) {
        inputs.push_back(k % 2 == 0 ? move(20, 0) : move(0, 20));
    }
    return inputs;
}

TEST_P(MiraboGestureTrackingStringTest, MovementBecomesLettersAndReleaseProcessesThem) {
    const TrackCase& c = GetParam();
    std::vector<Input> inputs = c.inputs;
    inputs.push_back(event(tk::RightMouseUp));
    play(inputs);
    const std::string& expected = c.gesture;
    EXPECT_EQ(hb().beeps(), c.beeps);
    if (expected.empty()) {
        EXPECT_TRUE(gestures_->processed.empty());
        // Given back as a click: the press, then the release.
        EXPECT_EQ(hostTypes(), (std::vector<int>{tk::RightMouseDown, tk::RightMouseUp}));
    } else {
        EXPECT_EQ(processed(), std::vector<std::string>{expected});
        EXPECT_TRUE(gestures_->processed[0].second) << "makeKey comes from the preferences";
        // The press was the gesture's; only the release reaches the host.
        EXPECT_EQ(hostTypes(), std::vector<int>{tk::RightMouseUp});
    }
    EXPECT_FALSE(handler_->gestureLoopActive());
    EXPECT_FALSE(handler_->gestureTimer());
}

// The letters the zigzag makes: r and u in turn.
std::string zigzagLetters(int letters) {
    std::string result;
    for (int k = 0; k < letters; ++k) {
        result += k % 2 == 0 ? 'r' : 'u';
    }
    return result;
}

const TrackCase kTrackCases[] = {
    {"PressAndRelease", {}, "", 0},
    {"TenAndTenIsNoStep", {move(10, 10)}, "", 0},
    {"ElevenAndElevenIsRight", {move(11, 11)}, "r", 0},
    {"UpIsUpOnTheScreen", {move(0, 40)}, "u", 0},
    {"DownLeft", {move(0, -40), move(-40, 0)}, "dl", 0},
    {"RightUpRight", {move(40, 0), move(0, 40), move(40, 0)}, "rur", 0},
    {"LongStrokeWithAPause", {move(40, 0), move(40, 0, 0.3), move(40, 0)}, "r", 0},
    {"SmallStepsAddUp", {move(6, 0), move(6, 0), move(6, 0)}, "r", 0},
    {"TwentyNineLetters", zigzag(29), zigzagLetters(29), 0},
    {"ThirtiethLetterBeepsAndAborts", zigzag(30), "", 1},
};

INSTANTIATE_TEST_SUITE_P(Gestures, MiraboGestureTrackingStringTest, testing::ValuesIn(kTrackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiraboGestureTrackingTest, RestingPastTheTimeOutGivesThePressBackAtOnce) {
    const double start = now();
    double end = play({move(40, 0), event(tk::RightMouseUp, 0, 1.0)});
    EXPECT_TRUE(gestures_->processed.empty());
    ASSERT_EQ(hostTypes(), (std::vector<int>{tk::RightMouseDown, tk::RightMouseUp}));
    // The step at 20 ms restarted the count; 51 ticks later the press goes to the host,
    // long before the release.
    EXPECT_NEAR(hostTimes_[0], start + 0.02 + 0.51, 0.015);
    EXPECT_LT(hostTimes_[0], end - 0.4);
    EXPECT_DOUBLE_EQ(hostTimes_[1], end);
}

struct AbortCase {
    const char* name;
    Input interruption;
    std::vector<int> host;  // what reaches the host, in order
};

class MiraboGestureTrackingAbortTest : public MiraboGestureTrackingTest,
                                       public testing::WithParamInterface<AbortCase> {};

TEST_P(MiraboGestureTrackingAbortTest, AnotherButtonOrKeyAbandonsTheGesture) {
    const AbortCase& c = GetParam();
    play({move(40, 0), c.interruption, event(tk::RightMouseUp)});
    EXPECT_TRUE(gestures_->processed.empty());
    EXPECT_EQ(hostTypes(), c.host);
}

const AbortCase kAbortCases[] = {
    {"LeftButton",
     event(tk::LeftMouseDown),
     {tk::RightMouseDown, tk::LeftMouseDown, tk::RightMouseUp}},
    {"KeyDown", event(tk::KeyDown), {tk::RightMouseDown, tk::KeyDown, tk::RightMouseUp}},
    {"Modifier",
     event(tk::FlagsChanged, tk::ShiftKeyMask),
     {tk::RightMouseDown, tk::FlagsChanged, tk::RightMouseUp}},
};

INSTANTIATE_TEST_SUITE_P(Interruptions, MiraboGestureTrackingAbortTest,
                         testing::ValuesIn(kAbortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiraboGestureTrackingTest, EventsTheGestureDoesNotUseReachTheHostOnceAndInOrder) {
    // The loop's dequeues pass the suite's own: the held copy is of the event being handed on
    // for mouse events, and there is none for others.
    std::vector<bool> copyHeld;
    hb().setHostEventHandler([&](const tk::Event& e) {
        copyHeld.push_back(FlickwellRealEvent && FlickwellRealEvent.get() != &e &&
                           FlickwellRealEvent->eventNumber() == e.eventNumber());
    });
    play({move(40, 0), event(tk::ScrollWheel), event(tk::MouseEntered), move(0, 40),
          event(tk::MouseExited), event(tk::MouseMoved), event(tk::RightMouseUp)});
    EXPECT_EQ(processed(), std::vector<std::string>{"ru"});
    EXPECT_EQ(hostTypes(), (std::vector<int>{tk::ScrollWheel, tk::MouseEntered, tk::MouseExited,
                                             tk::MouseMoved, tk::RightMouseUp}));
    std::set<std::int64_t> numbers;
    std::int64_t previous = 0;
    for (const auto& e : hb().hostEvents()) {
        EXPECT_GT(e->eventNumber(), previous);
        previous = e->eventNumber();
        numbers.insert(e->eventNumber());
    }
    EXPECT_EQ(numbers.size(), hb().hostEvents().size());
    EXPECT_EQ(copyHeld, (std::vector<bool>{false, true, true, true, true}));
}

struct ModifierCase {
    const char* name;
    std::uint32_t ending;
    const char* gesture;
    std::vector<int> host;
};

class MiraboGestureTrackingModifierTest : public MiraboGestureTrackingTest,
                                          public testing::WithParamInterface<ModifierCase> {};

TEST_P(MiraboGestureTrackingModifierTest, ReleasingAKeyEndsAndAddingOneAborts) {
    const ModifierCase& c = GetParam();
    play({move(40, 0), move(0, -40), event(tk::FlagsChanged, c.ending)}, true);
    const std::string expected = c.gesture;
    if (expected.empty()) {
        EXPECT_TRUE(gestures_->processed.empty());
    } else {
        EXPECT_EQ(processed(), std::vector<std::string>{expected});
    }
    EXPECT_EQ(hostTypes(), c.host);
}

const ModifierCase kModifierCases[] = {
    // The first change (Control alone) passes; the moves reach the host; the release of
    // Option ends the gesture and reaches the host after it.
    {"OptionReleased",
     tk::ControlKeyMask,
     "rd",
     {tk::FlagsChanged, tk::MouseMoved, tk::MouseMoved, tk::FlagsChanged}},
    {"BothReleased", 0, "rd", {tk::FlagsChanged, tk::MouseMoved, tk::MouseMoved, tk::FlagsChanged}},
    // Adding Command abandons it: the change that started it goes to the host first.
    {"CommandAdded",
     kControlOption | tk::CommandKeyMask,
     "",
     {tk::FlagsChanged, tk::MouseMoved, tk::MouseMoved, tk::FlagsChanged, tk::FlagsChanged}},
};

INSTANTIATE_TEST_SUITE_P(ControlOption, MiraboGestureTrackingModifierTest,
                         testing::ValuesIn(kModifierCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiraboGestureTrackingTest, ShowsTheGestureCursorWhileTracking) {
    play({move(40, 0), event(tk::RightMouseUp)});
    const auto& cursors = hb().cursorHistory();
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0], MiraboImageFactory::cursor());
    EXPECT_NE(cursors[0], nullptr);
    EXPECT_EQ(cursors[1], nullptr);
    EXPECT_EQ(tk::Cursor::stackDepth(), 0u);
    EXPECT_EQ(handler_->miraboGesturesCursor(), nullptr);
}

TEST_F(MiraboGestureTrackingTest, TheFeedbackWindowIsMadeOnlyWhenDrawingIsOn) {
    play({move(40, 0), event(tk::RightMouseUp)});
    EXPECT_EQ(processed(), std::vector<std::string>{"r"});
    EXPECT_FALSE(handler_->feedbackWindow());

    MiraboGesturesDrawFeedback = true;
    play({move(40, 0), move(0, 40), event(tk::RightMouseUp)});
    auto feedback = handler_->feedbackWindow();
    ASSERT_TRUE(feedback);
    // Every sample was drawn, up to the last; after the end the window faded away.
    EXPECT_EQ(feedback->lastPoint(), (tk::Point{kStart.x + 40, kStart.y + 40}));
    EXPECT_FALSE(feedback->isVisible());
    // The window is kept for the next gesture.
    play({move(-40, 0), event(tk::RightMouseUp)});
    EXPECT_EQ(handler_->feedbackWindow(), feedback);
}

TEST_F(MiraboGestureTrackingTest, StepsAsLongAsAThirtyTwoBitSquareComparedWithoutWrapping) {
    // A step of 46341 points squares to just above the 32-bit range: it must count as the
    // long movement it is, not wrap around to a negative "no step".
    struct Case {
        const char* name;
        std::int32_t squaredSize;
        double dx;
        std::vector<std::string> gestures;
    };
    const Case cases[] = {
        {"beyond the 32-bit square is a step", 2147395600, 46341, {"r"}},
        {"at the step size is no step", 2147395600, 46340, {}},
        {"the saturated size is longer than any screen", INT32_MAX, 46340, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gestures_->processed.clear();
        MiraboGestureSize = c.squaredSize;
        hb().setMouseLocation(kStart);
        play({move(c.dx, 0), event(tk::RightMouseUp)});
        EXPECT_EQ(processed(), c.gestures);
    }
}

TEST_F(MiraboGestureTrackingTest, RecordsTheStartPoint) {
    play({move(40, 0), event(tk::RightMouseUp)});
    EXPECT_EQ(MiraboGestureStartPoint, kStart);
    EXPECT_EQ(miraboGestureStartPoint(app()), kStart);
}

}  // namespace
