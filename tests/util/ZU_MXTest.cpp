#include "util/ZU_MX.h"

#include <gtest/gtest.h>

namespace {

class Swappee : public tk::Object {
    TK_OBJECT(Swappee)
};
class SwappeeChild : public Swappee {
    TK_OBJECT(SwappeeChild)
};
class Other : public tk::Object {
    TK_OBJECT(Other)
};

tk::IMP answer(const char* text) {
    return [text](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return tk::Value(text); };
}

TK_DEFINE_CLASS(Swappee, "TestSwappee", tk::Object, {
    cls->addMethod("platformOp", answer("platform"));
    cls->addMethod("suiteOp", answer("suite"));
    cls->addClassMethod("classA", answer("A"));
    cls->addClassMethod("classB", answer("B"));
})
TK_DEFINE_CLASS(SwappeeChild, "TestSwappeeChild", Swappee)
TK_DEFINE_CLASS(Other, "TestOther", tk::Object,
                { cls->addMethod("platformOp", answer("other platform")); })

std::string call(tk::Object& o, const char* name) {
    return o.send(tk::sel(name)).stringValue();
}

TEST(ZU_MXTest, SwapsForOldAndNewObjectsAndSubclassesAndRestores) {
    auto before = tk::make<Swappee>();
    auto child = tk::make<SwappeeChild>();
    auto other = tk::make<Other>();
    ASSERT_EQ(call(*before, "platformOp"), "platform");

    EXPECT_EQ(ZU_MX::XIM2(Swappee::staticClass(), tk::sel("platformOp"), tk::sel("suiteOp")),
              Swappee::staticClass());
    auto after = tk::make<Swappee>();
    for (tk::Object* o :
         {static_cast<tk::Object*>(before.get()), static_cast<tk::Object*>(after.get()),
          static_cast<tk::Object*>(child.get())}) {
        EXPECT_EQ(call(*o, "platformOp"), "suite");
        EXPECT_EQ(call(*o, "suiteOp"), "platform");
    }
    EXPECT_EQ(call(*other, "platformOp"), "other platform");
    // The exchange's record goes ahead of the class's own lists.
    const auto& lists = Swappee::staticClass()->methodLists();
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.front()->obsolete, nullptr);
    ASSERT_EQ(lists.front()->methods.size(), 2u);
    EXPECT_EQ(lists.front()->methods[0].name, tk::sel("platformOp"));

    ZU_MX::XIM2(Swappee::staticClass(), tk::sel("platformOp"), tk::sel("suiteOp"));
    EXPECT_EQ(call(*before, "platformOp"), "platform");
    EXPECT_EQ(call(*child, "suiteOp"), "suite");
}

TEST(ZU_MXTest, MissingOperationLeavesTheClassAsItWas) {
    tk::Class* cls = Swappee::staticClass();
    std::size_t lists = cls->methodLists().size();
    ZU_MX::XIM2(cls, tk::sel("platformOp"), tk::sel("noSuchOp"));
    ZU_MX::XIM2(cls, tk::sel("noSuchOp"), tk::sel("suiteOp"));
    EXPECT_EQ(cls->methodLists().size(), lists);
    auto o = tk::make<Swappee>();
    EXPECT_EQ(call(*o, "platformOp"), "platform");
    EXPECT_EQ(call(*o, "suiteOp"), "suite");
}

TEST(ZU_MXTest, ClassOperationsAndTheDynamicForm) {
    ZU_MX::install();
    tk::Class* cls = Swappee::staticClass();
    ZU_MX::XCM2(cls, tk::sel("classA"), tk::sel("classB"));
    EXPECT_EQ(call(*cls, "classA"), "B");
    EXPECT_EQ(call(*cls, "classB"), "A");
    cls->send(tk::sel("_XCM2:with:"), {tk::Value("classA"), tk::Value("classB")});
    EXPECT_EQ(call(*cls, "classA"), "A");
    cls->send(tk::sel("_XIM2:with:"), {tk::Value("platformOp"), tk::Value("suiteOp")});
    auto o = tk::make<Swappee>();
    EXPECT_EQ(call(*o, "platformOp"), "suite");
    ZU_MX::XIM2(cls, tk::sel("platformOp"), tk::sel("suiteOp"));
    EXPECT_EQ(call(*o, "platformOp"), "platform");
}

}  // namespace
