// The loader module: registered once with GTK (GTK3_MODULES or the gtk-modules setting), it
// runs inside every GTK 3 application and loads each input-manager bundle found in
// ~/Library/InputManagers/<folder>/<name>.bundle, then calls the bundle's entry point.
//
// It is written in C and depends only on libc and GLib, so that an application without any
// bundle installed pays for little more than one directory lookup. It must never take its
// host down: everything it reads comes from files anyone could have damaged, so each is
// checked before use (RegularFile.h, InfoPlist.h, SharedObjectCheck.h), and every failure is
// one line on standard error naming the bundle and the reason; the bundle is then skipped.

#define _GNU_SOURCE

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/gtk/loader/InfoPlist.h"
#include "platform/backends/gtk/loader/InputManager.h"
#include "platform/backends/gtk/loader/RegularFile.h"
#include "platform/backends/gtk/loader/SharedObjectCheck.h"

#define LOADER_EXPORT __attribute__((visibility("default")))

LOADER_EXPORT void gtk_module_init(int* argc, char*** argv);

enum {
    // A skip list names a few processes; a larger file is not one.
    kMaxSkipListBytes = 64 * 1024,
    // The kernel keeps at most this many characters of a process name.
    kProcessNameLength = 15,
};

// Quarks are process-wide and never freed, so they mark what has been done even when two
// copies of this module (two registrations under different paths) run in the same process.
static const char kRanKey[] = "mirabo-loader:ran";
static const char kObjectKeyPrefix[] = "mirabo-loader:object:";
static const char kIdentifierKeyPrefix[] = "mirabo-loader:bundle:";

// Applications that call gtk_init but draw their windows themselves (Chromium and the
// Electron applications built on it): loading the suite there is wasted work.
static const char* const kSkippedProcesses[] = {
    "chromium",       "chrome",          "electron", "code",        "codium",  "slack", "discord",
    "brave",          "msedge",          "opera",    "vivaldi-bin", "spotify", "teams", "obsidian",
    "signal-desktop", "element-desktop",
};

// Writes one line to standard error. Control characters (a hostile folder name may hold a
// line break) become '?', so one failure is always exactly one line.
static void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void logLine(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char* message = g_strdup_vprintf(format, arguments);
    va_end(arguments);
    for (char* c = message; *c != '\0'; ++c) {
        if ((unsigned char)*c < 0x20 || *c == 0x7f) {
            *c = '?';
        }
    }
    fprintf(stderr, "mirabo-loader: %s\n", message);
    g_free(message);
}

static int isGtk3(void) {
    // Looked up at run time rather than linked, so that the module never drags GTK 3 into a
    // process that does not have it already.
    void* symbol = dlsym(RTLD_DEFAULT, "gtk_get_major_version");
    if (symbol == NULL) {
        return 0;
    }
    unsigned (*majorVersion)(void);
    memcpy(&majorVersion, &symbol, sizeof majorVersion);
    return majorVersion() == 3;
}

// Reads a small regular file (see RegularFile.h). Returns NULL with `*why` set to the
// reason, or to NULL when the file does not exist, which is no failure.
static char* readSmallFile(const char* path, size_t maxBytes, size_t* length, char** why) {
    unsigned char* data = NULL;
    mode_t type = 0;
    *why = NULL;
    int error = miraboReadRegularFile(path, maxBytes, &data, length, &type);
    if (error == ENOENT || error == ENOTDIR) {
        return NULL;
    }
    if (error == EINVAL) {
        *why = g_strdup_printf("it is %s, not a regular file", miraboFileTypeName(type));
    } else if (error == EFBIG) {
        *why = g_strdup_printf("it is larger than %zu bytes", maxBytes);
    } else if (error != 0) {
        *why = g_strdup(g_strerror(error));
    }
    return (char*)data;
}

static void processName(char* name, size_t size) {
    name[0] = '\0';
    FILE* comm = fopen("/proc/self/comm", "re");
    if (comm != NULL) {
        if (fgets(name, (int)size, comm) == NULL) {
            name[0] = '\0';
        }
        fclose(comm);
    }
    name[strcspn(name, "\n")] = '\0';
    if (name[0] == '\0' && g_get_prgname() != NULL) {
        g_strlcpy(name, g_get_prgname(), size);
    }
}

// A configured name matches the kernel's process name, which keeps only the first 15
// characters ("mirabo-sample-host" runs as "mirabo-sample-h").
static int nameMatches(const char* configured, const char* process) {
    size_t length = strlen(configured);
    if (length > kProcessNameLength) {
        length = kProcessNameLength;
    }
    return length > 0 && strlen(process) == length && strncmp(configured, process, length) == 0;
}

// The built-in list, then the lines of $XDG_CONFIG_HOME/mirabo/skip-processes in order: a
// name adds a process, "!name" takes one off again, "#" starts a comment.
static int isSkipped(const char* process) {
    int skipped = 0;
    for (size_t i = 0; i < G_N_ELEMENTS(kSkippedProcesses); ++i) {
        skipped = skipped || nameMatches(kSkippedProcesses[i], process);
    }
    char* path = g_build_filename(g_get_user_config_dir(), "mirabo", "skip-processes", NULL);
    size_t length = 0;
    char* why = NULL;
    char* text = readSmallFile(path, kMaxSkipListBytes, &length, &why);
    if (why != NULL) {
        logLine("cannot read %s: %s", path, why);
        g_free(why);
    }
    g_free(path);
    if (text == NULL) {
        return skipped;
    }
    char** lines = g_strsplit(text, "\n", -1);
    for (char** line = lines; *line != NULL; ++line) {
        char* name = g_strstrip(*line);
        if (name[0] == '#' || name[0] == '\0') {
            continue;
        }
        if (name[0] == '!') {
            skipped = skipped && !nameMatches(g_strstrip(name + 1), process);
        } else {
            skipped = skipped || nameMatches(name, process);
        }
    }
    g_strfreev(lines);
    free(text);
    return skipped;
}

static int isVisibleEntry(const struct dirent* entry) {
    return entry->d_name[0] != '.';
}

static int isDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads CFBundleExecutable (required) and CFBundleIdentifier (optional) from the bundle's
// Contents/Info.plist, XML or binary. Returns 0 and logs on failure.
static int readInfo(const char* bundle, MiraboBundleInfo* info) {
    char* path = g_build_filename(bundle, "Contents", "Info.plist", NULL);
    size_t length = 0;
    char* why = NULL;
    char* data = readSmallFile(path, kMiraboInfoPlistMaxBytes, &length, &why);
    g_free(path);
    if (data == NULL) {
        logLine("%s: cannot read Contents/Info.plist: %s", bundle,
                why != NULL ? why : g_strerror(ENOENT));
        g_free(why);
        return 0;
    }
    const char* error = miraboReadInfoPlist((const unsigned char*)data, length, info);
    free(data);
    if (error != NULL) {
        logLine("%s: Contents/Info.plist is unreadable: %s", bundle, error);
        return 0;
    }
    if (info->executable == NULL) {
        logLine("%s: Contents/Info.plist has no CFBundleExecutable string", bundle);
        miraboBundleInfoClear(info);
        return 0;
    }
    return 1;
}

// Opens the bundle's shared object and checks it (SharedObjectCheck.h). Returns the open
// descriptor, or -1 after logging.
static int openSharedObject(const char* bundle, const char* executable, const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) {
        logLine("%s: no shared object Contents/Linux/%s: %s", bundle, executable,
                g_strerror(errno));
        return -1;
    }
    // Checked before opening, so that a device or a named pipe is never opened at all.
    if (!S_ISREG(info.st_mode)) {
        logLine("%s: Contents/Linux/%s is %s, not a regular file", bundle, executable,
                miraboFileTypeName(info.st_mode));
        return -1;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        logLine("%s: cannot open Contents/Linux/%s: %s", bundle, executable, g_strerror(errno));
        return -1;
    }
    char reason[256];
    if (!miraboCheckSharedObject(fd, reason, sizeof reason)) {
        logLine("%s: Contents/Linux/%s %s, skipped", bundle, executable, reason);
        close(fd);
        return -1;
    }
    return fd;
}

// Whether `path` still names the file checked through `fd`, unchanged. dlopen takes a path,
// so a file replaced or rewritten between the check and the load would escape the check;
// this narrows that window to the instant between this call and dlopen's own open.
static int isSameFile(int fd, const char* path) {
    struct stat checked;
    struct stat now;
    return fstat(fd, &checked) == 0 && stat(path, &now) == 0 && checked.st_dev == now.st_dev &&
           checked.st_ino == now.st_ino && checked.st_size == now.st_size &&
           checked.st_mtim.tv_sec == now.st_mtim.tv_sec &&
           checked.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

static void loadBundle(const char* bundle) {
    MiraboBundleInfo info = {NULL, NULL};
    if (!readInfo(bundle, &info)) {
        return;
    }
    const char* executable = info.executable;
    const char* identifier = info.identifier;
    int fd = -1;
    char* objectPath = NULL;
    char* resolved = NULL;
    char* objectKey = NULL;
    char* identifierKey = NULL;

    // The name must stay inside Contents/Linux.
    if (!miraboIsPlainFileName(executable)) {
        logLine("%s: CFBundleExecutable \"%s\" is not a file name", bundle, executable);
        goto done;
    }
    objectPath = g_build_filename(bundle, "Contents", "Linux", executable, NULL);
    resolved = realpath(objectPath, NULL);
    if (resolved == NULL) {
        logLine("%s: no shared object Contents/Linux/%s: %s", bundle, executable,
                g_strerror(errno));
        goto done;
    }

    objectKey = g_strconcat(kObjectKeyPrefix, resolved, NULL);
    identifierKey = identifier != NULL ? g_strconcat(kIdentifierKeyPrefix, identifier, NULL) : NULL;
    if (g_quark_try_string(objectKey) != 0 ||
        (identifierKey != NULL && g_quark_try_string(identifierKey) != 0)) {
        logLine("%s: already loaded in this process, skipped", bundle);
        goto done;
    }

    fd = openSharedObject(bundle, executable, resolved);
    if (fd < 0) {
        goto done;
    }
    if (!isSameFile(fd, resolved)) {
        logLine("%s: Contents/Linux/%s changed while being checked, skipped", bundle, executable);
        goto done;
    }
    void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        const char* error = dlerror();
        logLine("%s: cannot load: %s", bundle, error != NULL ? error : "unknown error");
        goto done;
    }
    g_quark_from_string(objectKey);
    if (identifierKey != NULL) {
        g_quark_from_string(identifierKey);
    }

    // A shared object without the entry stays loaded: its constructors have run and may have
    // registered types or callbacks that point into it.
    void* symbol = dlsym(handle, MIRABO_INPUT_MANAGER_ENTRY);
    if (symbol == NULL) {
        logLine("%s: Contents/Linux/%s has no entry point %s", bundle, executable,
                MIRABO_INPUT_MANAGER_ENTRY);
        goto done;
    }
    MiraboInputManagerLoad load;
    memcpy(&load, &symbol, sizeof load);
    int result = load(bundle);
    if (result != 0) {
        logLine("%s: entry point returned %d", bundle, result);
    }

done:
    if (fd >= 0) {
        close(fd);
    }
    g_free(identifierKey);
    g_free(objectKey);
    free(resolved);
    g_free(objectPath);
    miraboBundleInfoClear(&info);
}

// Lists the visible entries of a folder in name order; logs unless the folder is missing.
static int listFolder(const char* path, struct dirent*** entries) {
    int count = scandir(path, entries, isVisibleEntry, alphasort);
    if (count < 0 && errno != ENOENT && errno != ENOTDIR) {
        logLine("cannot read %s: %s", path, g_strerror(errno));
    }
    return count;
}

static void freeEntries(struct dirent** entries, int count) {
    for (int i = 0; i < count; ++i) {
        free(entries[i]);
    }
    free(entries);
}

static void loadInputManagers(const char* home) {
    char* root = g_build_filename(home, "Library", "InputManagers", NULL);
    struct dirent** folders = NULL;
    int folderCount = listFolder(root, &folders);
    for (int i = 0; i < folderCount; ++i) {
        char* folder = g_build_filename(root, folders[i]->d_name, NULL);
        struct dirent** bundles = NULL;
        int bundleCount = isDirectory(folder) ? listFolder(folder, &bundles) : -1;
        for (int j = 0; j < bundleCount; ++j) {
            if (!g_str_has_suffix(bundles[j]->d_name, ".bundle")) {
                continue;
            }
            char* bundle = g_build_filename(folder, bundles[j]->d_name, NULL);
            char* resolved = realpath(bundle, NULL);
            if (resolved == NULL || !isDirectory(resolved)) {
                logLine("%s: not a bundle folder, skipped", bundle);
            } else {
                loadBundle(resolved);
            }
            free(resolved);
            g_free(bundle);
        }
        if (bundleCount > 0) {
            freeEntries(bundles, bundleCount);
        }
        g_free(folder);
    }
    if (folderCount > 0) {
        freeEntries(folders, folderCount);
    }
    g_free(root);
}

void gtk_module_init(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    if (g_quark_try_string(kRanKey) != 0) {
        return;
    }
    g_quark_from_string(kRanKey);
    if (!isGtk3()) {
        return;
    }
    char name[64];
    processName(name, sizeof name);
    if (isSkipped(name)) {
        return;
    }
    loadInputManagers(g_get_home_dir());
}
