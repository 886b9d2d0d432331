#pragma once

#include <memory>
#include <string>

#include "installer/MRHOperations.h"
#include "platform/runtime/Object.h"
#include "platform/ui/InterfaceFile.h"

namespace tk {
class Button;
class Matrix;
class TabView;
class TextField;
class View;
class Window;
}  // namespace tk

namespace installer {

// MiraboHelper's controller: one run of the helper performs at most one operation and ends.
// At start it looks at what is installed and shows the chooser with only the buttons that
// make sense (Install when nothing is installed; Update when the shipped bundle is newer;
// Delete when something is installed) and the shipped version. Choosing leads through the
// guide, a tab view of seven pages shown one step at a time:
//
//   step  page  Continue title  last   reached
//   0     0     Continue        no     first step of installing when the older product is there
//   1     1     Continue        no     first step of installing otherwise; after 0
//   2     2     Continue        no     after 1 (the disclaimer page)
//   3     3     Install         yes    after 2, once the disclaimer is agreed to
//   4     2     Continue        no     first step of updating (the disclaimer page again)
//   5     5     Update          yes    after 4, once the disclaimer is agreed to
//   6     6     Delete          yes    first and only step of deleting
//
// Go Back never goes below the step the guide started at. Continue on a last step ends the
// guide, the operation (MRHOperations) runs, a panel tells the outcome and the helper ends.
// Disagreeing, or closing any window, ends the helper without changing anything.
class MRHController : public tk::Object, public tk::InterfaceOwner, public MRHOperations {
    TK_OBJECT(MRHController)
public:
    explicit MRHController(MRHPlaces places) : MRHOperations(std::move(places)) {}

    // Outlets.
    std::shared_ptr<tk::Button> continueButton, goBackButton;
    std::shared_ptr<tk::Window> installWindow, chooserPanel;
    std::shared_ptr<tk::TabView> tabView;
    std::shared_ptr<tk::Matrix> hidMatrix;        // six radio buttons, tags 0 to 5
    std::shared_ptr<tk::Matrix> gesturesMatrix;   // check boxes: 0 convert, 1 trash old data
    std::shared_ptr<tk::Matrix> suiteDataMatrix;  // check box 0: also trash the settings
    std::shared_ptr<tk::Button> installButton, updateButton, deleteButton;
    std::shared_ptr<tk::TextField> versionTF;

    bool needsInstall = false;
    bool needsUpdate = false;
    int step = 0;
    int startStep = 0;
    bool isLastStep = false;
    // Set once the helper is to end (the application's main loop is stopped too).
    bool terminated = false;
    // The version of the shipped bundle, read at start-up.
    int shippedVersion = 0;

    bool setOutlet(const std::string& name, const tk::Id& object) override;
    void awakeFromInterface() override { awakeFromNib(); }
    void awakeFromNib();

    void runInstall(const tk::Value& sender);
    void runUpdate(const tk::Value& sender);
    void runDelete(const tk::Value& sender);
    bool guideUser(int firstStep);
    void setTab(int t);
    void continue_(const tk::Value& sender);
    void goBack(const tk::Value& sender);
    // 1 (Agree) shows the step asked for; anything else ends the helper.
    void legalSheetDidEnd(int returnCode);
    void convertGesturesCBAction(const tk::Value& sender);
    void deleteGesturesDataCBAction(const tk::Value& sender) { convertGesturesCBAction(sender); }
    void deleteSuiteDataCBAction(const tk::Value& sender);
    void hidMatrixAction(const tk::Value& sender);
    void showMiraboHelp(const tk::Value& sender);
    void gotoOrvane(const tk::Value& sender);
    void gotoHome(const tk::Value& sender);
    void windowWillClose(const tk::Value& notification);

private:
    // The operation behind one chooser button, with its panels' texts.
    struct Outcome {
        const char* successTitle;
        const char* successMessage;
        const char* failureMessage;
    };
    void runOperation(int firstStep, bool (MRHController::*operation)(), const Outcome& outcome);
    bool install() { return runInstaller(false); }
    bool update() { return runInstaller(true); }
    bool remove() { return deInstall(); }
    void showDisclaimer();
    void selectDevice(int tag);
    void terminate();
    std::string infoURL(const char* key, const char* fallback) const;
};

}  // namespace installer
