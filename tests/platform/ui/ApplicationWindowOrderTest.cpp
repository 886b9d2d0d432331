#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/HeadlessTest.h"

namespace {

// A window class that answers itself for "pickMe" when its title says so.
tk::Class* pickingWindowClass() {
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TestPickingWindow", tk::Window::staticClass());
        c->addMethod("pickMe", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            auto& w = static_cast<tk::Window&>(self);
            return w.title().starts_with("pick") ? tk::Value(w.self()) : tk::Value();
        });
        return c;
    }();
    return cls;
}

class ApplicationWindowOrderTest : public tktest::HeadlessTest {};

TEST_F(ApplicationWindowOrderTest, MakeWindowsPerformAnswersTheFirstNonNilInOrder) {
    // Ordered in last, "front" is in front of "plain" and "back"; "hidden" is never shown.
    auto make = [](const std::string& title) {
        auto w = tk::Window::create(tk::makeRect(0, 0, 100, 100));
        w->setTitle(title);
        w->setClass(pickingWindowClass());
        return w;
    };
    auto hidden = make("pick hidden");
    auto back = make("pick back");
    auto front = make("pick front");
    auto plain = make("plain");
    back->orderFront();
    plain->orderFront();
    front->orderFront();
    const tk::Sel pick = tk::sel("pickMe");
    EXPECT_EQ(app().makeWindowsPerform(pick, tk::Application::WindowOrder::FrontToBack), front);
    front->orderOut();
    EXPECT_EQ(app().makeWindowsPerform(pick, tk::Application::WindowOrder::FrontToBack), back);
    back->orderOut();
    EXPECT_EQ(app().makeWindowsPerform(pick, tk::Application::WindowOrder::FrontToBack), nullptr);
    // In list order the hidden windows count too.
    EXPECT_NE(app().makeWindowsPerform(pick, tk::Application::WindowOrder::ListOrder), nullptr);
    // A window that does not answer the selector is left out, without a complaint.
    EXPECT_EQ(
        app().makeWindowsPerform(tk::sel("noSuchThing"), tk::Application::WindowOrder::ListOrder),
        nullptr);
    EXPECT_TRUE(logged().empty());
}

}  // namespace
