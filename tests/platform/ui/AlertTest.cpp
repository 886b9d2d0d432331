/*
 * Runs alerts modally against the headless backend: the choice is set beforehand, runModal answers
 * its code directly, and the backend's record shows what was displayed. The displayed form may
 * differ from the alert's own settings, as when a button is filled in.
 */
#include "platform/ui/Alert.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessTest.h"

namespace {

class AlertTest : public tktest::HeadlessTest {};

TEST_F(AlertTest, RunModalAnswersTheButtonTheBackendChose) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        // The index of the button to press, counted from 0; -1 dismisses the alert.
        int answer;
        int expected;
        // The titles that the backend is given, which differ from buttons only when that list is
        // empty.
        std::vector<std::string> shown;
    } cases[] = {
        {"no buttons: one OK", {}, 0, tk::AlertFirstButtonReturn, {"OK"}},
        {"second button",
         {"Save", "Cancel"},
         1,
         tk::AlertFirstButtonReturn + 1,
         {"Save", "Cancel"}},
        {"dismissed", {"Save", "Cancel"}, -1, tk::RunAbortedResponse, {"Save", "Cancel"}},
        {"no such button", {"Save"}, 3, tk::RunAbortedResponse, {"Save"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        tk::Alert alert;
        alert.setMessageText("Message");
        alert.setInformativeText("More");
        alert.setAlertStyle(tk::InformationalAlertStyle);
        for (const auto& b : k.buttons) {
            alert.addButtonWithTitle(b);
        }
        hb().answerNextAlert(k.answer);
        EXPECT_EQ(alert.runModal(), k.expected);
        const tk::AlertSpec& shown = hb().alerts().back();
        EXPECT_EQ(shown.buttons, k.shown);
        EXPECT_EQ(shown.messageText, "Message");
        EXPECT_EQ(shown.informativeText, "More");
        EXPECT_EQ(shown.style, tk::InformationalAlertStyle);
        EXPECT_EQ(alert.spec().buttons, k.buttons);  // the alert itself is unchanged
    }
    // Index 3 with a single button gives the same code as a dismissal, so the log line is what
    // tells the two apart.
    EXPECT_TRUE(loggedContains("Alert answered button 3 of 1"));
}

}  // namespace
