// A GTK module used only by bench/activation.py to see how long the host's main loop stands
// still: a callback every millisecond notes the longest gap between two of its runs and the
// processor time used meanwhile; on SIGUSR2 it prints both since the last SIGUSR2 and starts
// over. Prints "STALL-PROBE ready" once the main loop runs.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv);

static gint64 last;
static gint64 longest;
static gint64 cpuAtReset;

static gint64 processorMicroseconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (gint64)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static gboolean tick(gpointer data) {
    (void)data;
    gint64 now = g_get_monotonic_time();
    if (last != 0 && now - last > longest) {
        longest = now - last;
    }
    last = now;
    return G_SOURCE_CONTINUE;
}

static gboolean report(gpointer data) {
    (void)data;
    gint64 cpu = processorMicroseconds();
    fprintf(stderr, "STALL-PROBE longest %" G_GINT64_FORMAT " cpu %" G_GINT64_FORMAT "\n", longest,
            cpu - cpuAtReset);
    fflush(stderr);
    longest = 0;
    last = g_get_monotonic_time();
    cpuAtReset = cpu;
    return G_SOURCE_CONTINUE;
}

static gboolean ready(gpointer data) {
    (void)data;
    fprintf(stderr, "STALL-PROBE ready\n");
    fflush(stderr);
    return G_SOURCE_REMOVE;
}

void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    g_timeout_add(1, tick, NULL);
    g_unix_signal_add(SIGUSR2, report, NULL);
    g_idle_add(ready, NULL);
}
