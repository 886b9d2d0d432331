#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tktest {

// A tiny HTTP/1.0 server on 127.0.0.1 for tests that load URLs. It listens on a free port
// from construction to destruction and answers one connection at a time with the canned
// response registered for the request's path (the query string is ignored); other paths
// get 404. A path may instead stall or trickle, as a hanging or crawling server would. The
// destructor stops it and waits for its thread.
//
//   LoopbackHttpServer server;
//   server.serve("/MiraboVersion.plist", 200, body, "application/xml");
//   std::string url = server.url("/MiraboVersion.plist");
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Registers (or replaces) the response for a path. Extra header lines such as
    // "Location: /elsewhere" go into the response as given.
    void serve(const std::string& path, int status, const std::string& body,
               const std::string& contentType = "text/plain",
               const std::vector<std::string>& headers = {});

    // Registers a path whose request is read and then never answered: the connection stays
    // open, silent, until the server is destroyed (a server that hangs).
    void stall(const std::string& path);
    // Registers a path answered with a success head that promises a large body, then one
    // byte every intervalMs until the client goes away or the server is destroyed.
    void trickle(const std::string& path, int intervalMs);

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    // The paths of the requests answered so far, in order.
    std::vector<std::string> requestedPaths() const;

    // A URL on the loopback address at a port where nothing listens, so connecting to it
    // is refused at once.
    static std::string refusedURL(const std::string& path);

private:
    enum class Behaviour { Answer, Stall, Trickle };
    struct Response {
        Behaviour behaviour = Behaviour::Answer;
        int intervalMs = 0;
        int status = 200;
        std::string body;
        std::string contentType;
        std::vector<std::string> headers;
    };

    void run();
    void answer(int connection);
    // Waits up to the milliseconds (-1: without end) for the server or the client to end the
    // connection; answers whether one of them did.
    bool waitForEnd(int connection, int milliseconds);

    int listener_ = -1;
    int wake_[2] = {-1, -1};  // a pipe whose write end stops the thread
    int port_ = 0;
    mutable std::mutex lock_;
    std::map<std::string, Response> responses_;
    std::vector<std::string> requested_;
    std::thread thread_;
};

}  // namespace tktest

// Tests name it with or without the namespace.
using tktest::LoopbackHttpServer;
