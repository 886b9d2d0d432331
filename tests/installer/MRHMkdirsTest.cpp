#include "installer/MRHOperations.h"
#include "platform/ui/Alert.h"
#include "tests/installer/InstallerFixture.h"

namespace {

class MRHMkdirsTest : public installertest::InstallerTest {};

TEST_F(MRHMkdirsTest, CreatesOnlyWhatIsMissingAndSaysWhyItCannot) {
    write(home_ + "/file", "in the way");
    ASSERT_TRUE(files().createDirectories(home_ + "/a"));
    struct Row {
        const char* name;
        std::string path;
        bool result;
        std::vector<std::string> madeUnderHome;  // after the call
        std::string logged;
    };
    const Row rows[] = {
        {"relative",
         "relative/path",
         false,
         {"a", "file"},
         "Error: mkdirs requires absolute path, got 'relative/path'"},
        {"partial: only the missing folders", home_ + "/a/b/c", true, {"a", "file"}, ""},
        {"exists already", home_ + "/a", true, {"a", "file"}, ""},
        {"file in the way",
         home_ + "/file/sub",
         false,
         {"a", "file"},
         "Error: mkdirs failed, file exists at '" + home_ + "/file'"},
        {"doubled and final slashes", home_ + "//d/e/", true, {"a", "d", "file"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto op = operations();
        std::size_t logs = logged().size();
        EXPECT_EQ(op._mkdirs(row.path), row.result);
        EXPECT_EQ(files().contentsOfDirectory(home_), row.madeUnderHome);
        if (row.logged.empty()) {
            EXPECT_EQ(logged().size(), logs);
        } else {
            ASSERT_EQ(logged().size(), logs + 1);
            EXPECT_EQ(logged().back(), row.logged);
        }
    }
    EXPECT_TRUE(exists(home_ + "/a/b/c"));
    EXPECT_FALSE(exists("relative"));
}

TEST_F(MRHMkdirsTest, FailureIsShownToTheUserInACriticalAlert) {
    write(home_ + "/file", "in the way");
    auto op = operations();
    EXPECT_FALSE(op.mkdirs(home_ + "/file/sub"));
    ASSERT_EQ(hb().alerts().size(), 1u);
    const tk::AlertSpec& alert = hb().alerts()[0];
    EXPECT_EQ(alert.style, tk::CriticalAlertStyle);
    EXPECT_EQ(alert.messageText, "Error");
    EXPECT_EQ(alert.informativeText, "Can not create directory at '" + home_ + "/file/sub'");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"Cancel"});
    EXPECT_TRUE(op.mkdirs(home_ + "/fine"));
    EXPECT_EQ(hb().alerts().size(), 1u);
}

}  // namespace
