#pragma once

// Helpers of the host-menu mirror: reading GTK menu items (titles, actions, key equivalents) and
// walking menu models beside the widgets they build. (The guard that keeps changes the mirror
// writes into GTK from coming back as changes of the host is menumirror/GtkMenuOrigin.h.) Only
// the mirror's own source files include this header: it pulls in GTK.

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tk::gtkmenu {

// ------------------------------------------------------------------ titles and widgets

// "_File" -> "File", "Save __As" -> "Save _As".
std::string stripMnemonic(const std::string& label);
// The reverse: a title shown literally by a label that parses mnemonics.
std::string escapeMnemonic(const std::string& title);
// Without the spaces some applications pad their titles with.
std::string trimPadding(const std::string& title);

bool isSeparatorWidget(GtkWidget* widget);
// Children the mirror leaves out: tear-off items and anything that is no menu item.
bool isIgnoredWidget(GtkWidget* widget);
// Whether GTK's menu tracker made the item from a menu model.
bool isModelBuiltWidget(GtkWidget* widget);
// The title a menu item shows: its label without mnemonic marks, the "text" of items built
// from a model, or the text of the first label inside a custom child.
std::string titleOfWidget(GtkWidget* item);
// The item's action: the detailed action name of an actionable item ("win.copy",
// "app.color::red"), or the name of the related action of a GtkUIManager item; "" if none.
std::string actionOfWidget(GtkWidget* item);
// 1 for a check or radio item that is on, else 0.
int stateOfWidget(GtkWidget* item);
// The children of a menu shell, in order.
std::vector<GtkWidget*> childrenOf(GtkMenuShell* shell);
// The position of a child among its shell's children, or -1.
int positionInShell(GtkMenuShell* shell, GtkWidget* child);
// Every menubar inside a window, also one the window keeps as an internal child, in order.
std::vector<GtkWidget*> menubarsOf(GtkWidget* window);
// The window's main menubar, the one that holds the application's standard menus (the rule
// is written where it is made, in GtkMenuMainBar.cpp), or null.
GtkWidget* findMenubar(GtkWidget* window);
// The main menubar of the host's first toplevel window that has one, or null.
GtkWidget* firstHostMenubar();
// The menubar (or other shell that is not a popup menu) at the root of the menus above an
// item or shell, following submenus up to the items they hang from.
GtkWidget* rootShellOf(GtkWidget* widget);
// The titles from the root shell down to the item.
std::vector<std::string> titlePathOf(GtkWidget* item);
// The item at a title path below a shell, or null.
GtkWidget* itemAtTitlePath(GtkMenuShell* shell, const std::vector<std::string>& path);
// The window whose key presses reach the menus of this item or shell, or null.
GtkWindow* hostWindowOf(GtkWidget* widget);

// ------------------------------------------------------------------ key equivalents

struct KeyEquivalent {
    std::string key;  // "" for none
    std::uint32_t mask = 0;
    bool operator==(const KeyEquivalent&) const = default;
};

// A GDK accelerator as a key equivalent: characters as the key produces them, function keys
// as U+F700.. characters; Shift on a letter becomes the upper-case letter.
KeyEquivalent keyEquivalentOf(guint keyval, GdkModifierType modifiers);
// An accelerator string ("<Primary>c", "<Alt>Up"); none for null, "" or an unparsable one.
KeyEquivalent keyEquivalentOf(const char* accelerator);
// The reverse, for writing into GTK; nothing for an empty key.
struct Accelerator {
    guint keyval = 0;
    GdkModifierType modifiers = GdkModifierType(0);
};
std::optional<Accelerator> acceleratorOf(const std::string& key, std::uint32_t mask);
// The accelerator of a menu item as GTK has it: accel path, visible accelerators of its
// "activate", the "accel" of model-built items, an accel label inside a custom child, or the
// application's accelerators for the action.
KeyEquivalent keyEquivalentOfWidget(GtkWidget* item, const std::string& action);
// Replaces the item's accelerator in GTK (the accel path's entry, or the visible accelerators
// of "activate"); a model-built or actionable item of a GtkApplication gets the application's
// accelerator for its action instead.
void writeKeyEquivalent(GtkWidget* item, const std::string& action, const KeyEquivalent& key);
// The accel group the mirror adds accelerators to for a window (made and attached once).
GtkAccelGroup* accelGroupOf(GtkWindow* window);

// ------------------------------------------------------------------ menu models

// One row of a menu model as a menu shows it: sections are flattened, each section starting
// with a boundary (where the menu shows a separator); submenus are not entered.
struct ModelEntry {
    bool boundary = false;
    GMenuModel* container = nullptr;  // the model that holds the item or the section link
    int index = -1;                   // its index there
    GMenuModel* section = nullptr;    // boundaries: the section that starts here
    GMenuModel* submenu = nullptr;
    std::string title;   // without mnemonic marks or padding
    std::string action;  // detailed action name, "" if none
    std::string accel;   // the "accel" attribute
    bool own = false;    // put there by the mirror for the suite
};
// The rows of a model. Pointers are borrowed from the model, which keeps them alive.
std::vector<ModelEntry> flattenModel(GMenuModel* model);
// The rows a menu built from the model shows: boundaries only between sections that show
// something (none at all in a menubar); the mirror's own rows are all kept.
std::vector<ModelEntry> shownRows(const std::vector<ModelEntry>& entries, bool separators);
// For each child widget of a shell, the index of the entry it shows, or -1: items are matched
// by title in order, separators to the boundary before the next matched item.
std::vector<int> matchChildren(const std::vector<GtkWidget*>& children,
                               const std::vector<ModelEntry>& entries);

// Starts noting every GMenu made from now on, so that a model-built menu whose model no
// public call answers can still be paired with its model. Idempotent.
void watchMenuModels();
// The model a model-built shell most likely shows, or null.
GMenuModel* findModelForShell(GtkMenuShell* shell);
// Models the mirror made for the suite; entries inside them are marked own.
void addOwnModel(GMenuModel* model);
bool isOwnModel(GMenuModel* model);
// The actions that perform the suite's items in model-built menus: actions of the
// application ("app.mirabo-item3") in a GtkApplication, where hosts expect only "app." and
// "win." actions in their menus, else of an action group of the suite's own on the host's
// windows ("mirabo.item3").
constexpr const char* OwnActionPrefix = "mirabo";
constexpr const char* OwnApplicationActionPrefix = "app.mirabo-";
bool isOwnAction(const std::string& detailedAction);

// Activates a detailed action name on the application, the active window, or an action group
// the active window has under that prefix. Answers whether a group took it.
bool activateDetailedAction(const std::string& detailed);
// Whether the action a detailed name gives can be performed now; none when it is not found.
std::optional<bool> actionEnabled(const std::string& detailed);
// The primary menu of a window without a menubar: the model of the header bar's menu button
// with the primary-menu icon, else of the menu button whose menu holds the most; or null.
GMenuModel* primaryMenuModel(GtkWindow* window);
// The menu button that shows it, or null.
GtkWidget* primaryMenuButton(GtkWindow* window);
// The window whose primary menu stands for the host's main menu: the application's active
// window if it has one, else the first toplevel that has one; or null.
GtkWindow* primaryMenuWindow();
// The title an action's name gives in the actions menu: "select-all" is "Select All",
// "go_to_line" is "Go To Line".
std::string actionTitle(const std::string& name);
// Gives the holder a menu of the application's and the window's actions that none of the given
// menus (nor their submenus) shows and that take no parameter, titled after their names
// ("win.select-all" is "Select All"), kept in step as actions come and go. The menu is a
// submenu row of the holder, appended under the title, only while it has rows: it comes with
// the first such action and goes with the last. The holder keeps it.
void addUnshownActionsMenu(GMenu* holder, const std::string& title, GtkApplication* application,
                           GtkWindow* window, const std::vector<GMenuModel*>& shownMenus);
// The holder's actions menu takes the window's actions, and leaves out the rows of these menus,
// from now on (the active window changed); nothing when the holder has none.
void followUnshownActionsOf(GMenu* holder, GtkWindow* window,
                            const std::vector<GMenuModel*>& shownMenus);
// The host's GtkApplication, or null.
GtkApplication* hostApplication();
// The active toplevel window of the host, or null.
GtkWindow* activeHostWindow();

}  // namespace tk::gtkmenu
