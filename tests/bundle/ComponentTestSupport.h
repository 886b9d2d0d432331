#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundle/Mirabo.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "tests/support/HeadlessTest.h"

namespace suitetest {

// A component that counts how often other hosts' additions to the global file reached it.
class GlobalsProbe : public MiraboGestures {
public:
    static std::shared_ptr<GlobalsProbe> create() { return newComponent<GlobalsProbe>(); }
    void globalsChanged() override { ++globalsChangedCalls; }
    int globalsChangedCalls = 0;
};

// The headless world with HOME pointed at a fresh folder, so every test starts without
// definition files and never touches the real user's.
class SuiteTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        if (const char* old = std::getenv("HOME")) {
            oldHome_ = old;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mirabo-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        setenv("HOME", home_.c_str(), 1);
        settingsDir_ = Mirabo::settingsDirectory();
    }
    void TearDown() override {
        if (oldHome_) {
            setenv("HOME", oldHome_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        HeadlessTest::TearDown();
    }

    const std::string& home() const { return home_; }
    const std::string& settingsDir() const { return settingsDir_; }
    std::string settingsFile(const std::string& name) const { return settingsDir_ + "/" + name; }

private:
    std::optional<std::string> oldHome_;
    std::string home_;
    std::string settingsDir_;
};

// One element of a definition file.
inline tk::Value definition(const std::string& path, const std::string& trigger,
                            const std::string& selector, bool isGlobal) {
    return tk::Value(tk::Dictionary{{"Path", tk::Value(path)},
                                    {"Trigger", tk::Value(trigger)},
                                    {"Selector", tk::Value(selector)},
                                    {"isGlobal", tk::Value(isGlobal)}});
}

// A definition file whose triggers name the definitions; global ones carry a "*" suffix
// in the name list only for readability of the tables ("a", "g*").
inline tk::Array definitions(const std::vector<std::string>& names) {
    tk::Array array;
    for (const std::string& name : names) {
        bool global = !name.empty() && name.back() == '*';
        std::string trigger = global ? name.substr(0, name.size() - 1) : name;
        array.push_back(definition("Edit/" + trigger, trigger, trigger + ":", global));
    }
    return array;
}

inline void writeFile(const std::string& path, const tk::Value& root) {
    ASSERT_TRUE(tk::writePropertyList(root, path)) << path;
}

// The triggers of a list, global ones marked with "*".
inline std::vector<std::string> names(const MiraboSettings& settings) {
    std::vector<std::string> result;
    for (const auto& s : *settings.array()) {
        result.push_back(s->trigger() + (s->isGlobal() ? "*" : ""));
    }
    return result;
}

// File modification times move in coarse kernel ticks, so two writes in one test can share
// a date; tests that need distinct dates set them.
inline void setModificationTime(const std::string& path, long long seconds) {
    timespec times[2];
    times[0].tv_sec = seconds;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Puts a date read earlier back on a file, to the nanosecond.
inline void setModificationDate(const std::string& path, tk::Date date) {
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(date.nanosecondsSince1970 / 1'000'000'000);
    times[0].tv_nsec = static_cast<long>(date.nanosecondsSince1970 % 1'000'000'000);
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Writes bytes as they are, for files that are not property lists.
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Adds an item that opens a submenu; the submenu carries the same title, as the menus of a
// real host do.
inline tk::MenuPtr addSubmenu(tk::Menu& parent, const std::string& title) {
    auto item = tk::MenuItem::create(title);
    auto submenu = tk::Menu::create(title);
    item->setSubmenu(submenu);
    parent.addItem(item);
    return submenu;
}

}  // namespace suitetest
