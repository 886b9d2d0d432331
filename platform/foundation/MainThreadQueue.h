#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tk {

// Work that another thread hands to the main thread. Everything of the toolkit and the suite
// lives on the main thread; a thread that does slow work (a download) must not touch any of
// it, so it posts a block here and the main loop runs the block between events, in the
// default mode, never inside a nested loop of the suite or the handling of an event
// (Application::performHandoffs). Posting wakes the main thread: the GTK backend through a
// waker that adds a GLib idle source, the headless backend through waitForQueued().
//
// The main thread also counts the results it is waiting for (expect / settle): while some
// are awaited and none has arrived, the headless backend waits for them in real time
// instead of racing its virtual clock ahead, so a test that starts a real download simply
// runs its loop until the answer is there.
//
//   queue.expect();                                      // main thread, before starting
//   std::thread([&] { queue.post([] { ... }); }).detach();
//   ... the main loop runs the block, which calls queue.settle().
//
// The one queue lives until the process ends and is never destroyed, so a thread that is
// still working while the process exits never posts into a freed object.
class MainThreadQueue {
public:
    static MainThreadQueue& shared();

    // From any thread: queues the block and wakes the main thread.
    void post(std::function<void()> block);
    // Main thread: runs the blocks queued so far, in order; answers how many ran. Blocks
    // posted while they run wait for the next call.
    int perform();
    bool hasQueued() const;
    // Main thread: waits (really, on the clock of the machine) until a block is queued or the
    // seconds have passed; answers the seconds waited.
    double waitForQueued(double seconds);

    // Main thread: one more result is awaited / one awaited result came or was given up.
    void expect() { ++awaited_; }
    void settle() {
        if (awaited_ > 0) {
            --awaited_;
        }
    }
    int awaited() const { return awaited_; }

    // Called (from any thread) after each post; the GTK backend installs one that wakes the
    // GLib main loop. A plain function, so no object has to outlive the threads that call it.
    void setWaker(void (*waker)()) { waker_ = waker; }

    // Drops the queued blocks and the count of awaited results (tests start afresh).
    void reset();

private:
    MainThreadQueue() = default;
    mutable std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> blocks_;
    std::atomic<void (*)()> waker_{nullptr};
    int awaited_ = 0;
};

}  // namespace tk
