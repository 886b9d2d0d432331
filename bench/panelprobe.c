// A GTK module for the panel benchmark: it writes the monotonic time at which a window with
// the title in MIRABO_PROBE_TITLE ("Mirabo Preferences" without it) has drawn itself for the
// first time after it was mapped, so the measurement ends when the user sees the panel.

#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

__attribute__((visibility("default"))) void gtk_module_init(gint* argc, gchar*** argv);

static long long monotonicNanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static gboolean afterDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    (void)cr;
    (void)data;
    fprintf(stderr, "PROBE panel drawn %lld\n", monotonicNanoseconds());
    g_signal_handlers_disconnect_by_func(widget, (gpointer)afterDraw, NULL);
    return FALSE;
}

static gboolean onMap(GSignalInvocationHint* hint, guint count, const GValue* values,
                      gpointer data) {
    (void)hint;
    (void)data;
    if (count < 1 || !GTK_IS_WINDOW(g_value_get_object(&values[0]))) {
        return TRUE;
    }
    GtkWidget* window = GTK_WIDGET(g_value_get_object(&values[0]));
    const char* wanted = g_getenv("MIRABO_PROBE_TITLE");
    const char* title = gtk_window_get_title(GTK_WINDOW(window));
    if (title && strcmp(title, wanted ? wanted : "Mirabo Preferences") == 0) {
        g_signal_connect_after(window, "draw", G_CALLBACK(afterDraw), NULL);
    }
    return TRUE;
}

void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW));
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, NULL, NULL);
}
