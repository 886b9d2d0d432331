#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/runtime/Object.h"

namespace tk {

// A child process that runs one executable file with no arguments. It inherits the host's
// environment and working directory, and of the host's open descriptors only standard input,
// output and error: the X connection, sockets and files the host holds never reach it.
//
// Waiting is bounded and measured on the backend's clock, so a host never waits for ever on
// a child that does not end; whoever launched it can keep asking isRunning() from a timer.
// A task that is dropped while its child still runs leaves the child running (it is reaped
// by whoever asks isRunning() last, or by init once the host ends).
//
// Example: auto t = Task::launchedTaskWithLaunchPath("/tmp/x/script");
//          if (t && t->waitUntilExit(3.0) && t->terminationStatus() != 0) { ... }
class Task : public Object {
    TK_OBJECT(Task)
public:
    // Starts the file; null (and errno's reason in *error) when it could not be started.
    static std::shared_ptr<Task> launchedTaskWithLaunchPath(const std::string& path,
                                                            std::string* error = nullptr);
    ~Task() override;

    pid_t processIdentifier() const { return pid_; }
    // Reaps the child when it has ended; answers whether it still runs.
    bool isRunning();
    // Waits until the child ends or the seconds pass; answers whether it ended.
    bool waitUntilExit(double seconds);
    // The exit status once ended (128 + signal for a child ended by a signal); -1 before.
    int terminationStatus() const { return status_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
};

using TaskPtr = std::shared_ptr<Task>;

// Runs a command through /bin/sh -c and collects its standard output (up to maxOutput bytes;
// the rest is read and dropped), waiting until it ends. Like a task, it gets only the host's
// standard input and error besides. Example: runShellCommand("echo hi") -> {true, 0, "hi\n"}.
struct ShellResult {
    bool started = false;
    bool timedOut = false;  // killed after the time allowed
    int status = -1;
    std::string output;
    std::string error;  // why it did not start
};
// The host waits while the command runs, so a command that never ends must not keep it
// waiting: after `seconds` the command is killed and the result says so.
inline constexpr double kShellCommandSeconds = 10.0;
ShellResult runShellCommand(const std::string& command, std::size_t maxOutput = 16u << 20,
                            double seconds = kShellCommandSeconds);

// Waits in real time until the child has ended or the seconds have passed; answers whether it
// ended (the child is not reaped).
bool waitForChildInRealTime(int pid, double seconds);

}  // namespace tk
