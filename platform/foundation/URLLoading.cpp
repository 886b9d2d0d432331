#include "platform/foundation/URLLoading.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace tk {

namespace {

// The suite loads small files (the version file); a larger body is not one of them.
constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;
constexpr long kMaxRedirects = 5;
constexpr double kMaxConnectSeconds = 10.0;

bool curlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct Body {
    Data bytes;
    bool tooLarge = false;
};

std::size_t collect(char* bytes, std::size_t size, std::size_t count, void* context) {
    auto* body = static_cast<Body*>(context);
    std::size_t length = size * count;
    if (body->bytes.size() + length > kMaxBodyBytes) {
        body->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    body->bytes.insert(body->bytes.end(), bytes, bytes + length);
    return length;
}

}  // namespace

std::optional<Data> dataWithContentsOfURL(const std::string& url, double timeoutSeconds) {
    if (!curlReady()) {
        log("Could not load " + url + ": the URL library did not start");
        return std::nullopt;
    }
    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds)) {
        timeoutSeconds = 15.0;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        return std::nullopt;
    }
    Body body;
    char error[CURL_ERROR_SIZE] = "";
    auto totalMs = static_cast<long>(std::ceil(timeoutSeconds * 1000));
    auto connectMs =
        static_cast<long>(std::ceil(std::min(timeoutSeconds, kMaxConnectSeconds) * 1000));
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A web server may redirect to another web address, never to a local file.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    // Signals belong to the host application; time-outs must not use them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mirabo");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    if (result != CURLE_OK) {
        std::string reason = body.tooLarge ? "the response is too large"
                             : error[0]    ? error
                                           : curl_easy_strerror(result);
        log("Could not load " + url + ": " + reason);
        return std::nullopt;
    }
    // file: URLs have no status; a web response must be a success, not a redirect that was
    // not followed or an informational answer.
    if (status != 0 && (status < 200 || status >= 300)) {
        log("Could not load " + url + ": HTTP status " + std::to_string(status));
        return std::nullopt;
    }
    return body.bytes;
}

std::optional<Value> dictionaryWithContentsOfURL(const std::string& url) {
    std::optional<Data> data = dataWithContentsOfURL(url);
    if (!data) {
        return std::nullopt;
    }
    PropertyListRead read = propertyListFromDataWithStatus(*data);
    if (!read.value || !read.value->isDictionary()) {
        log("Not a property-list dictionary: " + url +
            (read.reason.empty() ? "" : " (" + read.reason + ")"));
        return std::nullopt;
    }
    return read.value;
}

}  // namespace tk
