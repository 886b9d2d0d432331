/*
 * Checks how a text field reacts to typing, replaced text and key commands, and whom it tells
 * about them. The fixture makes one recorder both the field's delegate and its action target, so a
 * single list shows notifications, command questions and actions in the order they were sent. The
 * tests drive the field directly through its user methods, without events; just the escape test
 * needs a window, for its responder chain.
 */
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

const std::string kChange = "controlTextDidChange:";
const std::string kCommand = "control:textView:doCommandBySelector:";

class TextFieldTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        field = tk::make<tk::TextField>();
        // The recorder answers to these three selectors. With "enter:" among them, the tests can
        // see that a command question comes before the action it leads to.
        delegate = tktest::makeRecorder("TextFieldTestDelegate", {kChange, kCommand, "enter:"});
        field->setDelegate(delegate);
        field->setTarget(delegate);
        field->setAction(tk::sel("enter:"));
    }
    std::shared_ptr<tk::TextField> field;
    std::shared_ptr<tktest::Recorder> delegate;
};

TEST_F(TextFieldTest, EveryEditTellsTheDelegateWithTheFieldAsObject) {
    field->userTyped("c");
    field->userTyped("p");
    field->userReplacedText("xy");
    EXPECT_EQ(field->stringValue(), "xy");
    ASSERT_EQ(delegate->selectors(), (std::vector<std::string>{kChange, kChange, kChange}));
    auto note = delegate->received[0].args.at(0).object<tk::Notification>();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->object(), field);
    EXPECT_EQ(note->name(), "NSControlTextDidChangeNotification");

    // Setting the value in code is not an edit.
    field->setStringValue("");
    EXPECT_EQ(delegate->received.size(), 3u);
}

TEST_F(TextFieldTest, AFieldThatCannotBeEditedIgnoresTyping) {
    struct Case {
        const char* name;
        bool editable;
        bool enabled;
    } cases[] = {{"not editable", false, true}, {"disabled", true, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        field->setStringValue("keep");
        // Both flags are set in every row, so a row does not inherit the state the previous one
        // left.
        field->setEditable(k.editable);
        field->setEnabled(k.enabled);
        field->userTyped("x");
        field->userReplacedText("other");
        field->userCommand(tk::sel("deleteBackward:"));
        EXPECT_EQ(field->stringValue(), "keep");
    }
    // Just change messages are ruled out here; the field may still have asked the delegate about
    // the command.
    for (const auto& m : delegate->received) {
        EXPECT_NE(m.selector, kChange);
    }
}

TEST_F(TextFieldTest, CommandsAskTheDelegateBeforeTheirDefault) {
    struct Case {
        const char* name;
        const char* command;
        // Becomes the recorder's answer to the command question. True means the delegate dealt
        // with the command, so the field must skip its own default.
        bool delegateHandles;
        std::string textAfter;
        std::vector<std::string> heard;
    } cases[] = {
        {"return sends the action", "insertNewline:", false, "ab\xC3\xA9", {kCommand, "enter:"}},
        {"return handled", "insertNewline:", true, "ab\xC3\xA9", {kCommand}},
        {"backspace drops a whole character", "deleteBackward:", false, "ab", {kCommand, kChange}},
        {"backspace handled", "deleteBackward:", true, "ab\xC3\xA9", {kCommand}},
        {"escape", "cancel:", false, "ab\xC3\xA9", {kCommand}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The last character takes two bytes in UTF-8, so the string has four bytes. Backspace
        // must drop both bytes and leave "ab"; dropping one would leave a broken character.
        field->setStringValue("ab\xC3\xA9");
        delegate->received.clear();
        delegate->answer = k.delegateHandles;
        field->userCommand(tk::sel(k.command));
        EXPECT_EQ(field->stringValue(), k.textAfter);
        EXPECT_EQ(delegate->selectors(), k.heard);
        ASSERT_FALSE(delegate->received.empty());
        // The question comes before any effect of the command, so it is entry 0. Its arguments are
        // the field, the text view and the selector.
        const auto& asked = delegate->received[0].args;
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked[0].objectValue(), field);
        EXPECT_EQ(asked[2].selValue(), tk::sel(k.command));
    }
}

TEST_F(TextFieldTest, EscapeUnhandledBecomesCancelOperationUpTheChain) {
    // A static local, so the class is defined once however often the test body runs in this
    // process.
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("TextFieldTestCanceller", tk::Responder::staticClass());
        c->addMethod("cancelOperation:", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            self.setClass(tk::Responder::staticClass());  // marks that it was called
            return {};
        });
        return c;
    }();
    auto canceller = tk::make<tk::Responder>();
    canceller->setClass(cls);
    auto window = tk::Window::create(tk::makeRect(0, 0, 100, 100));
    window->contentView()->addSubview(field);
    // Puts the canceller right after the content view in the chain, in place of the window. The
    // unhandled command then travels from the field through the content view to it.
    window->contentView()->setNextResponder(canceller);
    field->setDelegate(nullptr);
    field->userCommand(tk::sel("cancel:"));
    EXPECT_EQ(canceller->getClass(), tk::Responder::staticClass());
}

}  // namespace
