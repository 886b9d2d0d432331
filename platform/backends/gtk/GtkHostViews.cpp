#include "platform/backends/gtk/GtkHostViews.h"

#include <algorithm>
#include <vector>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkMenuPeers.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"

namespace tk {

namespace {

// Text views and entries ask the clipboard what it holds before they build their menus, so
// the menu comes a round trip to the X server later; a host that does not answer by then
// has no menu for the suite.
constexpr double MenuWaitSeconds = 1.0;

// Deeper widget trees than this are not walked: a loop in a broken host must not hang it.
constexpr int MaxDepth = 256;

GQuark watchedQuark() {
    static const GQuark quark = g_quark_from_static_string("mirabo-context-menu-watched");
    return quark;
}

// Menus asked for but given up on: GTK still shows them when they come, and the user never
// asked for them.
GQuark abandonedQuark() {
    static const GQuark quark = g_quark_from_static_string("mirabo-context-menu-abandoned");
    return quark;
}

// The context menu being awaited: the widget asked for it, and the menu once GTK has filled
// it (a weak pointer: the host may destroy it at any time).
struct Awaited {
    GtkWidget* widget = nullptr;
    GtkWidget* menu = nullptr;
};
Awaited* awaited = nullptr;

bool hasContextMenu(GtkWidget* widget) {
    return GTK_IS_TEXT_VIEW(widget) || GTK_IS_ENTRY(widget) ||
           (GTK_IS_LABEL(widget) && gtk_label_get_selectable(GTK_LABEL(widget)));
}

// Takes the menu off the screen at once, releasing its grab. Popping down, unlike
// deactivating, does not tell the owner that the menu is finished with, so owners that
// destroy their menus then keep the items alive for the suite to perform (they are told
// later, see finishLater).
void dismiss(GtkWidget* menu) {
    if (GTK_IS_MENU(menu) && gtk_widget_get_visible(menu)) {
        gtk_menu_popdown(GTK_MENU(menu));
    }
}

// Something to do with a menu from an idle of the given priority, unless the menu is gone by
// then (the menu is held weakly meanwhile).
struct MenuLater {
    GtkWidget* menu;
    const char* what;
    void (*action)(GtkWidget* menu);
};

gboolean onMenuLater(gpointer data) {
    auto* later = static_cast<MenuLater*>(data);
    gtkGuard(later->what, [&] {
        if (later->menu) {
            g_object_remove_weak_pointer(G_OBJECT(later->menu),
                                         reinterpret_cast<gpointer*>(&later->menu));
            later->action(later->menu);
        }
    });
    delete later;
    return G_SOURCE_REMOVE;
}

void withMenuLater(gint priority, GtkWidget* menu, const char* what,
                   void (*action)(GtkWidget* menu)) {
    auto* later = new MenuLater{menu, what, action};
    g_object_add_weak_pointer(G_OBJECT(menu), reinterpret_cast<gpointer*>(&later->menu));
    g_idle_add_full(priority, &onMenuLater, later, nullptr);
}

// Tells the owner of a context menu the suite read that the menu is finished with, once the
// suite is done with its items (it performs them at once, never later): the owner's
// "deactivate" handlers run as after a choice of the user's. A host that lends items of a menu
// of its own to the view's takes them back then; left in GTK's menu they would go with it when
// GTK drops that menu, and the host's own context menu would be empty from then on.
void finishLater(GtkWidget* menu) {
    withMenuLater(G_PRIORITY_DEFAULT_IDLE, menu, "Finishing a context menu", [](GtkWidget* m) {
        if (GTK_IS_MENU(m) && !gtk_widget_get_visible(m)) {
            g_signal_emit_by_name(m, "deactivate");
        }
    });
}

// Requests given up on, until GTK's own selection time-out would have ended them too; a
// widget that never answers does not keep the user's own menus from opening for long.
struct Abandoned {
    int count = 0;
    gint64 until = 0;
};
constexpr gint64 AbandonedForMicroseconds = 35 * G_USEC_PER_SEC;

void abandon(GtkWidget* widget) {
    auto* abandoned =
        static_cast<Abandoned*>(g_object_get_qdata(G_OBJECT(widget), abandonedQuark()));
    if (!abandoned) {
        abandoned = new Abandoned;
        g_object_set_qdata_full(G_OBJECT(widget), abandonedQuark(), abandoned,
                                [](gpointer data) { delete static_cast<Abandoned*>(data); });
    }
    ++abandoned->count;
    abandoned->until = g_get_monotonic_time() + AbandonedForMicroseconds;
}

// A menu that comes after the suite gave up on it goes again as soon as GTK has shown it.
bool dismissIfAbandoned(GtkWidget* widget, GtkWidget* popup) {
    auto* abandoned =
        static_cast<Abandoned*>(g_object_get_qdata(G_OBJECT(widget), abandonedQuark()));
    if (!abandoned || abandoned->count <= 0) {
        return false;
    }
    --abandoned->count;
    if (g_get_monotonic_time() > abandoned->until) {
        abandoned->count = 0;
        return false;
    }
    withMenuLater(G_PRIORITY_HIGH, popup, "Closing a context menu", &dismiss);
    return true;
}

void onPopulatePopup(GtkWidget* widget, GtkWidget* popup, gpointer) {
    gtkGuard("Reading a context menu", [&] {
        if (dismissIfAbandoned(widget, popup)) {
            return;
        }
        // Touch input gets a popover instead of a menu; only menus are mirrored.
        if (!awaited || awaited->widget != widget || awaited->menu || !GTK_IS_MENU(popup)) {
            return;
        }
        awaited->menu = popup;
        g_object_add_weak_pointer(G_OBJECT(popup), reinterpret_cast<gpointer*>(&awaited->menu));
    });
}

void watchPopups(GtkWidget* widget) {
    if (g_object_get_qdata(G_OBJECT(widget), watchedQuark())) {
        return;
    }
    g_object_set_qdata(G_OBJECT(widget), watchedQuark(), GINT_TO_POINTER(1));
    // After the host's own handlers, so that the items they add are there to be read.
    g_signal_connect_after(widget, "populate-popup", G_CALLBACK(onPopulatePopup), nullptr);
}

struct Finder {
    GtkWidget* top;
    int x;
    int y;
    GtkWidget* found;
};

void considerChild(GtkWidget* child, gpointer data) {
    auto* finder = static_cast<Finder*>(data);
    if (!gtk_widget_is_drawable(child)) {
        return;
    }
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(finder->top, child, finder->x, finder->y, &x, &y)) {
        return;
    }
    GtkAllocation allocation;
    gtk_widget_get_allocation(child, &allocation);
    if (x >= 0 && y >= 0 && x < allocation.width && y < allocation.height) {
        finder->found = child;  // later children are drawn over earlier ones
    }
}

// The deepest shown widget of the toplevel at a point in the toplevel's coordinates (y down).
GtkWidget* deepestWidgetAt(GtkWidget* top, int x, int y) {
    GtkWidget* current = top;
    for (int depth = 0; depth < MaxDepth && GTK_IS_CONTAINER(current); ++depth) {
        Finder finder{top, x, y, nullptr};
        gtk_container_forall(GTK_CONTAINER(current), &considerChild, &finder);
        if (!finder.found) {
            break;
        }
        current = finder.found;
    }
    return current;
}

// The widget whose context menu a click at the widget would open: the widget itself or the
// nearest of its containers that has one.
GtkWidget* contextMenuOwner(GtkWidget* widget, GtkWidget* top) {
    for (int depth = 0; widget && depth < MaxDepth; ++depth) {
        if (hasContextMenu(widget)) {
            return widget;
        }
        if (widget == top) {
            break;
        }
        widget = gtk_widget_get_parent(widget);
    }
    return nullptr;
}

// Has GTK build the widget's context menu as for the keyboard's menu key, and answers it
// (taken off the screen again); null when the widget shows none in time.
GtkWidget* buildContextMenu(GtkWidget* widget, GtkBackend& backend) {
    if (awaited) {
        return nullptr;  // asked again while waiting for a menu: one at a time
    }
    watchPopups(widget);
    Awaited state;
    state.widget = widget;
    awaited = &state;
    g_object_ref(widget);
    struct Done {
        Awaited& state;
        ~Done() {
            if (state.menu) {
                dismiss(state.menu);
                g_object_remove_weak_pointer(G_OBJECT(state.menu),
                                             reinterpret_cast<gpointer*>(&state.menu));
            }
            awaited = nullptr;
            g_object_unref(state.widget);
        }
    } done{state};

    gboolean handled = FALSE;
    g_signal_emit_by_name(widget, "popup-menu", &handled);
    const double deadline = backend.now() + MenuWaitSeconds;
    while (handled && !state.menu && !gtk_widget_in_destruction(widget) &&
           backend.now() < deadline) {
        // Input that arrives meanwhile stays queued for the suite's loop.
        backend.waitForEvents(deadline);
    }
    if (handled && !state.menu && !gtk_widget_in_destruction(widget)) {
        abandon(widget);
        log("The context menu of a host widget did not come in time");
    }
    return state.menu;
}

GQuark viewMenuQuark() {
    static const GQuark quark = g_quark_from_static_string("mirabo-view-context-menu");
    return quark;
}

// The last view that asked for its context menu: some hosts show a menu of their own in its
// place a moment later, attached to the view's window rather than to the view. Compared only,
// never dereferenced.
struct ContextRequest {
    GtkWidget* toplevel = nullptr;
    gint64 when = 0;
};
ContextRequest lastRequest;
constexpr gint64 ReplacementMicroseconds = 2 * G_USEC_PER_SEC;

// A context menu GTK is about to fill for a view.
gboolean onPopulatePopupHook(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count >= 1 && G_VALUE_HOLDS_OBJECT(&values[0])) {
        if (auto* view = static_cast<GObject*>(g_value_get_object(&values[0]));
            view && GTK_IS_WIDGET(view)) {
            lastRequest = {gtk_widget_get_toplevel(GTK_WIDGET(view)), g_get_monotonic_time()};
        }
    }
    if (count >= 2 && G_VALUE_HOLDS_OBJECT(&values[1])) {
        if (auto* popup = static_cast<GObject*>(g_value_get_object(&values[1]));
            popup && GTK_IS_MENU(popup)) {
            g_object_set_qdata(popup, viewMenuQuark(), GINT_TO_POINTER(1));
        }
    }
    return TRUE;  // stay hooked
}

// Whether the event being handled asks for a context menu: a right-button press or the menu
// key.
bool isContextRequest(const GdkEvent* event) {
    if (!event) {
        return false;
    }
    if (event->type == GDK_BUTTON_PRESS) {
        return event->button.button == GDK_BUTTON_SECONDARY;
    }
    if (event->type == GDK_KEY_PRESS) {
        const guint key = event->key.keyval;
        return key == GDK_KEY_Menu ||
               (key == GDK_KEY_F10 && (event->key.state & GDK_SHIFT_MASK) != 0);
    }
    return false;
}

// Widgets that show menus of lists or commands of their own, not of their content.
bool opensOwnMenus(GtkWidget* widget) {
    return GTK_IS_MENU_ITEM(widget) || GTK_IS_MENU_SHELL(widget) || GTK_IS_BUTTON(widget) ||
           GTK_IS_COMBO_BOX(widget) || GTK_IS_TOOL_ITEM(widget) || GTK_IS_TOOLBAR(widget) ||
           GTK_IS_WINDOW(widget);
}

void hookSignal(GType type, const char* name, GSignalEmissionHook hook) {
    // The class must exist before its signals can be looked up.
    gpointer klass = g_type_class_ref(type);
    if (guint id = g_signal_lookup(name, type)) {
        g_signal_add_emission_hook(id, 0, hook, nullptr, nullptr);
    }
    g_type_class_unref(klass);
}

gboolean onDeactivateHook(GSignalInvocationHint*, guint count, const GValue* values, gpointer);

// The views whose context menus the suite serves, and the menus that close. A class is hooked
// only once it exists, made by the host or by a window of the suite: making one the host never
// uses is not free. GTK keeps the key bindings of every class made so far in one table that it
// searches on every key press; a GtkEntry's alone add about a twelfth to a text view's key
// press. A view or a menu is mapped before its menu can be asked for or it can close, so the
// map hook below hooks in time.
struct WatchedView {
    GType (*type)();
    const char* signal;
    GSignalEmissionHook hook;
    bool hooked;
};
WatchedView watchedViews[] = {
    {&gtk_text_view_get_type, "populate-popup", &onPopulatePopupHook, false},
    {&gtk_entry_get_type, "populate-popup", &onPopulatePopupHook, false},
    {&gtk_label_get_type, "populate-popup", &onPopulatePopupHook, false},
    {&gtk_menu_shell_get_type, "deactivate", &onDeactivateHook, false},
};
bool everyViewHooked = false;

void hookMadeViews() {
    if (everyViewHooked) {
        return;
    }
    bool every = true;
    for (WatchedView& view : watchedViews) {
        if (!view.hooked && g_type_class_peek(view.type())) {
            hookSignal(view.type(), view.signal, view.hook);
            view.hooked = true;
        }
        every = every && view.hooked;
    }
    everyViewHooked = every;
}

// A menu being shown: one attached to a view is noted as a context menu, and so is one
// attached to nothing or to a whole window (hosts that make their own context menu often
// attach it there) when the event that shows it asks for one, or when a view of that window
// has just asked for its own.
gboolean onMapHook(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    hookMadeViews();
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) {
        return TRUE;
    }
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (!GTK_IS_MENU(widget)) {
        return TRUE;
    }
    GtkWidget* owner = gtk_menu_get_attach_widget(GTK_MENU(widget));
    if (owner && !GTK_IS_WINDOW(owner) && opensOwnMenus(owner)) {
        return TRUE;
    }
    GdkEvent* current = gtk_get_current_event();
    const bool replacesViewMenu =
        lastRequest.when != 0 &&
        g_get_monotonic_time() - lastRequest.when < ReplacementMicroseconds &&
        (!owner || owner == lastRequest.toplevel);
    // A menu shown as a view's keeps that mark even if the host moves it to another owner.
    const bool shownForView = owner && !opensOwnMenus(owner);
    if (shownForView || replacesViewMenu || isContextRequest(current)) {
        g_object_set_qdata(G_OBJECT(widget), viewMenuQuark(), GINT_TO_POINTER(1));
    }
    if (current) {
        gdk_event_free(current);
    }
    return TRUE;
}

// The items of the view's context menu that closed last. Some hosts lend items of a menu of
// their own to the view's (moving them into GTK's menu when it shows and back when it closes):
// GTK closes the menu before it activates the chosen item, so by then the item is back in the
// host's menu, which is attached to the window and never shown itself. Compared only, never
// dereferenced; forgotten once the main loop is idle again, which is after the activation.
std::vector<GtkWidget*> closedContextItems;
guint forgetClosedItemsSource = 0;

gboolean onForgetClosedItems(gpointer) {
    closedContextItems.clear();
    forgetClosedItemsSource = 0;
    return G_SOURCE_REMOVE;
}

// A menu closing: when it is a view's context menu, its items are noted as they are now,
// before the host's own handlers can move them elsewhere.
gboolean onDeactivateHook(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1 || !G_VALUE_HOLDS_OBJECT(&values[0])) {
        return TRUE;
    }
    auto* menu = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (!GTK_IS_MENU(menu) || !gtkIsViewContextMenu(menu)) {
        return TRUE;
    }
    gtkGuard("Noting a closing context menu", [&] {
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* child = children; child; child = child->next) {
            closedContextItems.push_back(static_cast<GtkWidget*>(child->data));
        }
        g_list_free(children);
        if (!forgetClosedItemsSource) {
            forgetClosedItemsSource =
                g_idle_add_full(G_PRIORITY_HIGH, &onForgetClosedItems, nullptr, nullptr);
        }
    });
    return TRUE;
}

// The item of a popup menu's first level that an item hangs from (the item itself when it is
// on that level).
GtkWidget* firstLevelItemOf(GtkWidget* item) {
    for (int depth = 0; GTK_IS_MENU_ITEM(item) && depth < MaxDepth; ++depth) {
        GtkWidget* shell = gtk_widget_get_parent(item);
        GtkWidget* attached =
            GTK_IS_MENU(shell) ? gtk_menu_get_attach_widget(GTK_MENU(shell)) : nullptr;
        if (!GTK_IS_MENU_ITEM(attached)) {
            return item;
        }
        item = attached;
    }
    return nullptr;
}

}  // namespace

bool gtkIsViewContextMenu(GtkWidget* menu) {
    if (!GTK_IS_MENU(menu)) {
        return false;
    }
    // Up to the popup menu that the menus above hang from.
    for (int depth = 0; depth < MaxDepth; ++depth) {
        GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(menu));
        GtkWidget* shell = GTK_IS_MENU_ITEM(attached) ? gtk_widget_get_parent(attached) : nullptr;
        if (!GTK_IS_MENU(shell)) {
            break;
        }
        menu = shell;
    }
    if (g_object_get_qdata(G_OBJECT(menu), viewMenuQuark())) {
        return true;
    }
    GtkWidget* owner = gtk_menu_get_attach_widget(GTK_MENU(menu));
    return owner && !opensOwnMenus(owner);
}

bool gtkIsViewContextMenuItem(GtkWidget* item) {
    if (!GTK_IS_MENU_ITEM(item)) {
        return false;
    }
    GtkWidget* shell = gtk_widget_get_parent(item);
    if (GTK_IS_MENU(shell) && gtkIsViewContextMenu(shell)) {
        return true;
    }
    GtkWidget* first = firstLevelItemOf(item);
    return first && std::find(closedContextItems.begin(), closedContextItems.end(), first) !=
                        closedContextItems.end();
}

void gtkWatchContextMenus() {
    static bool watching = false;
    if (watching) {
        return;
    }
    watching = true;
    hookMadeViews();
    hookSignal(GTK_TYPE_WIDGET, "map", &onMapHook);
}

GtkHostContentView::GtkHostContentView(GtkWindow* window) : window_(window) {
    if (window_) {
        g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    }
}

GtkHostContentView::~GtkHostContentView() {
    if (window_) {
        g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    }
}

std::shared_ptr<Menu> GtkHostContentView::menuForEvent(const Event& event) {
    GtkBackend* backend = GtkBackend::current();
    GtkWidget* top = window_ ? GTK_WIDGET(window_) : nullptr;
    GdkWindow* gdk = top ? gtk_widget_get_window(top) : nullptr;
    if (!backend || !gdk || !gtk_widget_get_mapped(top)) {
        return nullptr;
    }
    // The event's location is on the screen, y upward; the widgets count from the toplevel's
    // upper left, y downward.
    const Point screen = event.screenLocation();
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gdk, &originX, &originY);
    const int x = static_cast<int>(screen.x) - originX;
    const int y = static_cast<int>(backend->screenHeight() - screen.y) - originY;
    GtkWidget* owner = contextMenuOwner(deepestWidgetAt(top, x, y), top);
    if (!owner || !gtk_widget_get_realized(owner)) {
        return nullptr;
    }
    GtkWidget* menu = buildContextMenu(owner, *backend);
    if (!menu) {
        return nullptr;
    }
    // A context menu has nothing above it: its title is empty, its items' paths are theirs.
    MenuPtr mirror = gtkmenu::HostMenuPeer::mirrorShell(GTK_MENU_SHELL(menu), "", nullptr);
    mirror->setRole(MenuRole::ViewContext);
    finishLater(menu);
    return mirror;
}

}  // namespace tk
