#pragma once

#include <functional>

namespace tk {

// Work that must not hold up the main thread (reading and parsing a large file) runs as a
// job: the job itself runs away from the main thread and touches nothing of the toolkit or
// the suite, only plain values it was given; it answers the block that takes its result in,
// and that block runs on the main thread, between events, like every other hand-off
// (MainThreadQueue).
//
//     runOnOwnThread([path] {
//         Array read = ...;                          // another thread
//         return [read] { ... };                     // later, on the main thread
//     });
using BackgroundJob = std::function<std::function<void()>()>;

// Runs the job on a thread of its own and posts the block it answers to the main-thread
// queue. A job that throws posts nothing (its caller's block never runs); a job that must
// always answer catches what it may throw itself. When no thread can be had the job runs at
// once on the calling thread, and its block still runs later, never inside this call.
void runOnOwnThread(BackgroundJob job);

// Does the job here and now and answers the block it answered; none, with a log line, when
// the job threw. For backends that hand the block on by their own means.
std::function<void()> runJobHere(const BackgroundJob& job);

}  // namespace tk
