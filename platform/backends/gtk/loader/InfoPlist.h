#pragma once

// The two facts the loader needs from a bundle's Contents/Info.plist, read without trusting it.
//
// The loader runs inside every GTK 3 application before its first window, so this reader
// must not crash, hang or blow up whatever the file holds. It reads only the top dictionary's
// CFBundleExecutable and CFBundleIdentifier strings, from an XML or a binary ("bplist00")
// property list held in memory, and never descends into other values: nested containers
// and shared references cost nothing, however deep or wide. Anything it cannot account for
// (an offset outside the file, a key that is not a string, U+0000 or an invalid sequence in a
// key, an unknown XML element or entity, unbalanced tags) makes the whole file unreadable.
//
//   <plist version="1.0"><dict>
//     <key>CFBundleExecutable</key><string>Mirabo.so</string>
//     <key>CFBundleIdentifier</key><string>jp.example.mirabo</string>
//   </dict></plist>
//   -> executable "Mirabo.so", identifier "jp.example.mirabo"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    // No bundle's Info.plist comes near this; a larger file is not one.
    kMiraboInfoPlistMaxBytes = 256 * 1024,
    // The longest CFBundleExecutable or CFBundleIdentifier taken, in UTF-8 bytes.
    kMiraboInfoPlistMaxString = 1024,
    // XML elements nested deeper than this (in values the loader skips) make the file
    // unreadable; real Info.plists nest a handful of levels.
    kMiraboInfoPlistMaxDepth = 64,
};

typedef struct MiraboBundleInfo {
    char* executable;  // CFBundleExecutable (UTF-8), NULL when missing or not a string
    char* identifier;  // CFBundleIdentifier (UTF-8), NULL when missing or not a string
} MiraboBundleInfo;

// Reads `length` bytes of an Info.plist. Returns NULL and fills `info` (release it with
// miraboBundleInfoClear), or returns why the file is unreadable (a static string such as
// "the root is not a dictionary") and leaves `info` empty. Files above
// kMiraboInfoPlistMaxBytes are refused unread.
const char* miraboReadInfoPlist(const unsigned char* data, size_t length, MiraboBundleInfo* info);

void miraboBundleInfoClear(MiraboBundleInfo* info);

// Whether a CFBundleExecutable value names a file inside Contents/Linux: not empty, no "/",
// not "." or "..", at most 255 bytes. "Mirabo.so" is one; "../x.so" and "/x.so" are not.
int miraboIsPlainFileName(const char* name);

#ifdef __cplusplus
}
#endif
