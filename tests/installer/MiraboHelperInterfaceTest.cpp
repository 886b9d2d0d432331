#include "installer/MRHBox.h"
#include "installer/MRHController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/installer/InstallerFixture.h"

namespace {

// The interface file users get, read by the toolkit's reader with the controller as owner.
class MiraboHelperInterfaceTest : public installertest::InstallerTest {
protected:
    std::shared_ptr<installer::MRHController> load() {
        tk::registerInterfaceClass("MRHBox", [] { return tk::make<installer::MRHBox>(); });
        auto c = tk::make<installer::MRHController>(places());
        result_ = tk::loadInterfaceFileAtPath(
            std::string(MIRABO_SOURCE_DIR) + "/resources/installer/MiraboHelper.ui", *c);
        return c;
    }
    static std::shared_ptr<tk::Button> cell(const std::shared_ptr<tk::Matrix>& matrix, int tag) {
        return std::dynamic_pointer_cast<tk::Button>(matrix->cellWithTag(tag));
    }
    tk::InterfaceFileResult result_;
};

TEST_F(MiraboHelperInterfaceTest, EveryOutletAndActionIsThere) {
    auto c = load();
    ASSERT_TRUE(result_.loaded) << result_.error;
    for (const auto& message : logged()) {
        ADD_FAILURE() << "logged: " << message;
    }
    ASSERT_TRUE(c->chooserPanel && c->installWindow && c->tabView && c->hidMatrix &&
                c->gesturesMatrix && c->suiteDataMatrix && c->installButton && c->updateButton &&
                c->deleteButton && c->versionTF && c->continueButton && c->goBackButton);
    EXPECT_EQ(c->tabView->numberOfTabViewItems(), 7);
    EXPECT_EQ(c->tabView->labelAtIndex(2), "Disclaimer");
    for (int tag = 0; tag < 6; ++tag) {
        SCOPED_TRACE(tag);
        auto radio = cell(c->hidMatrix, tag);
        ASSERT_TRUE(radio);
        EXPECT_EQ(radio->action(), tk::sel("hidMatrixAction:"));
        EXPECT_EQ(radio->buttonType(), tk::ButtonType::Radio);
        EXPECT_EQ(radio->isEnabled(), tag != 5);
    }
    EXPECT_EQ(cell(c->gesturesMatrix, 0)->state(), 1) << "converting starts checked";
    EXPECT_EQ(cell(c->gesturesMatrix, 1)->state(), 0);
    EXPECT_EQ(cell(c->suiteDataMatrix, 0)->action(), tk::sel("deleteSuiteDataCBAction:"));
    EXPECT_EQ(c->continueButton->action(), tk::sel("continue:"));
    EXPECT_EQ(c->goBackButton->action(), tk::sel("goBack:"));
    EXPECT_EQ(c->installButton->action(), tk::sel("runInstall:"));
    EXPECT_EQ(c->installWindow->delegate(), c);
    EXPECT_EQ(c->chooserPanel->delegate(), c);
    // Start-up ran when the file was loaded: nothing installed, so only Install.
    EXPECT_TRUE(c->installButton->isEnabled());
    EXPECT_FALSE(c->updateButton->isEnabled());
    EXPECT_FALSE(c->deleteButton->isEnabled());
    EXPECT_EQ(c->versionTF->stringValue(), "Version 1.04");
    EXPECT_TRUE(c->chooserPanel->isVisible());
}

// Clicking through the real file: the device choice reaches hidMode through the radio
// button's action, and Continue on the device page ends the guide with the installation.
TEST_F(MiraboHelperInterfaceTest, ClickingThroughTheGuideInstalls) {
    auto c = load();
    hb().answerNextAlert(0);  // Agree
    hb().answerNextAlert(0);  // OK
    double at = now();
    for (int clicks = 0; clicks < 2; ++clicks) {
        hb().scheduleAction(at += 1, [c] { c->continueButton->performClick(); });
    }
    hb().scheduleAction(at += 1, [c, this] { cell(c->hidMatrix, 3)->performClick(); });
    hb().scheduleAction(at += 1, [c] { c->continueButton->performClick(); });

    c->installButton->performClick();

    EXPECT_EQ(c->hidMode, 3);
    EXPECT_TRUE(c->terminated);
    ASSERT_EQ(hb().alerts().size(), 2u);
    EXPECT_EQ(hb().alerts()[1].messageText, "Installation succeeded");
    EXPECT_EQ(read(places().settingsDirectory + "/MiraboDefaults.plist"), "preset 3");
}

}  // namespace
