#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tktest {

namespace {

// A client that connects and then says nothing must not keep the server (and the test's
// destructor) waiting for long.
constexpr int kClientTimeoutMs = 5000;

std::string reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

int boundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the client went away
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        std::abort();  // a test machine without a loopback interface cannot run these tests
    }
    port_ = boundPort(listener_);
    thread_ = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    char stop = 's';
    ssize_t ignored = ::write(wake_[1], &stop, 1);
    (void)ignored;
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void LoopbackHttpServer::serve(const std::string& path, int status, const std::string& body,
                               const std::string& contentType,
                               const std::vector<std::string>& headers) {
    std::lock_guard<std::mutex> guard(lock_);
    responses_[path] = Response{Behaviour::Answer, 0, status, body, contentType, headers};
}

void LoopbackHttpServer::stall(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    Response response;
    response.behaviour = Behaviour::Stall;
    responses_[path] = response;
}

void LoopbackHttpServer::trickle(const std::string& path, int intervalMs) {
    std::lock_guard<std::mutex> guard(lock_);
    Response response;
    response.behaviour = Behaviour::Trickle;
    response.intervalMs = intervalMs;
    responses_[path] = response;
}

bool LoopbackHttpServer::waitForEnd(int connection, int milliseconds) {
    // The client's side readable means it closed (or sent more, which nobody reads).
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {connection, POLLIN, 0}};
    int ready = ::poll(fds, 2, milliseconds);
    if (ready > 0 && fds[1].revents) {
        char buffer[256];
        if (::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
            return true;  // the client went away: this connection is over
        }
    }
    return ready > 0 && fds[0].revents;
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::requestedPaths() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requested_;
}

std::string LoopbackHttpServer::refusedURL(const std::string& path) {
    // Bind a port without listening on it: while the socket stays open no one else can take
    // the port, and a connection attempt is refused. Closing it then leaves the port free
    // and unlistened, which is what a dead server looks like.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        port = boundPort(fd);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return "http://127.0.0.1:" + std::to_string(port == 0 ? 1 : port) + path;
}

void LoopbackHttpServer::run() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents) {
            return;
        }
        if (fds[0].revents & POLLIN) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                answer(connection);
                ::close(connection);
            }
        }
    }
}

void LoopbackHttpServer::answer(int connection) {
    // Read the request head: everything up to the blank line.
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 64 * 1024) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, kClientTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || fds[1].revents) {
            return;
        }
        char buffer[4096];
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path?query HTTP/1.1"
    std::size_t methodEnd = request.find(' ');
    std::size_t targetEnd =
        methodEnd == std::string::npos ? methodEnd : request.find(' ', methodEnd + 1);
    if (targetEnd == std::string::npos) {
        return;
    }
    std::string method = request.substr(0, methodEnd);
    std::string target = request.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    std::string path = target.substr(0, target.find('?'));

    Response response{Behaviour::Answer, 0, 404, "Not Found\n", "text/plain", {}};
    {
        std::lock_guard<std::mutex> guard(lock_);
        requested_.push_back(path);
        auto it = responses_.find(path);
        if (it != responses_.end()) {
            response = it->second;
        }
    }
    if (response.behaviour == Behaviour::Stall) {
        while (!waitForEnd(connection, -1)) {
        }
        return;
    }
    if (response.behaviour == Behaviour::Trickle) {
        sendAll(connection,
                "HTTP/1.0 200 OK\r\nContent-Type: application/xml\r\n"
                "Content-Length: 1000000\r\nConnection: close\r\n\r\n");
        while (!waitForEnd(connection, response.intervalMs)) {
            if (::send(connection, "<", 1, MSG_NOSIGNAL) != 1) {
                return;
            }
        }
        return;
    }
    std::string head = "HTTP/1.0 " + std::to_string(response.status) + " " +
                       reasonPhrase(response.status) + "\r\n" +
                       "Content-Type: " + response.contentType + "\r\n" +
                       "Content-Length: " + std::to_string(response.body.size()) + "\r\n" +
                       "Connection: close\r\n";
    for (const std::string& header : response.headers) {
        head += header + "\r\n";
    }
    head += "\r\n";
    sendAll(connection, method == "HEAD" ? head : head + response.body);
}

}  // namespace tktest
