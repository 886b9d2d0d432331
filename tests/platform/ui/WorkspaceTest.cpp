/*
 * Checks which URLs the shared workspace hands to the backend and how file paths become URLs. The
 * headless backend records what it is asked to open, so a refusal shows as an unchanged list
 * together with a log line. Opening a file goes through the same list, as a file URL.
 */
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "tests/support/HeadlessTest.h"

namespace {

class WorkspaceTest : public tktest::HeadlessTest {};

TEST_F(WorkspaceTest, OnlyWebAndFileURLsAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"http://example.org/", true},
        {"https://example.org/a?b=c#d", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"file:///usr/share/doc/index.html", true},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"smb://server/share", false},
        {"", false},
        {"http:", false},
        {"example.org/page", false},
        {"://nothing", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.url);
        // The list grows across the rows, so each row compares with the length just before its own
        // call.
        std::size_t before = hb().openedURLs().size();
        EXPECT_EQ(tk::Workspace::sharedWorkspace().openURL(k.url), k.opened);
        EXPECT_EQ(hb().openedURLs().size(), before + (k.opened ? 1 : 0));
        // The log line must appear exactly when the URL is refused. The quotes around the URL keep
        // one row's message from matching another's.
        EXPECT_EQ(loggedContains("Refused to open URL '" + std::string(k.url) + "'"), !k.opened);
    }
}

TEST_F(WorkspaceTest, TheBackendsAnswerIsPassedOn) {
    hb().setOpenURLResult(false);
    EXPECT_FALSE(tk::Workspace::sharedWorkspace().openURL("https://example.org/"));
    // The URL did reach the backend; the false result is the backend's own answer and not a
    // refusal by the workspace.
    EXPECT_EQ(hb().openedURLs().size(), 1u);
}

TEST_F(WorkspaceTest, FilesOpenAsPercentEncodedFileURLs) {
    char cwd[PATH_MAX];
    // Stops the test if the directory can't be read, since the relative row below builds its
    // expected URL from it.
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        std::string path;
        // Encoding goes byte by byte: the two bytes of the accented letter become %C3%A9, and a
        // literal % becomes %25. The ? and # are encoded because they would otherwise start a
        // query or a fragment, while slashes, the apostrophe and parentheses stay.
        std::string url;
    } cases[] = {
        {"/usr/share/doc/index.html", "file:///usr/share/doc/index.html"},
        {"/tmp/Mirabo Manual/index.html", "file:///tmp/Mirabo%20Manual/index.html"},
        {"/x/100%/a?b#c", "file:///x/100%25/a%3Fb%23c"},
        {"/caf\xC3\xA9/it's(1)", "file:///caf%C3%A9/it's(1)"},
        {"rel/page.html", "file://" + std::string(cwd) + "/rel/page.html"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        EXPECT_EQ(tk::fileURLWithPath(k.path), k.url);
        EXPECT_TRUE(tk::Workspace::sharedWorkspace().openFile(k.path));
        EXPECT_EQ(hb().openedURLs().back(), k.url);
    }
    // An empty path names no file, so it is refused instead of being resolved to the working
    // directory.
    EXPECT_FALSE(tk::Workspace::sharedWorkspace().openFile(""));
}

}  // namespace
