/*
 * Saves window frames under names in a property list and reads them back. The folder for that file
 * is set for the whole process, so the fixture points it at a temporary folder for each test and
 * clears it afterwards. A window takes up a kept frame when it is given its autosave name, and the
 * return value says whether there was one to take. The tests reach the file both through windows
 * and through the functions that work on a name alone.
 */
#include "platform/ui/FrameAutosave.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Window.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HeadlessTest.h"

namespace {

class FrameAutosaveTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        tk::setFrameAutosaveFolder(folder_.path());
    }
    void TearDown() override {
        // The setting outlives the fixture, so without this a later test could still save into a
        // folder that is gone.
        tk::setFrameAutosaveFolder("");
        HeadlessTest::TearDown();
    }
    // As a member it is destroyed after TearDown has run, so the folder is there for as long as
    // the setting names it.
    tktest::TemporaryFolder folder_;
};

TEST_F(FrameAutosaveTest, AWindowKeepsItsFrameUnderItsNameAcrossRuns) {
    {
        auto panel = tk::Window::create(tk::makeRect(100, 100, 400, 300),
                                        tk::TitledWindowMask | tk::ResizableWindowMask);
        EXPECT_FALSE(panel->setFrameAutosaveName("Editor"));  // nothing kept yet
        panel->makeKeyAndOrderFront();
        // Moved and resized after the name was given, so it is this frame, and not the one at
        // creation, that the file has to hold once the window is closed.
        panel->setFrame(tk::makeRect(250, 120, 520, 340));
        panel->close();
    }
    auto read = tk::readPropertyList(tk::frameAutosaveFile());
    ASSERT_TRUE(read);
    // An entry is one string of x, y, width and height, separated by spaces.
    EXPECT_EQ((*read)["Editor"], tk::Value("250 120 520 340"));

    // Created with another frame than the one kept, so the frame checked below can only have come
    // from the file.
    auto again = tk::Window::create(tk::makeRect(0, 0, 400, 300),
                                    tk::TitledWindowMask | tk::ResizableWindowMask);
    EXPECT_TRUE(again->setFrameAutosaveName("Editor"));
    EXPECT_EQ(again->frame(), tk::makeRect(250, 120, 520, 340));

    // A window that cannot be resized takes only the place.
    auto fixed = tk::Window::create(tk::makeRect(0, 0, 400, 300));
    EXPECT_TRUE(fixed->setFrameAutosaveName("Editor"));
    EXPECT_EQ(fixed->frame(), tk::makeRect(250, 120, 400, 300));

    // Other names in the file are kept when one is saved.
    EXPECT_TRUE(tk::saveFrameForName("Other", tk::makeRect(1, 2, 3, 4)));
    EXPECT_EQ(tk::savedFrameForName("Editor"), tk::makeRect(250, 120, 520, 340));
    EXPECT_EQ(tk::savedFrameForName("Other"), tk::makeRect(1, 2, 3, 4));
}

TEST_F(FrameAutosaveTest, ACorruptFileOrEntryIsIgnoredWithALogLineAndReplacedOnTheNextSave) {
    struct Case {
        const char* name;
        std::string contents;
        const char* logged;
    } cases[] = {
        {"not a property list", "<<garbage", "unreadable"},
        {"an array", "<plist><array/></plist>", "unreadable"},
        {"an entry that is no frame",
         "<plist><dict><key>Editor</key><string>1 2 nope</string></dict></plist>", "not a frame"},
        {"a frame without size",
         "<plist><dict><key>Editor</key><string>1 2 0 0</string></dict></plist>", "not a frame"},
        {"a number", "<plist><dict><key>Editor</key><integer>4</integer></dict></plist>",
         "not a frame"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Writes over the good file that the previous case ended with. The name has to be the one
        // that the autosave code itself reads.
        folder_.write("WindowFrames.plist", k.contents);
        auto window = tk::Window::create(tk::makeRect(10, 20, 300, 200));
        EXPECT_FALSE(window->setFrameAutosaveName("Editor"));
        EXPECT_EQ(window->frame(), tk::makeRect(10, 20, 300, 200));
        // The message tells a file that cannot be used as a whole from a single entry that holds
        // no frame.
        EXPECT_TRUE(loggedContains(k.logged));
        // Saving must work in spite of the bad contents, and reading the name back shows that the
        // file is usable again.
        EXPECT_TRUE(window->saveFrameUsingName("Editor"));
        EXPECT_EQ(tk::savedFrameForName("Editor"), tk::makeRect(10, 20, 300, 200));
    }
}

TEST_F(FrameAutosaveTest, WithoutAFolderNothingIsKept) {
    tk::setFrameAutosaveFolder("");
    EXPECT_EQ(tk::frameAutosaveFile(), "");
    EXPECT_FALSE(tk::saveFrameForName("Editor", tk::makeRect(1, 2, 3, 4)));
    // Without a folder a lookup gives an empty result, just as for a name that was never saved.
    EXPECT_FALSE(tk::savedFrameForName("Editor"));
}

}  // namespace
