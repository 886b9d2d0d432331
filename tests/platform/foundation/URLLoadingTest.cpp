/*
 * Runs URL loads against an HTTP server on the loopback interface, first through the calls that
 * block and then through those that work on a thread and answer on the main loop. A test registers
 * paths on the fixture's server, loads them, and compares the body or the failure with the log and
 * with the server's record of requests. In the asynchronous tests a completion can only arrive
 * while the loop runs, so a load is started first, the loop is turned next, and the answer is
 * examined last.
 */
#include "platform/foundation/URLLoading.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/MainThreadQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Timer.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using tk::Value;
using tktest::LoopbackHttpServer;

class URLLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::setLogSink([this](const std::string& m) { logged_.push_back(m); });
    }
    // The sink captures the fixture's address, so it must be taken out before logged_ is
    // destroyed.
    void TearDown() override { tk::setLogSink(nullptr); }

    LoopbackHttpServer server_;
    std::vector<std::string> logged_;
};

TEST_F(URLLoadingTest, AnswersTheBodyOfSuccessfulResponsesOnly) {
    server_.serve("/ok", 200, "the body", "text/plain");
    server_.serve("/empty", 200, "", "text/plain");
    server_.serve("/error", 500, "server trouble");
    server_.serve("/moved", 302, "", "text/plain", {"Location: /ok"});
    // This path redirects to itself, so only a limit on the number of redirects can end the load.
    server_.serve("/loop", 302, "", "text/plain", {"Location: /loop"});
    server_.serve("/to-file", 302, "", "text/plain", {"Location: file:///etc/passwd"});
    // The status is 200, yet the load has to fail: 5,242,880 bytes are more than the blocking call
    // accepts.
    server_.serve("/huge", 200, std::string(5 * 1024 * 1024, 'x'));

    struct Case {
        std::string url;
        std::optional<std::string> body;
    };
    const Case cases[] = {
        {server_.url("/ok"), "the body"},
        {server_.url("/ok?query=1"), "the body"},
        {server_.url("/empty"), ""},
        {server_.url("/moved"), "the body"},
        {server_.url("/missing"), std::nullopt},
        {server_.url("/error"), std::nullopt},
        {server_.url("/loop"), std::nullopt},
        {server_.url("/to-file"), std::nullopt},
        {server_.url("/huge"), std::nullopt},
        {LoopbackHttpServer::refusedURL("/ok"), std::nullopt},
        {"ftp://127.0.0.1/ok", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<tk::Data> data = tk::dataWithContentsOfURL(c.url, 10.0);
        // Presence is compared before content, because an empty body is a success: "/empty" must
        // give a value of zero bytes, while "/missing" must give no value.
        EXPECT_EQ(data.has_value(), c.body.has_value());
        if (data && c.body) {
            EXPECT_EQ(tktest::text(*data), *c.body);
        }
    }
    EXPECT_FALSE(logged_.empty());
    std::vector<std::string> requested = server_.requestedPaths();
    // The three requests come from "/ok", from "/ok?query=1", which is recorded without its query,
    // and from the redirect of "/moved". The refused URL has the same path but does not reach this
    // server.
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "/ok"), 3);
    // The first request and the five redirects that are followed make six; the sixth redirect ends
    // the load.
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "/loop"), 6);  // 5 redirects
}

TEST_F(URLLoadingTest, ReadsFileURLs) {
    tktest::TemporaryFolder folder;
    std::string path = folder.write("Local.txt", "local text");
    EXPECT_EQ(tk::dataWithContentsOfURL("file://" + path), tktest::bytes("local text"));
    EXPECT_FALSE(tk::dataWithContentsOfURL("file://" + folder.path() + "/Missing").has_value());
}

TEST_F(URLLoadingTest, DictionaryOnlyForAPropertyListDictionary) {
    Value version(tk::Dictionary{{"VersionMajor", 1}, {"VersionMinor", 5}, {"UpdateURL", "x"}});
    server_.serve("/MiraboVersion.plist", 200, *tk::xmlPropertyList(version), "application/xml");
    // This is a well-formed property list whose root is an array, so parsing succeeds and only the
    // check of the root's type can turn it down.
    server_.serve("/array.plist", 200, *tk::xmlPropertyList(Value(tk::Array{1})));
    server_.serve("/garbage.plist", 200, "<html>not a property list</html>");

    EXPECT_EQ(tk::dictionaryWithContentsOfURL(server_.url("/MiraboVersion.plist")), version);
    EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server_.url("/array.plist")).has_value());
    EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server_.url("/garbage.plist")).has_value());
    EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server_.url("/missing.plist")).has_value());
}

}  // namespace

// ---------------------------------------------------------------- downloads on a thread

namespace {

// A gzip stream of a long run of zero bytes: a few kilobytes that a client which undoes the
// encoding would blow up into the whole run.
std::string gzipOfZeros(std::size_t count) {
    z_stream z{};
    // Window bits of 15 select the largest window, and adding 16 makes zlib write a gzip header
    // and trailer instead of its own format.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // One block of 1 MiB serves as input again and again, so the run is never held in memory as a
    // whole: 256 MiB takes 256 turns of the outer loop.
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    std::size_t left = count;
    int flush = Z_NO_FLUSH;
    do {
        std::size_t chunk = std::min(left, zeros.size());
        left -= chunk;
        // The last chunk has to go in with Z_FINISH so that the stream gets its trailer. A count
        // of 0 finishes on the first turn with an empty chunk.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(chunk);
        // An output buffer filled to the end may mean that deflate holds more, so it is called
        // again with the same flush value until it leaves room. Only then may next_in be set to a
        // new chunk.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            // What avail_out lacks of the buffer's size is what this call produced; the rest of
            // the buffer is stale.
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Adds a server and a load helper to the headless fixture, whose runFor drives the loop that
// delivers completions.
class URLLoadingAsyncTest : public tktest::HeadlessTest {
protected:
    // Starts a load and runs the main loop until its completion ran (the loop waits for the
    // thread in real time, the virtual clock following); answers the result.
    tk::URLLoadResult load(const std::string& url, const tk::URLLoadLimits& limits) {
        std::optional<tk::URLLoadResult> answer;
        // The completion writes to a local by reference, so the load must be over before this
        // function returns; the check of isFinished below covers that.
        auto handle = tk::loadURLAsync(url, limits, [&](const tk::URLLoadResult& r) {
            EXPECT_FALSE(answer.has_value()) << "a completion runs once";
            answer = r;
        });
        EXPECT_FALSE(answer.has_value()) << "the completion never runs before the loop does";
        runFor(120);
        EXPECT_TRUE(handle->isFinished());
        // A completion that did not run becomes a failed result with its own error text, so the
        // caller's checks report it instead of reading an empty optional.
        return answer.value_or(tk::URLLoadResult{std::nullopt, "no completion"});
    }
    static tk::URLLoadLimits shortLimits() {
        tk::URLLoadLimits limits;
        limits.connectSeconds = 2;
        // This is shorter than the time for connecting, so for a server that accepts and then goes
        // quiet the total is the limit that counts.
        limits.totalSeconds = 0.5;
        limits.maxBodyBytes = 64 * 1024;
        limits.allowFileURLs = false;
        return limits;
    }
    LoopbackHttpServer server_;
};

TEST_F(URLLoadingAsyncTest, AnswersOnTheMainLoopWithinTheLimits) {
    std::string bomb = gzipOfZeros(256u << 20);  // 256 MB of zeros in about 250 KB
    // The two bomb cases need a size between 64 KiB and 1 MiB, so that the same bytes fit one
    // limit and break the other.
    ASSERT_LT(bomb.size(), 512u * 1024);
    server_.serve("/ok", 200, "the body");
    // With 65,537 bytes here and 65,536 in the next path, the limit is tested on both sides: a
    // body of exactly the limit still passes.
    server_.serve("/large", 200, std::string(64 * 1024 + 1, 'x'));
    server_.serve("/largest-allowed", 200, std::string(64 * 1024, 'x'));
    server_.serve("/to-file", 302, "", "text/plain", {"Location: file:///etc/hostname"});
    server_.serve("/bomb", 200, bomb, "application/xml", {"Content-Encoding: gzip"});
    server_.stall("/stalled");
    // Bytes keep arriving here, so a limit on silence would not end the load; the limit on the
    // total time has to.
    server_.trickle("/trickle", 20);
    tktest::TemporaryFolder folder;
    // The file exists and can be read, so its case fails only because shortLimits turns file URLs
    // off.
    std::string local = "file://" + folder.write("Local.txt", "local text");

    struct Case {
        const char* name;
        std::string url;
        std::size_t maxBodyBytes;
        std::optional<std::string> body;  // nullopt: the load fails
    };
    const Case cases[] = {
        {"a normal answer", server_.url("/ok"), 64 * 1024, "the body"},
        {"a body at the limit", server_.url("/largest-allowed"), 64 * 1024,
         std::string(64 * 1024, 'x')},
        {"a body over the limit", server_.url("/large"), 64 * 1024, std::nullopt},
        {"no server", LoopbackHttpServer::refusedURL("/ok"), 64 * 1024, std::nullopt},
        {"a server that never answers", server_.url("/stalled"), 64 * 1024, std::nullopt},
        {"a server that answers a byte at a time", server_.url("/trickle"), 64 * 1024,
         std::nullopt},
        {"a redirect to a local file", server_.url("/to-file"), 64 * 1024, std::nullopt},
        {"a local file", local, 64 * 1024, std::nullopt},
        // The compressed bytes arrive as they are, never inflated: under a limit that the
        // inflated zeros would break by far, the body is exactly what was sent.
        {"a compressed bomb", server_.url("/bomb"), 1024 * 1024, bomb},
        {"a compressed bomb over the limit", server_.url("/bomb"), 64 * 1024, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk::URLLoadLimits limits = shortLimits();
        limits.maxBodyBytes = c.maxBodyBytes;
        // Taken before the load, so that a success can be shown to have added nothing to the log.
        std::size_t logs = logged().size();
        tk::URLLoadResult r = load(c.url, limits);
        // An assertion rather than an expectation, since the body is dereferenced just below.
        ASSERT_EQ(r.data.has_value(), c.body.has_value()) << r.error;
        if (c.body) {
            EXPECT_EQ(tktest::text(*r.data), *c.body);
            EXPECT_EQ(logged().size(), logs);
        } else {
            EXPECT_FALSE(r.error.empty());
            EXPECT_TRUE(loggedContains("Could not load " + c.url));
        }
        // A finished load must leave no trace, whether it succeeded or failed: a count left above
        // zero would carry over into the next case.
        EXPECT_EQ(tk::runningURLLoadCount(), 0u);
        EXPECT_EQ(tk::MainThreadQueue::shared().awaited(), 0);
    }
}

TEST_F(URLLoadingAsyncTest, TheMainLoopKeepsTurningWhileAServerHangs) {
    server_.stall("/stalled");
    std::optional<tk::URLLoadResult> answer;
    int ticksBefore = 0;
    // The timer counts only while there is no answer, so the ticks in the remainder of the ten
    // seconds do not help the test to pass.
    auto ticker = tk::Timer::scheduledTimer(
        0.02, [&](tk::Timer&) { ticksBefore += answer ? 0 : 1; }, true);
    double start = now();
    tk::URLLoadLimits limits = shortLimits();
    tk::loadURLAsync(server_.url("/stalled"), limits,
                     [&](const tk::URLLoadResult& r) { answer = r; });
    runFor(10);
    // The timer's closure refers to locals of this test, so it is stopped before they go away.
    ticker->invalidate();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->data.has_value());
    // The loop waited on the machine's clock for the time limit, firing the timer all along
    // (every 20 ms for half a second; some slack for a loaded machine).
    EXPECT_GE(ticksBefore, 10);
    // The load may take 0.5 seconds in all; 0.4 shows that the loop really waited for it, with
    // some tolerance.
    EXPECT_GT(now() - start, 0.4);
}

TEST_F(URLLoadingAsyncTest, ACancelledLoadNeverAnswers) {
    server_.stall("/stalled");
    bool answered = false;
    auto handle = tk::loadURLAsync(server_.url("/stalled"), shortLimits(),
                                   [&](const tk::URLLoadResult&) { answered = true; });
    // A load counts as running from the moment it is started, before the loop has turned.
    EXPECT_EQ(tk::runningURLLoadCount(), 1u);
    // Cancelling settles the handle and both counts at once, without waiting for the thread, which
    // may still be busy with the stalled server.
    handle->cancel();
    EXPECT_TRUE(handle->isFinished());
    EXPECT_EQ(tk::runningURLLoadCount(), 0u);
    EXPECT_EQ(tk::MainThreadQueue::shared().awaited(), 0);
    // The thread's late answer is dropped when the loop takes it.
    while (!tk::MainThreadQueue::shared().hasQueued()) {
        // Nothing is awaited after the cancel, so the test itself has to wait until the thread has
        // queued its answer. Without that, the run below could end before there was an answer to
        // drop.
        tk::MainThreadQueue::shared().waitForQueued(5);
    }
    runFor(1);
    EXPECT_FALSE(answered);
}

}  // namespace
