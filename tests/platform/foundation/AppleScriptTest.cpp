/*
 * Runs small scripts through tk::AppleScript and checks what comes back: the result as text, or an
 * error with message, line and column. The first test is a table of programs run one by one. The
 * second looks at side effects, read from the recording desktop services and from the headless
 * host: trashed paths, notifications, alerts, beeps, elapsed time and key events. SetUp fetches
 * the services before each test.
 */
#include "platform/foundation/AppleScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/DesktopServices.h"
#include "tests/support/HeadlessTest.h"

namespace {

class AppleScriptTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The cast is unchecked, so it holds just as long as the object returned here is a
        // RecordingDesktopServices.
        services_ = static_cast<tk::RecordingDesktopServices*>(&tk::setDesktopServices(nullptr));
    }
    tk::RecordingDesktopServices& services() { return *services_; }

private:
    // Not owned; set in SetUp, so services() must not be called earlier.
    tk::RecordingDesktopServices* services_ = nullptr;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

struct Program {
    const char* name;
    std::string source;
    // The result as text, or the error: message (a part of it), line, column.
    std::string result;
    // Empty when the program must succeed; then line and column are not compared.
    std::string error;
    int line = 0;
    // Counted from 1, and a tab counts as one column: the move after a single tab is reported at
    // column 2.
    int column = 0;
};

TEST_F(AppleScriptTest, ProgramsAndTheirResultsOrErrors) {
    const std::string mega(1 << 20, 'm');
    // Columns for the limits are worked out from the text. The 65th parenthesis is one too many,
    // so 64 are allowed. One tell prefix has 24 characters, so the 65th starts at 1 + 64 * 24 =
    // 1537. The first text takes 3 columns and a join 6, so the 4097th ampersand stands at 4 +
    // 4096 * 6 + 1 = 24581.
    const Program programs[] = {
        {"text, numbers and joins", "set x to \"a\" & 2 & \"b\"\nx & 1.5", "a2b1.5"},
        {"escapes", R"("t\tq\"\\\n")", "t\tq\"\\\n"},
        {"comments and a joined line", "-- note\n# more\nset y to \"a\" & ¬\n  \"b\"\ny", "ab"},
        {"words are case-insensitive", "SET Z TO \"z\"\nz", "z"},
        {"quoted form of", "quoted form of \"it's\"", "'it'\\''s'"},
        {"POSIX file", "set f to POSIX file \"/tmp/x y\"\nf", "/tmp/x y"},
        {"do shell script gives its output", "do shell script \"printf 'hé\\\\n'\"", "hé"},
        {"tell blocks", "tell application \"Finder\"\n  set a to 1\nend tell\na", "1"},
        {"an empty script", "", ""},
        {"a failing shell script", "set a to 1\n  do shell script \"echo x; exit 4\"", "",
         "status 4", 2, 3},
        {"an unknown command", "frobnicate \"x\"", "", "Unknown command \"frobnicate\"", 1, 1},
        {"an undefined variable", "set a to b", "", "variable b is not defined", 1, 10},
        {"a missing \"to\"", "set a \"x\"", "", "Expected \"to\"", 1, 7},
        {"an unterminated text", "set a to 1\nset b to \"open", "", "no closing quote", 2, 10},
        {"an unknown escape", "\"a\\qb\"", "", "Unknown escape", 1, 3},
        {"a stray character", "set a to 1 + 2", "", "Unexpected character", 1, 12},
        {"a tell block without its end", "tell application \"X\"\nbeep\n", "",
         "Expected \"end tell\"", 3, 1},
        {"two statements on one line", "beep beep", "", "Expected end of line", 1, 6},
        {"the trash only through the Finder",
         "tell application \"TextEdit\"\n\tmove POSIX file \"/a\" to trash\nend tell", "",
         "Only the Finder", 2, 2},
        {"the trash needs a file", "tell application \"Finder\" to move \"/a\" to trash", "",
         "not a POSIX file", 1, 30},
        {"a delay out of range", "delay 5000", "", "delay must be", 1, 1},
        {"a negative number", "delay -1", "", "Unexpected character", 1, 7},
        {"an unknown command with a word", "frobnicate x", "", "Expected end of line", 1, 12},
        {"deep parentheses", repeat("(", 100000) + "1" + repeat(")", 100000), "",
         "Too deeply nested", 1, 65},
        {"deep tell nesting", repeat("tell application \"A\" to ", 5000) + "beep", "",
         "Too deeply nested", 1, 1 + 64 * 24},
        {"endless joins", "\"a\"" + repeat(" & \"a\"", 100000), "", "Too many", 1,
         4 + 4096 * 6 + 1},
        {"a 1 MB text", "set big to \"" + mega + "\"\nbig & \"!\"", mega + "!"},
        {"a 1 MB unterminated text", "beep\nset big to \"" + mega, "", "no closing quote", 2, 12},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        // Fresh per row, so a position from an earlier program cannot satisfy this one.
        tk::ScriptError error;
        auto result = tk::AppleScript(p.source).executeAndReturnError(&error);
        if (p.error.empty()) {
            ASSERT_TRUE(result) << error.description();
            EXPECT_EQ(result->text, p.result);
        } else {
            // result is dereferenced for the message on failure alone, when it does hold a value;
            // the cut at 80 keeps a 1 MB text out of the log.
            ASSERT_FALSE(result) << result->text.substr(0, 80);
            EXPECT_NE(error.message.find(p.error), std::string::npos) << error.description();
            EXPECT_EQ(error.at.line, p.line) << error.description();
            EXPECT_EQ(error.at.column, p.column) << error.description();
        }
    }
}

TEST_F(AppleScriptTest, CommandsActThroughTheToolkit) {
    tk::ScriptError error;
    // The installer's form, and a notification.
    ASSERT_TRUE(tk::AppleScript("tell application \"Finder\"\n"
                                "  set thePath to POSIX file \"/home/u/Old.bundle\"\n"
                                "  move thePath to trash\n"
                                "end tell\n"
                                "display notification \"done\" with title \"Mirabo\"")
                    .executeAndReturnError(&error))
        << error.description();
    EXPECT_EQ(services().trashed, (std::vector<std::string>{"/home/u/Old.bundle"}));
    // Fatal, since the next lines read element 0.
    ASSERT_EQ(services().notifications.size(), 1u);
    EXPECT_EQ(services().notifications[0].title, "Mirabo");
    EXPECT_EQ(services().notifications[0].body, "done");

    // The trash refuses: the reason is the error.
    services().trashError = "no trash on this volume";
    EXPECT_FALSE(tk::AppleScript("tell application \"Finder\" to move POSIX file \"/x\" to trash")
                     .executeAndReturnError(&error));
    EXPECT_NE(error.message.find("no trash on this volume"), std::string::npos);

    // A dialog is the toolkit's modal alert with OK and Cancel; Cancel is an error.
    auto dialog = tk::AppleScript("display dialog \"Proceed?\"");
    // Without a queued answer the dialog ends with OK. The same AppleScript object is run again
    // below, so executing must not use it up.
    auto ok = dialog.executeAndReturnError(&error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text, "OK");
    // 1 is the position of Cancel in the button list checked below.
    hb().answerNextAlert(1);
    EXPECT_FALSE(dialog.executeAndReturnError(&error));
    // AppleScript's usual error number for a dialog the user cancelled.
    EXPECT_EQ(error.number, -128);
    ASSERT_EQ(hb().alerts().size(), 2u);
    EXPECT_EQ(hb().alerts()[0].messageText, "Proceed?");
    EXPECT_EQ(hb().alerts()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));

    // Beeps, a delay on the host's clock, and keystrokes sent as text to the host.
    double before = now();
    ASSERT_TRUE(
        tk::AppleScript("beep 2\ndelay 1.5\nkeystroke \"é\\t\"").executeAndReturnError(&error));
    EXPECT_EQ(hb().beeps(), 2);
    EXPECT_DOUBLE_EQ(now() - before, 1.5);
    // The whole text travels in one key-down and key-up pair, not in a pair per character.
    ASSERT_EQ(hb().hostEvents().size(), 2u);
    EXPECT_EQ(hb().hostEvents()[0]->type(), tk::KeyDown);
    EXPECT_EQ(hb().hostEvents()[0]->characters(), "é\t");
    EXPECT_TRUE(hb().hostEvents()[0]->isSynthetic());
    EXPECT_EQ(hb().hostEvents()[1]->type(), tk::KeyUp);
}

}  // namespace
