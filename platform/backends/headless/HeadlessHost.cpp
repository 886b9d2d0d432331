/*
 * Builds a menu bar and a document window around one object that is the target of the command
 * items. create wires those items by selector and installs the menu in the application; one
 * handler, registered under each name in actionNames, appends the sending item's title to
 * performed_. itemAtPath and menuTree both start from mainMenu_, one following titles and the
 * other printing recursively, so they need a host that came from create.
 */
#include "platform/backends/headless/HeadlessHost.h"

#include <sstream>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/ui/Application.h"

namespace tk {

const std::vector<std::string>& HeadlessHost::actionNames() {
    // These names must match the selectors passed to item in create: a selector missing here gets
    // no recording handler on the class.
    static const std::vector<std::string> names = {"orderFrontStandardAboutPanel:",
                                                   "showPreferences:",
                                                   "hide:",
                                                   "hideOtherApplications:",
                                                   "unhideAllApplications:",
                                                   "terminate:",
                                                   "newDocument:",
                                                   "openDocument:",
                                                   "performClose:",
                                                   "undo:",
                                                   "cut:",
                                                   "copy:",
                                                   "paste:",
                                                   "selectAll:",
                                                   "bold:",
                                                   "italic:",
                                                   "performMiniaturize:"};
    return names;
}

TK_DEFINE_CLASS(HeadlessHost, "HeadlessHost", Object, {
    for (const std::string& name : actionNames()) {
        // The same handler serves every name. It records the title of the item passed as first
        // argument, not the action, so Copy adds "Copy" rather than "copy:". A call without
        // arguments adds an empty string, which keeps one entry per action.
        cls->addMethod(name, [](Object& self, Sel, Args a) -> Value {
            auto item = a.empty() ? nullptr : a[0].object<MenuItem>();
            static_cast<HeadlessHost&>(self).performed_.push_back(item ? item->title() : "");
            return {};
        });
    }
})

namespace {
MenuPtr submenu(const MenuPtr& parent, const std::string& title) {
    auto menu = Menu::create(title);
    // The parent's item carries the same title as the menu, with an empty selector and no key,
    // since it only opens the submenu.
    parent->addItem(title, Sel(), "")->setSubmenu(menu);
    return menu;
}
}  // namespace

std::shared_ptr<HeadlessHost> HeadlessHost::create(const std::string& name) {
    // With another kind of backend installed there is no name to set, and the host is still built.
    if (auto* hb = HeadlessBackend::current()) {
        hb->setProcessName(name);
    }
    auto host = make<HeadlessHost>();
    auto bar = Menu::create("MainMenu");
    // Adds a command that targets the host itself, so its action arrives at the recording handler.
    auto item = [&](const MenuPtr& m, const std::string& title, const char* action,
                    const std::string& key = "") {
        auto i = m->addItem(title, sel(action), key);
        i->setTarget(host);
        return i;
    };

    auto appMenu = submenu(bar, name);
    item(appMenu, "About " + name, "orderFrontStandardAboutPanel:");
    appMenu->addItem(MenuItem::separatorItem());
    item(appMenu, "Preferences…", "showPreferences:", ",");
    appMenu->addItem(MenuItem::separatorItem());
    submenu(appMenu, "Services");
    appMenu->addItem(MenuItem::separatorItem());
    item(appMenu, "Hide " + name, "hide:", "h");
    // Shares the key "h" with Hide; the added Alternate modifier tells the two apart.
    item(appMenu, "Hide Others", "hideOtherApplications:", "h")
        ->setKeyEquivalentModifierMask(CommandKeyMask | AlternateKeyMask);
    item(appMenu, "Show All", "unhideAllApplications:");
    appMenu->addItem(MenuItem::separatorItem());
    item(appMenu, "Quit " + name, "terminate:", "q");

    auto file = submenu(bar, "File");
    item(file, "New", "newDocument:", "n");
    item(file, "Open…", "openDocument:", "o");
    item(file, "Close", "performClose:", "w");

    auto edit = submenu(bar, "Edit");
    item(edit, "Undo", "undo:", "z");
    edit->addItem(MenuItem::separatorItem());
    item(edit, "Cut", "cut:", "x");
    item(edit, "Copy", "copy:", "c");
    item(edit, "Paste", "paste:", "v");
    item(edit, "Select All", "selectAll:", "a");

    auto format = submenu(bar, "Format");
    auto font = submenu(format, "Font");
    item(font, "Bold", "bold:", "b");
    item(font, "Italic", "italic:", "i");

    auto window = submenu(bar, "Window");
    item(window, "Minimize", "performMiniaturize:", "m");

    // The host and the application hold the same menu, so items added to it later can also be
    // found through the host.
    host->mainMenu_ = bar;
    App().setMainMenu(bar);
    host->window_ = Window::create(makeRect(200, 200, 600, 400));
    host->window_->setTitle("Untitled");
    host->window_->makeKeyAndOrderFront();
    return host;
}

// For "Edit/Copy" the first pass finds Edit and moves into its submenu, and the second finds Copy,
// whose null submenu ends the loop. An unknown title or an empty path gives null.
MenuItemPtr HeadlessHost::itemAtPath(const std::string& path) const {
    MenuPtr menu = mainMenu_;
    std::istringstream parts(path);
    std::string title;
    MenuItemPtr found;
    while (menu && std::getline(parts, title, '/')) {
        found = menu->itemWithTitle(title);
        if (!found) {
            return nullptr;
        }
        menu = found->submenu();
        if (menu) {
            // Filling has to come before the next pass looks up a title, or lazily added items
            // would not be found.
            menu->fillIfNeeded();
        }
    }
    return found;
}

namespace {
// Indents two spaces per level, so Copy inside Edit (depth 1) prints as "  Copy  [copy:]  key c".
// Unlike itemAtPath, it does not call fillIfNeeded on the submenus it enters.
void describe(const Menu& menu, int depth, std::ostringstream& out) {
    for (const auto& item : menu.itemArray()) {
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (item->isSeparatorItem()) {
            out << "-----\n";
            continue;
        }
        out << item->title();
        if (item->action()) {
            out << "  [" << item->action().name() << "]";
        }
        if (!item->keyEquivalent().empty()) {
            out << "  key " << item->keyEquivalent();
        }
        out << "\n";
        if (item->submenu()) {
            describe(*item->submenu(), depth + 1, out);
        }
    }
}
}  // namespace

std::string HeadlessHost::menuTree() const {
    std::ostringstream out;
    describe(*mainMenu_, 0, out);
    return out.str();
}

}  // namespace tk
