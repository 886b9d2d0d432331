#include "bundle/MiraboSetting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "tests/bundle/ComponentTestSupport.h"

namespace {

using suitetest::addSubmenu;

class MiraboSettingTest : public suitetest::SuiteTest {};

// --- the string setters -------------------------------------------------------------------

struct SetterCase {
    const char* name;
    const char* key;
    bool global;
    std::optional<std::string> before;
    std::optional<std::string> value;  // nullopt: nil
    bool expected;
    std::string after;
};

const SetterCase kSetterCases[] = {
    {"same text, global", "Trigger", true, "ru", "ru", false, "ru"},
    {"new text, global", "Trigger", true, "ru", "lu", true, "lu"},
    {"new text, not global", "Trigger", false, "ru", "lu", false, "lu"},
    {"unset to text, global", "Trigger", true, std::nullopt, "ru", true, "ru"},
    {"text to nil, global", "Trigger", true, "ru", std::nullopt, true, ""},
    // "" and unset read the same, but only two set and equal values count as no change.
    {"unset to empty, global", "Trigger", true, std::nullopt, "", true, ""},
    {"nil to nil, global", "Trigger", true, std::nullopt, std::nullopt, true, ""},
    {"same selector", "Selector", true, "copy:", "copy:", false, "copy:"},
    {"new selector, global", "Selector", true, "copy:", "paste:", true, "paste:"},
    {"new selector, not global", "Selector", false, "copy:", "paste:", false, "paste:"},
    {"same path", "Path", true, "Edit/Copy", "Edit/Copy", false, "Edit/Copy"},
    {"new path, global", "Path", true, "Edit/Copy", "Edit/Paste", true, "Edit/Paste"},
    {"new path, not global", "Path", false, "Edit/Copy", "Edit/Paste", false, "Edit/Paste"},
};

TEST_F(MiraboSettingTest, StringSettersAnswerWhetherTheGlobalFileIsAffected) {
    for (const auto& c : kSetterCases) {
        SCOPED_TRACE(c.name);
        auto s = MiraboSetting::newSetting();
        s->setIsGlobal(c.global);
        const std::string key = c.key;
        auto set = [&](std::optional<std::string> v) {
            if (key == "Trigger") {
                return s->setTrigger(std::move(v));
            }
            if (key == "Selector") {
                return s->setSelector(std::move(v));
            }
            return s->setPath(std::move(v));
        };
        set(c.before);
        EXPECT_EQ(set(c.value), c.expected);
        EXPECT_EQ(s->objectForKey(key).stringValue(), c.after);

        // The keyed form behaves the same.
        auto k = MiraboSetting::newSetting();
        k->setIsGlobal(c.global);
        k->setObject(c.before ? tk::Value(*c.before) : tk::Value(), key);
        EXPECT_EQ(k->setObject(c.value ? tk::Value(*c.value) : tk::Value(), key), c.expected);
        EXPECT_EQ(k->objectForKey(key).stringValue(), c.after);
    }
}

struct FlagCase {
    const char* name;
    bool before;
    tk::Value value;
    bool expected;
    bool after;
};

TEST_F(MiraboSettingTest, SettingIsGlobalAnswersWhetherTheFlagChanged) {
    const FlagCase cases[] = {
        {"false to false", false, tk::Value(false), false, false},
        {"true to true", true, tk::Value(true), false, true},
        {"true to false", true, tk::Value(false), true, false},
        {"false to true", false, tk::Value(true), true, true},
        {"nil clears", true, tk::Value(), true, false},
        {"non-zero number sets", false, tk::Value(7), true, true},
        {"zero number clears", true, tk::Value(0), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = MiraboSetting::newSetting();
        s->setIsGlobal(c.before);
        EXPECT_EQ(s->setObject(c.value, "isGlobal"), c.expected);
        EXPECT_EQ(s->isGlobal(), c.after);
        EXPECT_EQ(s->objectForKey("isGlobal"), tk::Value(c.after));
    }
}

TEST_F(MiraboSettingTest, UnknownKeysAndForeignValuesChangeNothing) {
    auto s = MiraboSetting::newWithDictionary(
        suitetest::definition("Edit/Copy", "ru", "copy:", true), false);
    EXPECT_FALSE(s->setObject(tk::Value("x"), "Title"));
    EXPECT_TRUE(s->objectForKey("Title").isNil());
    EXPECT_FALSE(s->setObject(tk::Value(42), "Trigger"));
    EXPECT_FALSE(s->setObject(tk::Value(tk::Array{}), "Path"));
    EXPECT_FALSE(s->setObject(tk::Value(tk::make<tk::Menu>("not an item")), "Path"));
    EXPECT_EQ(s->trigger(), "ru");
    EXPECT_EQ(s->path(), "Edit/Copy");
    EXPECT_EQ(s->selector(), "copy:");
}

TEST_F(MiraboSettingTest, UnsetFieldsReadEmptyAndCompareEqualToEmpty) {
    auto unset = MiraboSetting::newSetting();
    EXPECT_EQ(unset->path(), "");
    EXPECT_EQ(unset->trigger(), "");
    EXPECT_EQ(unset->selector(), "");
    EXPECT_FALSE(unset->isGlobal());
    auto empty = MiraboSetting::newWithDictionary(suitetest::definition("", "", "", true), false);
    EXPECT_TRUE(unset->isEqualTo(*empty));
    EXPECT_TRUE(empty->isEqualTo(*unset));

    tk::Dictionary d = unset->dictionary();
    EXPECT_EQ(d.size(), 4u);
    EXPECT_EQ(d["Path"], tk::Value(""));
    EXPECT_EQ(d["Trigger"], tk::Value(""));
    EXPECT_EQ(d["Selector"], tk::Value(""));
    EXPECT_EQ(d["isGlobal"], tk::Value(false));
}

TEST_F(MiraboSettingTest, EqualityIgnoresIsGlobalOnly) {
    auto base =
        MiraboSetting::newWithDictionary(suitetest::definition("P", "T", "s:", true), false);
    struct Case {
        const char* name;
        tk::Value other;
        bool equal;
    };
    const Case cases[] = {
        {"differs only in isGlobal", suitetest::definition("P", "T", "s:", false), true},
        {"other path", suitetest::definition("Q", "T", "s:", true), false},
        {"other trigger", suitetest::definition("P", "t", "s:", true), false},
        {"other selector", suitetest::definition("P", "T", "s", true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = MiraboSetting::newWithDictionary(c.other, false);
        EXPECT_EQ(base->isEqualTo(*other), c.equal);
        EXPECT_EQ(other->isEqualTo(*base), c.equal);
    }
}

TEST_F(MiraboSettingTest, ReadsDictionariesForgivingly) {
    struct Case {
        const char* name;
        tk::Value dict;
        bool forceGlobal;
        std::string path, trigger, selector;
        bool global;
    };
    const Case cases[] = {
        {"all keys", suitetest::definition("Edit/Copy", "ru", "copy:", false), false, "Edit/Copy",
         "ru", "copy:", false},
        {"forced global", suitetest::definition("Edit/Copy", "ru", "copy:", false), true,
         "Edit/Copy", "ru", "copy:", true},
        {"missing keys", tk::Value(tk::Dictionary{}), false, "", "", "", false},
        {"non-zero number as flag", tk::Value(tk::Dictionary{{"isGlobal", tk::Value(2)}}), false,
         "", "", "", true},
        {"zero as flag", tk::Value(tk::Dictionary{{"isGlobal", tk::Value(0)}}), false, "", "", "",
         false},
        {"non-string fields stay unset",
         tk::Value(tk::Dictionary{{"Path", tk::Value(42)},
                                  {"Trigger", tk::Value(true)},
                                  {"Selector", tk::Value(tk::Array{tk::Value("copy:")})},
                                  {"Other", tk::Value("ignored")}}),
         false, "", "", "", false},
        {"not a dictionary", tk::Value("Edit/Copy"), false, "", "", "", false},
        {"nil, forced", tk::Value(), true, "", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = MiraboSetting::newWithDictionary(c.dict, c.forceGlobal);
        EXPECT_EQ(s->path(), c.path);
        EXPECT_EQ(s->trigger(), c.trigger);
        EXPECT_EQ(s->selector(), c.selector);
        EXPECT_EQ(s->isGlobal(), c.global);
    }
}

TEST_F(MiraboSettingTest, ACopyIsIndependentAndNotForcedGlobal) {
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "global" : "local");
        auto s =
            MiraboSetting::newWithDictionary(suitetest::definition("P", "T", "s:", global), false);
        auto c = s->copy();
        ASSERT_NE(c, s);
        EXPECT_EQ(c->getClass()->name(), "MiraboSetting");
        EXPECT_TRUE(c->isEqualTo(*s));
        EXPECT_EQ(c->isGlobal(), global);
        c->setTrigger("other");
        EXPECT_EQ(s->trigger(), "T");
    }
}

// --- the menu-entry form of setPath -------------------------------------------------------

class MiraboSettingMenuEntryTest : public MiraboSettingTest {
protected:
    void SetUp() override {
        MiraboSettingTest::SetUp();
        // The host's item and the copy of the host's menus that an editor hands out.
        hostCopy_ = tk::MenuItem::create("Copy", tk::sel("copy:"), "c");
        hostEdit_ = tk::Menu::create("Edit");
        hostEdit_->addItem(hostCopy_);
        hostNoAction_ = tk::MenuItem::create("Nothing");
        hostEdit_->addItem(hostNoAction_);

        copyBar_ = tk::Menu::create("Main");
        auto edit = addSubmenu(*copyBar_, "Bearbeiten");
        auto find = addSubmenu(*edit, "Find");
        entry_ = tk::MenuItem::create("Copy");
        entry_->setRepresentedObject(tk::Value(hostCopy_));
        find->addItem(entry_);
        noActionEntry_ = tk::MenuItem::create("Nothing");
        noActionEntry_->setRepresentedObject(tk::Value(hostNoAction_));
        edit->addItem(noActionEntry_);
    }
    tk::MenuItemPtr hostCopy_, hostNoAction_, entry_, noActionEntry_;
    tk::MenuPtr hostEdit_, copyBar_;
};

TEST_F(MiraboSettingMenuEntryTest, TakesTheEntrysPathAndTheHostItemsAction) {
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "global" : "local");
        auto s = MiraboSetting::newWithDictionary(
            suitetest::definition("Old", "ru", "old:", global), false);
        EXPECT_EQ(s->setObject(tk::Value(entry_), "Path"), global);
        // The path is the entry's place in the copied menus, not the host item's.
        EXPECT_EQ(s->path(), "Bearbeiten/Find/Copy");
        EXPECT_EQ(s->selector(), "copy:");
        // Setting the same entry again changes nothing.
        EXPECT_FALSE(s->setPath(*entry_));

        EXPECT_EQ(s->setPath(*noActionEntry_), global);
        EXPECT_EQ(s->path(), "Bearbeiten/Nothing");
        EXPECT_EQ(s->selector(), "");
    }
}

TEST_F(MiraboSettingMenuEntryTest, AnEntryInNoMenuOrWithoutHostItemChangesNothing) {
    auto loose = tk::MenuItem::create("Copy");
    loose->setRepresentedObject(tk::Value(hostCopy_));
    auto noHost = tk::MenuItem::create("Copy");
    copyBar_->addItem(noHost);
    auto textHost = tk::MenuItem::create("Copy");
    textHost->setRepresentedObject(tk::Value("copy:"));
    copyBar_->addItem(textHost);
    for (const auto& entry : {loose, noHost, textHost}) {
        SCOPED_TRACE(entry->description());
        auto s = MiraboSetting::newWithDictionary(suitetest::definition("Old", "ru", "old:", true),
                                                  false);
        EXPECT_FALSE(s->setObject(tk::Value(entry), "Path"));
        EXPECT_EQ(s->path(), "Old");
        EXPECT_EQ(s->selector(), "old:");
    }
}

}  // namespace
