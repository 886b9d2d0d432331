#include "installer/MRHGestureConversion.h"

#include "platform/foundation/PropertyList.h"
#include "tests/installer/InstallerFixture.h"

namespace {

class MRHGestureConversionTest : public installertest::InstallerTest {
protected:
    static std::string oldFile(const std::string& gestures) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
               gestures + "<key>Other</key><string>ignored</string></dict></plist>\n";
    }
    static std::string entry(const std::string& name, const std::string& selector,
                             const std::string& gesture) {
        return "<dict><key>Name</key><string>" + name + "</string><key>Selector</key><string>" +
               selector + "</string><key>Gesture</key><string>" + gesture + "</string></dict>";
    }
    std::string converted(const std::string& name) const {
        return places().settingsDirectory + "/" + name;
    }
};

TEST(MRHGestureConversionNamesTest, OutputNames) {
    struct Row {
        const char* old;
        std::optional<std::string> output;
    };
    const Row rows[] = {
        {"TextEdit.plist", "TextEditGestures.plist"},
        {"Safari.plist", "SafariGestures.plist"},
        {"Mirabo.plist", std::nullopt},  // would be the global file
        {".plist", std::nullopt},
        {"notes.txt", std::nullopt},
        {"MiraboX.plist", "MiraboXGestures.plist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.old);
        EXPECT_EQ(installer::convertedFileName(row.old), row.output);
    }
}

TEST_F(MRHGestureConversionTest, ConvertsEachOldFileAndSkipsWhatMustNotBeWritten) {
    const std::string source = places().flickwellSupport;
    write(source + "/Safari.plist",
          oldFile("<key>Gestures</key><array>" + entry("File/Close", "performClose:", "d") +
                  "<string>not a dictionary</string>" +
                  "<dict><key>Gesture</key><string>ur</string></dict></array>"));
    write(source + "/NoGestures.plist", oldFile(""));
    write(source + "/Broken.plist", "this is no property list");
    write(source + "/Mirabo.plist",
          oldFile("<key>Gestures</key><array>" + entry("A", "b:", "l") + "</array>"));
    write(source + "/Kept.plist",
          oldFile("<key>Gestures</key><array>" + entry("A", "b:", "l") + "</array>"));
    write(converted("KeptGestures.plist"), "the user's own definitions");

    operations().convertGestures();

    std::optional<tk::Value> safari = tk::readPropertyList(converted("SafariGestures.plist"));
    ASSERT_TRUE(safari && safari->isArray());
    const tk::Array& definitions = safari->arrayValue();
    ASSERT_EQ(definitions.size(), 2u);
    EXPECT_EQ(definitions[0]["Path"], tk::Value("File/Close"));
    EXPECT_EQ(definitions[0]["Selector"], tk::Value("performClose:"));
    EXPECT_EQ(definitions[0]["Trigger"], tk::Value("d"));
    EXPECT_EQ(definitions[0]["isGlobal"], tk::Value(false));
    EXPECT_EQ(definitions[1]["Trigger"], tk::Value("ur"));
    EXPECT_TRUE(definitions[1]["Path"].isNil()) << "a missing old key stays missing";
    EXPECT_EQ(definitions[1]["isGlobal"], tk::Value(false));

    EXPECT_FALSE(exists(converted("NoGesturesGestures.plist")));
    EXPECT_FALSE(exists(converted("BrokenGestures.plist")));
    EXPECT_FALSE(exists(converted("MiraboGestures.plist")));
    EXPECT_TRUE(loggedContains("would become the global gestures file"));
    EXPECT_EQ(read(converted("KeptGestures.plist")), "the user's own definitions");
    EXPECT_TRUE(loggedContains("'KeptGestures.plist' exists already"));
    // Only the finished files are there: no temporary file is left behind.
    EXPECT_EQ(files().contentsOfDirectory(places().settingsDirectory),
              (std::vector<std::string>{"KeptGestures.plist", "SafariGestures.plist"}));
}

TEST_F(MRHGestureConversionTest, NothingHappensWithoutTheOldSupportFolder) {
    operations().convertGestures();
    EXPECT_FALSE(exists(places().settingsDirectory));
}

}  // namespace
