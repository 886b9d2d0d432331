// The titles the actions menu gives actions that no menu shows: what users read, and what a
// definition's path names, so a name must always give the same title. Runs without a display.

#include <gtest/gtest.h>

#include <string>

#include "platform/backends/gtk/GtkMenuSupport.h"

namespace {

struct TitleCase {
    const char* row;
    const char* name;
    const char* title;
};

TEST(GtkMenuActionTitleTest, NamesBecomeTitles) {
    const TitleCase cases[] = {
        {"Hyphens", "select-all", "Select All"},
        {"Underscores", "go_to_line", "Go To Line"},
        {"OneWord", "quit", "Quit"},
        {"DotsSeparateToo", "view.zoom-in", "View Zoom In"},
        {"CapitalsKept", "openURI", "OpenURI"},
        {"RepeatedAndEdgeSeparators", "-save--as-", "Save As"},
        {"Digits", "tab-2", "Tab 2"},
        {"Empty", "", ""},
        {"OnlySeparators", "--", ""},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(tk::gtkmenu::actionTitle(c.name), c.title);
    }
}

}  // namespace
