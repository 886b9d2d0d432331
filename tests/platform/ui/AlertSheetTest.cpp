/*
 * Drives alerts shown as sheets, where the call returns at once and the answer comes on a later
 * turn of the loop. A test tells the headless backend which button to press, begins the sheet,
 * checks that nothing has been answered, and then runs the loop for a moment. The answer reaches
 * either a completion function or a delegate's selector with its context value.
 */
#include <gtest/gtest.h>

#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/support/HeadlessTest.h"

namespace {

class AlertSheetTest : public tktest::HeadlessTest {};

TEST_F(AlertSheetTest, ASheetAnswersLaterWithTheButtonsReturnCode) {
    auto window = tk::Window::create(tk::makeRect(0, 0, 300, 200));
    window->makeKeyAndOrderFront();
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        int answer;  // button index the user picks; -1 dismisses
        // Button codes count up from AlertFirstButtonReturn by index, so button 1 gives that value
        // plus 1. A dismissal and an index without a button both give RunAbortedResponse.
        int code;
    } cases[] = {
        {"the first of two", {"Delete", "Cancel"}, 0, tk::AlertFirstButtonReturn},
        {"the second of two", {"Delete", "Cancel"}, 1, tk::AlertFirstButtonReturn + 1},
        {"dismissed", {"Delete", "Cancel"}, -1, tk::RunAbortedResponse},
        {"a button that does not exist", {"OK"}, 3, tk::RunAbortedResponse},
        {"no buttons: one OK", {}, 0, tk::AlertFirstButtonReturn},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        tk::Alert alert;
        alert.setMessageText(k.name);
        for (const auto& b : k.buttons) {
            alert.addButtonWithTitle(b);
        }
        // The answer has to be set before the sheet begins, because the backend uses it for the
        // next alert shown.
        hb().answerNextAlert(k.answer);
        // Codes are collected in a list, so that a completion called twice would show up as two
        // entries.
        std::vector<int> codes;
        alert.beginSheetModalForWindow(window, [&](int code) { codes.push_back(code); });
        EXPECT_TRUE(codes.empty());  // window-modal: nothing is answered yet
        EXPECT_EQ(hb().pendingSheets(), 1);
        runFor(0.01);
        EXPECT_EQ(codes, std::vector<int>{k.code});
        EXPECT_EQ(hb().pendingSheets(), 0);
        ASSERT_FALSE(hb().alerts().empty());
        EXPECT_EQ(hb().alerts().back().messageText, k.name);
        // An alert without buttons is shown with one, so the backend sees 1 where the case lists
        // 0.
        EXPECT_EQ(hb().alerts().back().buttons.size(), k.buttons.empty() ? 1u : k.buttons.size());
    }
}

TEST_F(AlertSheetTest,
       TheRuntimeFormTellsTheDelegateWithTheContextAndAWindowlessSheetStillAnswers) {
    auto window = tk::Window::create(tk::makeRect(0, 0, 300, 200));
    auto delegate =
        tktest::makeRecorder("AlertSheetTestDelegate", {"sheetDidEnd:returnCode:contextInfo:"});
    tk::Alert alert;
    alert.addButtonWithTitle("OK");
    alert.addButtonWithTitle("Cancel");
    hb().answerNextAlert(1);
    alert.beginSheetModalForWindow(window, delegate, tk::sel("sheetDidEnd:returnCode:contextInfo:"),
                                   tk::Value("row 3"));
    runFor(0.01);
    ASSERT_EQ(delegate->received.size(), 1u);
    // The delegate gets three arguments in the order of the selector's parts: nil in the place of
    // the sheet, then the return code, then the context unchanged.
    EXPECT_TRUE(delegate->received[0].args.at(0).isNil());
    EXPECT_EQ(delegate->received[0].args.at(1).intValue(), tk::AlertFirstButtonReturn + 1);
    EXPECT_EQ(delegate->received[0].args.at(2), tk::Value("row 3"));

    int code = 0;
    // The prepared answer of 1 was used up by the sheet before. With no new one the backend picks
    // the first button.
    alert.beginSheetModalForWindow(nullptr, [&](int c) { code = c; });
    // Even without a window the completion waits for the loop, so callers can rely on the same
    // order in both cases.
    EXPECT_EQ(code, 0);
    runFor(0.01);
    EXPECT_EQ(code, tk::AlertFirstButtonReturn);

    // A completion that throws is logged, never passed on to the host.
    alert.beginSheetModalForWindow(window, [](int) { throw std::runtime_error("boom"); });
    runFor(0.01);
    EXPECT_TRUE(loggedContains("boom"));
}

}  // namespace
