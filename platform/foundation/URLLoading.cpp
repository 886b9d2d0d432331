#include "platform/foundation/URLLoading.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThreadQueue.h"
#include "platform/foundation/PropertyList.h"

namespace tk {

namespace {

bool curlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct Body {
    Data bytes;
    std::size_t limit = 0;
    bool tooLarge = false;
};

std::size_t collect(char* bytes, std::size_t size, std::size_t count, void* context) {
    auto* body = static_cast<Body*>(context);
    std::size_t length = size * count;
    if (length > body->limit - body->bytes.size()) {
        body->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    body->bytes.insert(body->bytes.end(), bytes, bytes + length);
    return length;
}

// Asked by curl while it waits and transfers; a non-zero answer ends the transfer.
int progress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

long milliseconds(double seconds, double fallback) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        seconds = fallback;
    }
    return static_cast<long>(std::ceil(std::min(seconds, 24.0 * 3600) * 1000));
}

// The transfer itself, on whatever thread calls it. It logs nothing: the log belongs to
// the main thread, which reports the result.
URLLoadResult transfer(const std::string& url, const URLLoadLimits& limits,
                       const std::atomic<bool>* cancelled) {
    URLLoadResult result;
    if (!curlReady()) {
        result.error = "the URL library did not start";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the URL library did not start";
        return result;
    }
    Body body;
    body.limit = limits.maxBodyBytes;
    char error[CURL_ERROR_SIZE] = "";
    long totalMs = milliseconds(limits.totalSeconds, 15.0);
    long connectMs = std::min(milliseconds(limits.connectSeconds, 10.0), totalMs);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR,
                     limits.allowFileURLs ? "http,https,file" : "http,https");
    // A web server may redirect to another web address, never to a local file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, std::max(0L, limits.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    // Signals belong to the host application; time-outs must not use them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.limit));
    // No compression is asked for and none is undone: a small compressed answer can never
    // grow into a large one here. (The version file is a few hundred bytes.)
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mirabo");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    if (cancelled) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancelled));
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (code != CURLE_OK) {
        result.error = body.tooLarge                     ? "the response is too large"
                       : code == CURLE_FILESIZE_EXCEEDED ? "the response is too large"
                       : error[0]                        ? error
                                                         : curl_easy_strerror(code);
        return result;
    }
    // file: URLs have no status; a web response must be a success, not a redirect that was
    // not followed or an informational answer.
    if (status != 0 && (status < 200 || status >= 300)) {
        result.error = "HTTP status " + std::to_string(status);
        return result;
    }
    result.data = std::move(body.bytes);
    return result;
}

// ---------------------------------------------------------------- downloads on threads

// The downloads whose completions have not run, by id. Main thread only.
std::map<std::uint64_t, std::shared_ptr<URLLoad>>& running() {
    static auto* loads = new std::map<std::uint64_t, std::shared_ptr<URLLoad>>;
    return *loads;
}

}  // namespace

// What the thread and the main thread share: only the flag that stops the transfer.
struct URLLoad::Transfer {
    std::atomic<bool> cancelled{false};
};

struct URLLoadAccess {
    static void finish(URLLoad& load) {
        load.finished_ = true;
        load.completion_ = nullptr;
        if (load.transfer_) {
            load.transfer_->cancelled = true;
        }
        running().erase(load.id_);
        MainThreadQueue::shared().settle();
    }

    // Main thread: the thread's answer for a download.
    static void deliver(std::uint64_t id, const URLLoadResult& result) {
        auto it = running().find(id);
        if (it == running().end()) {
            return;  // cancelled meanwhile
        }
        std::shared_ptr<URLLoad> load = it->second;
        URLLoad::Completion completion = std::move(load->completion_);
        finish(*load);
        if (!result.data) {
            log("Could not load " + load->url() + ": " + result.error);
        }
        if (completion) {
            completion(result);
        }
    }

    static std::shared_ptr<URLLoad> start(const std::string& url, const URLLoadLimits& limits,
                                          URLLoad::Completion completion) {
        static std::uint64_t lastId = 0;
        auto load = std::make_shared<URLLoad>();
        auto shared = std::make_shared<URLLoad::Transfer>();
        load->url_ = url;
        load->completion_ = std::move(completion);
        load->transfer_ = shared;
        load->id_ = ++lastId;
        running()[load->id_] = load;
        MainThreadQueue::shared().expect();
        std::uint64_t id = load->id_;
        // curl starts its libraries (the TLS one among them) once per process. Started here,
        // on the main thread, a download's thread never is still starting them while the
        // process exits and tears them down, which crashes at exit.
        curlReady();
        try {
            std::thread([id, url, limits, shared] {
                URLLoadResult result = transfer(url, limits, &shared->cancelled);
                MainThreadQueue::shared().post(
                    [id, result = std::move(result)] { deliver(id, result); });
            }).detach();
        } catch (const std::system_error& e) {
            MainThreadQueue::shared().post([id, reason = std::string(e.what())] {
                deliver(id, URLLoadResult{std::nullopt, "no thread to load it on: " + reason});
            });
        }
        return load;
    }
};

void URLLoad::cancel() {
    if (!finished_) {
        URLLoadAccess::finish(*this);
    }
}

std::shared_ptr<URLLoad> loadURLAsync(const std::string& url, const URLLoadLimits& limits,
                                      URLLoad::Completion completion) {
    return URLLoadAccess::start(url, limits, std::move(completion));
}

void cancelAllURLLoads() {
    auto loads = running();
    for (auto& [id, load] : loads) {
        load->cancel();
    }
}

std::size_t runningURLLoadCount() {
    return running().size();
}

// ---------------------------------------------------------------- synchronous loading

URLLoadResult loadURL(const std::string& url, const URLLoadLimits& limits) {
    return transfer(url, limits, nullptr);
}

std::optional<Data> dataWithContentsOfURL(const std::string& url, double timeoutSeconds) {
    URLLoadLimits limits;
    limits.totalSeconds = timeoutSeconds;
    URLLoadResult result = loadURL(url, limits);
    if (!result.data) {
        log("Could not load " + url + ": " + result.error);
    }
    return std::move(result.data);
}

std::optional<Value> dictionaryFromURLData(const Data& data, const std::string& url) {
    PropertyListRead read = propertyListFromDataWithStatus(data);
    if (!read.value || !read.value->isDictionary()) {
        log("Not a property-list dictionary: " + url +
            (read.reason.empty() ? "" : " (" + read.reason + ")"));
        return std::nullopt;
    }
    return read.value;
}

std::optional<Value> dictionaryWithContentsOfURL(const std::string& url) {
    std::optional<Data> data = dataWithContentsOfURL(url);
    if (!data) {
        return std::nullopt;
    }
    return dictionaryFromURLData(*data, url);
}

}  // namespace tk
