// Text that the suite sends as a key event (a snippet, a script's keystroke) arrives in the
// focused widget of the key window as one edit. Synthetic GDK key events would need a
// hardware keycode for every character and fail for characters outside the keymap, so the
// text goes straight into the widget's editing API instead: at the cursor, replacing the
// selection as typing does, grouped as one user action so that one Undo removes it all.
// Neither the clipboard nor the primary selection is used. A widget that edits text by its own
// means (Scintilla, geany's editor, is neither a text view nor an editable) is reached through
// the editing interface its accessible object answers, as assistive tools type into it; there
// the replaced selection and the text are two edits, as the widget keeps its own undo.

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

// Answers whether the widget's accessible object took the text.
bool insertThroughAccessible(GtkWidget* widget, const std::string& text) {
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (!ATK_IS_EDITABLE_TEXT(accessible) || !ATK_IS_TEXT(accessible)) {
        return false;
    }
    AtkStateSet* states = atk_object_ref_state_set(accessible);
    bool editable = states && atk_state_set_contains_state(states, ATK_STATE_EDITABLE);
    if (states) {
        g_object_unref(states);
    }
    if (!editable) {
        return false;  // read-only text: nothing goes in, as typing would put nothing in
    }
    AtkText* atkText = ATK_TEXT(accessible);
    gint start = -1;
    gint end = -1;
    if (atk_text_get_n_selections(atkText) > 0) {
        g_free(atk_text_get_selection(atkText, 0, &start, &end));
    }
    if (start < 0 || end <= start) {
        start = end = atk_text_get_caret_offset(atkText);
    }
    if (start < 0) {
        return false;
    }
    AtkEditableText* editableText = ATK_EDITABLE_TEXT(accessible);
    if (end > start) {
        atk_editable_text_delete_text(editableText, start, end);
    }
    gint position = start;
    atk_editable_text_insert_text(editableText, text.data(), gint(text.size()), &position);
    atk_text_set_caret_offset(atkText, position);
    return true;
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
    return insertThroughAccessible(focus, text);
}

}  // namespace tk
