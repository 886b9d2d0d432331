/*
 * Exercises the message runtime: selectors, classes with methods looked up by name at run time,
 * and the value type that carries arguments and results. Two small classes registered through
 * macros serve as receivers, and some tests define further classes while running. A send looks for
 * the selector in the receiver's runtime class and then in its superclasses, and methods added
 * later must be found despite earlier lookups.
 */
#include "platform/runtime/Object.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Log.h"

namespace {

// Two small runtime classes: Base implements "greet" and "name", Derived overrides "name".
class Base : public tk::Object {
    TK_OBJECT(Base)
public:
    // State of the single object, read by "greet:", so that the answer shows which receiver an
    // inherited method ran on.
    std::string tag = "base";
};
class Derived : public Base {
    TK_OBJECT(Derived)
};

TK_DEFINE_CLASS(Base, "TestBase", tk::Object, {
    cls->addMethod("greet:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
        // The cast holds because the method is registered on Base, so its receivers are Base
        // objects or descend from it. The method reads a[0], so a sender must pass an argument.
        return tk::Value("hello " + a[0].stringValue() + " from " + static_cast<Base&>(self).tag);
    });
    cls->addMethod("name",
                   [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return tk::Value("Base"); });
})
TK_DEFINE_CLASS(Derived, "TestDerived", Base, {
    cls->addMethod(
        "name", [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return tk::Value("Derived"); });
})

TEST(ObjectSelectorTest, InterningMakesEqualNamesIdentical) {
    // One name is put together at run time, so the equality must come from interning and not from
    // a shared literal.
    EXPECT_EQ(tk::sel("copy:"), tk::Sel::named(std::string("co") + "py:"));
    // The colon belongs to the name, so these are two different selectors.
    EXPECT_NE(tk::sel("copy:"), tk::sel("copy"));
    EXPECT_TRUE(tk::sel("").isNull());
    EXPECT_EQ(tk::sel("").name(), "");
}

TEST(ObjectTest, MessagesFindTheNearestImplementation) {
    auto b = tk::make<Base>();
    auto d = tk::make<Derived>();
    d->tag = "derived";
    EXPECT_EQ(b->send(tk::sel("name")).stringValue(), "Base");
    EXPECT_EQ(d->send(tk::sel("name")).stringValue(), "Derived");
    // Inherited from Base, running on the derived object.
    EXPECT_EQ(d->performSelector(tk::sel("greet:"), "you").stringValue(), "hello you from derived");
    EXPECT_TRUE(d->isKindOfClass(Base::staticClass()));
    EXPECT_FALSE(b->isKindOfClass(Derived::staticClass()));
    // Classes are registered under the string given to the macro, not under their C++ name.
    EXPECT_EQ(tk::Class::named("TestDerived"), Derived::staticClass());
}

TEST(ObjectTest, UnknownSelectorIsLoggedAndAnswersNil) {
    std::string logged;
    tk::setLogSink([&](const std::string& m) { logged = m; });
    auto b = tk::make<Base>();
    EXPECT_FALSE(b->respondsToSelector(tk::sel("fly:")));
    // An unknown selector answers nil instead of throwing, and the log names the receiver's class
    // and the selector.
    EXPECT_TRUE(b->send(tk::sel("fly:"), {tk::Value(1)}).isNil());
    // The sink writes to a local string, so it is removed before that string goes out of scope.
    tk::setLogSink(nullptr);
    EXPECT_NE(logged.find("TestBase fly:"), std::string::npos);
}

TEST(ObjectTest, AddedListGoesFirstAndEmptiesCaches) {
    auto d = tk::make<Derived>();
    ASSERT_EQ(d->send(tk::sel("greet:"), {tk::Value("x")}).stringValue(),
              "hello x from base");  // fills the cache
    tk::Class* cls = tk::Class::define("TestLate", Base::staticClass());
    auto late = tk::make<Base>();
    // Only the runtime class changes; the C++ object remains a Base, so the inherited "greet:"
    // could still use its tag.
    late->setClass(cls);
    cls->addMethod("greet:", [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return "one"; });
    EXPECT_EQ(late->send(tk::sel("greet:"), {tk::Value("x")}).stringValue(), "one");
    // The send before this one may have cached the first method. The second must win over both
    // that cache and the older entry: "two", not "one".
    cls->addMethod("greet:", [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return "two"; });
    EXPECT_EQ(late->send(tk::sel("greet:"), {tk::Value("x")}).stringValue(), "two");
}

TEST(ObjectTest, ClassOperationsLiveOnTheMetaclass) {
    tk::Class* cls = tk::Class::define("TestWithClassOps", tk::Object::staticClass());
    // A class method receives the class object itself as self, which is why it can be cast to
    // tk::Class.
    cls->addClassMethod("make", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
        return tk::Value(static_cast<tk::Class&>(self).name());
    });
    EXPECT_EQ(cls->send(tk::sel("make")).stringValue(), "TestWithClassOps");
    EXPECT_TRUE(cls->metaclass()->isMetaclass());
    EXPECT_FALSE(tk::make<Base>()->respondsToSelector(tk::sel("make")));
}

TEST(ObjectValueTest, ConversionsAreNeutralForWrongTypes) {
    struct Case {
        tk::Value v;
        std::int64_t i;
        bool b;
        std::string s;
    };
    // Conversions do not parse or format: "12" gives 0 as an integer and false as a boolean, and 7
    // gives an empty string. A double is cut towards zero, 2.9 to 2.
    const Case cases[] = {
        {tk::Value(), 0, false, ""},
        {tk::Value(true), 1, true, ""},
        {tk::Value(7), 7, true, ""},
        {tk::Value(2.9), 2, true, ""},
        {tk::Value(0.0), 0, false, ""},
        {tk::Value("12"), 0, false, "12"},
        {tk::Value(tk::Array{tk::Value(1)}), 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v.type()));
        EXPECT_EQ(c.v.intValue(), c.i);
        EXPECT_EQ(c.v.boolValue(), c.b);
        EXPECT_EQ(c.v.stringValue(), c.s);
    }
    tk::Value dict(tk::Dictionary{{"a", tk::Value(1)}});
    EXPECT_EQ(dict["a"].intValue(), 1);
    EXPECT_TRUE(dict["missing"].isNil());
    // Indexing a value that is not a dictionary answers nil, just as a missing key does.
    EXPECT_TRUE(tk::Value(7)["a"].isNil());
    // A null object reference counts as nil.
    EXPECT_TRUE(tk::Value(tk::Id()).isNil());
}

}  // namespace
