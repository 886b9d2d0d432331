// The loader module: registered once with GTK (GTK3_MODULES or the gtk-modules setting), it
// runs inside every GTK 3 application and loads each input-manager bundle found in
// ~/Library/InputManagers/<folder>/<name>.bundle, then calls the bundle's entry point.
//
// It is written in C and depends only on libc, libplist and GLib, so that an application
// without any bundle installed pays for little more than one directory lookup. It must never
// take its host down: every failure is one line on standard error and the bundle is skipped.

#define _GNU_SOURCE

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <plist/plist.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backends/gtk/loader/InputManager.h"

#define LOADER_EXPORT __attribute__((visibility("default")))

LOADER_EXPORT void gtk_module_init(int* argc, char*** argv);

enum {
    // Property lists and skip files are small; a larger file is not one of ours.
    kMaxFileSize = 1 << 20,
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

// Reads a whole regular file of at most kMaxFileSize bytes. Returns NULL with errno set
// (EFBIG for a file that is too large).
static char* readSmallFile(const char* path, size_t* length) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return NULL;
    }
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (info.st_size > kMaxFileSize) {
        error = EFBIG;
    }
    if (error != 0) {
        close(fd);
        errno = error;
        return NULL;
    }
    char* data = g_malloc((size_t)info.st_size + 1);
    size_t done = 0;
    while (done < (size_t)info.st_size) {
        ssize_t got = read(fd, data + done, (size_t)info.st_size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // The file shrank while being read: take what is there.
        }
        done += (size_t)got;
    }
    close(fd);
    data[done] = '\0';
    *length = done;
    return data;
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
    char* text = readSmallFile(path, &length);
    if (text == NULL && errno != ENOENT && errno != ENOTDIR) {
        logLine("cannot read %s: %s", path, g_strerror(errno));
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
    g_free(text);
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
static int readInfo(const char* bundle, char** executable, char** identifier) {
    char* path = g_build_filename(bundle, "Contents", "Info.plist", NULL);
    size_t length = 0;
    char* data = readSmallFile(path, &length);
    g_free(path);
    if (data == NULL) {
        logLine("%s: cannot read Contents/Info.plist: %s", bundle, g_strerror(errno));
        return 0;
    }
    plist_t root = NULL;
    if (length >= 8 && memcmp(data, "bplist00", 8) == 0) {
        plist_from_bin(data, (uint32_t)length, &root);
    } else {
        plist_from_xml(data, (uint32_t)length, &root);
    }
    g_free(data);
    if (root == NULL || plist_get_node_type(root) != PLIST_DICT) {
        logLine("%s: Contents/Info.plist is not a property list dictionary", bundle);
        if (root != NULL) {
            plist_free(root);
        }
        return 0;
    }
    *executable = NULL;
    *identifier = NULL;
    plist_t node = plist_dict_get_item(root, "CFBundleExecutable");
    if (node != NULL && plist_get_node_type(node) == PLIST_STRING) {
        plist_get_string_val(node, executable);
    }
    node = plist_dict_get_item(root, "CFBundleIdentifier");
    if (node != NULL && plist_get_node_type(node) == PLIST_STRING) {
        plist_get_string_val(node, identifier);
    }
    plist_free(root);
    if (*executable == NULL) {
        logLine("%s: Contents/Info.plist has no CFBundleExecutable string", bundle);
        free(*identifier);
        return 0;
    }
    return 1;
}

static void loadBundle(const char* bundle) {
    char* executable = NULL;
    char* identifier = NULL;
    if (!readInfo(bundle, &executable, &identifier)) {
        return;
    }
    char* objectPath = NULL;
    char* resolved = NULL;
    char* objectKey = NULL;
    char* identifierKey = NULL;

    // The name must stay inside Contents/Linux.
    if (executable[0] == '\0' || strchr(executable, '/') != NULL || strcmp(executable, ".") == 0 ||
        strcmp(executable, "..") == 0) {
        logLine("%s: CFBundleExecutable \"%s\" is not a file name", bundle, executable);
        goto done;
    }
    objectPath = g_build_filename(bundle, "Contents", "Linux", executable, NULL);
    resolved = realpath(objectPath, NULL);
    struct stat info;
    if (resolved == NULL || stat(resolved, &info) != 0) {
        logLine("%s: no shared object Contents/Linux/%s: %s", bundle, executable,
                g_strerror(errno));
        goto done;
    }
    if (!S_ISREG(info.st_mode)) {
        logLine("%s: Contents/Linux/%s is not a file", bundle, executable);
        goto done;
    }

    objectKey = g_strconcat(kObjectKeyPrefix, resolved, NULL);
    identifierKey = identifier != NULL ? g_strconcat(kIdentifierKeyPrefix, identifier, NULL) : NULL;
    if (g_quark_try_string(objectKey) != 0 ||
        (identifierKey != NULL && g_quark_try_string(identifierKey) != 0)) {
        logLine("%s: already loaded in this process, skipped", bundle);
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
    g_free(identifierKey);
    g_free(objectKey);
    free(resolved);
    g_free(objectPath);
    free(identifier);
    free(executable);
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
