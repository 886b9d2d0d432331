#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessTest.h"

namespace {

class NotificationCenterTest : public tktest::HeadlessTest {};

struct Listener : tk::Object {
    std::vector<std::string> heard;
};

tk::Class* listenerClass() {
    static tk::Class* c = [] {
        tk::Class* cls = tk::Class::define("TestListener", tk::Object::staticClass());
        cls->addMethod("heard:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<Listener&>(self).heard.push_back(a[0].object<tk::Notification>()->name());
            return {};
        });
        return cls;
    }();
    return c;
}

TEST_F(NotificationCenterTest, FiltersByNameAndSenderAndForgetsGoneObservers) {
    auto& center = tk::NotificationCenter::defaultCenter();
    auto a = tk::make<Listener>();
    a->setClass(listenerClass());
    auto sender = tk::make<Listener>();
    auto stranger = tk::make<Listener>();
    center.addObserver(*a, tk::sel("heard:"), "one", sender.get());
    center.addObserver(*a, tk::sel("heard:"), "two", nullptr);
    center.postNotification("one", stranger.get());
    center.postNotification("one", sender.get());
    center.postNotification("two", stranger.get());
    center.postNotification("three", sender.get());
    EXPECT_EQ(a->heard, (std::vector<std::string>{"one", "two"}));

    std::weak_ptr<Listener> weak = a;
    a.reset();
    EXPECT_TRUE(weak.expired());
    center.postNotification("two", nullptr);  // the observer is gone: skipped, no crash
}

TEST_F(NotificationCenterTest, ClassObjectsAndBlocksObserve) {
    auto& center = tk::NotificationCenter::defaultCenter();
    int count = 0;
    tk::Class* cls = tk::Class::define("TestClassObserver", tk::Object::staticClass());
    cls->addClassMethod("noted:", [&](tk::Object&, tk::Sel, tk::Args) -> tk::Value {
        ++count;
        return {};
    });
    center.addObserver(*cls, tk::sel("noted:"), "ping", nullptr);
    tk::Id token = center.addObserver("ping", nullptr, [&](const tk::Notification& n) {
        count += 10;
        EXPECT_EQ(n.name(), "ping");
    });
    center.postNotification("ping", nullptr);
    EXPECT_EQ(count, 11);
    center.removeObserver(*token);
    center.removeObserver(*cls);
    center.postNotification("ping", nullptr);
    EXPECT_EQ(count, 11);
}

}  // namespace
