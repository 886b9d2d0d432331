// Editable text fields as GtkEntry widgets, kept in step both ways: typing reaches the field
// and its delegate, Return and Escape become the field's editing commands, and GTK's focus
// makes the field the window's first responder.

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkViewWidgets.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

// gtk_entry_set_text in sync emits "changed" too; the syncing() check keeps the peer's own writes
// from coming back as typing.
void onChanged(GtkEditable* editable, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    if (item->syncing()) {
        return;
    }
    gtkGuard("Text field", [&] {
        if (auto field = item->viewAs<TextField>()) {
            field->userReplacedText(gtk_entry_get_text(GTK_ENTRY(editable)));
        }
    });
}

// GtkEntry emits "activate" on Return.
void onActivate(GtkEntry*, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    gtkGuard("Text field", [&] {
        if (auto field = item->viewAs<TextField>()) {
            field->userCommand(sel("insertNewline:"));
        }
    });
}

// Other keys return FALSE and so reach the entry as usual. Escape returns TRUE, even if the field
// is gone, so GTK handles it no further.
gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    if (event->keyval != GDK_KEY_Escape) {
        return FALSE;
    }
    auto* item = static_cast<GtkViewItem*>(data);
    gtkGuard("Text field", [&] {
        if (auto field = item->viewAs<TextField>()) {
            field->userCommand(sel("cancel:"));
        }
    });
    return TRUE;
}

// Keeps the toolkit's first responder in step when focus arrives through GTK, by a click or Tab.
// FALSE lets GtkEntry do its own focus handling, such as showing the cursor.
gboolean onFocus(GtkWidget*, GdkEvent*, gpointer data) {
    auto* item = static_cast<GtkViewItem*>(data);
    gtkGuard("Text field", [&] {
        if (auto field = item->viewAs<TextField>()) {
            item->peer->owner().makeFirstResponder(field);
        }
    });
    return FALSE;
}

// Fields that are not editable are left to the label kind, whose claim is the exact opposite.
bool claims(const View& view) {
    auto* field = dynamic_cast<const TextField*>(&view);
    return field && field->isEditable();
}

GtkWidget* make(GtkViewItem& item) {
    GtkWidget* widget = gtk_entry_new();
    g_signal_connect(widget, "changed", G_CALLBACK(onChanged), &item);
    g_signal_connect(widget, "activate", G_CALLBACK(onActivate), &item);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(onKey), &item);
    g_signal_connect(widget, "focus-in-event", G_CALLBACK(onFocus), &item);
    return widget;
}

// Setting the text moves the entry's cursor, so it is skipped when both sides agree, as when the
// field already holds what the user just typed.
void sync(GtkViewItem& item, View& view) {
    const std::string& text = static_cast<TextField&>(view).stringValue();
    if (text != gtk_entry_get_text(GTK_ENTRY(item.widget))) {
        gtk_entry_set_text(GTK_ENTRY(item.widget), text.c_str());
    }
}

}  // namespace

const GtkWidgetKind& gtkEntryWidgetKind() {
    // The last flag is takesFocus, so the entry gets GTK's focus when its field becomes first
    // responder.
    static const GtkWidgetKind kind{"entry", claims, make, sync, false, false, true};
    return kind;
}

}  // namespace tk
