/*
 * Tests the interface file loader with complete descriptions, with files it must refuse as a
 * whole, and with files where only a single connection or object fails. The owner filters outlets
 * by a set of accepted names, and the methods on its runtime class record the selectors sent to
 * it. Tests reach objects through these outlets or through the ids in the load result, operate
 * them, and compare the recorded names. Waking is noted in one log shared by the owner and a
 * custom button class, which makes their relative order testable. The fixture clears that log and
 * registers the button's factory before each test.
 */
#include "platform/ui/InterfaceFile.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HeadlessTest.h"

namespace {

// One log for both the owner and the custom buttons, since separate logs could not show who woke
// first. It is static and so outlives a test, which is why SetUp clears it.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

// An owner that takes the outlets it is told to accept and records its actions.
struct Owner : tk::Object, tk::InterfaceOwner {
    // Names that setOutlet takes; the rest are refused.
    std::set<std::string> accepted;
    std::map<std::string, tk::Id> outlets;
    std::vector<std::string> actions;
    // A counter and not a flag, so that waking the owner twice in one load would be noticed.
    int awakened = 0;

    // A refused name leaves the map untouched, so the size of outlets tells how many accepted
    // names were delivered.
    bool setOutlet(const std::string& name, const tk::Id& object) override {
        if (!accepted.count(name)) {
            return false;
        }
        outlets[name] = object;
        return true;
    }
    void awakeFromInterface() override {
        ++awakened;
        events().push_back("owner awake");
    }
    // Null means either that the outlet was not set or that the object has another type.
    template <class T>
    std::shared_ptr<T> outlet(const std::string& name) const {
        auto it = outlets.find(name);
        return it == outlets.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
};

std::shared_ptr<Owner> makeOwner(std::set<std::string> accepted) {
    // Defined on the first call and shared by all later owners; what differs between owners, such
    // as the accepted names, is kept in the object.
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("InterfaceFileTestOwner", tk::Object::staticClass());
        // Most of these are handlers named in interface files. windowWillClose: is different: the
        // About panel sends it to its delegate when it closes.
        for (const char* name :
             {"manageGestures:", "manageMnemonics:", "manageShortcuts:", "manageTextSnippets:",
              "manageScripts:", "showMnemonicPanel:", "runPreferences:", "runAbout:",
              "checkVersion:", "showHelp:", "gotoHome:", "gotoOrvane:", "defineMnemonics:",
              "windowWillClose:", "open:", "save:"}) {
            // Only the selector's name is kept. The cast needs an Owner behind self, which holds
            // because makeOwner sets this class on nothing else.
            c->addMethod(name, [](tk::Object& self, tk::Sel cmd, tk::Args) -> tk::Value {
                static_cast<Owner&>(self).actions.push_back(cmd.name());
                return {};
            });
        }
        return c;
    }();
    auto owner = tk::make<Owner>();
    owner->setClass(cls);
    owner->accepted = std::move(accepted);
    return owner;
}

// A custom button class that interface files name; it notes when it wakes.
tk::Class* fancyClass() {
    // The class must be the same object on each call, because the tests compare getClass() with
    // this function's result.
    static tk::Class* cls = [] {
        tk::Class* c = tk::Class::define("InterfaceFileTestFancy", tk::Button::staticClass());
        // The title is read at the moment of waking, so an entry such as "awake Fancy" also proves
        // that the label property was applied before the object woke.
        c->addMethod("awakeFromNib", [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            events().push_back("awake " + static_cast<tk::Button&>(self).title());
            return {};
        });
        return c;
    }();
    return cls;
}

// Gives a path in the source tree, for loading by path; the About panel test finds its file by
// name in a bundle instead.
std::string uiFile(const std::string& name) {
    return std::string(MIRABO_SOURCE_DIR) + "/resources/ui/" + name;
}

class InterfaceFileTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        events().clear();
        // The loader can use this name in two ways, both covered by kFullFile: as the class
        // attribute of an object, or as "class:" in its name property. The factory makes an
        // ordinary button and then swaps its runtime class.
        tk::registerInterfaceClass("InterfaceFileTestFancy", [] {
            auto b = tk::make<tk::Button>();
            b->setClass(fancyClass());
            return tk::Id(b);
        });
    }
    // Undoes SetUp in reverse order, replacing the factory with null before the base fixture is
    // torn down.
    void TearDown() override {
        tk::registerInterfaceClass("InterfaceFileTestFancy", nullptr);
        HeadlessTest::TearDown();
    }
    // Each call writes to the same file name, so a test may call it repeatedly with new text.
    tk::InterfaceFileResult loadText(const std::string& text, Owner& owner) {
        return tk::loadInterfaceFileAtPath(folder.write("test.ui", text), owner);
    }
    tktest::TemporaryFolder folder;
};

TEST_F(InterfaceFileTest, TheSuiteFileGivesTheControllerItsMenusPanelAndActions) {
    auto owner =
        makeOwner({"mrMenu", "mnemonicPanel", "textSnippetsMenu", "scriptsMenu", "mnemonicsTF"});
    auto result = tk::loadInterfaceFileAtPath(uiFile("Mirabo.ui"), *owner);
    ASSERT_TRUE(result.loaded) << result.error;
    // Five names are accepted and five must arrive, so a renamed or missing id in the file fails
    // here.
    EXPECT_EQ(owner->outlets.size(), 5u);
    EXPECT_EQ(owner->awakened, 1);
    // The streamed message is evaluated only when the check fails. At that point the log has an
    // entry, so front() is never called on an empty list.
    EXPECT_TRUE(logged().empty()) << logged().front();

    auto menu = owner->outlet<tk::Menu>("mrMenu");
    auto snippets = owner->outlet<tk::Menu>("textSnippetsMenu");
    auto scripts = owner->outlet<tk::Menu>("scriptsMenu");
    ASSERT_TRUE(menu && snippets && scripts);
    // One row for each expected item, in menu order. The two submenu rows hold the menus that
    // arrived as outlets, which ties the items to those very objects.
    struct Row {
        const char* title;  // "-" for a separator
        const char* action;
        tk::MenuPtr submenu;
    } rows[] = {
        {"Gestures…", "manageGestures:", nullptr},
        {"Mnemonics…", "manageMnemonics:", nullptr},
        {"Shortcuts…", "manageShortcuts:", nullptr},
        {"Text Snippets…", "manageTextSnippets:", nullptr},
        {"Scripts…", "manageScripts:", nullptr},
        {"-", "", nullptr},
        {"Mnemonic Panel…", "showMnemonicPanel:", nullptr},
        {"Preferences…", "runPreferences:", nullptr},
        {"-", "", nullptr},
        {"Text Snippets", "", snippets},
        {"Scripts", "", scripts},
        {"-", "", nullptr},
        {"About Mirabo", "runAbout:", nullptr},
        {"Check for Updates…", "checkVersion:", nullptr},
        {"Mirabo Manual", "showHelp:", nullptr},
        {"Mirabo Home Page", "gotoHome:", nullptr},
        {"Orvane Home Page", "gotoOrvane:", nullptr},
    };
    // An assertion, because the loop uses the item's index to read rows; a longer menu would run
    // past the array's end.
    ASSERT_EQ(menu->numberOfItems(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < menu->numberOfItems(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.title);
        auto item = menu->itemAtIndex(i);
        EXPECT_EQ(item->isSeparatorItem(), std::string(row.title) == "-");
        // The title "-" is only this table's mark for a separator, so it is not compared with the
        // item's own title.
        if (!item->isSeparatorItem()) {
            EXPECT_EQ(item->title(), row.title);
        }
        EXPECT_EQ(item->action().name(), row.action);
        // *row.action is the first character of the name. For "manageGestures:" it is 'm', so the
        // owner is expected as target; for "" it is the terminating zero, so the target must be
        // null.
        EXPECT_EQ(item->target(), *row.action ? tk::Id(owner) : nullptr);
        EXPECT_EQ(item->submenu(), row.submenu);
    }
    EXPECT_EQ(snippets->title(), "Text Snippets");
    EXPECT_EQ(snippets->supermenu(), menu);

    // Both dynamic menus start with their two fixed items.
    struct Fixed {
        tk::MenuPtr menu;
        const char* action;
    } fixed[] = {{snippets, "manageTextSnippets:"}, {scripts, "manageScripts:"}};
    for (const auto& f : fixed) {
        SCOPED_TRACE(f.action);
        ASSERT_EQ(f.menu->numberOfItems(), 2);
        EXPECT_EQ(f.menu->itemAtIndex(0)->action().name(), f.action);
        EXPECT_EQ(f.menu->itemAtIndex(0)->target(), owner);
        EXPECT_TRUE(f.menu->itemAtIndex(1)->isSeparatorItem());
    }

    // Goes from the item through its target to the recorded selector, which proves that the
    // connection works and is not just stored.
    menu->performActionForItemAtIndex(0);
    EXPECT_EQ(owner->actions, std::vector<std::string>{"manageGestures:"});

    auto panel = owner->outlet<tk::Panel>("mnemonicPanel");
    auto field = owner->outlet<tk::TextField>("mnemonicsTF");
    ASSERT_TRUE(panel && field);
    EXPECT_EQ(panel->title(), "Mnemonic");
    // Loading must not show the panel by itself.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(field->isEditable());
    EXPECT_EQ(field->window(), panel);
    std::shared_ptr<tk::Button> define;
    // The button has no outlet, so it is searched for by title among all views below the content
    // view. The vector serves as a stack of views still to visit.
    std::vector<tk::ViewPtr> pending{panel->contentView()};
    while (!pending.empty()) {
        // The pointer is copied before the pop, which keeps the view alive and leaves v valid when
        // the insert below reallocates the vector.
        auto v = pending.back();
        pending.pop_back();
        if (auto b = std::dynamic_pointer_cast<tk::Button>(v); b && b->title() == "Define…") {
            define = b;
        }
        pending.insert(pending.end(), v->subviews().begin(), v->subviews().end());
    }
    ASSERT_TRUE(define);
    EXPECT_EQ(define->target(), owner);
    define->performClick();
    // Only the last entry is compared, since the menu item performed earlier is already in the
    // list.
    EXPECT_EQ(owner->actions.back(), "defineMnemonics:");

    // The layout keeps every view inside the panel, the field above the button.
    tk::Rect bounds = panel->contentView()->bounds();
    for (const auto& v : {tk::ViewPtr(field), tk::ViewPtr(define)}) {
        // Converts two opposite corners of the view, its origin and its width and height, to
        // window coordinates. This also works for views nested in containers, whose frames are
        // relative to their parents.
        tk::Point low = v->convertPointToWindow(tk::Point{});
        tk::Point high =
            v->convertPointToWindow(tk::Point{v->frame().size.width, v->frame().size.height});
        EXPECT_GE(low.x, 0);
        EXPECT_GE(low.y, 0);
        EXPECT_LE(high.x, bounds.size.width);
        EXPECT_LE(high.y, bounds.size.height);
        // A view collapsed to no height would pass the bounds checks, so the height is tested
        // separately.
        EXPECT_GT(v->frame().size.height, 0);
    }
    // Window y grows upward: the field's lower edge must be at or above the button's upper edge,
    // so the two may touch but not overlap.
    EXPECT_GE(field->convertPointToWindow(tk::Point{}).y,
              define->convertPointToWindow(tk::Point{0, define->frame().size.height}).y);
}

TEST_F(InterfaceFileTest, TheAboutPanelMakesTheOwnerItsDelegate) {
    auto owner = makeOwner({"mrAboutPanel", "versionTF"});
    auto bundle = tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR);
    ASSERT_TRUE(bundle);
    // The name is given without an extension and resolved through the bundle.
    auto result = tk::loadInterfaceFile("AboutPanel", *owner, *bundle);
    ASSERT_TRUE(result.loaded) << result.error;
    auto panel = owner->outlet<tk::Panel>("mrAboutPanel");
    auto version = owner->outlet<tk::TextField>("versionTF");
    ASSERT_TRUE(panel && version);
    EXPECT_EQ(panel->title(), "About Mirabo");
    EXPECT_EQ(panel->delegate(), owner);
    EXPECT_EQ(version->stringValue(), "Version x.yy");
    EXPECT_FALSE(version->isEditable());
    // The version field is nested inside the panel, so it is in the outlets but not among the
    // top-level objects.
    EXPECT_EQ(result.topLevelObjects, std::vector<tk::Id>{panel});

    panel->makeKeyAndOrderFront();
    panel->close();
    // Closing is the only thing that reaches the owner; showing the panel adds no entry.
    EXPECT_EQ(owner->actions, std::vector<std::string>{"windowWillClose:"});

    // A name that the bundle lacks is reported through the result and the log, with no exception
    // for the caller to handle.
    auto missing = tk::loadInterfaceFile("NoSuchPanel", *owner, *bundle);
    EXPECT_FALSE(missing.loaded);
    EXPECT_TRUE(loggedContains("Could not load interface file 'NoSuchPanel'"));
}

// Each element sets up one check of the test below: underscores in a label, a handler with two
// selectors, a disabled item, a submenu without a title, a signal with its own target, both ways
// to name a custom class, and a class the loader does not know.
const char* kFullFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<interface>
  <object class="GtkMenu" id="menu">
    <child>
      <object class="GtkMenuItem" id="open">
        <property name="label" translatable="yes">_Open__It</property>
        <property name="use_underline">True</property>
        <property name="name">tag:12</property>
        <signal name="activate" handler="open:"/>
      </object>
    </child>
    <child>
      <object class="GtkMenuItem" id="chain">
        <property name="label">Copy</property>
        <signal name="activate" handler="first:copy:"/>
      </object>
    </child>
    <child>
      <object class="GtkSeparatorMenuItem"/>
    </child>
    <child>
      <object class="GtkMenuItem" id="off">
        <property name="label">Off</property>
        <property name="sensitive">False</property>
      </object>
    </child>
    <child>
      <object class="GtkMenuItem" id="more">
        <property name="label">More</property>
        <child type="submenu">
          <object class="GtkMenu" id="moreMenu">
            <child>
              <object class="GtkMenuItem" id="inner">
                <property name="label">Close Panel</property>
                <signal name="activate" handler="performClose:" object="panel"/>
              </object>
            </child>
          </object>
        </child>
      </object>
    </child>
  </object>
  <object class="GtkWindow" id="panel">
    <property name="title">Fixed</property>
    <property name="default_width">300</property>
    <property name="default_height">200</property>
    <child>
      <object class="GtkFixed">
        <child>
          <object class="GtkButton" id="fancy">
            <property name="label">Fancy</property>
            <property name="name">class:InterfaceFileTestFancy tag:5</property>
            <signal name="clicked" handler="save:"/>
          </object>
          <packing><property name="x">10</property><property name="y">20</property></packing>
        </child>
        <child>
          <object class="InterfaceFileTestFancy" id="direct">
            <property name="label">Direct</property>
          </object>
          <packing><property name="x">100</property><property name="y">20</property></packing>
        </child>
        <child>
          <object class="GtkEntry" id="entry">
            <property name="text">hello</property>
            <property name="editable">False</property>
            <property name="width_request">150</property>
          </object>
          <packing><property name="x">10</property><property name="y">100</property></packing>
        </child>
        <child>
          <object class="GtkSpinner" id="spinner"/>
        </child>
      </object>
    </child>
  </object>
</interface>
)";

TEST_F(InterfaceFileTest, ObjectsGetTagsActionsTargetsSubmenusAndCustomClasses) {
    // Only three of the ids are accepted as outlets; the test reaches the others through
    // result.objects, which does not depend on the owner's answer.
    auto owner = makeOwner({"menu", "panel", "fancy"});
    auto result = loadText(kFullFile, *owner);
    ASSERT_TRUE(result.loaded) << result.error;
    EXPECT_EQ(owner->outlets.size(), 3u);
    // at() throws for an unknown id, so a missing object stops the test instead of passing on a
    // null pointer.
    auto get = [&](const std::string& id) { return result.objects.at(id); };
    // Only direct children of the interface element count as top level, listed in file order.
    EXPECT_EQ(result.topLevelObjects, (std::vector<tk::Id>{get("menu"), get("panel")}));
    // The unknown class costs only that one object: it gets no entry, a message is logged, and the
    // load still succeeds.
    EXPECT_EQ(result.objects.count("spinner"), 0u);
    EXPECT_TRUE(loggedContains("unknown class 'GtkSpinner'"));

    auto open = std::dynamic_pointer_cast<tk::MenuItem>(get("open"));
    // With use_underline set, a single underscore is dropped and a doubled one yields one, so
    // "_Open__It" becomes "Open_It".
    EXPECT_EQ(open->title(), "Open_It");
    EXPECT_EQ(open->tag(), 12);
    EXPECT_EQ(open->action(), tk::sel("open:"));
    EXPECT_EQ(open->target(), owner);
    auto chain = std::dynamic_pointer_cast<tk::MenuItem>(get("chain"));
    // Of the handler "first:copy:" the last part becomes the action. Its target is null, whereas
    // the plain handler "open:" got the owner.
    EXPECT_EQ(chain->action(), tk::sel("copy:"));
    EXPECT_EQ(chain->target(), nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<tk::MenuItem>(get("off"))->isEnabled());
    auto menu = std::dynamic_pointer_cast<tk::Menu>(get("menu"));
    // The separator has no id in the file, so it is checked by its position as the third child.
    EXPECT_TRUE(menu->itemAtIndex(2)->isSeparatorItem());
    auto more = std::dynamic_pointer_cast<tk::MenuItem>(get("more"));
    EXPECT_EQ(more->submenu(), get("moreMenu"));
    // The submenu has no title property in the file; its title equals the label of the item that
    // holds it.
    EXPECT_EQ(more->submenu()->title(), "More");

    // A signal's object is the target: the item closes the panel.
    auto panel = std::dynamic_pointer_cast<tk::Panel>(get("panel"));
    // The origin is half of the space left over: (1440 - 300) / 2 = 570 across and (900 - 200) / 2
    // = 350 up.
    EXPECT_EQ(panel->frame(), tk::makeRect(570, 350, 300, 200));  // centred on 1440 x 900
    // The panel has to be visible first, or the check after the menu action would pass without
    // anything being closed.
    panel->makeKeyAndOrderFront();
    more->submenu()->performActionForItemAtIndex(0);
    EXPECT_FALSE(panel->isVisible());

    auto fancy = std::dynamic_pointer_cast<tk::Button>(get("fancy"));
    auto direct = std::dynamic_pointer_cast<tk::Button>(get("direct"));
    ASSERT_TRUE(fancy && direct);
    // The first button is a GtkButton with "class:" in its name, the second uses the class name as
    // its element class; both must end with the same runtime class.
    EXPECT_EQ(fancy->getClass(), fancyClass());
    EXPECT_EQ(direct->getClass(), fancyClass());
    EXPECT_EQ(fancy->tag(), 5);
    EXPECT_EQ(fancy->title(), "Fancy");
    EXPECT_EQ(direct->title(), "Direct");
    fancy->performClick();
    EXPECT_EQ(owner->actions, std::vector<std::string>{"save:"});
    // The tag from the name property also works as a view tag, so the button can be found from the
    // content view.
    EXPECT_EQ(panel->contentView()->viewWithTag(5), fancy);

    // GTK's y runs downward from the top of the fixed container.
    EXPECT_EQ(fancy->frame(), tk::makeRect(10, 200 - 20 - 28, 80, 28));
    auto entry = std::dynamic_pointer_cast<tk::TextField>(get("entry"));
    EXPECT_EQ(entry->stringValue(), "hello");
    EXPECT_FALSE(entry->isEditable());
    // The width comes from width_request. The file's y of 100 is the distance from the top, so
    // with a height of 24 the origin is at 200 - 100 - 24 = 76.
    EXPECT_EQ(entry->frame(), tk::makeRect(10, 200 - 100 - 24, 150, 24));

    // Objects wake first, the owner last.
    EXPECT_EQ(events(), (std::vector<std::string>{"awake Fancy", "awake Direct", "owner awake"}));
}

TEST_F(InterfaceFileTest, AFileThatCannotBeReadLeavesTheOwnerUnchanged) {
    // The 300 elements are all closed again, so the text is well formed and only its depth can be
    // the reason for refusing it.
    std::string deep = "<interface>";
    for (int i = 0; i < 300; ++i) {
        deep += "<child>";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</child>";
    }
    deep += "</interface>";
    struct Case {
        const char* name;
        std::string text;  // empty name: no file at all
        // False gives the loader a path where nothing was written. True writes the text even if it
        // is empty, which keeps a missing file apart from an empty one.
        bool write;
    } cases[] = {
        {"missing file", "", false},
        {"empty file", "", true},
        {"unclosed element", R"(<interface><object class="GtkMenu" id="menu"></interface>)", true},
        {"not an interface", R"(<ui><object class="GtkMenu" id="menu"/></ui>)", true},
        {"invalid UTF-8",
         "<interface><object class=\"GtkMenu\" id=\"menu\"><property name=\"title\">\xff"
         "</property></object></interface>",
         true},
        {"nested too deeply", deep, true},
        {"text after the root", R"(<interface><object class="GtkMenu" id="menu"/></interface>junk)",
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The owner would accept "menu", the id used in several of these texts. Its empty outlets
        // therefore show that nothing was handed over before the file was refused, even where the
        // menu element comes ahead of the error.
        auto owner = makeOwner({"menu"});
        std::string path = k.write ? folder.write("bad.ui", k.text) : folder / "absent.ui";
        auto result = tk::loadInterfaceFileAtPath(path, *owner);
        EXPECT_FALSE(result.loaded);
        EXPECT_FALSE(result.error.empty());
        EXPECT_TRUE(result.objects.empty());
        EXPECT_TRUE(owner->outlets.empty());
        // A refused file must not wake the owner, which could otherwise run its setup without its
        // outlets.
        EXPECT_EQ(owner->awakened, 0);
        EXPECT_TRUE(loggedContains("Could not load interface file '" + path + "'"));
    }
    auto owner = makeOwner({"menu"});
    // A path that exists but cannot be read as a file has to fail like the others.
    EXPECT_FALSE(tk::loadInterfaceFileAtPath(folder.path(), *owner).loaded);  // a folder
}

TEST_F(InterfaceFileTest, ConnectionsThatCannotBeMadeAreLoggedAndSkipped) {
    // In contrast to the unreadable files, each body here is well formed and has a single flaw
    // that the loader reports and then passes over.
    struct Case {
        const char* name;
        std::string body;
        std::string logged;
    } cases[] = {
        {"unknown signal object",
         R"(<object class="GtkMenu"><child><object class="GtkMenuItem">
              <signal name="activate" handler="open:" object="nowhere"/></object></child></object>)",
         "handler 'open:' has no target ('nowhere' is unknown)"},
        {"empty handler",
         R"(<object class="GtkButton"><signal name="clicked" handler=""/></object>)",
         "signal 'clicked' has no handler"},
        {"unsupported signal",
         R"(<object class="GtkMenuItem"><signal name="select" handler="open:"/></object>)",
         "signal 'select' of MenuItem is not connected"},
        {"missing submenu",
         R"(<object class="GtkMenuItem"><property name="submenu">missing</property></object>)",
         "no menu with the id 'missing'"},
        {"submenu loop",
         R"(<object class="GtkMenu" id="loop"><child><object class="GtkMenuItem">
              <property name="submenu">loop</property></object></child></object>)",
         "the menu 'loop' cannot be this item's submenu"},
        {"duplicate id",
         R"(<object class="GtkMenu" id="twice"/><object class="GtkMenu" id="twice"/>)",
         "the id 'twice' is used twice"},
        {"label in a menu",
         R"(<object class="GtkMenu"><child><object class="GtkLabel"/></child></object>)",
         "cannot put TextField into Menu"},
        {"bad tag", R"(<object class="GtkButton"><property name="name">tag:x</property></object>)",
         "'tag:x' is not a tag"},
        {"bad boolean",
         R"(<object class="GtkButton"><property name="sensitive">maybe</property></object>)",
         "'maybe' is not a boolean for 'sensitive'"},
        {"custom class without factory",
         R"(<object class="GtkButton"><property name="name">class:NoSuchClass</property></object>)",
         "no factory for class 'NoSuchClass'; using GtkButton"},
        {"runtime class without factory", R"(<object class="Window"/>)",
         "no factory for class 'Window'; object skipped"},
    };
    tk::Window::staticClass();  // the runtime class must exist for the last case
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Only the ids "loop" and "twice" occur in these bodies. A new owner for each case lets
        // the waking count start from zero.
        auto owner = makeOwner({"loop", "twice"});
        auto result = loadText("<interface>" + k.body + "</interface>", *owner);
        // The load still counts as successful, and the owner is woken exactly once, whichever
        // connection or object was skipped.
        EXPECT_TRUE(result.loaded) << result.error;
        EXPECT_TRUE(loggedContains(k.logged));
        EXPECT_EQ(owner->awakened, 1);
    }
}

}  // namespace
