// Window-modal alerts: a GtkMessageDialog transient for the suite window and modal, shown
// at once; the answer comes later through "response". The completion runs exactly once:
// with the button's index, or -1 when the dialog goes away without one (its window closed).

#include "platform/backends/gtk/GtkBackendPrivate.h"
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
    GtkWidget* dialog = newGtkAlertDialog(
        alert, parent,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT));
    auto* sheet = new Sheet{std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), sheet);
    g_signal_connect(dialog, "destroy", G_CALLBACK(onDestroy), sheet);
    gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace tk
