// A GTK module used only by bench/startup.py to time an application's start-up: once the
// first toplevel window is mapped and the main loop has nothing more urgent to do (the window
// is drawn, idles of other modules have run), it prints the monotonic time, the resident
// memory and the processor time used, then ends the process. Loaded first in GTK3_MODULES, with or
// without the suite after it, so both measurements carry the same probe.

#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv);

static long residentKilobytes(void) {
    FILE* status = fopen("/proc/self/status", "re");
    if (status == NULL) {
        return -1;
    }
    char line[256];
    long kilobytes = -1;
    while (fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, "VmRSS:", 6) == 0) {
            sscanf(line + 6, "%ld", &kilobytes);
            break;
        }
    }
    fclose(status);
    return kilobytes;
}

// Processor time used so far, in microseconds: less disturbed by other work on the machine
// than the elapsed time.
static long long processorMicroseconds(void) {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return -1;
    }
    return (long long)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

static gboolean report(gpointer data) {
    (void)data;
    fprintf(stderr, "STARTUP-PROBE up %" G_GINT64_FORMAT " rss %ld cpu %lld\n",
            g_get_monotonic_time(), residentKilobytes(), processorMicroseconds());
    fflush(stderr);
    _exit(0);
    return G_SOURCE_REMOVE;
}

static gboolean watch(gpointer data) {
    (void)data;
    gboolean mapped = FALSE;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l != NULL && !mapped; l = l->next) {
        mapped = gtk_window_get_window_type(GTK_WINDOW(l->data)) == GTK_WINDOW_TOPLEVEL &&
                 gtk_widget_get_mapped(GTK_WIDGET(l->data));
    }
    g_list_free(toplevels);
    if (!mapped) {
        return G_SOURCE_CONTINUE;
    }
    g_idle_add_full(G_PRIORITY_LOW, report, NULL, NULL);
    return G_SOURCE_REMOVE;
}

void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    g_timeout_add_full(G_PRIORITY_LOW, 1, watch, NULL, NULL);
}
