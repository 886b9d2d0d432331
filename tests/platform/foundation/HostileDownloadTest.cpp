// The downloaded version file goes through the same property-list checks as files: each
// hostile list served over HTTP is refused with one log line naming the URL and the reason
// (the first of them used to abort the host in the middle of a session).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLLoading.h"
#include "tests/platform/foundation/TemporaryFolder.h"
#include "tests/support/HostilePropertyLists.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

TEST(HostileDownloadTest, HostileVersionFilesAreRefusedWithTheirReason) {
    tktest::LoopbackHttpServer server;
    std::vector<std::string> logged;
    tk::setLogSink([&logged](const std::string& m) { logged.push_back(m); });
    for (const auto& hostile : suitetest::hostilePropertyLists()) {
        SCOPED_TRACE(hostile.file);
        std::optional<tk::Data> bytes = tk::FileManager::defaultManager().contentsAtPath(
            suitetest::propertyListFixture(hostile.file));
        ASSERT_TRUE(bytes.has_value());
        server.serve("/MiraboVersion.plist", 200, tktest::text(*bytes), "application/xml");
        logged.clear();
        EXPECT_FALSE(tk::dictionaryWithContentsOfURL(server.url("/MiraboVersion.plist")));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("/MiraboVersion.plist ("), std::string::npos) << logged[0];
    }
    // The good fixture, served the same way, is a dictionary.
    std::optional<tk::Data> good = tk::FileManager::defaultManager().contentsAtPath(
        suitetest::propertyListFixture("good.bplist"));
    ASSERT_TRUE(good.has_value());
    server.serve("/MiraboVersion.plist", 200, tktest::text(*good), "application/octet-stream");
    std::optional<tk::Value> read =
        tk::dictionaryWithContentsOfURL(server.url("/MiraboVersion.plist"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)["Name"], tk::Value("Mirabo"));
    tk::setLogSink(nullptr);
}

}  // namespace
