/* A GTK module that measures what one input event costs the application it is loaded into.
 * A while after start-up (long enough for other modules to have settled), it puts input
 * events into GDK's queue one at a time and lets the main loop dispatch each, timing the
 * processor time of the whole round. EVENT_PROBE_KIND chooses the events: "motion" (the
 * default), pointer motion over the first text view (or the first window); "key", presses and
 * releases of the Right arrow key in the first window, which the text view takes (a key that
 * carries the function-key flag, so the suite asks its shortcuts about every press). It
 * prints one line to stderr and ends the process:
 *   EVENT-PROBE <kind> <events> cpu-ns <per event> wall-ns <per event> suite <yes|no>
 * Built with the benchmarks (bench-probes), for bench/event_cost.py; not part of the product. */
#define _GNU_SOURCE
#include <gtk/gtk.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long long nanos(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static GtkWidget* find_text_view(GtkWidget* widget) {
    if (GTK_IS_TEXT_VIEW(widget)) {
        return widget;
    }
    if (!GTK_IS_CONTAINER(widget)) {
        return NULL;
    }
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = NULL;
    for (GList* l = children; l && !found; l = l->next) {
        found = find_text_view(GTK_WIDGET(l->data));
    }
    g_list_free(children);
    return found;
}

/* Whether the suite's shared object is loaded in this process. */
static int find_suite(struct dl_phdr_info* info, size_t size, void* found) {
    (void)size;
    if (info->dlpi_name && g_str_has_suffix(info->dlpi_name, "/Mirabo.so")) {
        *(gboolean*)found = TRUE;
    }
    return 0;
}

static gboolean suite_present(void) {
    gboolean found = FALSE;
    dl_iterate_phdr(find_suite, &found);
    return found;
}

static GtkWidget* first_toplevel(void) {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = NULL;
    for (GList* l = toplevels; l && !found; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        if (gtk_widget_get_visible(window) &&
            gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_TOPLEVEL &&
            find_text_view(window)) {
            found = window;
        }
    }
    g_list_free(toplevels);
    return found;
}

/* One press and one release of the Right arrow key, as the X server would send them. */
static void put_key(GdkWindow* window, GdkDevice* keyboard, guint16 keycode, guint32 time,
                    GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = g_object_ref(window);
    event->key.time = time;
    event->key.keyval = GDK_KEY_Right;
    event->key.hardware_keycode = keycode;
    event->key.string = g_strdup("");
    gdk_event_set_device(event, keyboard);
    gdk_event_set_source_device(event, keyboard);
    gdk_event_put(event);
    gdk_event_free(event);
}

static GdkWindow* target_window(void) {
    GList* toplevels = gtk_window_list_toplevels();
    GdkWindow* target = NULL;
    for (GList* l = toplevels; l && !target; l = l->next) {
        GtkWidget* window = GTK_WIDGET(l->data);
        if (!gtk_widget_get_visible(window) ||
            gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_TOPLEVEL) {
            continue;
        }
        GtkWidget* text = find_text_view(window);
        if (text && gtk_widget_get_realized(text)) {
            target = gtk_text_view_get_window(GTK_TEXT_VIEW(text), GTK_TEXT_WINDOW_TEXT);
        } else {
            target = gtk_widget_get_window(window);
        }
    }
    g_list_free(toplevels);
    return target;
}

static void settle(void) {
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
}

/* What one round puts into the queue. */
struct events {
    gboolean keys;
    GdkWindow* window;
    GdkWindow* key_window;
    GdkDevice* pointer;
    GdkDevice* keyboard;
    guint16 keycode;
    int width;
    int height;
    int count;
};

static void send_events(const struct events* e) {
    for (int i = 0; i < e->count; ++i) {
        if (e->keys) {
            /* A press and its release count as one key press. */
            put_key(e->key_window, e->keyboard, e->keycode, (guint32)(2 * i + 1), GDK_KEY_PRESS);
            settle();
            put_key(e->key_window, e->keyboard, e->keycode, (guint32)(2 * i + 2), GDK_KEY_RELEASE);
            settle();
            continue;
        }
        GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.window = g_object_ref(e->window);
        event->motion.time = (guint32)(i + 1);
        event->motion.x = 5 + i % (e->width > 10 ? e->width - 10 : 1);
        event->motion.y = 5 + (i / 7) % (e->height > 10 ? e->height - 10 : 1);
        event->motion.x_root = event->motion.x;
        event->motion.y_root = event->motion.y;
        gdk_event_set_device(event, e->pointer);
        gdk_event_set_source_device(event, e->pointer);
        gdk_event_put(event);
        gdk_event_free(event);
        settle();
    }
}

/* The round that counts, in a function of its own so that an instruction counter can be
 * limited to it (valgrind --tool=callgrind --toggle-collect=counted_round). */
__attribute__((noinline)) static void counted_round(const struct events* e) {
    send_events(e);
}

static gboolean measure(gpointer data) {
    (void)data;
    const char* kind_text = g_getenv("EVENT_PROBE_KIND");
    gboolean keys = kind_text && g_str_equal(kind_text, "key");
    GdkWindow* window = target_window();
    GtkWidget* toplevel = keys ? first_toplevel() : NULL;
    if (!window || (keys && !toplevel)) {
        fprintf(stderr, "EVENT-PROBE no window\n");
        _exit(2);
    }
    GdkDisplay* display = gdk_window_get_display(window);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = gdk_seat_get_pointer(seat);
    GdkDevice* keyboard = gdk_seat_get_keyboard(seat);
    GdkWindow* key_window = keys ? gtk_widget_get_window(toplevel) : NULL;
    guint16 keycode = 0;
    if (keys) {
        GdkKeymapKey* entries = NULL;
        gint n = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), GDK_KEY_Right,
                                              &entries, &n) &&
            n > 0) {
            keycode = (guint16)entries[0].keycode;
        }
        g_free(entries);
        gtk_widget_grab_focus(find_text_view(toplevel));
    }
    int width = gdk_window_get_width(window);
    int height = gdk_window_get_height(window);
    const char* count_text = g_getenv("EVENT_PROBE_COUNT");
    int count = count_text ? atoi(count_text) : 20000;

    struct events events = {keys,    window, key_window, pointer, keyboard,
                            keycode, width,  height,     count};
    long long cpu = 0;
    long long wall = 0;
    for (int round = 0; round < 2; ++round) {
        /* The first round warms caches and lazily made state up; only the second counts. */
        long long cpu0 = nanos(CLOCK_THREAD_CPUTIME_ID);
        long long wall0 = nanos(CLOCK_MONOTONIC);
        if (round == 0) {
            send_events(&events);
        } else {
            counted_round(&events);
        }
        cpu = nanos(CLOCK_THREAD_CPUTIME_ID) - cpu0;
        wall = nanos(CLOCK_MONOTONIC) - wall0;
    }
    fprintf(stderr, "EVENT-PROBE %s %d cpu-ns %lld wall-ns %lld suite %s\n",
            keys ? "key" : "motion", count, cpu / count, wall / count,
            suite_present() ? "yes" : "no");
    fflush(stderr);
    _exit(0);
    return G_SOURCE_REMOVE;
}

G_MODULE_EXPORT void gtk_module_init(gint* argc, gchar*** argv) {
    (void)argc;
    (void)argv;
    const char* delay = g_getenv("EVENT_PROBE_DELAY_MS");
    g_timeout_add(delay ? (guint)atoi(delay) : 2500, measure, NULL);
}
