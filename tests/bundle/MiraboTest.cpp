#include "bundle/Mirabo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "bundle/MiraboAnimatedIcon.h"
#include "bundle/MiraboCommon.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboMnemonics.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Alert.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

class MiraboTest : public tktest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        char tmpl[] = "/tmp/mirabo-home-XXXXXX";
        home_ = mkdtemp(tmpl);
        oldHome_ = getenv("HOME") ? getenv("HOME") : "";
        setenv("HOME", home_.c_str(), 1);
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(MIRABO_BUNDLE_DIR));
        Mirabo::resetForTesting();
    }
    void TearDown() override {
        Mirabo::resetForTesting();
        tk::Bundle::setSuiteBundle(nullptr);
        setenv("HOME", oldHome_.c_str(), 1);
        std::filesystem::remove_all(home_);
        HeadlessTest::TearDown();
    }
    // Starts the suite inside a host as the bundle loader does.
    std::shared_ptr<tk::HeadlessHost> launchHost(const std::string& name = "TextPad") {
        auto host = tk::HeadlessHost::create(name);
        Mirabo::load();
        app().finishLaunching();
        return host;
    }
    static std::vector<std::string> titles(const tk::Menu& menu) {
        std::vector<std::string> t;
        for (const auto& i : menu.itemArray()) {
            t.push_back(i->isSeparatorItem() ? "-" : i->title());
        }
        return t;
    }
    std::string home_;
    std::string oldHome_;
};

TEST_F(MiraboTest, InsertionPlaceInApplicationMenus) {
    struct Case {
        const char* name;
        std::vector<std::string> items;  // "-" is a separator
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"usual four separators",
         {"About", "-", "Prefs", "-", "Services", "-", "Hide", "Show All", "-", "Quit"},
         {"About", "-", "Prefs", "-", "Services", "-", "Mirabo", "-", "Hide", "Show All", "-",
          "Quit"}},
        {"one separator",
         {"About", "-", "Prefs", "Quit", "More"},
         {"About", "-", "Prefs", "Mirabo", "Quit", "More"}},
        {"second separator is the first item",
         {"-", "A", "-", "B"},
         {"-", "A", "-", "Mirabo", "B"}},
        {"short menu", {"A", "B"}, {"A", "Mirabo", "B"}},
        {"empty menu", {}, {"Mirabo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mirabo::resetForTesting();
        tk::Application::reset();
        auto bar = tk::Menu::create("MainMenu");
        auto appMenu = tk::Menu::create("Host");
        bar->addItem("Host", tk::Sel(), "")->setSubmenu(appMenu);
        for (const auto& t : c.items) {
            appMenu->addItem(t == "-" ? tk::MenuItem::separatorItem()
                                      : tk::MenuItem::create(t, tk::sel("noop:")));
        }
        app().setMainMenu(bar);
        Mirabo::load();
        app().finishLaunching();
        EXPECT_EQ(titles(*appMenu), c.expected);
        auto item = appMenu->itemWithTitle("Mirabo");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->submenu(), Mirabo::sharedInstance()->mrMenu());
        EXPECT_EQ(item->submenu()->title(), "Mirabo");
        EXPECT_FALSE(item->action());
        EXPECT_EQ(item->keyEquivalent(), "");
    }
}

TEST_F(MiraboTest, HostWithoutMainMenuGetsNoSuiteAndNoFiles) {
    Mirabo::load();
    app().finishLaunching();
    EXPECT_FALSE(Mirabo::hasSharedInstance());
    EXPECT_FALSE(tk::FileManager::defaultManager().fileExists(home_ + "/Library"));
}

TEST_F(MiraboTest, StartsOnlyAfterLaunchingWithComponentsInOrder) {
    auto host = tk::HeadlessHost::create("TextPad");
    Mirabo::load();
    EXPECT_FALSE(Mirabo::hasSharedInstance());
    app().finishLaunching();
    ASSERT_TRUE(Mirabo::hasSharedInstance());
    auto m = Mirabo::sharedInstance();
    std::vector<std::string> names;
    for (const auto& c : m->components()) {
        ASSERT_TRUE(c);
        names.push_back(c->componentName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Gestures", "Mnemonics", "Shortcuts", "TextSnippets",
                                               "Scripts"}));
    ASSERT_TRUE(m->mnemonicsTF());
    EXPECT_EQ(m->mnemonicsTF()->delegate(), std::static_pointer_cast<tk::Object>(m->mnemonics()));
    EXPECT_TRUE(tk::FileManager::defaultManager().fileExists(
        home_ + "/Library/Application Support/Mirabo"));
    // The submenu's commands reach the controller.
    auto about = m->mrMenu()->itemWithTitle("About Mirabo");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->target(), std::static_pointer_cast<tk::Object>(m));
}

TEST_F(MiraboTest, AboutTextAndVersionComparison) {
    struct AboutCase {
        const char* current;
        const char* expected;
    };
    const AboutCase about[] = {
        {"Build x.yy (beta)", "Build 1.04 (beta)"},
        {"x.yy", "1.04"},
        {"Mirabo", "Version 1.04"},
        {"", "Version 1.04"},
        {"x.yy and x.yy", "1.04 and x.yy"},
    };
    for (const auto& c : about) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(Mirabo::aboutText(c.current), c.expected);
    }
    struct VersionCase {
        std::int64_t major, minor;
        bool newer;
    };
    const VersionCase versions[] = {{1, 4, false},  {1, 5, true},  {2, 0, true},
                                    {0, 99, false}, {0, 0, false}, {1, 3, false}};
    for (const auto& c : versions) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_EQ(Mirabo::isNewerVersion(c.major, c.minor), c.newer);
    }
}

TEST_F(MiraboTest, AboutPanelIsFilledOnceAndForgottenWhenClosed) {
    launchHost();
    auto m = Mirabo::sharedInstance();
    m->runAbout({});
    ASSERT_TRUE(m->mrAboutPanel());
    ASSERT_TRUE(m->versionTF());
    EXPECT_EQ(m->versionTF()->stringValue(), "Version 1.04");
    EXPECT_TRUE(m->mrAboutPanel()->isKeyWindow());
    auto first = m->mrAboutPanel();
    m->runAbout({});
    EXPECT_EQ(m->mrAboutPanel(), first);
    first->close();
    EXPECT_FALSE(m->mrAboutPanel());
    m->runAbout({});
    ASSERT_TRUE(m->mrAboutPanel());
    EXPECT_NE(m->mrAboutPanel(), first);
    EXPECT_EQ(m->versionTF()->stringValue(), "Version 1.04");
}

TEST_F(MiraboTest, AClosedAboutPanelGoesAwayWithItsIconsAnimation) {
    launchHost();
    auto m = Mirabo::sharedInstance();
    m->runAbout({});
    ASSERT_TRUE(m->mrAboutPanel());
    std::shared_ptr<MiraboAnimatedIcon> icon;
    std::function<void(const tk::ViewPtr&)> find = [&](const tk::ViewPtr& view) {
        for (const auto& sub : view->subviews()) {
            if (auto found = std::dynamic_pointer_cast<MiraboAnimatedIcon>(sub)) {
                icon = found;
            }
            find(sub);
        }
    };
    find(m->mrAboutPanel()->contentView());
    ASSERT_TRUE(icon);
    runFor(0.35);
    ASSERT_TRUE(icon->animationTimer());  // shown, so cycling
    std::weak_ptr<MiraboAnimatedIcon> weakIcon = icon;
    std::weak_ptr<tk::Window> panel = m->mrAboutPanel();
    icon.reset();

    m->mrAboutPanel()->performClose();
    runFor(0.2);  // the panel is released after the current event
    EXPECT_TRUE(panel.expired());
    EXPECT_TRUE(weakIcon.expired());
    EXPECT_EQ(tk::RunLoop::current().timerCount(), 0u);  // nothing fires for it any more
}

TEST_F(MiraboTest, VersionCheck) {
    launchHost();
    auto m = Mirabo::sharedInstance();
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string alert;   // expected alert text, or "" for none
        std::string opened;  // expected URL handed to the workspace
    };
    auto plist = [](const std::string& inner) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + inner +
               "</dict></plist>";
    };
    const Case cases[] = {
        {"newer", 200,
         plist("<key>VersionMajor</key><integer>1</integer><key>VersionMinor</key>"
               "<integer>5</integer><key>UpdateURL</key><string>https://example.org/get</string>"),
         "", "https://example.org/get"},
        {"same", 200,
         plist("<key>VersionMajor</key><integer>1</integer><key>VersionMinor</key>"
               "<integer>4</integer>"),
         "Your Mirabo version is up to date!", ""},
        {"no major", 200, plist("<key>VersionMinor</key><integer>9</integer>"),
         "Your Mirabo version is up to date!", ""},
        {"newer with a file URL", 200,
         plist("<key>VersionMajor</key><integer>2</integer><key>UpdateURL</key>"
               "<string>file:///etc/passwd</string>"),
         "", ""},
        {"missing file", 404, "", "Can not connect to Mirabo site!", ""},
        {"not a dictionary", 200, "<plist version=\"1.0\"><array/></plist>",
         "Can not connect to Mirabo site!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tktest::LoopbackHttpServer server;
        server.serve("/MiraboVersion.plist", c.status, c.body, "application/xml");
        // The site address comes from the bundle's information; point it at the server.
        std::string site = server.url("/");
        site.pop_back();
        std::string dir = home_ + "/Site.bundle";
        tk::FileManager::defaultManager().createDirectories(dir + "/Contents/Resources");
        tk::writePropertyList(tk::Value(tk::Dictionary{{"MiraboSiteURL", tk::Value(site)}}),
                              dir + "/Contents/Info.plist");
        tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(dir));
        std::size_t alerts = hb().alerts().size();
        std::size_t opened = hb().openedURLs().size();
        m->checkVersion({});
        // The check returns at once; the answer comes through the main loop.
        EXPECT_TRUE(m->isCheckingVersion());
        EXPECT_EQ(hb().alerts().size(), alerts);
        runFor(60);
        EXPECT_FALSE(m->isCheckingVersion());
        if (c.alert.empty()) {
            EXPECT_EQ(hb().alerts().size(), alerts);
        } else {
            ASSERT_EQ(hb().alerts().size(), alerts + 1);
            const tk::AlertSpec& a = hb().alerts().back();
            EXPECT_EQ(a.messageText + a.informativeText, c.alert);
        }
        if (c.opened.empty()) {
            EXPECT_EQ(hb().openedURLs().size(), opened);
        } else {
            ASSERT_EQ(hb().openedURLs().size(), opened + 1);
            EXPECT_EQ(hb().openedURLs().back(), c.opened);
        }
    }
}

// Points the suite's site at a loopback server, with short time limits for the check.
void useSite(const std::string& home, const LoopbackHttpServer& server, double seconds) {
    std::string site = server.url("/");
    site.pop_back();
    std::string dir = home + "/Site.bundle";
    tk::FileManager::defaultManager().createDirectories(dir + "/Contents/Resources");
    tk::writePropertyList(tk::Value(tk::Dictionary{{"MiraboSiteURL", tk::Value(site)},
                                                   {"MiraboVersionCheckSeconds", seconds},
                                                   {"MiraboVersionCheckConnectSeconds", 1.0}}),
                          dir + "/Contents/Info.plist");
    tk::Bundle::setSuiteBundle(tk::Bundle::bundleWithPath(dir));
}

TEST_F(MiraboTest, VersionCheckAgainstAHangingServerLeavesTheHostAnswering) {
    auto host = launchHost();
    auto m = Mirabo::sharedInstance();
    LoopbackHttpServer server;
    server.stall("/MiraboVersion.plist");
    useSite(home_, server, 0.5);
    EXPECT_EQ(Mirabo::versionCheckLimits().totalSeconds, 0.5);

    // The user keeps typing into the host while the check waits; each key reaches the host,
    // in its turn, before the answer comes.
    std::vector<std::size_t> alertsAtKey;
    hb().setHostEventHandler([&](const tk::Event& e) {
        if (e.type() == tk::KeyDown) {
            alertsAtKey.push_back(hb().alerts().size());
        }
    });
    for (int i = 1; i <= 5; ++i) {
        hb().schedule(now() + 0.05 * i, key("a"));
    }
    std::size_t alerts = hb().alerts().size();
    m->checkVersion({});
    // Chosen again while waiting: no second request, no second alert.
    m->checkVersion({});
    runFor(60);
    EXPECT_EQ(alertsAtKey, std::vector<std::size_t>(5, alerts));
    ASSERT_EQ(hb().alerts().size(), alerts + 1);
    EXPECT_EQ(hb().alerts().back().informativeText, "Can not connect to Mirabo site!");
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/MiraboVersion.plist"});
    EXPECT_TRUE(loggedContains("still waiting"));
}

TEST_F(MiraboTest, AVersionCheckOutlivedByItsControllerTellsNoOne) {
    launchHost();
    LoopbackHttpServer server;
    server.stall("/MiraboVersion.plist");
    useSite(home_, server, 0.3);
    Mirabo::sharedInstance()->checkVersion({});
    EXPECT_EQ(tk::runningURLLoadCount(), 1u);
    std::size_t alerts = hb().alerts().size();
    Mirabo::resetForTesting();
    EXPECT_EQ(tk::runningURLLoadCount(), 0u);
    runFor(5);
    EXPECT_EQ(hb().alerts().size(), alerts);
}

TEST_F(MiraboTest, SettingsDirectoryIsCreatedAgainAfterDeletion) {
    std::string dir = Mirabo::settingsDirectory();
    EXPECT_EQ(dir, home_ + "/Library/Application Support/Mirabo");
    std::filesystem::remove_all(home_ + "/Library");
    EXPECT_EQ(Mirabo::settingsDirectory(), dir);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(MiraboTest, MnemonicPanelIsCentredOnTheEventWindowOrTheScreen) {
    auto host = launchHost();
    auto m = Mirabo::sharedInstance();
    ASSERT_TRUE(m->mnemonicPanel());
    // Opened by a key event in the document window: centred on that window.
    hb().post(key("m", tk::CommandKeyMask));
    hb().setHostEventHandler([&](const tk::Event&) {
        hb().scheduleAction(now() + 0.1,
                            [&] { m->mnemonicsTF()->userCommand(tk::sel("cancelOperation:")); });
        hb().scheduleAction(now() + 0.2, [&] { app().abortModal(); });
        m->showMnemonicPanel({});
    });
    runFor(0.5);
    const tk::Rect& w = host->documentWindow()->frame();
    const tk::Rect& p = m->mnemonicPanel()->frame();
    EXPECT_DOUBLE_EQ(p.midX(), w.midX());
    EXPECT_DOUBLE_EQ(p.midY(), w.midY());
    EXPECT_FALSE(m->mnemonicPanel()->isVisible());
    // Opened through an event that belongs to no window: centred on the screen.
    tk::EventData appDefined;
    appDefined.type = tk::ApplicationDefined;
    hb().post(appDefined);
    hb().setHostEventHandler([&](const tk::Event&) {
        hb().scheduleAction(now() + 0.1, [&] { app().abortModal(); });
        m->showMnemonicPanel({});
    });
    runFor(0.5);
    tk::Rect screen = hb().mainScreenFrame();
    EXPECT_NEAR(m->mnemonicPanel()->frame().midX(), screen.midX(), 1.0);
    EXPECT_NEAR(m->mnemonicPanel()->frame().midY(), screen.midY(), 1.0);
}

}  // namespace
