#include "bundle/MiraboGestures.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGestureFeedbackWindow.h"
#include "bundle/MiraboMouseHandling.h"
#include "bundle/MiraboWindowAdditions.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

// What the test objects saw.
struct Seen {
    std::vector<std::string> performed;  // titles of the items whose actions ran
    std::set<std::string> disabled;      // titles that validateMenuItem: turns off
    int menuUpdates = 0;                 // menuNeedsUpdate: calls of the lazy menu
    std::vector<std::string> editorGestures;
    int makeKeyCalls = 0;
    tk::EventPtr contextEvent;            // what menuForEvent: was asked with
    bool performedDuringGesture = false;  // fired before any pass of the run loop
};
Seen* gSeen = nullptr;

// The target of every item: records the item and answers validation from the test's list.
tk::Class* targetClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestGestureTarget", tk::Object::staticClass());
        for (const char* action : {"copy:", "paste:", "find:", "speak:"}) {
            c->addMethod(action, [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
                auto item = a.empty() ? nullptr : a[0].object<tk::MenuItem>();
                gSeen->performed.push_back(item ? item->title() : "?");
                return {};
            });
        }
        c->addMethod("validateMenuItem:", [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
            auto item = a.empty() ? nullptr : a[0].object<tk::MenuItem>();
            return tk::Value(!item || gSeen->disabled.count(item->title()) == 0);
        });
        c->addMethod("menuNeedsUpdate:", [](tk::Object&, tk::Sel, tk::Args) -> tk::Value {
            ++gSeen->menuUpdates;
            return {};
        });
        return c;
    }();
    return cls;
}

// An editor that learns gestures.
tk::Class* learningEditorClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestLearningEditor", MiraboCommonUI::staticClass());
        c->addMethod("processGesture:", [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
            gSeen->editorGestures.push_back(a.empty() ? "" : a[0].stringValue());
            return {};
        });
        return c;
    }();
    return cls;
}

// A window class that counts the requests to become key.
tk::Class* countingWindowClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestCountingWindow", tk::Window::staticClass());
        c->addMethod("makeKeyWindow", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            ++gSeen->makeKeyCalls;
            static_cast<tk::Window&>(self).makeKeyWindow();
            return {};
        });
        return c;
    }();
    return cls;
}

// A view with a context menu, as a text view has; it may also fail to make one.
class ContextView : public tk::View {
public:
    using View::View;
    std::shared_ptr<tk::Menu> menuForEvent(const tk::Event& event) override {
        gSeen->contextEvent =
            std::static_pointer_cast<tk::Event>(const_cast<tk::Event&>(event).shared_from_this());
        if (throws) {
            throw std::runtime_error("the view fell over");
        }
        return contextMenu;
    }
    std::shared_ptr<tk::Menu> contextMenu;
    bool throws = false;
};

class MiraboGesturesTest : public suitetest::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        gSeen = &seen_;
        target_ = tk::make<tk::Object>();
        target_->setClass(targetClass());
        // Main menu: Edit/Copy, Edit/Paste, Edit/Find/Find… and a menu that fills itself.
        auto bar = tk::Menu::create("MainMenu");
        auto edit = suitetest::addSubmenu(*bar, "Edit");
        addItem(*edit, "Copy", "copy:");
        addItem(*edit, "Paste", "paste:");
        auto find = suitetest::addSubmenu(*edit, "Find");
        addItem(*find, "Find…", "find:");
        auto lazy = suitetest::addSubmenu(*bar, "Lazy");
        lazy->setDelegate(target_);
        app().setMainMenu(bar);

        key_ = tk::Window::create(tk::makeRect(0, 0, 400, 400));
        view_ = tk::make<ContextView>(tk::makeRect(0, 0, 400, 400));
        key_->setContentView(view_);
        other_ = tk::Window::create(tk::makeRect(500, 0, 400, 400));
        other_->setContentView(tk::make<tk::View>(tk::makeRect(0, 0, 400, 400)));
        other_->setClass(countingWindowClass());
        other_->orderFront();
        key_->makeKeyAndOrderFront();

        auto context = tk::Menu::create("");
        addItem(*context, "Look Up", "find:");
        auto speech = suitetest::addSubmenu(*context, "Speech");
        addItem(*speech, "Start Speaking", "speak:");
        view_->contextMenu = context;

        gestures_ = MiraboGestures::create();
        ASSERT_EQ(MiraboGestures::activeInstance(), gestures_);
        MiraboGestureStartPoint = tk::Point{100, 100};
    }
    void TearDown() override {
        gSeen = nullptr;
        SuiteTest::TearDown();
    }

    void addItem(tk::Menu& menu, const std::string& title, const char* action) {
        auto item = menu.addItem(title, tk::sel(action), "");
        item->setTarget(target_);
    }
    void define(const std::string& path, const std::string& trigger,
                const std::string& selector = "") {
        auto setting = gestures_->settings()->addObject();
        setting->setObject(tk::Value(path), "Path");
        setting->setObject(tk::Value(trigger), "Trigger");
        setting->setObject(tk::Value(selector), "Selector");
    }
    // Processes the gesture and lets the run loop take one pass, so deferred items fire.
    void process(const std::string& gesture, bool makeKey = false) {
        gestures_->processGesture(gesture, makeKey);
        seen_.performedDuringGesture = !seen_.performed.empty();
        runFor(0.01);
    }

    Seen seen_;
    tk::Id target_;
    tk::WindowPtr key_;
    tk::WindowPtr other_;
    tk::WindowPtr drawer_;
    std::shared_ptr<ContextView> view_;
    std::shared_ptr<MiraboGestures> gestures_;
};

struct Definition {
    const char* path;
    const char* trigger;
    const char* selector;
};

struct MenuCase {
    const char* name;
    std::vector<Definition> definitions;
    std::set<std::string> disabled;
    std::string gesture;
    std::vector<std::string> performed;
    int beeps;
    bool lazyMenuAsked;  // the menus were asked to fill themselves
};

class MiraboGesturesMenuTest : public MiraboGesturesTest,
                               public testing::WithParamInterface<MenuCase> {};

TEST_P(MiraboGesturesMenuTest, FiresTheFirstFoundAndEnabledDefinitionAfterTheGesture) {
    const MenuCase& c = GetParam();
    for (const auto& d : c.definitions) {
        define(d.path, d.trigger, d.selector);
    }
    seen_.disabled = c.disabled;
    process(c.gesture);
    EXPECT_EQ(seen_.performed, c.performed);
    EXPECT_FALSE(seen_.performedDuringGesture) << "menu items fire after the loop";
    EXPECT_EQ(hb().beeps(), c.beeps);
    EXPECT_EQ(seen_.menuUpdates > 0, c.lazyMenuAsked);
}

const MenuCase kMenuCases[] = {
    {"ExactPath", {{"Edit/Copy", "r", ""}}, {}, "r", {"Copy"}, 0, false},
    {"OtherGesture", {{"Edit/Copy", "r", ""}}, {}, "l", {}, 1, false},
    {"FirstDisabledSecondFires",
     {{"Edit/Copy", "ru", ""}, {"Edit/Paste", "ru", ""}},
     {"Copy"},
     "ru",
     {"Paste"},
     0,
     false},
    {"FirstInListOrderWins",
     {{"Edit/Paste", "d", ""}, {"Edit/Copy", "d", ""}},
     {},
     "d",
     {"Paste"},
     0,
     false},
    {"SelectorFallback", {{"Edit/Gone", "u", "paste:"}}, {}, "u", {"Paste"}, 0, false},
    {"SubmenuItem", {{"Edit/Find/Find…", "lr", ""}}, {}, "lr", {"Find…"}, 0, false},
    {"NotFoundAsksTheMenusAndBeeps", {{"Edit/Gone", "r", "gone:"}}, {}, "r", {}, 1, true},
    {"AllDisabledBeeps", {{"Edit/Copy", "r", ""}}, {"Copy"}, "r", {}, 1, false},
    {"ContextMenuPathIsNoMainMenuItem",
     {{"Context Menu: Edit/Copy", "r", "copy:"}, {"Edit/Paste", "r", ""}},
     {},
     "r",
     {"Paste"},
     0,
     true},
};

INSTANTIATE_TEST_SUITE_P(Definitions, MiraboGesturesMenuTest, testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiraboGesturesTest, TheMenuIsUpdatedBeforeTheEnabledStateIsRead) {
    define("Edit/Copy", "r");
    auto copy = app().mainMenu()->itemAtIndex(0)->submenu()->itemAtIndex(0);
    copy->setEnabled(true);
    seen_.disabled = {"Copy"};  // stale state says enabled; the update turns it off
    process("r");
    EXPECT_TRUE(seen_.performed.empty());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(hb().beeps(), 1);
}

TEST_F(MiraboGesturesTest, EmptyGestureDoesNothing) {
    define("Edit/Copy", "");
    process("");
    EXPECT_TRUE(seen_.performed.empty());
    EXPECT_EQ(hb().beeps(), 0);
}

TEST_F(MiraboGesturesTest, TrainingGivesTheGestureToTheEditorOnly) {
    define("Edit/Copy", "r");
    gestures_->setTraining(true);
    process("r");  // no editor yet: nothing at all
    gestures_->showPanel();
    ASSERT_TRUE(gestures_->ui());
    gestures_->ui()->setClass(learningEditorClass());
    process("r");
    EXPECT_EQ(seen_.editorGestures, std::vector<std::string>{"r"});
    EXPECT_TRUE(seen_.performed.empty());
    EXPECT_EQ(hb().beeps(), 0);
    gestures_->setTraining(false);
    process("r");
    EXPECT_EQ(seen_.performed, std::vector<std::string>{"Copy"});
}

struct ContextCase {
    const char* name;
    const char* path;
    const char* selector;
    tk::Point start;
    bool drawer;  // the start point lies in a drawer of the key window
    bool throws;
    std::vector<std::string> performed;
    int beeps;
    bool lazyMenuAsked;
    const char* log;
};

class MiraboGesturesContextMenuTest : public MiraboGesturesTest,
                                      public testing::WithParamInterface<ContextCase> {};

TEST_P(MiraboGesturesContextMenuTest, FiresInTheViewUnderTheGestureAtOnce) {
    const ContextCase& c = GetParam();
    if (c.drawer) {
        drawer_ = tk::Window::create(tk::makeRect(900, 400, 200, 200));
        auto drawerView = tk::make<ContextView>(tk::makeRect(0, 0, 200, 200));
        drawerView->contextMenu = view_->contextMenu;
        drawer_->setContentView(drawerView);
        key_->addDrawer(drawer_);
    }
    view_->throws = c.throws;
    define(c.path, "ur", c.selector);
    MiraboGestureStartPoint = c.start;
    gestures_->processGesture("ur", true);
    // Context-menu items fire at once, inside the gesture's loop.
    EXPECT_EQ(seen_.performed, c.performed);
    runFor(0.01);
    EXPECT_EQ(seen_.performed, c.performed);
    EXPECT_EQ(hb().beeps(), c.beeps);
    EXPECT_EQ(seen_.menuUpdates > 0, c.lazyMenuAsked);
    EXPECT_EQ(seen_.makeKeyCalls, 0) << "the context-menu way never makes a window key";
    if (c.log) {
        EXPECT_TRUE(loggedContains(c.log));
    }
}

const ContextCase kContextCases[] = {
    {"InsideTheKeyWindow",
     "Context Menu: Speech/Start Speaking",
     "",
     {100, 100},
     false,
     false,
     {"Start Speaking"},
     0,
     false,
     nullptr},
    {"TopLevelItem",
     "Context Menu: Look Up",
     "",
     {10, 390},
     false,
     false,
     {"Look Up"},
     0,
     false,
     nullptr},
    {"InADrawerOfTheKeyWindow",
     "Context Menu: Look Up",
     "",
     {1000, 500},
     true,
     false,
     {"Look Up"},
     0,
     false,
     nullptr},
    {"OutsideTheKeyWindow",
     "Context Menu: Look Up",
     "",
     {600, 100},
     false,
     false,
     {},
     1,
     false,
     nullptr},
    {"ActionAloneDoesNotCount",
     "Context Menu: Look",
     "find:",
     {100, 100},
     false,
     false,
     {},
     1,
     true,
     nullptr},
    {"ViewThatRaises",
     "Context Menu: Look Up",
     "",
     {100, 100},
     false,
     true,
     {},
     1,
     false,
     "Caught crash: the view fell over"},
};

INSTANTIATE_TEST_SUITE_P(Definitions, MiraboGesturesContextMenuTest,
                         testing::ValuesIn(kContextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiraboGesturesTest, TheContextMenuIsAskedWithAControlClickWhereTheGestureBegan) {
    key_->setFrameOrigin(tk::Point{50, 20});
    define("Context Menu: Look Up", "r");
    MiraboGestureStartPoint = tk::Point{150, 120};
    process("r");
    ASSERT_TRUE(seen_.contextEvent);
    const tk::Event& e = *seen_.contextEvent;
    EXPECT_EQ(e.type(), tk::LeftMouseDown);
    EXPECT_EQ(e.modifierFlags(), tk::ControlKeyMask);
    EXPECT_EQ(e.windowNumber(), key_->windowNumber());
    EXPECT_EQ(e.locationInWindow(), (tk::Point{100, 100}));
    EXPECT_EQ(e.clickCount(), 1);
    EXPECT_TRUE(e.isSynthetic());
    EXPECT_EQ(seen_.performed, std::vector<std::string>{"Look Up"});
}

struct MakeKeyCase {
    const char* name;
    tk::Point start;
    bool makeKey;
    bool feedbackOnTop;  // a feedback window lies over the start point, in front
    int makeKeyCalls;
    bool otherBecomesKey;
};

class MiraboGesturesMakeKeyTest : public MiraboGesturesTest,
                                  public testing::WithParamInterface<MakeKeyCase> {};

TEST_P(MiraboGesturesMakeKeyTest, MakesTheWindowUnderTheGestureKey) {
    const MakeKeyCase& c = GetParam();
    std::shared_ptr<MiraboGestureFeedbackWindow> feedback;
    if (c.feedbackOnTop) {
        feedback = MiraboGestureFeedbackWindow::create();
        feedback->startAtPoint(c.start);
        feedback->addPoint(tk::Point{c.start.x + 20, c.start.y + 20});
        ASSERT_TRUE(miraboMouseInRect(c.start, feedback->frame()));
    }
    define("Edit/Copy", "r");
    MiraboGestureStartPoint = c.start;
    process("r", c.makeKey);
    EXPECT_EQ(seen_.makeKeyCalls, c.makeKeyCalls);
    EXPECT_EQ(app().keyWindow() == other_, c.otherBecomesKey);
    EXPECT_EQ(seen_.performed, std::vector<std::string>{"Copy"});
}

const MakeKeyCase kMakeKeyCases[] = {
    {"InactiveWindowUnderTheGesture", {600, 100}, true, false, 3, true},
    {"UnderTheFeedbackWindowToo", {600, 100}, true, true, 3, true},
    {"NotAskedTo", {600, 100}, false, false, 0, false},
    {"InsideTheKeyWindow", {100, 100}, true, false, 0, false},
    {"OutsideEveryWindow", {1200, 800}, true, false, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Windows, MiraboGesturesMakeKeyTest, testing::ValuesIn(kMakeKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiraboGesturesTest, CheckForHitCountsTheLeftAndTopEdgesIn) {
    installMiraboWindowAdditions();
    auto window = tk::Window::create(tk::makeRect(100, 100, 200, 100));
    struct Row {
        tk::Point p;
        bool in;
    };
    const Row rows[] = {
        {{100, 150}, true},   {{299.5, 150}, true}, {{300, 150}, false},   {{150, 100}, false},
        {{150, 100.5}, true}, {{150, 200}, true},   {{150, 200.5}, false}, {{99.9, 150}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.p.x << "," << r.p.y);
        MiraboGestureStartPoint = r.p;
        auto hit = window->send(tk::sel("miraboCheckForHit")).object<tk::Window>();
        EXPECT_EQ(hit == window, r.in);
    }
}

}  // namespace
