#include "platform/foundation/MainThreadQueue.h"

#include <algorithm>
#include <chrono>

namespace tk {

MainThreadQueue& MainThreadQueue::shared() {
    // Never destroyed: a worker may still post while the process exits.
    static auto* queue = new MainThreadQueue;
    return *queue;
}

void MainThreadQueue::post(std::function<void()> block) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        blocks_.push_back(std::move(block));
    }
    posted_.notify_all();
    if (void (*waker)() = waker_.load()) {
        waker();
    }
}

int MainThreadQueue::perform() {
    // Called on every pass of the event loop, nearly always with nothing queued: an empty
    // queue answers before the deque for the swap is made (libstdc++'s allocates even empty).
    std::unique_lock<std::mutex> guard(lock_);
    if (blocks_.empty()) {
        return 0;
    }
    std::deque<std::function<void()>> due;
    due.swap(blocks_);
    guard.unlock();
    int ran = 0;
    for (auto& block : due) {
        if (block) {
            block();
            ++ran;
        }
    }
    return ran;
}

bool MainThreadQueue::hasQueued() const {
    std::lock_guard<std::mutex> guard(lock_);
    return !blocks_.empty();
}

double MainThreadQueue::waitForQueued(double seconds) {
    auto start = std::chrono::steady_clock::now();
    if (seconds > 0) {
        // A bound the duration type can hold; callers wait far less.
        seconds = std::min(seconds, 3600.0);
        std::unique_lock<std::mutex> guard(lock_);
        posted_.wait_for(guard, std::chrono::duration<double>(seconds),
                         [this] { return !blocks_.empty(); });
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MainThreadQueue::reset() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        dropped.swap(blocks_);
    }
    awaited_ = 0;
}

}  // namespace tk
