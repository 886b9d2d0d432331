#include "installer/LoaderRegistration.h"

#include <gtest/gtest.h>

#include "tests/installer/InstallerFixture.h"

namespace {

using installer::withLoader;
using installer::withoutLoader;

const std::string kLoader = "/home/u/.local/lib/mirabo/libmirabo-loader.so";

struct Row {
    const char* name;
    std::string before;
    std::string registered;  // withLoader(before)
};

TEST(LoaderRegistrationTest, RegisteringAppendsAndKeepsEveryOtherLine) {
    const Row rows[] = {
        {"no file", "", "[Settings]\ngtk-modules=" + kLoader + "\n"},
        {"other group only", "[Other]\na=1\n",
         "[Other]\na=1\n\n[Settings]\ngtk-modules=" + kLoader + "\n"},
        {"group without the key, blank line kept before the next group",
         "[Settings]\ngtk-theme-name=X\n\n[Other]\nb=2\n",
         "[Settings]\ngtk-theme-name=X\ngtk-modules=" + kLoader + "\n\n[Other]\nb=2\n"},
        {"existing modules kept in order", "[Settings]\ngtk-modules=appmenu-gtk-module:canberra\n",
         "[Settings]\ngtk-modules=appmenu-gtk-module:canberra:" + kLoader + "\n"},
        {"spaces around the key and empty entries",
         "[Settings]\n gtk-modules = a::b \n# gtk-modules=commented\n",
         "[Settings]\ngtk-modules=a:b:" + kLoader + "\n# gtk-modules=commented\n"},
        {"already there", "[Settings]\ngtk-modules=a:" + kLoader + ":b\n",
         "[Settings]\ngtk-modules=a:" + kLoader + ":b\n"},
        {"already there with a tilde",
         "[Settings]\ngtk-modules=~/.local/lib/mirabo/libmirabo-loader.so\n",
         "[Settings]\ngtk-modules=~/.local/lib/mirabo/libmirabo-loader.so\n"},
        {"key in another group does not count", "[Other]\ngtk-modules=z\n",
         "[Other]\ngtk-modules=z\n\n[Settings]\ngtk-modules=" + kLoader + "\n"},
        {"no final line feed", "[Settings]\ngtk-theme-name=X",
         "[Settings]\ngtk-theme-name=X\ngtk-modules=" + kLoader + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string once = withLoader(row.before, kLoader, "/home/u");
        EXPECT_EQ(once, row.registered);
        EXPECT_EQ(withLoader(once, kLoader, "/home/u"), once) << "idempotent";
    }
}

TEST(LoaderRegistrationTest, UnregisteringTakesOutExactlyOurEntry) {
    const Row rows[] = {
        {"only ours: the key goes", "[Settings]\ngtk-modules=" + kLoader + "\ngtk-theme-name=X\n",
         "[Settings]\ngtk-theme-name=X\n"},
        {"others stay in order", "[Settings]\ngtk-modules=a:" + kLoader + ":b\n",
         "[Settings]\ngtk-modules=a:b\n"},
        {"a similar path stays", "[Settings]\ngtk-modules=" + kLoader + ".bak\n",
         "[Settings]\ngtk-modules=" + kLoader + ".bak\n"},
        {"not there: unchanged", "# c\n[Settings]\ngtk-modules=a\n",
         "# c\n[Settings]\ngtk-modules=a\n"},
        {"tilde form is ours",
         "[Settings]\ngtk-modules=~/.local/lib/mirabo/libmirabo-loader.so:a\n",
         "[Settings]\ngtk-modules=a\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string once = withoutLoader(row.before, kLoader, "/home/u");
        EXPECT_EQ(once, row.registered);
        EXPECT_EQ(withoutLoader(once, kLoader, "/home/u"), once) << "idempotent";
    }
}

TEST(LoaderRegistrationTest, RoundTripRestoresTheUsersFile) {
    const std::string mine = "; comment\n[Settings]\ngtk-modules=appmenu-gtk-module\n\n[X]\ny=1\n";
    EXPECT_EQ(withoutLoader(withLoader(mine, kLoader), kLoader), mine);
}

class LoaderRegistrationFileTest : public installertest::InstallerTest {};

TEST_F(LoaderRegistrationFileTest, FileIsMadeWhenMissingAndALinkToItStaysALink) {
    std::string ini = home_ + "/.config/gtk-3.0/settings.ini";
    EXPECT_TRUE(installer::unregisterLoader(ini, kLoader, home_));
    EXPECT_FALSE(exists(ini)) << "unregistering makes no file";
    ASSERT_TRUE(installer::registerLoader(ini, kLoader, home_));
    EXPECT_EQ(read(ini), "[Settings]\ngtk-modules=" + kLoader + "\n");

    std::string dotfile = home_ + "/dotfiles/settings.ini";
    write(dotfile, "[Settings]\ngtk-modules=a\n");
    ASSERT_TRUE(files().removeItem(ini));
    ASSERT_EQ(::symlink(dotfile.c_str(), ini.c_str()), 0);
    ASSERT_TRUE(installer::registerLoader(ini, kLoader, home_));
    struct stat st {};
    ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read(dotfile), "[Settings]\ngtk-modules=a:" + kLoader + "\n");
}

}  // namespace
