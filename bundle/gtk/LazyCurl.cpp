// libcurl, opened on first use. Mirabo.so is loaded into every GTK3 application at start-up,
// and libcurl with its TLS and directory libraries would cost each of them tens of
// milliseconds and megabytes of memory, for a download that happens only when the user asks
// for the version check. These definitions stand in for the few entry points the toolkit
// calls, so the shared object does not depend on libcurl; the real library is opened the
// first time one of them runs. Without libcurl they fail like a download that could not start.

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/foundation/Log.h"

namespace {

struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
};

template <class F>
bool bind(void* library, const char* name, F& function) {
    void* symbol = dlsym(library, name);
    function = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

const Curl* curl() {
    static std::once_flag once;
    static Curl loaded;
    static bool ready = false;
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            tk::log(std::string("Cannot load libcurl: ") + (error ? error : "unknown error"));
            return;
        }
        ready = bind(library, "curl_global_init", loaded.globalInit) &&
                bind(library, "curl_easy_init", loaded.easyInit) &&
                bind(library, "curl_easy_setopt", loaded.easySetopt) &&
                bind(library, "curl_easy_perform", loaded.easyPerform) &&
                bind(library, "curl_easy_getinfo", loaded.easyGetinfo) &&
                bind(library, "curl_easy_cleanup", loaded.easyCleanup) &&
                bind(library, "curl_easy_strerror", loaded.easyStrerror);
        if (!ready) {
            tk::log("libcurl lacks an entry point the suite needs");
        }
    });
    return ready ? &loaded : nullptr;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    const Curl* c = curl();
    return c ? c->globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const Curl* c = curl();
    return c ? c->easyInit() : nullptr;
}

// The value's type follows from the option's number range, as libcurl defines them; each is
// read as that type and handed on as such.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const Curl* c = curl();
    if (!c) {
        return CURLE_FAILED_INIT;
    }
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = c->easySetopt(handle, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = c->easySetopt(handle, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = c->easySetopt(handle, option, va_arg(arguments, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = c->easySetopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = c->easySetopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    const Curl* c = curl();
    return c ? c->easyPerform(handle) : CURLE_FAILED_INIT;
}

// Every piece of information is answered through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const Curl* c = curl();
    if (!c) {
        return CURLE_FAILED_INIT;
    }
    va_list arguments;
    va_start(arguments, info);
    CURLcode result = c->easyGetinfo(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

void curl_easy_cleanup(CURL* handle) {
    if (const Curl* c = curl()) {
        c->easyCleanup(handle);
    }
}

const char* curl_easy_strerror(CURLcode code) {
    const Curl* c = curl();
    return c ? c->easyStrerror(code) : "libcurl is not available";
}

}  // extern "C"
