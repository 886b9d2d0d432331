// A GTK module for the snippet benchmark: it writes the monotonic time at which a text of at
// least 1,000 bytes is inserted into any GtkTextBuffer of the host (a GtkSourceBuffer too),
// with the inserted length, so the measurement ends when the text is in the buffer.

#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>

__attribute__((visibility("default"))) void gtk_module_init(gint* argc, gchar*** argv);

static long long monotonicNanoseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static int pendingLength = 0;

// Noted when the insertion starts; written when the buffer reports the change, which it does
// once the text is in.
static gboolean onInsertText(GSignalInvocationHint* hint, guint count, const GValue* values,
                             gpointer data) {
    (void)hint;
    (void)data;
    if (count >= 4) {
        pendingLength = g_value_get_int(&values[3]);
    }
    return TRUE;
}

static gboolean onChanged(GSignalInvocationHint* hint, guint count, const GValue* values,
                          gpointer data) {
    (void)hint;
    (void)count;
    (void)values;
    (void)data;
    if (pendingLength >= 1000) {
        fprintf(stderr, "PROBE inserted %lld %d\n", monotonicNanoseconds(), pendingLength);
    }
    pendingLength = 0;
    return TRUE;
}

void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    g_type_class_unref(g_type_class_ref(GTK_TYPE_TEXT_BUFFER));
    g_signal_add_emission_hook(g_signal_lookup("insert-text", GTK_TYPE_TEXT_BUFFER), 0,
                               onInsertText, NULL, NULL);
    g_signal_add_emission_hook(g_signal_lookup("changed", GTK_TYPE_TEXT_BUFFER), 0, onChanged, NULL,
                               NULL);
}
