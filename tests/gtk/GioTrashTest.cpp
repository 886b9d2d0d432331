// The freedesktop trash through GIO, as MiraboHelper moves the user's items away: any name
// goes, quotes and line feeds included, because the path is handed over as it is.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/foundation/DesktopServices.h"
#include "platform/foundation/FileManager.h"

namespace {

// GLib reads XDG_DATA_HOME once per process, so the scratch trash is named before anything
// runs; the folder itself is made only by the test.
const std::string& scratch() {
    static const std::string folder = [] {
        std::string path = "/tmp/mirabo-gio-trash-" + std::to_string(getpid());
        setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
        return path;
    }();
    return folder;
}
const bool kScratchNamed = !scratch().empty();

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

TEST(GioTrashTest, MovesItemsWithAnyNameAndSaysWhyItCannot) {
    ASSERT_TRUE(kScratchNamed);
    ASSERT_TRUE(tk::FileManager::defaultManager().createDirectories(scratch() + "/data"));
    tk::installGioDesktopServices();
    const std::string names[] = {"a \"quoted\" name", "two\nlines", "back\\slash 'single'"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string path = scratch() + "/" + name;
        std::ofstream(path) << "x";
        ASSERT_TRUE(exists(path));
        std::string error;
        EXPECT_TRUE(tk::desktopServices().moveToTrash(path, &error)) << error;
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(exists(scratch() + "/data/Trash/files/" + name));
        EXPECT_TRUE(exists(scratch() + "/data/Trash/info/" + name + ".trashinfo"));
    }
    std::string error;
    EXPECT_FALSE(tk::desktopServices().moveToTrash(scratch() + "/missing", &error));
    EXPECT_FALSE(error.empty());
    tk::setDesktopServices(nullptr);
    tk::FileManager::defaultManager().removeItem(scratch());
}

}  // namespace
