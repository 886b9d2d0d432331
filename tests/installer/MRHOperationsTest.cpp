#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/LoaderRegistration.h"
#include "installer/MRHOperations.h"
#include "tests/installer/InstallerFixture.h"

namespace {

using installertest::InstallerTest;

class MRHOperationsTest : public InstallerTest {
protected:
    std::string bundleSharedObject() const {
        return read(places().installedBundleFolder + "/Mirabo.bundle/Contents/Linux/Mirabo.so");
    }
    std::string settingsIni() const { return read(places().gtkSettings); }
    // An installation of an older version, as an earlier run of the installer left it.
    void installOlder() {
        shipBundle(places().installedBundleFolder, "66689", "old shared object");
        write(places().installedLoader, "old loader");
        write(places().settingsDirectory + "/MiraboDefaults.plist", "the user's preferences");
        write(places().settingsDirectory + "/SafariGestures.plist", "the user's gestures");
        ASSERT_TRUE(
            installer::registerLoader(places().gtkSettings, places().installedLoader, home_));
    }
};

TEST_F(MRHOperationsTest, InstallFromNothingPlacesBundleLoaderSettingsAndRegistersTheLoader) {
    write(places().gtkSettings,
          "[Settings]\ngtk-theme-name=Adwaita\ngtk-modules=appmenu-gtk-module\n");
    auto op = operations();
    op.hidMode = 2;

    ASSERT_TRUE(op.runInstaller(false));

    EXPECT_EQ(bundleSharedObject(), "new shared object");
    EXPECT_EQ(op.getVersionAt(places().installedBundleFolder), 66815);
    EXPECT_EQ(read(places().installedLoader), "new loader");
    EXPECT_EQ(read(places().settingsDirectory + "/MiraboDefaults.plist"), "preset 2");
    EXPECT_TRUE(exists(places().settingsDirectory + "/MiraboGestures.plist"));
    EXPECT_EQ(settingsIni(), "[Settings]\ngtk-theme-name=Adwaita\ngtk-modules=appmenu-gtk-module:" +
                                 places().installedLoader + "\n");
    EXPECT_TRUE(trash_->requests.empty());
    // No staging folder is left beside what was installed.
    EXPECT_EQ(files().contentsOfDirectory(places().inputManagers),
              std::vector<std::string>{"Mirabo"});
    EXPECT_EQ(files().contentsOfDirectory(places().applicationSupport),
              std::vector<std::string>{"Mirabo"});
}

TEST_F(MRHOperationsTest, InstallingTwiceRegistersTheLoaderOnce) {
    auto op = operations();
    ASSERT_TRUE(op.runInstaller(false));
    std::string once = settingsIni();
    op.hidMode = 5;
    ASSERT_TRUE(op.runInstaller(false));
    EXPECT_EQ(settingsIni(), once);
    EXPECT_EQ(once, "[Settings]\ngtk-modules=" + places().installedLoader + "\n");
}

// Each input-device choice with and without an existing settings directory.
TEST_F(MRHOperationsTest, EachDeviceChoiceKeepsOrReplacesTheSettingsDirectory) {
    struct Row {
        const char* name;
        int hidMode;
        bool settingsExist;
        const char* preferencesAfter;
        bool oldSettingsTrashed;
    };
    const Row rows[] = {
        {"preset 0 over existing", 0, true, "preset 0", true},
        {"preset 1 over existing", 1, true, "preset 1", true},
        {"preset 2 over existing", 2, true, "preset 2", true},
        {"preset 3 over existing", 3, true, "preset 3", true},
        {"preset 4 over existing", 4, true, "preset 4", true},
        {"preset 4 on nothing", 4, false, "preset 4", false},
        {"keep existing", 5, true, "the user's preferences", false},
        {"keep with nothing there", 5, false, "<missing>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        files().removeItem(home_);
        files().removeItem(trashFolder_);
        ASSERT_TRUE(files().createDirectories(trashFolder_));
        if (row.settingsExist) {
            write(places().settingsDirectory + "/MiraboDefaults.plist", "the user's preferences");
        }
        write(places().flickwellSupport + "/TextEdit.plist",
              "<plist version=\"1.0\"><dict><key>Gestures</key><array><dict><key>Gesture</key>"
              "<string>r</string></dict></array></dict></plist>");
        auto op = operations();
        op.hidMode = row.hidMode;
        op.suiteDataExists = row.settingsExist;

        ASSERT_TRUE(op.runInstaller(false));

        EXPECT_EQ(read(places().settingsDirectory + "/MiraboDefaults.plist"), row.preferencesAfter);
        EXPECT_EQ(read(trashFolder_ + "/Mirabo/MiraboDefaults.plist"),
                  row.oldSettingsTrashed ? "the user's preferences" : "<missing>");
        // The conversion runs with a fresh settings directory only.
        EXPECT_EQ(exists(places().settingsDirectory + "/TextEditGestures.plist"), row.hidMode != 5);
    }
}

TEST_F(MRHOperationsTest, UpdateReplacesOnlyTheBundleAndLoaderAndTrashesTheOldBundle) {
    installOlder();
    std::string iniBefore = settingsIni();
    auto op = operations();
    op.hidMode = 0;  // an update never applies a preset

    ASSERT_TRUE(op.runInstaller(true));

    EXPECT_EQ(bundleSharedObject(), "new shared object");
    EXPECT_EQ(read(trashFolder_ + "/Mirabo/Mirabo.bundle/Contents/Linux/Mirabo.so"),
              "old shared object");
    EXPECT_EQ(read(places().installedLoader), "new loader");
    EXPECT_EQ(read(places().settingsDirectory + "/MiraboDefaults.plist"), "the user's preferences");
    EXPECT_EQ(read(places().settingsDirectory + "/SafariGestures.plist"), "the user's gestures");
    EXPECT_EQ(settingsIni(), iniBefore);
    EXPECT_EQ(files().contentsOfDirectory(places().inputManagers),
              std::vector<std::string>{"Mirabo"});
}

// A running application has the old shared objects open; replacing renames new files over
// them, so what it has open keeps its old contents.
TEST_F(MRHOperationsTest, UpdateLeavesOpenSharedObjectsIntact) {
    installOlder();
    std::string so = places().installedBundleFolder + "/Mirabo.bundle/Contents/Linux/Mirabo.so";
    int bundleFd = ::open(so.c_str(), O_RDONLY);
    int loaderFd = ::open(places().installedLoader.c_str(), O_RDONLY);
    ASSERT_GE(bundleFd, 0);
    ASSERT_GE(loaderFd, 0);

    ASSERT_TRUE(operations().runInstaller(true));

    char buffer[64] = {};
    EXPECT_EQ(std::string(buffer, size_t(::pread(bundleFd, buffer, sizeof buffer, 0))),
              "old shared object");
    EXPECT_EQ(std::string(buffer, size_t(::pread(loaderFd, buffer, sizeof buffer, 0))),
              "old loader");
    ::close(bundleFd);
    ::close(loaderFd);
    EXPECT_EQ(read(so), "new shared object");
    EXPECT_EQ(read(places().installedLoader), "new loader");
}

// Every copy the installer makes can fail (here: the shipped item is missing or holds a pipe,
// which cannot be copied). Each failure is reported, and what was installed before stays.
TEST_F(MRHOperationsTest, EveryFailedCopyIsReportedAndLeavesThePreviousInstallation) {
    struct Row {
        const char* name;
        bool update;
        std::string spoiled;  // under R
        bool missing;         // removed instead of spoiled
    };
    const Row rows[] = {
        {"install: bundle", false, "Mirabo/Mirabo.bundle/Contents", false},
        {"update: bundle", true, "Mirabo/Mirabo.bundle/Contents", false},
        {"install: bundle missing", false, "Mirabo", true},
        {"install: loader", false, "Loader/libmirabo-loader.so", true},
        {"update: loader", true, "Loader/libmirabo-loader.so", true},
        {"install: support folder", false, "Support/Mirabo", false},
        {"install: support folder missing", false, "Support/Mirabo", true},
        {"install: preset", false, "Support/1/MiraboDefaults.plist", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        installOlder();
        std::string iniBefore = settingsIni();
        std::string spoiled = resources_ + "/" + row.spoiled;
        if (row.missing) {
            ASSERT_TRUE(files().removeItem(spoiled));
        } else {
            spoil(spoiled);
        }
        auto op = operations();
        op.hidMode = 1;
        op.suiteDataExists = true;

        EXPECT_FALSE(op.runInstaller(row.update));

        EXPECT_EQ(bundleSharedObject(), "old shared object");
        EXPECT_EQ(read(places().settingsDirectory + "/MiraboDefaults.plist"),
                  "the user's preferences");
        EXPECT_EQ(settingsIni(), iniBefore);
        EXPECT_TRUE(files().contentsOfDirectory(trashFolder_).empty());
        EXPECT_TRUE(loggedContains("Could not copy"));
        // Nothing half-made is left beside the installation.
        for (const std::string& folder :
             {places().inputManagers, places().applicationSupport, places().loaderFolder}) {
            for (const std::string& name : files().contentsOfDirectory(folder)) {
                EXPECT_EQ(name.find("staging"), std::string::npos) << folder << "/" << name;
            }
        }
    }
}

TEST_F(MRHOperationsTest, DeInstallTrashesBundleAndLoaderAndRemovesExactlyItsModuleEntry) {
    auto op = operations();
    ASSERT_TRUE(op.runInstaller(false));
    write(places().gtkSettings, "# mine\n[Settings]\ngtk-modules=a:" + places().installedLoader +
                                    ":b\ngtk-theme-name=X\n");

    ASSERT_TRUE(op.deInstall());

    EXPECT_FALSE(exists(places().installedBundleFolder));
    EXPECT_EQ(read(trashFolder_ + "/Mirabo/Mirabo.bundle/Contents/Linux/Mirabo.so"),
              "new shared object");
    EXPECT_EQ(read(trashFolder_ + "/libmirabo-loader.so"), "new loader");
    EXPECT_EQ(settingsIni(), "# mine\n[Settings]\ngtk-modules=a:b\ngtk-theme-name=X\n");
    EXPECT_TRUE(exists(places().settingsDirectory));
}

TEST_F(MRHOperationsTest, DeInstallWithDataAlsoTrashesTheSettingsDirectory) {
    installOlder();
    auto op = operations();
    op.deleteMiraboData = true;
    ASSERT_TRUE(op.deInstall());
    EXPECT_FALSE(exists(places().settingsDirectory));
    EXPECT_EQ(read(trashFolder_ + "/Mirabo.2/MiraboDefaults.plist"), "the user's preferences");
}

TEST_F(MRHOperationsTest, DeInstallFailsWhenTheBundleCannotBeTrashed) {
    installOlder();
    std::string iniBefore = settingsIni();
    trash_->refused = places().installedBundleFolder;
    auto op = operations();
    EXPECT_FALSE(op.deInstall());
    EXPECT_TRUE(loggedContains("refused by the test"));
    EXPECT_EQ(settingsIni(), iniBefore);
    EXPECT_EQ(bundleSharedObject(), "old shared object");
}

// Paths go to the trash as they are: no script is built from them, so quotes, backslashes
// and line feeds need no escaping.
TEST_F(MRHOperationsTest, TrashTakesPathsWithQuotesAndLineFeedsAsTheyAre) {
    const std::string names[] = {"a \"quoted\" name", "two\nlines", "back\\slash 'single'"};
    auto op = operations();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string path = home_ + "/" + name;
        write(path, "x");
        EXPECT_TRUE(op.delete_(path));
        EXPECT_EQ(trash_->requests.back(), path);
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(read(trashFolder_ + "/" + name), "x");
    }
    EXPECT_FALSE(op.delete_(home_ + "/missing"));
    EXPECT_TRUE(loggedContains("Could not move '" + home_ + "/missing' to the trash"));
}

TEST_F(MRHOperationsTest, OlderProductIsRemovedAndItsDataTrashedAsChosen) {
    write(places().localFlickwell + "/Flickwell.bundle/x", "old");
    write(places().flickwellSupport + "/Safari.plist", "old data");
    auto op = operations();
    op.localGesturesExist = true;
    op.deleteGesturesData = true;
    op.convertGestures_ = false;
    ASSERT_TRUE(op.runInstaller(false));
    EXPECT_EQ(read(trashFolder_ + "/Flickwell/Flickwell.bundle/x"), "old");
    EXPECT_EQ(read(trashFolder_ + "/Flickwell.2/Safari.plist"), "old data");
}

TEST_F(MRHOperationsTest, GlobalOlderProductIsRemovedOnlyByTheVerifiedTool) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "the trusted case needs a tool path that only root can write";
    }
    const std::string digest = "a8076d3d28d21e02012b20eaf7dbf75409a6277134439025f282e368e3305abf";
    struct Row {
        const char* name;
        std::string digest;
        mode_t mode;
        std::string elevationFailure;
        bool ran;
        bool result;
        const char* logged;
    };
    const Row rows[] = {
        {"verified and run", digest, 0755, "", true, true, nullptr},
        {"another file", std::string(64, '0'), 0755, "", false, false,
         "Warning: the removal tool was not run"},
        {"writable by others", digest, 0757, "", false, false, "may be changed by someone"},
        {"prompt dismissed", digest, 0755, "the password prompt was dismissed", true, false,
         "the password prompt was dismissed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        elevation_->ran.clear();
        elevation_->failure = row.elevationFailure;
        ASSERT_EQ(::chmod(places().removalTool.c_str(), row.mode), 0);
        auto op = operations();
        op.removalToolDigest = row.digest;
        op.globalGesturesExist = true;

        EXPECT_EQ(op.runInstaller(false), row.result);

        EXPECT_EQ(elevation_->ran, row.ran ? std::vector<std::string>{places().removalTool}
                                           : std::vector<std::string>{});
        EXPECT_EQ(exists(places().installedBundleFolder), row.result);
        if (row.logged) {
            EXPECT_TRUE(loggedContains(row.logged));
        }
        files().removeItem(home_);
    }
}

}  // namespace
