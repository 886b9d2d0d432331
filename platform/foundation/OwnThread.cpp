#include "platform/foundation/OwnThread.h"

#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThreadQueue.h"

namespace tk {

namespace {

void runAndPost(const BackgroundJob& job) {
    if (std::function<void()> block = runJobHere(job)) {
        MainThreadQueue::shared().post(std::move(block));
    }
}

}  // namespace

std::function<void()> runJobHere(const BackgroundJob& job) {
    if (!job) {
        return nullptr;
    }
    try {
        return job();
    } catch (const std::exception& e) {
        log(std::string("Work done away from the main thread failed: ") + e.what());
    } catch (...) {
        log("Work done away from the main thread failed");
    }
    return nullptr;
}

void runOnOwnThread(BackgroundJob job) {
    if (!job) {
        return;
    }
    // The job is shared with the thread only once the thread exists, so a refused thread
    // leaves it here to run at once.
    auto shared = std::make_shared<BackgroundJob>(std::move(job));
    try {
        std::thread([shared] { runAndPost(*shared); }).detach();
    } catch (const std::system_error& e) {
        log(std::string("No thread for work away from the main thread (") + e.what() +
            "); it runs now");
        runAndPost(*shared);
    }
}

}  // namespace tk
