// Text that the suite sends as a key event (a snippet, a script's keystroke) arrives in the
// focused widget of the key window as one edit. Synthetic GDK key events would need a
// hardware keycode for every character and fail for characters outside the keymap, so the
// text goes straight into the widget's editing API instead: at the cursor, replacing the
// selection as typing does, grouped as one user action so that one Undo removes it all.
// Neither the clipboard nor the primary selection is used.

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

bool isSuiteWindow(GtkWindow* window) {
    return g_object_get_qdata(G_OBJECT(window), gtkSuiteWindowQuark()) != nullptr;
}

int windowNumberOf(GtkWindow* window) {
    return GPOINTER_TO_INT(g_object_get_qdata(G_OBJECT(window), gtkWindowNumberQuark()));
}

// The host's key window: the toolkit's key window when GTK knows it, else the toplevel
// that has the keyboard focus, else the only visible host toplevel with a focus widget (a
// menu's grab can take the focus away from the window for a moment).
GtkWindow* keyGtkWindow() {
    auto key = App().keyWindow();
    int keyNumber = key ? key->windowNumber() : 0;
    GtkWindow* byNumber = nullptr;
    GtkWindow* active = nullptr;
    GtkWindow* onlyCandidate = nullptr;
    int candidates = 0;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
        GtkWindow* window = GTK_WINDOW(l->data);
        if (isSuiteWindow(window) || !gtk_widget_get_visible(GTK_WIDGET(window)) ||
            gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL) {
            continue;
        }
        if (keyNumber && windowNumberOf(window) == keyNumber) {
            byNumber = window;
        }
        if (gtk_window_is_active(window)) {
            active = window;
        }
        if (gtk_window_get_focus(window)) {
            onlyCandidate = window;
            ++candidates;
        }
    }
    g_list_free(toplevels);
    if (byNumber) {
        return byNumber;
    }
    if (active) {
        return active;
    }
    return candidates == 1 ? onlyCandidate : nullptr;
}

void insertIntoTextView(GtkTextView* view, const std::string& text) {
    if (!gtk_text_view_get_editable(view)) {
        return;
    }
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    gtk_text_buffer_begin_user_action(buffer);
    gtk_text_buffer_delete_selection(buffer, TRUE, TRUE);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, text.data(), int(text.size()), TRUE);
    gtk_text_buffer_end_user_action(buffer);
    gtk_text_view_scroll_mark_onscreen(view, gtk_text_buffer_get_insert(buffer));
}

void insertIntoEditable(GtkEditable* editable, const std::string& text) {
    if (!gtk_editable_get_editable(editable)) {
        return;
    }
    gtk_editable_delete_selection(editable);
    int position = gtk_editable_get_position(editable);
    gtk_editable_insert_text(editable, text.data(), int(text.size()), &position);
    gtk_editable_set_position(editable, position);
}

}  // namespace

bool gtkInsertTextAtFocus(const std::string& text) {
    if (text.empty() || !g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        return false;
    }
    GtkWindow* window = keyGtkWindow();
    GtkWidget* focus = window ? gtk_window_get_focus(window) : nullptr;
    if (!focus || !gtk_widget_is_sensitive(focus)) {
        return false;
    }
    if (GTK_IS_TEXT_VIEW(focus)) {
        insertIntoTextView(GTK_TEXT_VIEW(focus), text);
        return true;
    }
    if (GTK_IS_EDITABLE(focus)) {
        insertIntoEditable(GTK_EDITABLE(focus), text);
        return true;
    }
    return false;
}

}  // namespace tk
