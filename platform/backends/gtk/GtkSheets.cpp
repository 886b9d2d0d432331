// Window-modal alerts: a GtkMessageDialog transient for the suite window and modal, shown
// at once; the answer comes later through "response". The completion runs exactly once:
// with the button's index, or -1 when the dialog goes away without one (its window closed).

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"
#include "platform/backends/gtk/GtkWindowPeer.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {

struct Sheet {
    std::function<void(int)> done;
    bool answered = false;

    void answer(int index) {
        if (answered) {
            return;
        }
        answered = true;
        gtkGuard("Alert sheet", [&] { done(index); });
    }
};

void onResponse(GtkDialog* dialog, gint response, gpointer data) {
    static_cast<Sheet*>(data)->answer(response >= 0 ? response : -1);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void onDestroy(GtkWidget*, gpointer data) {
    auto* sheet = static_cast<Sheet*>(data);
    sheet->answer(-1);
    delete sheet;
}

}  // namespace

void GtkBackend::beginSheet(const AlertSpec& alert, Window& window, std::function<void(int)> done) {
    GtkWindow* parent = nullptr;
    if (auto* peer = dynamic_cast<GtkWindowPeer*>(window.peer())) {
        parent = peer->gtkWindow();
    }
    GtkMessageType type = alert.style == 1   ? GTK_MESSAGE_INFO
                          : alert.style == 2 ? GTK_MESSAGE_ERROR
                                             : GTK_MESSAGE_WARNING;
    const std::string& primary =
        alert.messageText.empty() ? alert.informativeText : alert.messageText;
    const std::string secondary = alert.messageText.empty() ? "" : alert.informativeText;
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type, GTK_BUTTONS_NONE, "%s", primary.c_str());
    if (!secondary.empty()) {
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                 secondary.c_str());
    }
    g_object_set_qdata(G_OBJECT(dialog), gtkSuiteWindowQuark(), GINT_TO_POINTER(1));
    gtk_window_set_title(GTK_WINDOW(dialog), "");
    std::vector<std::string> buttons = alert.buttons;
    if (buttons.empty()) {
        buttons.push_back("OK");
    }
    // The first button is the default and sits where GTK puts the affirmative one: last.
    for (std::size_t i = buttons.size(); i-- > 0;) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<gint>(i));
    }
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    auto* sheet = new Sheet{std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), sheet);
    g_signal_connect(dialog, "destroy", G_CALLBACK(onDestroy), sheet);
    hostWindows().watchActivation(GTK_WINDOW(dialog));
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace tk
