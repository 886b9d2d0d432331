// A GTK module that times an application's start-up, for bench/startup.py and
// bench/long_lists.py. Loaded first in GTK3_MODULES, with or without the suite after it, so
// every measurement carries the same probe. It prints three kinds of lines to stderr:
//
//   STARTUP-PROBE init <monotonic µs>
//       each time a copy of the probe is initialised. GTK opens every listed module before it
//       initialises them in order, so a second copy of this file listed after the loader
//       marks how long the loader's own initialisation took (scan and bundle included).
//   STARTUP-PROBE up <monotonic µs> rss <KiB> cpu <µs>
//       when the first frame of the first toplevel window has been painted (the end of its
//       frame clock's first paint after the window was mapped): the start-up as the user
//       sees it.
//   STARTUP-PROBE settled <monotonic µs> rss <KiB> cpu <µs>
//       STARTUP_PROBE_SETTLE_MS milliseconds later (default 0: right after "up"), so work a
//       module put off until after the first frame is counted too.
//
// With STARTUP_PROBE_SMAPS=<file>, the process's memory map with each mapping's resident
// size (/proc/self/smaps) is copied there when settled, to see where the memory goes.
//
// Then it ends the process.

#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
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

static void printMark(const char* what) {
    fprintf(stderr, "STARTUP-PROBE %s %" G_GINT64_FORMAT " rss %ld cpu %lld\n", what,
            g_get_monotonic_time(), residentKilobytes(), processorMicroseconds());
    fflush(stderr);
}

// Copies /proc/self/smaps to the file STARTUP_PROBE_SMAPS names, if it names one.
static void copyMemoryMap(void) {
    const char* target = getenv("STARTUP_PROBE_SMAPS");
    if (target == NULL || *target == '\0') {
        return;
    }
    FILE* in = fopen("/proc/self/smaps", "re");
    FILE* out = fopen(target, "we");
    char buffer[4096];
    size_t count;
    while (in != NULL && out != NULL && (count = fread(buffer, 1, sizeof buffer, in)) > 0) {
        fwrite(buffer, 1, count, out);
    }
    if (in != NULL) {
        fclose(in);
    }
    if (out != NULL) {
        fclose(out);
    }
}

static gboolean settled(gpointer data) {
    (void)data;
    printMark("settled");
    copyMemoryMap();
    _exit(0);
    return G_SOURCE_REMOVE;
}

static gulong reportHandler;

static void report(GdkFrameClock* clock, gpointer data) {
    (void)data;
    g_signal_handler_disconnect(clock, reportHandler);
    printMark("up");
    const char* settle = getenv("STARTUP_PROBE_SETTLE_MS");
    int milliseconds = settle != NULL ? atoi(settle) : 0;
    if (milliseconds <= 0) {
        settled(NULL);
    }
    g_timeout_add_full(G_PRIORITY_LOW, (guint)milliseconds, settled, NULL, NULL);
}

// When the first toplevel window is mapped its first frame is still to come (GTK paints from
// the frame clock, which a newly shown window asks for): the mark is set once the frame clock
// has finished painting.
static gboolean onMap(GSignalInvocationHint* hint, guint count, const GValue* values,
                      gpointer data) {
    (void)hint;
    (void)data;
    GObject* object = count > 0 ? g_value_get_object(&values[0]) : NULL;
    if (!GTK_IS_WINDOW(object) ||
        gtk_window_get_window_type(GTK_WINDOW(object)) != GTK_WINDOW_TOPLEVEL) {
        return TRUE;
    }
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(object));
    if (clock == NULL) {
        return TRUE;
    }
    reportHandler = g_signal_connect(clock, "after-paint", G_CALLBACK(report), NULL);
    return FALSE;  // only the first frame counts: the hook removes itself
}

void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    fprintf(stderr, "STARTUP-PROBE init %" G_GINT64_FORMAT "\n", g_get_monotonic_time());
    fflush(stderr);
    // Both copies share the process's quarks: only the first one watches for the frame.
    if (g_quark_try_string("mirabo-startup-probe") != 0) {
        return;
    }
    g_quark_from_static_string("mirabo-startup-probe");
    g_type_class_unref(g_type_class_ref(GTK_TYPE_WINDOW));
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, NULL, NULL);
}
