#include "bundle/MiraboTableView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "tests/support/HeadlessTest.h"

namespace {

// A data source of three rows that records what the table routes to it.
class RoutingRecorder : public tk::Object {
    TK_OBJECT(RoutingRecorder)
public:
    struct Call {
        std::string what;
        bool withEvent;
        int row;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    bool answer = true;
};

// A data source that answers nothing but its rows, like the base editor.
class PlainSource : public tk::Object {
    TK_OBJECT(PlainSource)
};

// A double-click delegate that records and answers as told.
class DoubleClickRecorder : public tk::Object {
    TK_OBJECT(DoubleClickRecorder)
public:
    std::vector<std::pair<int, int>> asked;
    bool answer = true;
};

tk::Value threeRows(tk::Object&, tk::Sel, tk::Args) {
    return tk::Value(3);
}

}  // namespace

TK_DEFINE_CLASS(RoutingRecorder, "TableViewTestRoutingRecorder", tk::Object, {
    cls->addMethod("numberOfRowsInTableView:", threeRows, "l@:@");
    cls->addMethod(
        "tableView:objectValueForTableColumn:row:",
        [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return tk::Value("x"); }, "@@:@@l");
    cls->addMethod(
        "performKeyEquivalent:inRow:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto& r = static_cast<RoutingRecorder&>(self);
            r.calls.push_back({"key", a[0].isObject(), static_cast<int>(a[1].intValue())});
            return tk::Value(r.answer);
        },
        "c@:@l");
    cls->addMethod(
        "otherMouseDown:inRow:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<RoutingRecorder&>(self).calls.push_back(
                {"other", a[0].isObject(), static_cast<int>(a[1].intValue())});
            return {};
        },
        "v@:@l");
})

TK_DEFINE_CLASS(PlainSource, "TableViewTestPlainSource", tk::Object,
                { cls->addMethod("numberOfRowsInTableView:", threeRows, "l@:@"); })

TK_DEFINE_CLASS(DoubleClickRecorder, "TableViewTestDoubleClickRecorder", tk::Object, {
    cls->addMethod(
        "doubleClickInColumn:row:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto& r = static_cast<DoubleClickRecorder&>(self);
            r.asked.emplace_back(static_cast<int>(a[0].intValue()),
                                 static_cast<int>(a[1].intValue()));
            return tk::Value(r.answer);
        },
        "c@:ll");
})

namespace {

using Call = RoutingRecorder::Call;

class MiraboTableViewTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        table_ = MiraboTableView::create({{0, 0}, {300, 200}});
        table_->addTableColumn(tk::TableColumn::create("Trigger"));
        recorder_ = tk::make<RoutingRecorder>();
        table_->setDataSource(recorder_);
        table_->reloadData();
    }
    static std::string utf8(char32_t c) {
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    }
    static std::shared_ptr<tk::Event> keyEvent(const std::string& chars, std::uint32_t flags,
                                               bool repeat = false, int type = tk::KeyDown) {
        tk::EventData d = key(chars, flags, type);
        d.isARepeat = repeat;
        return tk::Event::create(d);
    }

    std::shared_ptr<MiraboTableView> table_;
    std::shared_ptr<RoutingRecorder> recorder_;
};

TEST_F(MiraboTableViewTest, KeyEquivalentRouting) {
    struct Case {
        const char* name;
        std::string chars;
        std::uint32_t flags;
        bool repeat;
        int type;
        int selectedRow;  // -1: none
        bool sourceAnswers;
        bool result;
        std::vector<Call> calls;
    };
    const std::uint32_t cmd = tk::CommandKeyMask;
    const Case cases[] = {
        {"CommandKeyOffered", "c", cmd, false, tk::KeyDown, 1, true, true, {{"key", true, 1}}},
        {"PlainKeyNotOffered", "c", 0, false, tk::KeyDown, 1, true, false, {}},
        {"ControlKeyOffered",
         "k",
         tk::ControlKeyMask | tk::AlternateKeyMask,
         false,
         tk::KeyDown,
         1,
         true,
         true,
         {{"key", true, 1}}},
        {"OptionAloneNotOffered",
         "k",
         tk::AlternateKeyMask,
         false,
         tk::KeyDown,
         1,
         true,
         false,
         {}},
        {"F1Offered", utf8(0xF704), 0, false, tk::KeyDown, 0, true, true, {{"key", true, 0}}},
        {"F35Offered", utf8(0xF726), 0, false, tk::KeyDown, 2, true, true, {{"key", true, 2}}},
        {"F36NotOffered", utf8(0xF727), 0, false, tk::KeyDown, 1, true, false, {}},
        {"ForwardDeleteIsNoKeyEquivalent", utf8(0xF728), 0, false, tk::KeyDown, 1, true, false, {}},
        {"RepeatSwallowed", "c", cmd, true, tk::KeyDown, 1, true, true, {}},
        {"PlainRepeatSwallowed", "x", 0, true, tk::KeyDown, 1, true, true, {}},
        {"KeyUpNotOffered", "c", cmd, false, tk::KeyUp, 1, true, false, {}},
        {"CommandWithoutCharactersOffered",
         "",
         cmd,
         false,
         tk::KeyDown,
         1,
         true,
         true,
         {{"key", true, 1}}},
        {"NoSelectionNotOffered", "c", cmd, false, tk::KeyDown, -1, true, false, {}},
        {"DeclinedGoesToTheTable",
         "c",
         cmd,
         false,
         tk::KeyDown,
         1,
         false,
         false,
         {{"key", true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_->calls.clear();
        recorder_->answer = c.sourceAnswers;
        if (c.selectedRow >= 0) {
            table_->selectRow(c.selectedRow, tk::SelectionExtension::Replace);
        } else {
            table_->deselectAll();
        }
        EXPECT_EQ(table_->performKeyEquivalent(*keyEvent(c.chars, c.flags, c.repeat, c.type)),
                  c.result);
        EXPECT_EQ(recorder_->calls, c.calls);
    }
}

TEST_F(MiraboTableViewTest, RepeatsAreSwallowedWhereTheSourceRecordsNoKeys) {
    table_->setDataSource(tk::make<PlainSource>());
    table_->reloadData();
    table_->selectRow(0, tk::SelectionExtension::Replace);
    EXPECT_TRUE(table_->performKeyEquivalent(*keyEvent("c", tk::CommandKeyMask, true)));
    EXPECT_FALSE(table_->performKeyEquivalent(*keyEvent("c", tk::CommandKeyMask, false)));
}

TEST_F(MiraboTableViewTest, ForwardDeleteReachesTheSourceWithoutAnEvent) {
    table_->selectRow(2, tk::SelectionExtension::Replace);
    table_->keyDown(*keyEvent(utf8(0xF728), 0));
    EXPECT_EQ(recorder_->calls, (std::vector<Call>{{"key", false, 2}}));

    recorder_->calls.clear();
    table_->selectRow(0, tk::SelectionExtension::Replace);
    table_->keyDown(*keyEvent(utf8(tk::DownArrowFunctionKey), 0));
    EXPECT_TRUE(recorder_->calls.empty());
    EXPECT_EQ(table_->selectedRow(), 1) << "other keys are the table's own";

    table_->deselectAll();
    table_->keyDown(*keyEvent(utf8(0xF728), 0));
    EXPECT_TRUE(recorder_->calls.empty()) << "no row selected: the table's own handling";
}

TEST_F(MiraboTableViewTest, OtherMouseDownGoesToTheSourceForTheSelectedRow) {
    table_->selectRow(2, tk::SelectionExtension::Replace);
    auto press = tk::Event::create(mouse(tk::OtherMouseDown, 10, 190, 0, 2));  // over row 0
    table_->otherMouseDown(*press);
    EXPECT_EQ(recorder_->calls, (std::vector<Call>{{"other", true, 2}}));

    recorder_->calls.clear();
    table_->deselectAll();
    table_->otherMouseDown(*press);
    EXPECT_TRUE(recorder_->calls.empty());
}

TEST_F(MiraboTableViewTest, TheDoubleClickDelegateDecidesWhetherACellIsEdited) {
    auto delegate = tk::make<DoubleClickRecorder>();
    table_->setDoubleClickDelegate(delegate);
    table_->editColumn(0, 1, nullptr, true);
    EXPECT_EQ(delegate->asked, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(table_->editedRow(), -1) << "the delegate dealt with it";

    delegate->answer = false;
    table_->editColumn(0, 1, nullptr, true);
    EXPECT_EQ(table_->editedRow(), 1);
    table_->cancelEditing();

    delegate.reset();
    EXPECT_FALSE(table_->doubleClickDelegate()) << "not owned";
    table_->editColumn(0, 2, nullptr, true);
    EXPECT_EQ(table_->editedRow(), 2);
}

TEST_F(MiraboTableViewTest, NeverDrawsAGrid) {
    EXPECT_FALSE(table_->drawsGrid());
    table_->setDrawsGrid(true);
    EXPECT_FALSE(table_->drawsGrid());
    tk::TableView& plain = *table_;
    plain.setDrawsGrid(true);
    EXPECT_FALSE(table_->drawsGrid());
}

TEST_F(MiraboTableViewTest, FirstCharacter) {
    EXPECT_EQ(MiraboTableView::firstCharacter(""), 0u);
    EXPECT_EQ(MiraboTableView::firstCharacter("ab"), U'a');
    EXPECT_EQ(MiraboTableView::firstCharacter("é"), U'é');
    EXPECT_EQ(MiraboTableView::firstCharacter(utf8(0xF728) + "x"), 0xF728u);
    EXPECT_EQ(MiraboTableView::firstCharacter("\xef\xa3"), 0u) << "cut off";
    EXPECT_EQ(MiraboTableView::firstCharacter("\xf0\x9f\x98\x80"), 0x1F600u);
}

}  // namespace
