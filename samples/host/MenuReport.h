#pragma once

#include <gtk/gtk.h>

#include <string>

// What the sample host tells the outside world. End-to-end tests read these lines from the
// host's standard output, so every line is written whole and flushed at once.
namespace sample {

// Writes "<kind> <text>" as one line and flushes it.
void report(const char* kind, const std::string& text);

// Writes "ACTION <path>": the menu item at that path has been performed. With times on, it
// is followed by "ACTION_TIME <microseconds> <path>", the monotonic clock's reading
// (g_get_monotonic_time) when the action ran, for measurements of the suite's latency.
void reportAction(const std::string& path);
void setReportTimes(bool on);

// The title of a menu item as the user reads it: mnemonic underscores removed.
std::string titleOf(GtkMenuItem* item);

// The titles from the top-level menu down to the item joined with "/". An item of a context
// menu (a menu attached to a widget that is not a menu item) starts with "Context Menu".
std::string menuPathOf(GtkMenuItem* item);

// The "activate" handler of plain widget items: reports the item's path.
void onReportingItemActivate(GtkMenuItem* item, gpointer);

}  // namespace sample
