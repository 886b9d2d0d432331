#include "bundle/MiraboMouseHandling.h"

#include <string>
#include <vector>

#include "bundle/Mirabo.h"
#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboMenuAdditions.h"
#include "bundle/MiraboShortcuts.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Bundle.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

const char* const kGesture = "doGesture:triggerEvent:";
const char* const kVertical = "doScrollWheelVertical:triggerEvent:";
const char* const kHorizontal = "doScrollWheelHorizontal:triggerEvent:";
const char* const kBoth = "doScrollWheelBoth:triggerEvent:";
const char* const kJog = "doJogDial:triggerEvent:";

// What an action gives back to the dispatch.
enum class Answer { Trigger, Nothing, Dispatch };

struct ActionRun {
    std::string action;
    tk::EventPtr dispatch;
    tk::EventPtr trigger;
};

// What the test handler and the test shortcuts component saw.
struct Recorder {
    std::vector<ActionRun> runs;
    Answer answer = Answer::Trigger;
    std::vector<tk::EventPtr> shortcutEvents;
    bool shortcutFires = false;
};
Recorder* gRecorder = nullptr;

// A mouse handler whose five actions only record what they were given.
tk::Class* recordingHandlerClass() {
    static tk::Class* cls = [] {
        tk::Class* c =
            tk::Class::define("TestRecordingMouseHandling", MiraboMouseHandling::staticClass());
        for (const char* name : {kGesture, kVertical, kHorizontal, kBoth, kJog}) {
            c->addMethod(name, [name](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
                ActionRun run{name, a[0].object<tk::Event>(), a[1].object<tk::Event>()};
                gRecorder->runs.push_back(run);
                switch (gRecorder->answer) {
                    case Answer::Trigger:
                        return tk::Value(run.trigger);
                    case Answer::Dispatch:
                        return tk::Value(run.dispatch);
                    case Answer::Nothing:
                        break;
                }
                return {};
            });
        }
        return c;
    }();
    return cls;
}

// A shortcuts component that answers as the test says.
tk::Class* recordingShortcutsClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestRecordingShortcuts", MiraboShortcuts::staticClass());
        c->addMethod("handleEvent:", [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
            gRecorder->shortcutEvents.push_back(a[0].object<tk::Event>());
            return tk::Value(gRecorder->shortcutFires);
        });
        return c;
    }();
    return cls;
}

// A gesture editor that takes every menu choice.
tk::Class* choosingEditorClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestChoosingEditor", MiraboCommonUI::staticClass());
        c->addMethod("menu:itemSelected:", [](tk::Object&, tk::Sel, tk::Args) -> tk::Value {
            return tk::Value(true);
        });
        return c;
    }();
    return cls;
}

struct Entry {
    std::uint32_t mask;
    std::int32_t button;
    const char* action;
};

void setTable(const std::vector<Entry>& entries) {
    std::size_t k = 0;
    for (; k < entries.size(); ++k) {
        MiraboModifiers[k] = entries[k].mask;
        MiraboMouseButton[k] = entries[k].button;
        MiraboActions[k] = tk::sel(entries[k].action);
    }
    MiraboActions[k] = tk::Sel();
}

class MiraboMouseHandlingTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        gRecorder = &recorder_;
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        Mirabo::resetForTesting();
        host_ = tk::HeadlessHost::create("TextPad");
        Mirabo::load();
        app().finishLaunching();
        ASSERT_TRUE(Mirabo::hasSharedInstance());
        Mirabo::sharedInstance()->shortcuts()->setClass(recordingShortcutsClass());
        handler_ = tk::make<MiraboMouseHandling>();
        handler_->setClass(recordingHandlerClass());
        handler_->activate();
        setTable({});
        hb().clearHostEvents();
    }
    void TearDown() override {
        setTable({});
        FlickwellRealEvent.reset();
        Mirabo::resetForTesting();
        tk::Bundle::setSuiteBundle(nullptr);
        gRecorder = nullptr;
        SuiteTest::TearDown();
    }

    // Queues input and lets the main loop take it, as the user's input arrives.
    void input(const tk::EventData& data) {
        hb().post(data);
        runFor(0.01);
    }

    Recorder recorder_;
    std::shared_ptr<tk::HeadlessHost> host_;
    std::shared_ptr<MiraboMouseHandling> handler_;
};

TEST_F(MiraboMouseHandlingTest, ActivationInstallsTheInterceptionsOnce) {
    EXPECT_EQ(MiraboMouseHandler, handler_);
    EXPECT_FALSE(handler_->feedbackWindow());
    EXPECT_FALSE(handler_->miraboGesturesCursor());
    setTable({{0, 1, kGesture}});
    // The suite's names reach the host's own operations, without the dispatch.
    auto press = tk::Event::create(mouse(tk::RightMouseDown, 10, 10));
    app().send(tk::sel("miraboSendEvent:"), {tk::Value(press)});
    EXPECT_TRUE(recorder_.runs.empty());
    ASSERT_EQ(hb().hostEvents().size(), 1u);
    EXPECT_EQ(hb().hostEvents()[0], press);
    // A second activation (a second store in this process) does not swap them back.
    auto second = tk::make<MiraboMouseHandling>();
    second->setClass(recordingHandlerClass());
    second->activate();
    EXPECT_EQ(MiraboMouseHandler, second);
    input(mouse(tk::RightMouseDown, 10, 10));
    EXPECT_EQ(recorder_.runs.size(), 1u);
}

TEST_F(MiraboMouseHandlingTest, DispatchOverTheActivationTable) {
    constexpr std::uint32_t kShift = 0x20000, kControl = 0x40000, kOption = 0x80000,
                            kCommand = 0x100000, kFunction = 0x800000;
    struct Case {
        const char* name;
        std::vector<Entry> table;
        tk::EventData event;
        bool shortcutFires;
        const char* action;  // the action that runs, or none
        int index;           // MiraboIndex after the scan, when an action runs
        bool shortcutsAsked;
        bool hostGetsIt;
    };
    auto down = [](int type, std::uint32_t f, int button) {
        return mouse(type, 50, 50, f, button);
    };
    const Case cases[] = {
        {"right press with no entry for it",
         {{kCommand, 1, kGesture}},
         down(tk::RightMouseDown, 0, 1),
         false,
         nullptr,
         0,
         false,
         true},
        {"right press matching",
         {{0, 1, kGesture}},
         down(tk::RightMouseDown, 0, 1),
         false,
         kGesture,
         0,
         false,
         true},
        {"modifier-only entry and a press",
         {{kCommand, -1, kJog}},
         down(tk::RightMouseDown, kCommand, 1),
         false,
         nullptr,
         0,
         false,
         true},
        {"button entry and a modifier change",
         {{kCommand, 1, kGesture}},
         flagsChanged(kCommand),
         false,
         nullptr,
         0,
         false,
         true},
        {"modifier-only entry and its keys",
         {{kCommand, -1, kJog}},
         flagsChanged(kCommand),
         false,
         kJog,
         0,
         false,
         true},
        {"Caps Lock is ignored",
         {{kShift, 1, kGesture}},
         down(tk::RightMouseDown, kShift | tk::AlphaShiftKeyMask, 1),
         false,
         kGesture,
         0,
         false,
         true},
        {"numeric pad and help bits are ignored",
         {{kShift, 1, kGesture}},
         down(tk::RightMouseDown, kShift | tk::NumericPadKeyMask | tk::HelpKeyMask, 1),
         false,
         kGesture,
         0,
         false,
         true},
        {"Shift and Option do not match Shift",
         {{kShift, 1, kGesture}},
         down(tk::RightMouseDown, kShift | kOption, 1),
         false,
         nullptr,
         0,
         false,
         true},
        {"first match wins",
         {{0, 2, kHorizontal}, {0, 2, kVertical}},
         down(tk::OtherMouseDown, 0, 2),
         false,
         kHorizontal,
         0,
         true,
         true},
        {"a later entry matches",
         {{kControl, 1, kGesture}, {0, 1, kBoth}},
         down(tk::RightMouseDown, 0, 1),
         false,
         kBoth,
         1,
         false,
         true},
        {"entries behind the end are never read",
         {},
         down(tk::RightMouseDown, 0, 1),
         false,
         nullptr,
         0,
         false,
         true},
        {"left press with Command is not a shortcut",
         {},
         down(tk::LeftMouseDown, kCommand, 0),
         false,
         nullptr,
         0,
         false,
         true},
        {"key with Option only", {}, key("a", kOption), true, nullptr, 0, false, true},
        {"key with Command fires a shortcut",
         {},
         key("a", kCommand),
         true,
         nullptr,
         0,
         true,
         false},
        {"key with Function, no shortcut", {}, key("a", kFunction), false, nullptr, 0, true, true},
        {"key up with Command", {}, key("a", kCommand, tk::KeyUp), true, nullptr, 0, false, true},
        {"further button fires a mouse shortcut and goes no further",
         {{0, 2, kHorizontal}},
         down(tk::OtherMouseDown, 0, 2),
         true,
         nullptr,
         0,
         true,
         false},
        {"further button without a shortcut",
         {{0, 2, kHorizontal}},
         down(tk::OtherMouseDown, 0, 2),
         false,
         kHorizontal,
         0,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTable(c.table);
        if (std::string(c.name) == "entries behind the end are never read") {
            MiraboModifiers[1] = 0;
            MiraboMouseButton[1] = 1;
            MiraboActions[1] = tk::sel(kGesture);
        }
        recorder_ = Recorder();
        recorder_.shortcutFires = c.shortcutFires;
        hb().clearHostEvents();
        input(c.event);

        EXPECT_EQ(recorder_.shortcutEvents.size(), c.shortcutsAsked ? 1u : 0u);
        if (c.action) {
            ASSERT_EQ(recorder_.runs.size(), 1u);
            EXPECT_EQ(recorder_.runs[0].action, c.action);
            EXPECT_EQ(MiraboIndex, c.index);
            EXPECT_EQ(recorder_.runs[0].trigger->type(), c.event.type);
        } else {
            EXPECT_TRUE(recorder_.runs.empty());
        }
        ASSERT_EQ(hb().hostEvents().size(), c.hostGetsIt ? 1u : 0u);
        if (c.hostGetsIt) {
            EXPECT_EQ(hb().hostEvents()[0]->type(), c.event.type);
            EXPECT_EQ(hb().hostEvents()[0]->modifierFlags(), c.event.modifierFlags);
        }
    }
}

TEST_F(MiraboMouseHandlingTest, WhatTheActionGivesBackIsWhatTheHostGets) {
    setTable({{0, 1, kGesture}});
    struct Case {
        Answer answer;
        bool hostGetsOne;
    };
    for (const Case& c : {Case{Answer::Trigger, true}, Case{Answer::Dispatch, true},
                          Case{Answer::Nothing, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        recorder_ = Recorder();
        recorder_.answer = c.answer;
        hb().clearHostEvents();
        input(mouse(tk::RightMouseDown, 5, 5));
        ASSERT_EQ(recorder_.runs.size(), 1u);
        ASSERT_EQ(hb().hostEvents().size(), c.hostGetsOne ? 1u : 0u);
        if (c.answer == Answer::Dispatch) {
            EXPECT_EQ(hb().hostEvents()[0], recorder_.runs[0].dispatch);
        } else if (c.answer == Answer::Trigger) {
            EXPECT_EQ(hb().hostEvents()[0], recorder_.runs[0].trigger);
        }
    }
}

TEST_F(MiraboMouseHandlingTest, ControlThenControlOptionStartsOnTheSecondChange) {
    setTable({{0x40000 | 0x80000, -1, kGesture}});
    for (Answer answer : {Answer::Trigger, Answer::Nothing}) {
        SCOPED_TRACE(static_cast<int>(answer));
        recorder_ = Recorder();
        recorder_.answer = answer;
        hb().clearHostEvents();
        input(flagsChanged(0x40000));
        EXPECT_TRUE(recorder_.runs.empty());
        input(flagsChanged(0x40000 | 0x80000));
        ASSERT_EQ(recorder_.runs.size(), 1u);
        EXPECT_EQ(recorder_.runs[0].trigger->modifierFlags(), 0x40000u | 0x80000u);
        std::vector<std::uint32_t> passed;
        for (const auto& e : hb().hostEvents()) {
            passed.push_back(e->modifierFlags());
        }
        if (answer == Answer::Trigger) {
            EXPECT_EQ(passed, (std::vector<std::uint32_t>{0x40000, 0xc0000}));
        } else {
            EXPECT_EQ(passed, (std::vector<std::uint32_t>{0x40000}));
        }
    }
}

TEST_F(MiraboMouseHandlingTest, TheDequeuedCopyStandsInForTheSameEventOnly) {
    setTable({{0, 1, kGesture}});
    // Through the queue: the action gets the held copy and the event as it was sent.
    input(mouse(tk::RightMouseDown, 7, 8));
    ASSERT_EQ(recorder_.runs.size(), 1u);
    ActionRun run = recorder_.runs[0];
    EXPECT_NE(run.dispatch, run.trigger);
    EXPECT_EQ(run.dispatch->eventNumber(), run.trigger->eventNumber());
    EXPECT_EQ(run.dispatch->screenLocation(), (tk::Point{7, 8}));

    struct Case {
        const char* name;
        std::vector<tk::EventData> dequeued;  // taken from the queue before the press is sent
    };
    const Case cases[] = {
        {"another mouse event's copy is held", {mouse(tk::MouseMoved, 1, 1)}},
        {"the last dequeue was a key", {mouse(tk::MouseMoved, 1, 1), key("k")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = Recorder();
        for (const auto& d : c.dequeued) {
            hb().post(d);
            ASSERT_TRUE(app().nextEvent(tk::AnyEventMask, now() + 1, tk::DefaultRunLoopMode, true));
        }
        auto press = tk::Event::create(mouse(tk::RightMouseDown, 3, 4));
        app().sendEvent(press);
        ASSERT_EQ(recorder_.runs.size(), 1u);
        EXPECT_EQ(recorder_.runs[0].dispatch, press);
        EXPECT_EQ(recorder_.runs[0].trigger, press);
    }
}

TEST_F(MiraboMouseHandlingTest, EveryDequeueReplacesTheHeldCopy) {
    struct Case {
        const char* name;
        std::vector<tk::EventData> queued;
        bool dequeue;
        bool copyHeld;
    };
    const Case cases[] = {
        {"mouse event", {mouse(tk::LeftMouseDragged, 2, 2)}, true, true},
        {"mouse event left in the queue", {mouse(tk::OtherMouseUp, 2, 2, 0, 2)}, false, true},
        {"key event", {key("x")}, true, false},
        {"scroll wheel",
         {[] {
             tk::EventData d;
             d.type = tk::ScrollWheel;
             return d;
         }()},
         true,
         false},
        {"no event", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Something is held before every case.
        FlickwellRealEvent = tk::Event::create(mouse(tk::MouseMoved, 0, 0));
        for (const auto& d : c.queued) {
            hb().post(d);
        }
        tk::EventPtr got =
            app().nextEvent(tk::AnyEventMask, now() + 1, tk::DefaultRunLoopMode, c.dequeue);
        EXPECT_EQ(got != nullptr, !c.queued.empty());
        ASSERT_EQ(FlickwellRealEvent != nullptr, c.copyHeld);
        if (c.copyHeld) {
            EXPECT_NE(FlickwellRealEvent, got);
            EXPECT_EQ(FlickwellRealEvent->eventNumber(), got->eventNumber());
            EXPECT_EQ(FlickwellRealEvent->type(), got->type());
        }
        // Empty the queue for the next case.
        while (app().nextEvent(tk::AnyEventMask, now(), tk::DefaultRunLoopMode, true)) {
        }
    }
}

TEST_F(MiraboMouseHandlingTest, EventsTheSuiteDoesNotUseReachTheHostOnceAndInOrder) {
    // Entries that none of the events below match.
    setTable({{0x100000, 1, kGesture}, {0x40000 | 0x80000, -1, kJog}, {0, 3, kBoth}});
    tk::EventData scroll;
    scroll.type = tk::ScrollWheel;
    tk::EventData appDefined;
    appDefined.type = tk::ApplicationDefined;
    const std::vector<tk::EventData> events = {
        mouse(tk::MouseMoved, 1, 1),
        mouse(tk::RightMouseDown, 2, 2),
        mouse(tk::RightMouseDragged, 3, 3),
        mouse(tk::RightMouseUp, 4, 4),
        mouse(tk::LeftMouseDown, 5, 5, 0x100000),
        mouse(tk::LeftMouseUp, 5, 5, 0x100000),
        key("a"),
        key("a", 0x100000),
        key("a", 0x100000, tk::KeyUp),
        flagsChanged(0x40000),
        flagsChanged(0),
        mouse(tk::OtherMouseDown, 6, 6, 0, 2),
        mouse(tk::OtherMouseUp, 6, 6, 0, 2),
        scroll,
        appDefined,
        mouse(tk::MouseEntered, 7, 7),
        mouse(tk::MouseExited, 8, 8),
    };
    std::vector<int> types;
    for (const auto& e : events) {
        hb().post(e);
        types.push_back(e.type);
    }
    runFor(0.1);
    EXPECT_TRUE(recorder_.runs.empty());
    EXPECT_EQ(hostTypes(), types);
    std::int64_t last = 0;
    for (const auto& e : hb().hostEvents()) {
        EXPECT_GT(e->eventNumber(), last);
        last = e->eventNumber();
    }
}

TEST_F(MiraboMouseHandlingTest, AMissingActionPassesTheEventOnAndIsReportedOnce) {
    // An action no handler has (a table written by a later version, say).
    const char* const missing = "doSomethingNew:triggerEvent:";
    auto plain = tk::make<MiraboMouseHandling>();
    plain->activate();
    setTable({{0, 1, missing}});
    input(mouse(tk::RightMouseDown, 1, 1));
    input(mouse(tk::RightMouseDown, 1, 1));
    EXPECT_EQ(hostTypes(), (std::vector<int>{tk::RightMouseDown, tk::RightMouseDown}));
    int reports = 0;
    for (const auto& m : logged()) {
        reports += m.find(missing) != std::string::npos;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(MiraboMouseHandlingTest, MenuChoicesArePerformedUnlessTheGestureEditorTakesThem) {
    tk::MenuItemPtr copy = host_->itemAtPath("Edit/Copy");
    ASSERT_TRUE(copy);
    tk::MenuPtr edit = copy->menu();
    ASSERT_TRUE(edit);
    int index = edit->indexOfItem(copy.get());
    auto gestures = MiraboGestures::activeInstance();
    ASSERT_EQ(gestures, Mirabo::sharedInstance()->gestures());

    // The editor was never opened: every choice is performed.
    ASSERT_FALSE(gestures->ui());
    edit->performActionForItemAtIndex(index);
    EXPECT_EQ(host_->performed(), (std::vector<std::string>{"Copy"}));

    // An open editor that takes the choice: nothing is performed.
    gestures->showPanel();
    ASSERT_TRUE(gestures->ui());
    gestures->ui()->setClass(choosingEditorClass());
    edit->performActionForItemAtIndex(index);
    EXPECT_EQ(host_->performed(), (std::vector<std::string>{"Copy"}));

    // An editor that does not answer the question leaves the choice to the host.
    gestures->ui()->setClass(nullptr);
    edit->performActionForItemAtIndex(index);
    EXPECT_EQ(host_->performed(), (std::vector<std::string>{"Copy", "Copy"}));
}

TEST_F(MiraboMouseHandlingTest, TheGestureStartPointIsAnsweredByTheApplication) {
    MiraboGestureStartPoint = tk::Point{100.5, 250.25};
    tk::Value p = app().send(tk::sel("miraboGestureStartPoint"));
    ASSERT_EQ(p.arrayValue().size(), 2u);
    EXPECT_EQ(p.arrayValue()[0].doubleValue(), 100.5);
    EXPECT_EQ(p.arrayValue()[1].doubleValue(), 250.25);
    EXPECT_EQ(miraboGestureStartPoint(app()), (tk::Point{100.5, 250.25}));
}

}  // namespace
