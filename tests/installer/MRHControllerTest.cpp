#include "installer/MRHController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/installer/InstallerFixture.h"

namespace {

using installer::MRHController;

// The controller with the windows and controls its interface file gives it: the chooser, the
// guide with seven pages, the device choice and the check boxes.
class MRHControllerTest : public installertest::InstallerTest {
protected:
    std::shared_ptr<MRHController> makeController() {
        auto c = tk::make<MRHController>(places());
        c->chooserPanel = tk::Window::create(tk::makeRect(0, 0, 300, 200));
        c->installWindow = tk::Window::create(tk::makeRect(0, 0, 500, 400));
        c->installWindow->setDelegate(c);
        auto button = [&](const std::shared_ptr<tk::Window>& w, int tag = 0) {
            auto b = tk::make<tk::Button>(tk::makeRect(0, 0, 80, 20));
            b->setTag(tag);
            b->setTarget(c);
            w->contentView()->addSubview(b);
            return b;
        };
        c->installButton = button(c->chooserPanel);
        c->updateButton = button(c->chooserPanel);
        c->deleteButton = button(c->chooserPanel);
        c->versionTF = tk::make<tk::TextField>(tk::makeRect(0, 0, 100, 20));
        c->continueButton = button(c->installWindow);
        c->goBackButton = button(c->installWindow);
        c->tabView = tk::make<tk::TabView>(tk::makeRect(0, 0, 500, 300));
        for (int page = 0; page < 7; ++page) {
            c->tabView->addTabViewItem("page " + std::to_string(page),
                                       tk::make<tk::View>(tk::makeRect(0, 0, 500, 300)));
        }
        auto matrix = [&](const char* action, tk::ButtonType type, int cells) {
            auto m = tk::make<tk::Matrix>(tk::makeRect(0, 0, 200, 120));
            m->setAction(tk::sel(action));
            m->setTarget(c);
            for (int tag = 0; tag < cells; ++tag) {
                auto b = tk::make<tk::Button>(tk::makeRect(0, 0, 80, 20));
                b->setButtonType(type);
                b->setTag(tag);
                m->addSubview(b);
            }
            return m;
        };
        c->hidMatrix = matrix("hidMatrixAction:", tk::ButtonType::Radio, 6);
        c->gesturesMatrix = matrix("convertGesturesCBAction:", tk::ButtonType::Switch, 2);
        c->suiteDataMatrix = matrix("deleteSuiteDataCBAction:", tk::ButtonType::Switch, 1);
        c->gesturesMatrix->cellWithTag(0)->setIntValue(1);
        c->awakeFromNib();
        return c;
    }
    static std::shared_ptr<tk::Button> cell(const std::shared_ptr<tk::Matrix>& matrix, int tag) {
        return std::dynamic_pointer_cast<tk::Button>(matrix->cellWithTag(tag));
    }
    static std::shared_ptr<tk::Button> device(MRHController& c, int tag) {
        return cell(c.hidMatrix, tag);
    }
    void installOlder(const std::string& version) {
        shipBundle(places().installedBundleFolder, version, "old shared object");
    }
};

TEST_F(MRHControllerTest, ChooserEnablesWhatMakesSenseAndShowsTheShippedVersion) {
    struct Row {
        const char* name;
        std::string installed;  // the installed bundle's version string; empty: none
        bool noInfoPlist;
        bool install, update, remove;
    };
    const Row rows[] = {
        {"nothing installed", "", false, true, false, false},
        {"older installed", "66689", false, false, true, true},
        {"same installed", "66815", false, false, false, true},
        {"newer installed", "66882", false, false, false, true},
        {"installed without Info.plist", "x", true, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        files().removeItem(home_);
        if (!row.installed.empty()) {
            installOlder(row.installed);
            if (row.noInfoPlist) {
                files().removeItem(places().installedBundleFolder +
                                   "/Mirabo.bundle/Contents/Info.plist");
            }
        }
        auto c = makeController();
        EXPECT_EQ(c->installButton->isEnabled(), row.install);
        EXPECT_EQ(c->updateButton->isEnabled(), row.update);
        EXPECT_EQ(c->deleteButton->isEnabled(), row.remove);
        EXPECT_EQ(c->versionTF->stringValue(), "Version 1.04");
        EXPECT_FALSE(device(*c, 5)->isEnabled());
        EXPECT_TRUE(files().fileExists(places().inputManagers));
        EXPECT_TRUE(files().fileExists(places().applicationSupport));
    }
}

TEST_F(MRHControllerTest, OlderProductAndOldSettingsAreLookedForOnlyWhenNothingIsInstalled) {
    write(places().localFlickwell + "/x", "old");
    write(places().settingsDirectory + "/MiraboDefaults.plist", "mine");
    auto fresh = makeController();
    EXPECT_TRUE(fresh->localGesturesExist);
    EXPECT_TRUE(fresh->suiteDataExists);
    installOlder("66689");
    auto installed = makeController();
    EXPECT_FALSE(installed->localGesturesExist);
    EXPECT_FALSE(installed->suiteDataExists);
}

// The guide's steps: what Continue and Go Back lead to, the page shown, the button titles.
TEST_F(MRHControllerTest, StepsFollowTheGuideWithItsStartStepAndTheDisclaimer) {
    struct Move {
        enum Kind { Continue, GoBack } kind;
        // For a Continue that meets the disclaimer sheet: kAgree, kDisagree or kUnanswered
        // (the sheet went away with its window); kNoSheet when there is none.
        int sheet;
        int step, page;
        const char* title;
        bool last, goBackEnabled;
    };
    struct Row {
        const char* name;
        int start;
        std::vector<Move> moves;
        bool terminated;
    };
    using M = Move;
    constexpr int kNoSheet = -2, kUnanswered = -1, kAgree = 0, kDisagree = 1;
    const Row rows[] = {
        {"install from step 1",
         1,
         {{M::Continue, kNoSheet, 2, 2, "Continue", false, true},
          {M::Continue, kAgree, 3, 3, "Install", true, true}},
         false},
        {"install from step 0, back and forth asks again",
         0,
         {{M::Continue, kNoSheet, 1, 1, "Continue", false, true},
          {M::Continue, kNoSheet, 2, 2, "Continue", false, true},
          {M::Continue, kAgree, 3, 3, "Install", true, true},
          {M::GoBack, kNoSheet, 2, 2, "Continue", false, true},
          {M::Continue, kAgree, 3, 3, "Install", true, true}},
         false},
        {"go back never below the start",
         1,
         {{M::GoBack, kNoSheet, 1, 1, "Continue", false, false}},
         false},
        {"update: page 2, then Update",
         4,
         {{M::Continue, kAgree, 5, 5, "Update", true, true},
          {M::GoBack, kNoSheet, 4, 2, "Continue", false, false}},
         false},
        {"disagree ends the helper",
         1,
         {{M::Continue, kNoSheet, 2, 2, "Continue", false, true},
          {M::Continue, kDisagree, 3, 2, "Continue", false, true}},
         true},
        {"the sheet going away unanswered ends the helper",
         4,
         {{M::Continue, kUnanswered, 5, 2, "Continue", false, false}},
         true},
        {"delete", 6, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto c = makeController();
        c->startStep = row.start;
        c->setTab(row.start);
        EXPECT_EQ(c->step, row.start);
        EXPECT_FALSE(c->goBackButton->isEnabled());
        EXPECT_EQ(c->continueButton->title(), row.start == 6 ? "Delete" : "Continue");
        int beeps = hb().beeps();
        for (const Move& move : row.moves) {
            std::size_t alerts = hb().alerts().size();
            int pageBefore = c->tabView->indexOfSelectedTabViewItem();
            if (move.sheet != kNoSheet) {
                hb().answerNextAlert(move.sheet);
            }
            if (move.kind == M::Continue) {
                c->continue_(tk::Value());
            } else {
                c->goBack(tk::Value());
            }
            if (move.sheet != kNoSheet) {
                // Window-modal: the page waits for the answer, which comes on a later pass.
                EXPECT_EQ(hb().pendingSheets(), 1);
                EXPECT_EQ(c->tabView->indexOfSelectedTabViewItem(), pageBefore);
                runFor(0.01);
            }
            EXPECT_EQ(hb().pendingSheets(), 0);
            EXPECT_EQ(hb().alerts().size(), alerts + (move.sheet != kNoSheet ? 1 : 0));
            EXPECT_EQ(c->step, move.step);
            EXPECT_EQ(c->tabView->indexOfSelectedTabViewItem(), move.page);
            EXPECT_EQ(c->continueButton->title(), move.title);
            EXPECT_EQ(c->isLastStep, move.last);
            EXPECT_EQ(c->goBackButton->isEnabled(), move.goBackEnabled);
        }
        if (row.name == std::string("go back never below the start")) {
            EXPECT_EQ(hb().beeps(), beeps + 1);
        }
        EXPECT_EQ(c->terminated, row.terminated);
    }
}

TEST_F(MRHControllerTest, DisclaimerNamesItselfCorrectly) {
    auto c = makeController();
    c->startStep = 1;
    c->setTab(2);
    c->continue_(tk::Value());
    EXPECT_EQ(hb().pendingSheets(), 1);
    runFor(0.01);
    ASSERT_EQ(hb().alerts().size(), 1u);
    const tk::AlertSpec& sheet = hb().alerts()[0];
    EXPECT_EQ(sheet.messageText, "Confirmation required");
    EXPECT_EQ(sheet.informativeText,
              "To continue you must agree to the terms of the disclaimer.\n\nClick Agree to "
              "continue or Disagree to cancel the installation.");
    EXPECT_EQ(sheet.buttons, (std::vector<std::string>{"Agree", "Disagree"}));
}

// The user's clicks on the cells reach the controller through their matrices.
TEST_F(MRHControllerTest, ChoicesFeedTheOperation) {
    auto c = makeController();
    EXPECT_TRUE(device(*c, 3)->performClick());
    EXPECT_EQ(c->hidMode, 3);
    EXPECT_EQ(device(*c, 3)->state(), 1);
    EXPECT_EQ(device(*c, 0)->state(), 0);
    EXPECT_FALSE(device(*c, 5)->performClick()) << "keeping is offered only with a folder";
    EXPECT_EQ(c->hidMode, 3);

    EXPECT_TRUE(c->convertGestures_);
    cell(c->gesturesMatrix, 1)->performClick();
    EXPECT_TRUE(c->convertGestures_);
    EXPECT_TRUE(c->deleteGesturesData);
    cell(c->gesturesMatrix, 0)->performClick();
    EXPECT_FALSE(c->convertGestures_);
    EXPECT_TRUE(c->deleteGesturesData);

    EXPECT_FALSE(c->deleteMiraboData);
    cell(c->suiteDataMatrix, 0)->performClick();
    EXPECT_TRUE(c->deleteMiraboData);
}

// A whole run: the user clicks through the guide while it runs modally, agrees, and the
// result panel reports the installation.
TEST_F(MRHControllerTest, InstallRunEndsWithTheSuccessPanelAndTheSuiteInPlace) {
    write(places().settingsDirectory + "/MiraboDefaults.plist", "mine");
    auto c = makeController();
    hb().answerNextAlert(0);  // Agree
    hb().answerNextAlert(0);  // OK on the result panel
    for (double at : {1.0, 2.0, 3.0}) {
        hb().scheduleAction(now() + at, [c] { c->continue_(tk::Value()); });
    }

    c->runInstall(tk::Value());

    EXPECT_EQ(c->hidMode, 5) << "an existing settings folder is kept unless the user chooses";
    EXPECT_TRUE(device(*c, 5)->isEnabled());
    EXPECT_TRUE(c->terminated);
    ASSERT_EQ(hb().alerts().size(), 2u);
    EXPECT_EQ(hb().alerts()[1].messageText, "Installation succeeded");
    EXPECT_EQ(hb().alerts()[1].style, tk::InformationalAlertStyle);
    EXPECT_TRUE(files().fileExists(places().installedBundleFolder + "/Mirabo.bundle"));
    EXPECT_EQ(read(places().settingsDirectory + "/MiraboDefaults.plist"), "mine");
}

TEST_F(MRHControllerTest, FailedUpdateShowsTheFailurePanel) {
    installOlder("66689");
    files().removeItem(resources_ + "/Loader");
    auto c = makeController();
    hb().answerNextAlert(0);  // Agree
    hb().answerNextAlert(0);  // Abort
    for (double at : {1.0, 2.0}) {
        hb().scheduleAction(now() + at, [c] { c->continue_(tk::Value()); });
    }
    c->runUpdate(tk::Value());
    ASSERT_EQ(hb().alerts().size(), 2u);
    EXPECT_EQ(hb().alerts()[1].messageText, "Error");
    EXPECT_EQ(hb().alerts()[1].informativeText, "Mirabo update failed!");
    EXPECT_EQ(hb().alerts()[1].buttons, std::vector<std::string>{"Abort"});
    EXPECT_EQ(read(places().installedBundleFolder + "/Mirabo.bundle/Contents/Linux/Mirabo.so"),
              "old shared object");
}

TEST_F(MRHControllerTest, ClosingTheGuideEndsTheHelperWithoutAnOperation) {
    installOlder("66689");
    auto c = makeController();
    hb().scheduleAction(now() + 1.0, [c] {
        c->windowWillClose(
            tk::Value(tk::make<tk::Notification>("close", c->installWindow, tk::Value())));
    });
    c->runDelete(tk::Value());
    EXPECT_TRUE(c->terminated);
    EXPECT_TRUE(hb().alerts().empty());
    EXPECT_TRUE(files().fileExists(places().installedBundleFolder));
}

TEST_F(MRHControllerTest, WebSitesAndHelpOpenOnlyTheirOwnAddresses) {
    auto c = makeController();
    c->gotoHome(tk::Value());
    c->gotoOrvane(tk::Value());
    write(resources_ + "/Mirabo/Mirabo.bundle/Contents/Resources/Manual/index.html", "<p>");
    c->showMiraboHelp(tk::Value());
    ASSERT_EQ(hb().openedURLs().size(), 3u);
    EXPECT_EQ(hb().openedURLs()[0], "https://orvane.com/mirabo");
    EXPECT_EQ(hb().openedURLs()[1], "https://orvane.com");
    EXPECT_EQ(
        hb().openedURLs()[2],
        "file://" + resources_ + "/Mirabo/Mirabo.bundle/Contents/Resources/Manual/index.html");
}

}  // namespace
