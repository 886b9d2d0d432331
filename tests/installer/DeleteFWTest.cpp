#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Task.h"
#include "tests/installer/InstallerFixture.h"

namespace {

// The removal tool, run for real: it removes /Library/InputManagers/Flickwell and nothing
// else, never following a link out of it. It needs root and a machine without a /Library of
// its own (the test makes one and takes it away again).
class DeleteFWTest : public installertest::InstallerTest {};

TEST_F(DeleteFWTest, RemovesOnlyTheOlderProductAndNeverFollowsLinks) {
    if (::geteuid() != 0 || exists("/Library")) {
        GTEST_SKIP() << "needs root and no /Library";
    }
    struct RemoveLibrary {
        ~RemoveLibrary() { tk::FileManager::defaultManager().removeItem("/Library"); }
    } cleanup;
    const std::string product = "/Library/InputManagers/Flickwell";
    write(product + "/Flickwell.bundle/Contents/Info.plist", "old");
    write(root_ + "/outside/keep", "not the product's");
    ASSERT_EQ(::symlink((root_ + "/outside").c_str(), (product + "/link").c_str()), 0);
    write("/Library/InputManagers/Other/x", "someone else's");
    const std::string tool = MIRABO_DELETEFW;

    tk::ShellResult first = tk::runShellCommand("'" + tool + "'");
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_FALSE(exists(product));
    EXPECT_EQ(read(root_ + "/outside/keep"), "not the product's");
    EXPECT_EQ(read("/Library/InputManagers/Other/x"), "someone else's");

    EXPECT_EQ(tk::runShellCommand("'" + tool + "'").status, 0) << "nothing left: nothing to do";
    EXPECT_EQ(tk::runShellCommand("'" + tool + "' /etc").status, 2) << "arguments are refused";
    EXPECT_TRUE(exists("/etc"));
}

}  // namespace
