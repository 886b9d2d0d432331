#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "installer/MRHOperations.h"
#include "platform/foundation/DesktopServices.h"
#include "platform/foundation/Elevation.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/HeadlessTest.h"

namespace installertest {

// A trash that really takes items away: each goes to <folder>/<name>, "<name>.2", … like the
// freedesktop trash keeps them, and a missing item fails as it does there. Every request is
// recorded, and a path can be made to fail.
class FolderTrash : public tk::DesktopServices {
public:
    explicit FolderTrash(std::string folder) : folder_(std::move(folder)) {}
    bool showNotification(const std::string&, const std::string&) override { return true; }
    bool moveToTrash(const std::string& path, std::string* error) override {
        requests.push_back(path);
        struct stat st {};
        if (path == refused || ::lstat(path.c_str(), &st) != 0) {
            if (error) {
                *error = path == refused ? "refused by the test" : "No such file or directory";
            }
            return false;
        }
        std::string name = tk::lastPathComponent(path);
        std::string target = tk::appendPathComponent(folder_, name);
        for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n) {
            target = tk::appendPathComponent(folder_, name + "." + std::to_string(n));
        }
        if (::rename(path.c_str(), target.c_str()) != 0) {
            if (error) {
                *error = "rename failed";
            }
            return false;
        }
        trashed.push_back(path);
        return true;
    }
    std::vector<std::string> requests;
    std::vector<std::string> trashed;
    std::string refused;

private:
    std::string folder_;
};

// A scratch world for one test: a home folder, the installer's resources R as the build
// ships them (a bundle of version 66815, the support folder, five presets, the loader), a
// trash, and a recording elevation.
class InstallerTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        char scratch[] = "/tmp/mirabo-installer-test-XXXXXX";
        ASSERT_NE(::mkdtemp(scratch), nullptr);
        root_ = scratch;
        home_ = root_ + "/home";
        resources_ = root_ + "/R";
        trashFolder_ = root_ + "/trash";
        for (const std::string& d : {home_, resources_, trashFolder_}) {
            ASSERT_TRUE(files().createDirectories(d));
        }
        auto trash = std::make_unique<FolderTrash>(trashFolder_);
        trash_ = trash.get();
        tk::setDesktopServices(std::move(trash));
        auto elevation = std::make_unique<tk::RecordingElevation>();
        elevation_ = elevation.get();
        tk::setElevation(std::move(elevation));
        shipBundle(resources_ + "/Mirabo", "66815", "new shared object");
        write(resources_ + "/Support/Mirabo/MiraboGestures.plist", kEmptyArray);
        for (int mode = 0; mode < 5; ++mode) {
            write(resources_ + "/Support/" + std::to_string(mode) + "/MiraboDefaults.plist",
                  "preset " + std::to_string(mode));
        }
        write(resources_ + "/Loader/libmirabo-loader.so", "new loader");
        write(resources_ + "/deleteFW", "#!/bin/sh\n");
    }
    void TearDown() override {
        tk::setDesktopServices(nullptr);
        tk::setElevation(nullptr);
        files().removeItem(root_);
        HeadlessTest::TearDown();
    }

    static tk::FileManager& files() { return tk::FileManager::defaultManager(); }
    static void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(files().createDirectories(tk::deletingLastPathComponent(path)));
        ASSERT_TRUE(files().createFile(path, tk::Data(text.begin(), text.end())));
    }
    static std::string read(const std::string& path) {
        auto data = files().contentsAtPath(path);
        return data ? std::string(data->begin(), data->end()) : std::string("<missing>");
    }
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }
    // A bundle folder "<folder>/Mirabo.bundle" with that version string and shared object.
    static void shipBundle(const std::string& folder, const std::string& version,
                           const std::string& sharedObject) {
        write(folder + "/Mirabo.bundle/Contents/Info.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleShortVersionString</key><string>" +
                  version + "</string></dict></plist>\n");
        write(folder + "/Mirabo.bundle/Contents/Linux/Mirabo.so", sharedObject);
    }
    // A pipe cannot be copied: an item with one inside makes its copy fail.
    static void spoil(const std::string& folder) {
        ASSERT_TRUE(files().createDirectories(folder));
        ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    }

    installer::MRHOperations operations() {
        installer::MRHOperations op(installer::MRHPlaces::forUser(home_, resources_));
        return op;
    }
    installer::MRHPlaces places() const { return installer::MRHPlaces::forUser(home_, resources_); }

    static constexpr const char* kEmptyArray =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array/></plist>\n";

    std::string root_;
    std::string home_;
    std::string resources_;
    std::string trashFolder_;
    FolderTrash* trash_ = nullptr;
    tk::RecordingElevation* elevation_ = nullptr;
};

}  // namespace installertest
