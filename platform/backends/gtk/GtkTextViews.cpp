// A TextView shown as a GtkTextView in a GtkScrolledWindow. What the user types reaches the
// toolkit view as a whole new text (its delegate then hears textDidChange:); what a program
// sets on the toolkit view is put into GTK's buffer without telling the delegate.

#include <string>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkNativeViews.h"
#include "platform/ui/TextView.h"

namespace tk {

namespace {

// The bridge belongs to its widget: nothing else keeps a pointer to it, and onDestroy deletes it.
// It holds the toolkit view weakly, so the view may go first; textViewChanged and onChanged then
// do nothing.
class TextViewBridge : public TextView::Observer {
public:
    // `scrolls`: wrapped in a scrolled window of its own (see the table's bridge).
    TextViewBridge(const std::shared_ptr<TextView>& view, bool scrolls) : view_(view) {
        text_ = GTK_TEXT_VIEW(gtk_text_view_new());
        gtk_text_view_set_wrap_mode(text_, GTK_WRAP_WORD_CHAR);
        if (scrolls) {
            scrolled_ = gtk_scrolled_window_new(nullptr, nullptr);
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled_), GTK_POLICY_AUTOMATIC,
                                           GTK_POLICY_AUTOMATIC);
            gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled_), GTK_SHADOW_IN);
            gtk_container_add(GTK_CONTAINER(scrolled_), GTK_WIDGET(text_));
            gtk_widget_show(GTK_WIDGET(text_));
        }
        g_signal_connect(gtk_text_view_get_buffer(text_), "changed",
                         G_CALLBACK(&TextViewBridge::onChanged), this);
        // Connected to the outermost widget, whichever that is, since its destruction ends the
        // bridge.
        g_signal_connect(widget(), "destroy", G_CALLBACK(&TextViewBridge::onDestroy), this);
        view->setObserver(this);
        // The first fill runs after "changed" is connected, so it relies on updating_ to keep the
        // initial text from being reported as typing.
        textViewChanged();
    }
    ~TextViewBridge() override {
        if (auto v = view_.lock()) {
            v->setObserver(nullptr);
        }
    }
    GtkWidget* widget() const { return scrolled_ ? scrolled_ : GTK_WIDGET(text_); }

    // Copies the view's text and settings into GTK. The text is written only when it differs,
    // because replacing the buffer's contents loses the user's cursor position and selection.
    void textViewChanged() override {
        auto v = view_.lock();
        if (!v) {
            return;
        }
        // GTK emits "changed" synchronously from within gtk_text_buffer_set_text, so the flag has
        // to be up before the call and down only after it.
        updating_ = true;
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(text_);
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        if (v->string() != (shown ? shown : "")) {
            // GTK wants the length in bytes, not characters: "é" in UTF-8 counts as 2.
            gtk_text_buffer_set_text(buffer, v->string().c_str(),
                                     static_cast<gint>(v->string().size()));
        }
        g_free(shown);
        gtk_text_view_set_editable(text_, v->isEditable());
        gtk_text_view_set_cursor_visible(text_, v->isEditable());
        gtk_text_view_set_monospace(text_, v->usesFixedPitchFont());
        updating_ = false;
    }

private:
    // Hands the whole buffer to the view after a user's edit, however small the edit was. GTK
    // returns a newly allocated copy of the text, hence the g_free.
    static void onChanged(GtkTextBuffer* buffer, gpointer self) {
        auto* bridge = static_cast<TextViewBridge*>(self);
        if (bridge->updating_) {
            return;
        }
        gtkGuard("Text view", [&] {
            auto v = bridge->view_.lock();
            if (!v) {
                return;
            }
            GtkTextIter start;
            GtkTextIter end;
            gtk_text_buffer_get_bounds(buffer, &start, &end);
            gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
            v->userReplacedText(text ? text : "");
            g_free(text);
        });
    }
    // Runs before GTK's own destroy cleanup, so text_ still has its buffer. The buffer is a
    // separate object that can outlive the widget, so its handler is disconnected before the
    // bridge is freed.
    static void onDestroy(GtkWidget*, gpointer self) {
        auto* bridge = static_cast<TextViewBridge*>(self);
        g_signal_handlers_disconnect_by_data(gtk_text_view_get_buffer(bridge->text_), bridge);
        delete bridge;
    }

    std::weak_ptr<TextView> view_;
    GtkWidget* scrolled_ = nullptr;
    GtkTextView* text_ = nullptr;
    bool updating_ = false;
};

}  // namespace

// Returns null for a view that is not a TextView. The outer widget is returned unshown; the bridge
// lives on until that widget is destroyed.
GtkWidget* gtkMakeTextView(const std::shared_ptr<View>& view, bool scrolls) {
    auto text = std::dynamic_pointer_cast<TextView>(view);
    if (!text) {
        return nullptr;
    }
    return (new TextViewBridge(text, scrolls))->widget();
}

}  // namespace tk
