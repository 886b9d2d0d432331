#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

namespace sample {

class DocumentWindow;

struct SampleHostOptions {
    std::string title = "Sample Host";
    bool menubar = true;
    int lines = 200;
    int windows = 1;
    // Writes "BUTTON press|release <n>" for button events that reach the text view and
    // "SCROLLED <value> <step>" when its vertical adjustment moves.
    bool reportInput = false;
    // Writes "FOCUS in <title>" when a window becomes the active one and "FOCUS out <title>"
    // when it stops being so, as GTK sees it (the window's "is-active"): a test learns there
    // that the focus it gave has reached the host, not only the X server.
    bool reportFocus = false;
    // A one-line entry above the text, which takes the focus.
    bool entry = false;
    // On SIGUSR2 the main thread stays busy for 3 seconds, as a hung application's does.
    bool stallOnUsr2 = false;
};

// The application: its options, the "app" actions shared by every window, and the open
// document windows. It quits when the last window closes. There is deliberately no
// GtkApplication here: it runs on plain gtk_init and gtk_main, so the "app" actions are an
// action group inserted into each window under the "app" prefix.
class SampleHost {
public:
    explicit SampleHost(SampleHostOptions options);
    ~SampleHost();
    SampleHost(const SampleHost&) = delete;
    SampleHost& operator=(const SampleHost&) = delete;

    const SampleHostOptions& options() const { return options_; }
    GActionGroup* actions() const { return G_ACTION_GROUP(actions_); }
    GMenuModel* modelMenu() const { return G_MENU_MODEL(modelMenu_); }

    // Opens and presents a new document window; the first is titled with the title option,
    // the later ones "<title> <n>".
    void openWindow();
    // Called by a window whose widget has been destroyed; deletes that window.
    void windowClosed(DocumentWindow* window);
    void hideWindows();
    void showWindows();

private:
    static void onAction(GSimpleAction* action, GVariant* parameter, gpointer self);
    void buildModelMenu();

    SampleHostOptions options_;
    GSimpleActionGroup* actions_;
    GMenu* modelMenu_;
    std::vector<std::unique_ptr<DocumentWindow>> windows_;
    int windowsOpened_ = 0;
};

}  // namespace sample
