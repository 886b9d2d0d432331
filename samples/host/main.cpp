// The sample host: a small GTK3 application that stands in for a user's application in the
// end-to-end tests and the demos. It links no Mirabo code. Every menu item it performs
// writes "ACTION <menu path>" to standard output.

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "samples/host/MenuReport.h"
#include "samples/host/SampleHost.h"

namespace {

constexpr const char* kUsage =
    "usage: mirabo-sample-host [--title TITLE] [--no-menubar] [--lines N] [--windows N]\n"
    "                          [--report-input] [--report-focus] [--report-times]\n"
    "                          [--stall-on-usr2]\n"
    "  --title TITLE  title of the first window (default \"Sample Host\")\n"
    "  --no-menubar   windows without any menubar\n"
    "  --lines N      lines of text in each window (default 200)\n"
    "  --entry        a one-line entry above the text, focused at start\n"
    "  --windows N    document windows opened at start (default 1)\n"
    "  --report-input report button events of the text view and its scrolling\n"
    "  --report-focus write \"FOCUS in|out <title>\" when a window becomes active or not\n"
    "  --report-times also write \"ACTION_TIME <monotonic microseconds> <path>\"\n"
    "  --stall-on-usr2 on SIGUSR2, keep the main thread busy for 3 seconds (a hung host)\n";

// Accepts text only when it is a decimal number to its very end and lies from minimum to maximum.
// "12" gives 12; "12x" fails because end stops at the x, and "" fails because end does not move.
// errno is cleared first since strtol sets it on overflow but does not reset it on success.
std::optional<int> parseCount(const char* text, int minimum, int maximum) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Parses the options left after GTK has taken its own; reports the first bad one.
std::optional<sample::SampleHostOptions> parseOptions(int argc, char** argv) {
    sample::SampleHostOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Looked up ahead for the options that take a value; the flags below leave it alone, so it
        // is read as an option on the next round.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--no-menubar") {
            options.menubar = false;
            continue;
        }
        if (option == "--report-input") {
            options.reportInput = true;
            continue;
        }
        if (option == "--report-focus") {
            options.reportFocus = true;
            continue;
        }
        if (option == "--report-times") {
            // Goes straight to the report functions instead of into the options, so it takes
            // effect during parsing.
            sample::setReportTimes(true);
            continue;
        }
        if (option == "--entry") {
            options.entry = true;
            continue;
        }
        if (option == "--stall-on-usr2") {
            options.stallOnUsr2 = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            // Ends the program at once, before later arguments are looked at.
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (value == nullptr) {
            std::fprintf(stderr, "mirabo-sample-host: %s needs a value\n", option.c_str());
            return std::nullopt;
        }
        // Steps over the value, so the loop does not take it for an option.
        ++i;
        if (option == "--title") {
            options.title = value;
        } else if (option == "--lines" || option == "--windows") {
            // Zero lines are accepted, but at least one window is needed: the host quits when its
            // last window closes.
            std::optional<int> count =
                option == "--lines" ? parseCount(value, 0, 1000000) : parseCount(value, 1, 16);
            if (!count) {
                std::fprintf(stderr, "mirabo-sample-host: bad value for %s: %s\n", option.c_str(),
                             value);
                return std::nullopt;
            }
            (option == "--lines" ? options.lines : options.windows) = *count;
        } else {
            std::fprintf(stderr, "mirabo-sample-host: unknown option %s\n", option.c_str());
            return std::nullopt;
        }
    }
    return options;
}

// Stands for a host that hangs: nothing runs on the main thread meanwhile.
gboolean stall(gpointer) {
    // The two lines enclose the sleep, so a reader of the output can tell when the main loop stops
    // answering and when it is free again.
    sample::report("STALLING", "3 s");
    g_usleep(3 * G_USEC_PER_SEC);
    sample::report("STALLED", "done");
    // Keeps the signal source, so a later SIGUSR2 stalls the host again.
    return G_SOURCE_CONTINUE;
}

// Queued as an idle callback, so the line comes from a running main loop, and G_SOURCE_REMOVE
// makes it come once.
gboolean reportReady(gpointer) {
    sample::report("READY", "main loop running");
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    std::optional<sample::SampleHostOptions> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    g_set_application_name("Sample Host");

    // Lives until main returns, so the windows and the actions outlast the main loop that uses
    // them.
    sample::SampleHost host(*options);
    for (int i = 0; i < options->windows; ++i) {
        host.openWindow();
    }
    if (options->stallOnUsr2) {
        // GLib calls stall from the main loop and not inside the signal handler, so it may write
        // output there and blocks the loop itself.
        g_unix_signal_add(SIGUSR2, stall, nullptr);
    }
    g_idle_add(reportReady, nullptr);
    gtk_main();
    return 0;
}
