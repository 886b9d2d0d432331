/*
 * Follows the stack of pushed cursors and what the headless backend is told about it. The backend
 * keeps a history of the cursors it was given, with null for the default one, and the tests
 * compare that history with current() and stackDepth(). The stack belongs to the class and not to
 * one cursor, so resetting the application has to empty it.
 */
#include "platform/ui/Cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/HeadlessTest.h"

namespace {

class CursorStackTest : public tktest::HeadlessTest {
protected:
    static std::shared_ptr<tk::Cursor> makeCursor() {
        return tk::make<tk::Cursor>(nullptr, tk::Point{1, 2});
    }
};

// Each step of a push/pop sequence, and the cursor the backend must be showing after it
// (-1: the default cursor).
struct CursorStep {
    int push;  // index of the cursor to push, or -1 for a pop
    int shown;
    std::size_t depth;
};

TEST_F(CursorStackTest, PushShowsAndPopRestoresThePreviousCursor) {
    std::vector<std::shared_ptr<tk::Cursor>> cursors{makeCursor(), makeCursor()};
    // Two pushes and two pops: cursor 0, cursor 1 over it, back to 0, then the default with the
    // stack empty.
    const CursorStep steps[] = {
        {0, 0, 1},
        {1, 1, 2},
        {-1, 0, 1},
        {-1, -1, 0},
    };
    std::size_t calls = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "push " << step.push << " shown " << step.shown);
        if (step.push >= 0) {
            cursors[step.push]->push();
        } else {
            tk::Cursor::pop();
        }
        ++calls;
        // A push or pop of this sequence tells the backend exactly once, so the history is as long
        // as the steps taken.
        ASSERT_EQ(hb().cursorHistory().size(), calls);
        auto expected = step.shown >= 0 ? cursors[step.shown] : nullptr;
        EXPECT_EQ(hb().cursorHistory().back(), expected);
        EXPECT_EQ(tk::Cursor::current(), expected);
        EXPECT_EQ(tk::Cursor::stackDepth(), step.depth);
    }
}

TEST_F(CursorStackTest, PopOnAnEmptyStackTellsTheBackendNothing) {
    tk::Cursor::pop();
    EXPECT_TRUE(hb().cursorHistory().empty());
    EXPECT_EQ(tk::Cursor::current(), nullptr);
}

TEST_F(CursorStackTest, AFreshApplicationStartsWithAnEmptyStack) {
    makeCursor()->push();
    tk::Application::reset();
    EXPECT_EQ(tk::Cursor::stackDepth(), 0u);
    EXPECT_EQ(tk::Cursor::current(), nullptr);
    tk::Cursor::pop();
    // The one entry is from the push. The pop after the reset finds an empty stack and adds
    // nothing.
    EXPECT_EQ(hb().cursorHistory().size(), 1u);
}

}  // namespace
