#include "platform/foundation/URLLoading.h"

#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using tk::Value;
using tktest::LoopbackHttpServer;

class URLLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::setLogSink([this](const std::string& m) { logged_.push_back(m); });
    }
    void TearDown() override { tk::setLogSink(nullptr); }

    LoopbackHttpServer server_;
    std::vector<std::string> logged_;
};

TEST_F(URLLoadingTest, AnswersTheBodyOfSuccessfulResponsesOnly) {
    server_.serve("/ok", 200, "the body", "text/plain");
    server_.serve("/empty", 200, "", "text/plain");
    server_.serve("/error", 500, "server trouble");
    server_.serve("/moved", 302, "", "text/plain", {"Location: /ok"});
    server_.serve("/loop", 302, "", "text/plain", {"Location: /loop"});
    server_.serve("/to-file", 302, "", "text/plain", {"Location: file:///etc/passwd"});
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
        EXPECT_EQ(data.has_value(), c.body.has_value());
        if (data && c.body) {
            EXPECT_EQ(tktest::text(*data), *c.body);
        }
    }
    EXPECT_FALSE(logged_.empty());
    std::vector<std::string> requested = server_.requestedPaths();
    EXPECT_EQ(std::count(requested.begin(), requested.end(), "/ok"), 3);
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
    server_.serve("/array.plist", 200, *tk::xmlPropertyList(Value(tk::Array{1})));
    server_.serve("/garbage.plist", 200, "<html>not a property list</html>");

    EXPECT_EQ(tk::dictionaryWithContentsOfURL(server_.url("/MiraboVersion.plist")), version);
    EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server_.url("/array.plist")).has_value());
    EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server_.url("/garbage.plist")).has_value());
    EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server_.url("/missing.plist")).has_value());
}

}  // namespace
