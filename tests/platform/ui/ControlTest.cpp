/*
 * Checks how a control sends its action and when it asks to be drawn again. Recorders stand at the
 * places where an action can end up, and the tests compare what each of them received. A click
 * goes to the control's target if it has one, and otherwise along the chain of the key window,
 * where the window's delegate answers here. The last test leaves actions aside and follows the
 * needsDisplay flag.
 */
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

class ControlTest : public tktest::HeadlessTest {};

TEST_F(ControlTest, PerformClickSendsTheActionToTheTargetOrUpTheChain) {
    auto window = tk::Window::create(tk::makeRect(0, 0, 200, 200));
    auto windowDelegate = tktest::makeRecorder("ControlTestChain", {"save:"});
    window->setDelegate(windowDelegate);
    // The window has to be key, since the case without a target expects its delegate to be found
    // through the key window.
    window->makeKeyAndOrderFront();
    auto target = tktest::makeRecorder("ControlTestTarget", {"save:"});
    // Answers another selector than the one sent to it, so "print:" finds no receiver even though
    // a target is set.
    auto bystander = tktest::makeRecorder("ControlTestBystander", {"other:"});

    struct Case {
        const char* name;
        const char* action;
        std::shared_ptr<tktest::Recorder> target;
        bool enabled;
        bool sent;
        // Not an owner: it points into one of the recorders held above, and null means that
        // neither may receive anything.
        tktest::Recorder* receiver;
    } cases[] = {
        {"to its target", "save:", target, true, true, target.get()},
        {"no target: the key window's chain", "save:", nullptr, true, true, windowDelegate.get()},
        {"disabled", "save:", target, false, false, nullptr},
        {"no action", "", target, true, false, nullptr},
        {"nobody answers", "print:", bystander, true, false, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The recorders are shared by the cases, so what the previous click left has to go before
        // the counts below mean anything.
        target->received.clear();
        windowDelegate->received.clear();
        auto button = tk::make<tk::Button>(tk::makeRect(0, 0, 50, 20));
        window->contentView()->addSubview(button);
        button->setAction(tk::sel(k.action));
        button->setTarget(k.target);
        button->setEnabled(k.enabled);
        EXPECT_EQ(button->performClick(), k.sent);
        for (auto* r : {target.get(), windowDelegate.get()}) {
            EXPECT_EQ(r->received.size(), r == k.receiver ? 1u : 0u);
        }
        if (k.receiver) {
            ASSERT_EQ(k.receiver->received.size(), 1u);
            // The action's first argument is its sender, the button that was clicked.
            EXPECT_EQ(k.receiver->received[0].args.at(0).objectValue(), button);
        }
    }
    EXPECT_TRUE(bystander->received.empty());
}

TEST_F(ControlTest, AMenuItemCanPressAControlThroughTheRuntime) {
    auto target = tktest::makeRecorder("ControlTestPressed", {"pressed:"});
    auto button = tk::make<tk::Button>();
    button->setAction(tk::sel("pressed:"));
    button->setTarget(target);
    auto menu = tk::Menu::create("Buttons");
    auto item = menu->addItem("Press", tk::sel("performClick:"), "");
    item->setTarget(button);
    // Two sends in a row: the item sends "performClick:" to the button by selector, and the button
    // then sends "pressed:" to its own target.
    menu->performActionForItemAtIndex(0);
    EXPECT_EQ(target->selectors(), std::vector<std::string>{"pressed:"});
}

TEST_F(ControlTest, ChangesOfValueAndStateAskForDisplay) {
    auto button = tk::make<tk::Button>(tk::makeRect(0, 0, 10, 10));
    using Change = void (*)(tk::Button&);
    struct Case {
        const char* name;
        Change change;
    } cases[] = {
        {"string value", [](tk::Button& b) { b.setStringValue("new"); }},
        {"enabled", [](tk::Button& b) { b.setEnabled(!b.isEnabled()); }},
        {"title", [](tk::Button& b) { b.setTitle(b.title() + "x"); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Drawing clears the flag left by creation or by the case before, so that the change alone
        // can raise it again.
        button->displayIfNeeded();
        ASSERT_FALSE(button->needsDisplay());
        k.change(*button);
        EXPECT_TRUE(button->needsDisplay());
    }
}

}  // namespace
