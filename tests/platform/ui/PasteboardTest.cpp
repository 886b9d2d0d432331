/*
 * Checks that a pasteboard takes data only under types declared beforehand, and that a new
 * declaration returns a higher number and drops the old data along with any type missing from the
 * new list.
 */
#include "platform/ui/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

TEST(PasteboardTest, DeclaredTypesHoldPropertyListsAndADeclarationStartsAfresh) {
    auto pb = tk::Pasteboard::pasteboardWithUniqueName();
    EXPECT_FALSE(pb->setPropertyList(tk::Value(tk::Array{1}), "Rows"));  // not declared
    int first = pb->declareTypes({"Rows", "Names"}, nullptr);
    EXPECT_TRUE(pb->setPropertyList(tk::Value(tk::Array{1, 3}), "Rows"));
    EXPECT_TRUE(pb->setString("B", "Names"));
    EXPECT_EQ(pb->propertyListForType("Rows"), tk::Value(tk::Array{1, 3}));
    EXPECT_EQ(pb->stringForType("Names"), "B");
    EXPECT_EQ(pb->availableTypeFromArray({"Other", "Names"}), "Names");
    EXPECT_TRUE(pb->propertyListForType("Other").isNil());

    int second = pb->declareTypes({"Rows"}, nullptr);
    EXPECT_GT(second, first);
    // Rows is declared both times, so nil here shows that the data itself was cleared; Names is
    // refused below because the new list replaces the old one.
    EXPECT_TRUE(pb->propertyListForType("Rows").isNil());
    EXPECT_EQ(pb->types(), std::vector<std::string>{"Rows"});
    EXPECT_FALSE(pb->setString("B", "Names"));

    // Named pasteboards are one per name; unique ones are nobody else's.
    EXPECT_EQ(tk::Pasteboard::pasteboardWithName(tk::DragPboard),
              tk::Pasteboard::pasteboardWithName(tk::DragPboard));
    EXPECT_NE(tk::Pasteboard::pasteboardWithUniqueName(), pb);
}

}  // namespace
