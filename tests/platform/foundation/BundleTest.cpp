#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HostilePropertyLists.h"

namespace {

using tk::Bundle;
using tk::Value;
using tktest::TemporaryFolder;

constexpr const char* kTranslated = "Your Mirabo version is up to date!";
constexpr const char* kTranslation = "Ihre Mirabo-Version ist aktuell!";
constexpr const char* kUntranslated = "Can not connect to Mirabo site!";

bool haveMsgfmt() {
    return std::system("command -v msgfmt >/dev/null 2>&1") == 0;
}

// Builds Name.bundle in a folder: Info.plist, two resources and, when asked, a German
// catalogue compiled from a .po file.
std::string makeBundle(const TemporaryFolder& folder, const std::string& parent,
                       bool withCatalogue) {
    auto& files = tk::FileManager::defaultManager();
    std::string bundle = tk::appendPathComponent(folder / parent, "Mirabo.bundle");
    std::string resources = tk::appendPathComponent(bundle, "Contents/Resources");
    files.createDirectories(tk::appendPathComponent(resources, "Manual"));
    tk::writePropertyList(Value(tk::Dictionary{{"CFBundleIdentifier", "org.mirabo.test"},
                                               {"CFBundleShortVersionString", "1.04"}}),
                          tk::appendPathComponent(bundle, "Contents/Info.plist"));
    folder.write(parent + "/Mirabo.bundle/Contents/Resources/Cursor.png", "png bytes");
    folder.write(parent + "/Mirabo.bundle/Contents/Resources/Manual/index.html", "<html/>");
    if (withCatalogue) {
        std::string messages = tk::appendPathComponent(resources, "locale/de/LC_MESSAGES");
        files.createDirectories(messages);
        std::string po =
            folder.write(parent + ".po",
                         "msgid \"\"\n"
                         "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgid \"" +
                             std::string(kTranslated) + "\"\nmsgstr \"" + kTranslation + "\"\n");
        std::string command =
            "msgfmt -o '" + tk::appendPathComponent(messages, "Mirabo.mo") + "' '" + po + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return bundle;
}

TEST(BundleTest, ReadsInfoAndFindsResources) {
    TemporaryFolder folder;
    tk::FileManager::defaultManager().createDirectory(folder / "One");
    std::string path = makeBundle(folder, "One", false);
    std::shared_ptr<Bundle> bundle = Bundle::bundleWithPath(path);
    ASSERT_TRUE(bundle);

    EXPECT_EQ(bundle->bundlePath(), path);
    EXPECT_EQ(bundle->resourcePath(), path + "/Contents/Resources");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString"), Value("1.04"));
    EXPECT_TRUE(bundle->objectForInfoDictionaryKey("Missing").isNil());
    EXPECT_EQ(bundle->infoDictionary()["CFBundleIdentifier"], Value("org.mirabo.test"));

    struct Case {
        const char* name;
        const char* type;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Cursor", "png", path + "/Contents/Resources/Cursor.png"},
        {"Cursor", ".png", path + "/Contents/Resources/Cursor.png"},
        {"Manual", "", path + "/Contents/Resources/Manual"},
        {"Manual/index", "html", path + "/Contents/Resources/Manual/index.html"},
        {"Cursor", "tiff", std::nullopt},
        {"", "png", std::nullopt},
        {"../Info", "plist", std::nullopt},
        {"Manual/../Cursor", "png", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.type);
        EXPECT_EQ(bundle->pathForResource(c.name, c.type), c.expected);
    }
    EXPECT_EQ(bundle->dataForResource("Cursor", "png"), tktest::bytes("png bytes"));
    EXPECT_FALSE(bundle->dataForResource("Manual", "").has_value());  // a folder
}

TEST(BundleTest, MissingFoldersAndDamagedInfoAreHandled) {
    TemporaryFolder folder;
    std::vector<std::string> logged;
    tk::setLogSink([&logged](const std::string& m) { logged.push_back(m); });
    EXPECT_FALSE(Bundle::bundleWithPath(folder / "Missing.bundle"));
    EXPECT_FALSE(Bundle::bundleWithPath(folder.write("File.bundle", "x")));

    // A bundle whose Info.plist is damaged still is a bundle, with an empty dictionary.
    tk::FileManager::defaultManager().createDirectories(folder / "Damaged.bundle/Contents");
    folder.write("Damaged.bundle/Contents/Info.plist", "<plist version=\"1.0\"><dict>");
    std::shared_ptr<Bundle> damaged = Bundle::bundleWithPath(folder / "Damaged.bundle");
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->infoDictionary().dictionaryValue().empty());
    EXPECT_EQ(damaged->localizedString(kTranslated), kTranslated);
    tk::setLogSink(nullptr);
    EXPECT_EQ(logged, std::vector<std::string>{"Not a readable property list: " +
                                               folder / "Damaged.bundle/Contents/Info.plist" +
                                               " (XML: cut off before the root element closes)"});
}

// Each hostile property list as a bundle's Info.plist leaves a bundle with an empty
// dictionary (the first of them used to abort the process inside libplist).
TEST(BundleTest, HostileInfoPlistsGiveAnEmptyDictionary) {
    TemporaryFolder folder;
    tk::setLogSink([](const std::string&) {});
    tk::FileManager::defaultManager().createDirectories(folder / "Hostile.bundle/Contents");
    for (const auto& hostile : suitetest::hostilePropertyLists()) {
        SCOPED_TRACE(hostile.file);
        std::string info = folder / "Hostile.bundle/Contents/Info.plist";
        tk::FileManager::defaultManager().removeItem(info);
        ASSERT_TRUE(tk::FileManager::defaultManager().copyItem(
            suitetest::propertyListFixture(hostile.file), info));
        std::shared_ptr<Bundle> bundle = Bundle::bundleWithPath(folder / "Hostile.bundle");
        ASSERT_TRUE(bundle);
        EXPECT_TRUE(bundle->infoDictionary().dictionaryValue().empty());
    }
    tk::setLogSink(nullptr);
}

// gettext picks the catalogue from the locale and LANGUAGE; the test sets both and puts them
// back, together with the suite bundle.
class BundleLocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveMsgfmt()) {
            GTEST_SKIP() << "msgfmt is not installed";
        }
        const char* locale = std::setlocale(LC_MESSAGES, nullptr);
        savedLocale_ = locale ? locale : "C";
        const char* language = std::getenv("LANGUAGE");
        hadLanguage_ = language != nullptr;
        savedLanguage_ = language ? language : "";
        ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
        ::setenv("LANGUAGE", "de", 1);
    }
    void TearDown() override {
        Bundle::setSuiteBundle(nullptr);
        std::setlocale(LC_MESSAGES, savedLocale_.c_str());
        if (hadLanguage_) {
            ::setenv("LANGUAGE", savedLanguage_.c_str(), 1);
        } else {
            ::unsetenv("LANGUAGE");
        }
    }

    TemporaryFolder folder_;
    std::string savedLocale_;
    std::string savedLanguage_;
    bool hadLanguage_ = false;
};

TEST_F(BundleLocalizedStringTest, TranslatesKnownKeysAndShowsOthersAsTheyAre) {
    tk::FileManager::defaultManager().createDirectory(folder_ / "One");
    std::shared_ptr<Bundle> bundle = Bundle::bundleWithPath(makeBundle(folder_, "One", true));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizedString(kTranslated), kTranslation);
    EXPECT_EQ(bundle->localizedString(kUntranslated), kUntranslated);
    EXPECT_EQ(bundle->localizedString(""), "");

    EXPECT_EQ(tk::localized(kTranslated), kTranslated);  // no suite bundle yet
    Bundle::setSuiteBundle(bundle);
    EXPECT_EQ(tk::localized(kTranslated), kTranslation);
    EXPECT_EQ(tk::localized(kUntranslated), kUntranslated);
}

// Text domains are process wide: two copies of the same bundle in different places, one
// with a catalogue and one without, each answer from their own folder.
TEST_F(BundleLocalizedStringTest, CopiesOfABundleUseTheirOwnCatalogues) {
    auto& files = tk::FileManager::defaultManager();
    files.createDirectory(folder_ / "With");
    files.createDirectory(folder_ / "Without");
    std::shared_ptr<Bundle> with = Bundle::bundleWithPath(makeBundle(folder_, "With", true));
    std::shared_ptr<Bundle> without = Bundle::bundleWithPath(makeBundle(folder_, "Without", false));
    ASSERT_TRUE(with && without);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(with->localizedString(kTranslated), kTranslation);
        EXPECT_EQ(without->localizedString(kTranslated), kTranslated);
    }
}

}  // namespace
