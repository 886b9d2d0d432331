#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// What a download may cost at most. A server that accepts and never answers, answers a byte
// at a time, or sends an endless or compressed-bomb body costs no more than these: the
// connection must be made within connectSeconds, the whole answer must be there within
// totalSeconds, and a body larger than maxBodyBytes is refused (bodies are never
// decompressed: the suite does not ask for compression, and a compressed answer arrives as
// the bytes it is). Only http and https are spoken, file too when allowFileURLs; a redirect
// goes to http or https only, at most maxRedirects times.
struct URLLoadLimits {
    double connectSeconds = 10.0;
    double totalSeconds = 15.0;
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    long maxRedirects = 5;
    bool allowFileURLs = true;
};

// The answer of a download: the body of a successful response (HTTP status 2xx, or a file's
// contents), else nothing and the reason.
struct URLLoadResult {
    std::optional<Data> data;
    std::string error;
};

// Loads a URL synchronously with libcurl, within the limits. It blocks its caller for up to
// the total time: never call it on the main thread of a host, use loadURLAsync there.
URLLoadResult loadURL(const std::string& url, const URLLoadLimits& limits);
// The same, answering the body or nothing (failures are logged).
std::optional<Data> dataWithContentsOfURL(const std::string& url, double timeoutSeconds = 15.0);
// The property list at a URL whose root is a dictionary; nothing otherwise (logged).
std::optional<Value> dictionaryWithContentsOfURL(const std::string& url);
// The dictionary in a downloaded body; nothing (logged, naming the URL) for anything else.
std::optional<Value> dictionaryFromURLData(const Data& data, const std::string& url);

// A download running on a thread of its own. The completion runs on the main thread, from
// the main loop between events (see MainThreadQueue), exactly once, unless the download is
// cancelled first; a failure is logged before it runs. The handle may be dropped: the
// download goes on, and the toolkit keeps the completion until it has run.
//
//   load = tk::loadURLAsync(url, limits, [weak](const tk::URLLoadResult& r) {
//       if (auto self = weak.lock()) self->answerCame(r);
//   });
class URLLoad {
public:
    using Completion = std::function<void(const URLLoadResult&)>;
    // Whether the completion has run or the download was cancelled.
    bool isFinished() const { return finished_; }
    // Main thread: the completion will not run. The thread stops at its next progress
    // report (within a second) and nothing of it reaches the main thread.
    void cancel();
    const std::string& url() const { return url_; }

private:
    friend struct URLLoadAccess;
    struct Transfer;  // what the thread shares with the main thread
    std::string url_;
    Completion completion_;
    std::shared_ptr<Transfer> transfer_;
    std::uint64_t id_ = 0;
    bool finished_ = false;
};

std::shared_ptr<URLLoad> loadURLAsync(const std::string& url, const URLLoadLimits& limits,
                                      URLLoad::Completion completion);
// Cancels every running download (tests end with none, and a quitting host may call it).
void cancelAllURLLoads();
// How many downloads have not finished yet.
std::size_t runningURLLoadCount();

}  // namespace tk
