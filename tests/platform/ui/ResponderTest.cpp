/*
 * Tests how an action climbs a chain of responders: tryToPerform starts with the receiver, follows
 * the next-responder links and stops at the first object that answers the selector. All the
 * copiers share one C++ type, and only those given the runtime class in makeCopier answer copy:,
 * so one chain can mix both kinds.
 */
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessTest.h"

namespace {

// A responder that answers "copy:" and counts the calls.
struct Copier : tk::Responder {
    int copies = 0;
    tk::Value lastArgument;
};

std::shared_ptr<Copier> makeCopier(bool answersCopy) {
    // Static, so the name is defined once however many copiers are made.
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("ResponderTestCopier", tk::Responder::staticClass());
        c->addMethod("copy:", [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto& copier = static_cast<Copier&>(self);
            ++copier.copies;
            copier.lastArgument = a.empty() ? tk::Value() : a[0];
            return {};
        });
        return c;
    }();
    auto r = tk::make<Copier>();
    if (answersCopy) {
        r->setClass(cls);
    }
    return r;
}

class ResponderTest : public tktest::HeadlessTest {};

TEST_F(ResponderTest, TheFirstResponderUpTheChainThatAnswersPerformsTheAction) {
    auto bottom = makeCopier(false);
    auto middle = makeCopier(true);
    auto top = makeCopier(true);
    bottom->setNextResponder(middle);
    middle->setNextResponder(top);

    EXPECT_TRUE(bottom->tryToPerform(tk::sel("copy:"), tk::Value("sender")));
    EXPECT_EQ(middle->copies, 1);
    EXPECT_EQ(middle->lastArgument, tk::Value("sender"));
    EXPECT_EQ(top->copies, 0);

    EXPECT_TRUE(top->tryToPerform(tk::sel("copy:"), tk::Value()));  // itself first
    EXPECT_EQ(top->copies, 1);

    EXPECT_FALSE(bottom->tryToPerform(tk::sel("paste:"), tk::Value()));
    EXPECT_FALSE(bottom->tryToPerform(tk::Sel(), tk::Value()));
    EXPECT_TRUE(logged().empty());  // nobody answering is not an error
}

TEST_F(ResponderTest, AChainThatLoopsEndsWithoutAnAnswer) {
    auto a = makeCopier(false);
    auto b = makeCopier(false);
    a->setNextResponder(b);
    b->setNextResponder(a);
    // Neither answers and each leads to the other, so the search must notice that it has come
    // round; following the links blindly would never return.
    EXPECT_FALSE(a->tryToPerform(tk::sel("copy:"), tk::Value()));
}

}  // namespace
