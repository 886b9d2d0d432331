#include "installer/MRHVersion.h"

#include "installer/MRHOperations.h"
#include "tests/installer/InstallerFixture.h"

namespace {

TEST(MRHVersionTest, TextAsTheUserReadsIt) {
    struct Row {
        int version;
        const char* text;
    };
    const Row rows[] = {
        {66815, "Version 1.04"},
        {66882, "Version 1.05 Beta 2"},
        {66689, "Version 1.04 RC 1"},
        {0x010441, "Version 1.04 Beta 1"},
        {0x010440, "Version 1.04 Alpha 0"},
        {0x0A0CFF, "Version 10.12"},
        {0x010480, "Version 1.04 Beta 0"},
        {0x0104FE, "Version 1.04 RC 62"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(installer::versionText(row.version), row.text);
    }
}

class MRHVersionGetTest : public installertest::InstallerTest {};

TEST_F(MRHVersionGetTest, MissingUnreadableOrTheInteger) {
    struct Row {
        const char* name;
        std::string infoPlist;  // empty: no Info.plist
        int version;
    };
    auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
               "</plist>\n";
    };
    const Row rows[] = {
        {"no Info.plist", "", -1},
        {"not a property list", "garbage", 0},
        {"an array", plist("<array/>"), 0},
        {"no version key", plist("<dict><key>CFBundleName</key><string>M</string></dict>"), 0},
        {"decimal string",
         plist("<dict><key>CFBundleShortVersionString</key><string>66815</string></dict>"), 66815},
        {"leading integer of a string",
         plist("<dict><key>CFBundleShortVersionString</key><string>1.04</string></dict>"), 1},
        {"a number",
         plist("<dict><key>CFBundleShortVersionString</key><integer>66882</integer></dict>"),
         66882},
        {"not a number",
         plist("<dict><key>CFBundleShortVersionString</key><string>new</string></dict>"), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        files().removeItem(home_ + "/v");
        ASSERT_TRUE(files().createDirectories(home_ + "/v/Mirabo.bundle/Contents"));
        if (!row.infoPlist.empty()) {
            write(home_ + "/v/Mirabo.bundle/Contents/Info.plist", row.infoPlist);
        }
        EXPECT_EQ(operations().getVersionAt(home_ + "/v"), row.version);
        EXPECT_EQ(operations().getVersionAt("~/v"), row.version) << "tilde expanded";
    }
    EXPECT_EQ(operations().getVersionAt(home_ + "/nothing"), -1);
    EXPECT_EQ(operations().getVersionAt(resources_ + "/Mirabo"), 66815);
}

}  // namespace
