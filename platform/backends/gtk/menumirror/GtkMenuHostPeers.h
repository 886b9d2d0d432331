#pragma once

// The host's side of the menu mirror: the base of every item peer the mirror makes, and the
// peers that stand for the host's own menus and items (widgets, or rows of a menu model no
// widget shows). Only the mirror's own source files include this header: it pulls in GTK.
// See README.md beside it for who owns what and which way changes flow.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/gtk/GtkMenuSupport.h"
#include "platform/backends/gtk/menumirror/GtkMenuOrigin.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

namespace tk::gtkmenu {

// What every item peer of the mirror answers.
class ItemPeer : public MenuItemPeer {
public:
    enum class Kind { Host, OwnWidget, OwnModel, OwnSection };
    virtual Kind kind() const = 0;
    // The widget that shows the item, if one does.
    virtual GtkWidget* widget() const { return nullptr; }
    bool isOwn() const { return kind() != Kind::Host; }
    // Whether the peer can go on to show another item that looks the same (see
    // carryOverPeers), and the move itself.
    virtual bool movable() const { return false; }
    virtual void retarget(MenuItem& /*item*/) {}
};

ItemPeer* itemPeerOf(const MenuItem* item);
// The toolkit item a widget of the mirror stands for, or null.
MenuItem* itemOfWidget(GtkWidget* widget);
void registerWidget(GtkWidget* widget, MenuItem* item);
void unregisterWidget(GtkWidget* widget, MenuItem* item);

// ------------------------------------------------------------------ the host's menus

// Mirrors one GTK menu shell (a menubar or a menu) or, when no widget shows it, a menu model.
// Changes of the widgets come in through GTK's signals and go into the toolkit menu; the
// suite's items inserted into the toolkit menu go out into GTK.
//
// What differs between shells and models lives in two small strategies the peer holds (see
// GtkMenuHostStrategies.h): its reading, chosen when it is attached (the children of a shell,
// or the rows of a model no widget shows), and its placing of the suite's items (as widgets,
// or as rows and sections of the host's model; or nowhere, with a note in the log, when the
// model the host's widgets were built from cannot be reached), chosen when it is attached and
// again only when what the choice rests on changes: a child comes or goes, the shell's model
// is found, the shell goes.
class HostMenuPeer final : public MenuPeer {
public:
    // A toolkit menu that mirrors the shell. The model is the one the shell was built from,
    // if known; a model-built shell without one is paired with its model here.
    static MenuPtr mirrorShell(GtkMenuShell* shell, const std::string& title, GMenuModel* model);
    // A toolkit menu that mirrors a model that no widget shows, as a menu (with separators
    // between its sections) or as a menubar (without).
    static MenuPtr mirrorModel(GMenuModel* model, const std::string& title, bool separators);
    ~HostMenuPeer() override;

    void itemInserted(int index) override;
    void itemRemoved(int index) override;
    void needsUpdate() override;

    Menu& menu() const { return menu_; }
    GtkMenuShell* shell() const { return shell_; }
    GMenuModel* model() const { return model_; }
    // The model row an item of this menu shows, if it is a host item built from a model.
    std::optional<ModelEntry> entryOf(const MenuItem* item);
    // Puts an own item again at its place after it changed (title, submenu, key).
    void ownModelItemChanged(MenuItem& item);
    // Whether what shows this menu's rows shows their icons. A model no menu widget of the
    // host shows is shown by popovers (header-bar menus, whose plain rows have no icons) or
    // by nothing; and GTK 3's popovers keep the pages of submenus nested in a row that is
    // made again, so such a row is not made again for its icon alone.
    bool showsRowIcons() const { return shell_ != nullptr; }
    // For the main menu: when its menubar goes, mirror the next window's menubar in its place
    // and put the suite's items back there.
    void followMenubars();
    // Puts the suite's items that lost their menu (the host replaced it) back into the menus
    // of the same titles below this one, at their indexes.
    void restoreOwnItemsBelow();

    // The strategies (GtkMenuHostStrategies.h).
    class Reading;
    class Placing;

private:
    friend class WidgetReading;
    friend class ModelReading;
    friend class WidgetPlacing;
    friend class ModelPlacing;
    friend class NoPlacing;

    HostMenuPeer(Menu& menu, GtkMenuShell* shell, GMenuModel* model);
    void attach(GtkMenuShell* shell);
    void reattach();
    static gboolean onReattach(gpointer self);
    static void shellGone(gpointer self, GObject* shell);
    // Chooses the placing for the suite's items from the shell, its children and the model.
    void choosePlacing();

    MenuItemPtr makeWidgetItem(GtkWidget* child, const ModelEntry* entry);
    MenuItemPtr makeModelItem(const ModelEntry& entry);
    bool isModelBound() const;
    std::vector<ModelEntry> currentEntries();
    // The entry each child shows (parallel to childrenOf(shell_)).
    std::vector<int> currentMatches(const std::vector<GtkWidget*>& children,
                                    const std::vector<ModelEntry>& entries);
    // The row a host item stands for when the host items stand for the rows the model shows,
    // in order.
    std::optional<ModelEntry> entryByRowOrder(const MenuItem* item,
                                              const std::vector<ModelEntry>& entries);
    // Inserts or removes a toolkit item because the host's menu changed.
    void insertHostItem(const MenuItemPtr& item, int index);
    void removeHostItem(int index);
    void reinsertHostItem(MenuItem& item, int index);

    Menu& menu_;
    GtkMenuShell* shell_ = nullptr;  // not owned
    GMenuModel* model_ = nullptr;    // owned reference
    std::vector<MenuItem*> shadow_;  // the toolkit menu's items, in order
    bool separators_ = true;
    bool followsMenubars_ = false;
    guint reattachSource_ = 0;
    std::unique_ptr<Reading> reading_;
    const Placing* placing_ = nullptr;  // one of the shared, stateless placings
};

// A host item: a widget, or a row of a model that no widget shows.
class HostItemPeer final : public ItemPeer {
public:
    HostItemPeer(MenuItem& item, GtkWidget* widget, std::string action);
    ~HostItemPeer() override;
    Kind kind() const override { return Kind::Host; }
    GtkWidget* widget() const override { return widget_; }

    void titleChanged() override;
    void keyEquivalentChanged() override;
    void submenuChanged() override;
    void enabledChanged() override;
    bool perform() override;
    bool mirrorsHostItem() const override { return true; }

    // Reads the widget again into the item, without writing back.
    void refreshTitle();
    void refreshKeys();
    void refreshEnabled();
    void refreshHidden();
    void refreshState();
    void refreshSubmenu();
    // A row of a model that no widget shows: reads whether its action can be performed now.
    void refreshActionEnabled();

    // Sets the toolkit item from GTK (the peer callback that echoes it is swallowed).
    void applyTitle(const std::string& title);
    void applyKeys(const KeyEquivalent& key);
    void applyEnabled(bool enabled);
    void applySubmenu(const MenuPtr& submenu);

private:
    static void onNotify(GObject* widget, GParamSpec* property, gpointer self);
    static void onAccelsChanged(GtkWidget* widget, gpointer self);
    static void widgetGone(gpointer self, GObject* widget);
    GtkWidget* activationTarget();

    MenuItem& item_;
    GtkWidget* widget_;  // not owned
    std::string action_;
    bool modelRow_;  // a row of a model that no widget shows
};
}  // namespace tk::gtkmenu
