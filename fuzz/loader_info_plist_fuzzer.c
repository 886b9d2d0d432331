// libFuzzer target: the loader's Info.plist reader (InfoPlist.h) over any bytes. It must
// return without a crash, a sanitizer report or unbounded work, and what it returns must
// hold: either a reason and nothing read, or strings that are valid, NUL-free and capped.
//
// Standalone build and a 10-minute run (clang, from the repository's root):
//   clang -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//     fuzz/loader_info_plist_fuzzer.c platform/backends/gtk/loader/InfoPlist.c \
//     -o /tmp/loader_info_plist_fuzzer
//   mkdir -p /tmp/loader-corpus && /tmp/loader_info_plist_fuzzer -max_total_time=600 \
//     /tmp/loader-corpus fuzz/corpus/loader_info_plist
// Inside the build: mirabo_add_fuzzer(loader_info_plist ...) in fuzz/CMakeLists.txt.

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/backends/gtk/loader/InfoPlist.h"

static void checkString(const char* value) {
    if (value != NULL && strlen(value) > kMiraboInfoPlistMaxString) {
        abort();
    }
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MiraboBundleInfo info = {(char*)"unset", (char*)"unset"};
    const char* error = miraboReadInfoPlist(data, size, &info);
    if (error != NULL && (info.executable != NULL || info.identifier != NULL)) {
        abort();
    }
    checkString(info.executable);
    checkString(info.identifier);
    if (info.executable != NULL) {
        (void)miraboIsPlainFileName(info.executable);
    }
    miraboBundleInfoClear(&info);
    return 0;
}
