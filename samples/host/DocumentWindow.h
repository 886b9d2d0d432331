#pragma once

#include <gtk/gtk.h>

#include <string>

namespace sample {

class SampleHost;

// One document window: a menubar built from widgets (with a model-built "Model" menu inside),
// or none at all, over a text view in a scrolled window. The "win" actions act on this
// window's text view.
class DocumentWindow {
public:
    DocumentWindow(SampleHost& host, const std::string& title);
    ~DocumentWindow();
    DocumentWindow(const DocumentWindow&) = delete;
    DocumentWindow& operator=(const DocumentWindow&) = delete;

    GtkWindow* window() const { return GTK_WINDOW(window_); }
    void present();

private:
    GtkWidget* buildMenubar(GtkAccelGroup* accelerators);
    void addWindowActions();
    void fillText();

    static void onDestroy(GtkWidget* widget, gpointer self);
    static void onWindowAction(GSimpleAction* action, GVariant* parameter, gpointer self);
    static void onSelectAll(GtkMenuItem* item, gpointer self);
    static void onHide(GtkMenuItem* item, gpointer self);
    static void onShowAll(GtkMenuItem* item, gpointer self);
    static void onRecentShow(GtkWidget* menu, gpointer self);
    static void onPopulatePopup(GtkTextView* view, GtkWidget* popup, gpointer self);

    SampleHost& host_;
    GtkWidget* window_;
    GtkWidget* textView_ = nullptr;
    GSimpleActionGroup* actions_;
};

}  // namespace sample
