/*
 * Checks that a text view turns key events into text and reports user changes to its delegate, but
 * not changes made by the program. The fixture puts the view in a key window and clicks it, so
 * that keys scheduled later reach it through the window. Events take effect when the loop runs, so
 * each batch is scheduled first, then run, then checked.
 */
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

class TextViewTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        window_ = tk::Window::create(tk::makeRect(0, 0, 300, 200));
        text_ = tk::make<tk::TextView>(tk::makeRect(10, 10, 200, 100));
        window_->contentView()->addSubview(text_);
        delegate_ = tktest::makeRecorder("TextViewTestDelegate", {"textDidChange:"});
        text_->setDelegate(delegate_);
        window_->makeKeyAndOrderFront();
        // The point (50, 50) lies inside the text view, which covers (10, 10) to (210, 110). The
        // click gives it the keyboard, which the test asserts before it types.
        hb().schedule(now(), mouse(tk::LeftMouseDown, 50, 50));
        hb().schedule(now(), mouse(tk::LeftMouseUp, 50, 50));
        runFor(0.01);
    }
    void TearDown() override {
        // The view and its window are let go before the base class tears down the environment they
        // were made in.
        text_.reset();
        window_.reset();
        HeadlessTest::TearDown();
    }
    tk::WindowPtr window_;
    tk::TextViewPtr text_;
    std::shared_ptr<tktest::Recorder> delegate_;
};

TEST_F(TextViewTest, TypingEditsTheTextAndTellsTheDelegateAfterEveryChange) {
    ASSERT_EQ(window_->firstResponder(), text_);
    struct Case {
        const char* name;
        bool editable;
        std::vector<std::string> keys;
        std::string text;
        // Counts edits that altered the text, not keys. In the backspace row three keys give two
        // changes: "a" goes in, "a" comes out, and the last key finds nothing.
        std::size_t changes;
    } cases[] = {
        {"two lines", true, {"a", "b", "\r", "c"}, "ab\nc", 4},
        {"backspace", true, {"a", "\x7f", "\x7f"}, "", 2},  // the last one has nothing to delete
        {"arrows and Command are no text", true, {"\uF700", "v"}, "", 0},
        {"not editable", false, {"a", "\r"}, "", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        text_->setString("");
        text_->setEditable(k.editable);
        // Cleared after the text is reset and before any key is scheduled, so the count covers
        // this row's keys alone.
        delegate_->received.clear();
        for (const auto& chars : k.keys) {
            // The "v" goes out with Command held, which makes it a shortcut instead of text; other
            // keys carry no modifier.
            hb().schedule(now(), key(chars, chars == "v" ? std::uint32_t{tk::CommandKeyMask} : 0u));
        }
        runFor(0.01);
        EXPECT_EQ(text_->string(), k.text);
        ASSERT_EQ(delegate_->received.size(), k.changes);
        if (k.changes) {
            auto note = delegate_->received[0].args.at(0).object<tk::Notification>();
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->name(), tk::TextDidChangeNotification);
            EXPECT_EQ(note->object(), text_);
        }
    }
    // A program setting the text is no change by the user.
    delegate_->received.clear();
    text_->setString("set\nby program");
    text_->userReplacedText("set\nby program");  // the same text: no change either
    EXPECT_TRUE(delegate_->received.empty());
    window_->display();
}

}  // namespace
