/*
 * Checks when a text field sends its action because the keyboard left it. One table of edits
 * drives a single test: a row edits a fresh field, then the keyboard moves between that field, a
 * second field and nothing, and the messages a recording target received are counted. The field
 * has to hold the keyboard before the edit runs, since the send under test hangs on losing it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

class TextFieldEndEditingTest : public tktest::HeadlessTest {};

// A field that sends on end editing sends its action once when the keyboard leaves it after
// the user changed it, and never for changes the program made or that Return already sent.
TEST_F(TextFieldEndEditingTest, LeavingAFieldTheUserChangedSendsItsActionOnce) {
    struct Case {
        const char* name;
        bool sendsOnEnd;
        // Runs while the field is first responder, so whatever it leaves unsent is still open when
        // the keyboard moves on.
        std::function<void(tk::TextField&)> edit;
        int sent;
    } cases[] = {
        {"typed, then left", true, [](tk::TextField& f) { f.userTyped("3"); }, 1},
        {"not set to send", false, [](tk::TextField& f) { f.userTyped("3"); }, 0},
        {"untouched", true, [](tk::TextField&) {}, 0},
        {"set by the program", true, [](tk::TextField& f) { f.setStringValue("30"); }, 0},
        {"typed and sent with Return", true,
         [](tk::TextField& f) {
             f.userTyped("3");
             f.userCommand(tk::sel("insertNewline:"));
         },
         1},
        {"sent with Return, then typed again", true,
         [](tk::TextField& f) {
             // Return sends the 3, and the 4 typed afterwards is a new unsent edit that goes out
             // on leaving: 1 + 1 = 2.
             f.userTyped("3");
             f.userCommand(tk::sel("insertNewline:"));
             f.userTyped("4");
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = tk::Window::create(tk::makeRect(0, 0, 300, 100));
        auto field = tk::make<tk::TextField>();
        auto other = tk::make<tk::TextField>();
        window->contentView()->addSubview(field);
        window->contentView()->addSubview(other);
        // A new recorder for each row starts the count at zero, so no row sees messages from the
        // one before.
        auto target = tktest::makeRecorder("EndEditingTarget", {"changed:"});
        field->setAction(tk::sel("changed:"));
        field->setTarget(target);
        field->setSendsActionOnEndEditing(c.sendsOnEnd);
        ASSERT_TRUE(window->makeFirstResponder(field));
        c.edit(*field);
        window->makeFirstResponder(other);
        window->makeFirstResponder(field);  // back and away again: nothing new
        window->makeFirstResponder(nullptr);
        EXPECT_EQ(static_cast<int>(target->received.size()), c.sent);
        for (const auto& m : target->received) {
            EXPECT_EQ(m.args.at(0).objectValue(), field);
        }
    }
}

}  // namespace
