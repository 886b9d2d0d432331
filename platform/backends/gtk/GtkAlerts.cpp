// Alerts as GtkMessageDialogs: one builder for both forms, the application-modal run here and
// the window-modal sheet (GtkSheets.cpp), so the two always look and answer alike.

#include <string>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/backends/gtk/GtkHostWindows.h"

namespace tk {

GtkWidget* newGtkAlertDialog(const AlertSpec& alert, GtkWindow* parent, GtkDialogFlags flags) {
    GtkMessageType type = alert.style == 1   ? GTK_MESSAGE_INFO
                          : alert.style == 2 ? GTK_MESSAGE_ERROR
                                             : GTK_MESSAGE_WARNING;
    // An alert with only an informative text shows that text as its message.
    const std::string& primary =
        alert.messageText.empty() ? alert.informativeText : alert.messageText;
    const std::string secondary = alert.messageText.empty() ? "" : alert.informativeText;
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, flags, type, GTK_BUTTONS_NONE, "%s", primary.c_str());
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
    if (GtkBackend* backend = GtkBackend::current()) {
        backend->hostWindows().watchActivation(GTK_WINDOW(dialog));
    }
    return dialog;
}

int runGtkAlert(const AlertSpec& alert, GtkWindow* parent) {
    GtkWidget* dialog = newGtkAlertDialog(alert, parent, GTK_DIALOG_MODAL);
    gtk_window_present(GTK_WINDOW(dialog));
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    const auto buttons = static_cast<gint>(alert.buttons.empty() ? 1 : alert.buttons.size());
    return response >= 0 && response < buttons ? response : -1;
}

}  // namespace tk
