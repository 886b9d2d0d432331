#include "platform/foundation/Task.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ui/Backend.h"

namespace tk {

TK_DEFINE_CLASS(Task, "Task", Object)

namespace {

bool hasEnded(pid_t pid) {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return errno == ECHILD;  // not ours to wait for any more: gone
    }
    return info.si_pid == pid;
}

}  // namespace

bool waitForChildInRealTime(int pid, double seconds) {
    if (hasEnded(pid)) {
        return true;
    }
    if (seconds <= 0) {
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
#ifdef SYS_pidfd_open
    int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{pidfd, POLLIN, 0};
            int r = poll(&p, 1, int(std::max<long long>(0, left.count())));
            if (r > 0 || left.count() <= 0 || (r < 0 && errno != EINTR)) {
                break;
            }
        }
        close(pidfd);
        return hasEnded(pid);
    }
#endif
    while (std::chrono::steady_clock::now() < deadline) {
        if (hasEnded(pid)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return hasEnded(pid);
}

bool Backend::waitForChild(int pid, double seconds) {
    return waitForChildInRealTime(pid, seconds);
}

namespace {

// Starts path with argv; the child's standard output is stdoutFd when given (>= 0), and it
// keeps no other descriptor of the host than 0, 1 and 2. Answers the pid, or -1 with the
// reason (a failed exec is reported back through a close-on-exec pipe).
pid_t spawn(const char* path, char* const argv[], int stdoutFd, std::string* error) {
    // Everything the child needs is made before fork: after it, in a host with threads, only
    // async-signal-safe calls are allowed.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (error) {
            *error = std::strerror(errno);
        }
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (stdoutFd >= 0 && stdoutFd != 1) {
            dup2(stdoutFd, 1);
        }
        // The report pipe goes to descriptor 3 (close-on-exec again) and all above it close.
        int keep = report[1];
        if (keep != 3) {
            dup2(keep, 3);
            keep = 3;
        }
        fcntl(keep, F_SETFD, FD_CLOEXEC);
        bool swept = false;
#ifdef SYS_close_range
        swept = syscall(SYS_close_range, 4u, ~0u, 0u) == 0;
#endif
        if (!swept) {
            long limit = sysconf(_SC_OPEN_MAX);
            for (long fd = 4; fd < (limit > 0 ? limit : 65536); ++fd) {
                close(int(fd));
            }
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(path, argv);
        int code = errno;
        ssize_t ignored = write(keep, &code, sizeof code);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        if (error) {
            *error = std::strerror(errno);
        }
        close(report[0]);
        return -1;
    }
    int code = 0;
    ssize_t n;
    do {
        n = read(report[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n == sizeof code) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (error) {
            *error = std::strerror(code);
        }
        return -1;
    }
    return pid;
}

}  // namespace

std::shared_ptr<Task> Task::launchedTaskWithLaunchPath(const std::string& path,
                                                       std::string* error) {
    const char* file = path.c_str();
    char* const argv[] = {const_cast<char*>(file), nullptr};
    pid_t pid = spawn(file, argv, -1, error);
    if (pid < 0) {
        return nullptr;
    }
    auto task = make<Task>();
    task->pid_ = pid;
    return task;
}

ShellResult runShellCommand(const std::string& command, std::size_t maxOutput, double seconds) {
    ShellResult result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    const char* shell = "/bin/sh";
    char* const argv[] = {const_cast<char*>(shell), const_cast<char*>("-c"),
                          const_cast<char*>(command.c_str()), nullptr};
    pid_t pid = spawn(shell, argv, out[1], &result.error);
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return result;
    }
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled == 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (result.output.size() < maxOutput) {
            result.output.append(
                buffer, std::min<std::size_t>(std::size_t(n), maxOutput - result.output.size()));
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

Task::~Task() = default;

bool Task::isRunning() {
    if (ended_ || pid_ <= 0) {
        return false;
    }
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (r < 0 && errno == ECHILD) {
        ended_ = true;  // reaped by someone else; its status is unknown
    }
    return !ended_;
}

bool Task::waitUntilExit(double seconds) {
    if (!isRunning()) {
        return true;
    }
    backend().waitForChild(pid_, seconds);
    return !isRunning();
}

}  // namespace tk
