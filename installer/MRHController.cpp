#include "installer/MRHController.h"

#include "installer/MRHLocalization.h"
#include "installer/MRHVersion.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/TabView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/Workspace.h"

namespace installer {

namespace {

// Registers an action "name:" that forwards its one argument to a member function.
template <void (MRHController::*F)(const tk::Value&)>
void action(tk::Class* cls, const char* name) {
    cls->addMethod(
        name,
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            (static_cast<MRHController&>(self).*F)(a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
}

constexpr int kSteps = 7;
constexpr int kKeepSettings = 5;

std::shared_ptr<tk::Button> buttonWithTag(const std::shared_ptr<tk::Matrix>& matrix, int tag) {
    return matrix ? std::dynamic_pointer_cast<tk::Button>(matrix->cellWithTag(tag)) : nullptr;
}

bool isChecked(const std::shared_ptr<tk::Matrix>& matrix, int tag) {
    auto button = buttonWithTag(matrix, tag);
    return button && button->state() != 0;
}

void showPanel(int style, const std::string& title, const std::string& message,
               const std::string& button) {
    tk::Alert alert;
    alert.setAlertStyle(style);
    alert.setMessageText(MRHLocalized(title));
    alert.setInformativeText(MRHLocalized(message));
    alert.addButtonWithTitle(MRHLocalized(button));
    alert.runModal();
}

}  // namespace

TK_DEFINE_CLASS(MRHController, "MRHController", tk::Object, {
    action<&MRHController::runInstall>(cls, "runInstall:");
    action<&MRHController::runUpdate>(cls, "runUpdate:");
    action<&MRHController::runDelete>(cls, "runDelete:");
    action<&MRHController::continue_>(cls, "continue:");
    action<&MRHController::goBack>(cls, "goBack:");
    action<&MRHController::convertGesturesCBAction>(cls, "convertGesturesCBAction:");
    action<&MRHController::deleteGesturesDataCBAction>(cls, "deleteGesturesDataCBAction:");
    action<&MRHController::deleteSuiteDataCBAction>(cls, "deleteSuiteDataCBAction:");
    action<&MRHController::hidMatrixAction>(cls, "hidMatrixAction:");
    action<&MRHController::showMiraboHelp>(cls, "showMiraboHelp:");
    action<&MRHController::gotoOrvane>(cls, "gotoOrvane:");
    action<&MRHController::gotoHome>(cls, "gotoHome:");
    action<&MRHController::windowWillClose>(cls, "windowWillClose:");
})

bool MRHController::setOutlet(const std::string& name, const tk::Id& object) {
    auto as = [&](auto& outlet) {
        outlet = std::dynamic_pointer_cast<typename std::decay_t<decltype(outlet)>::element_type>(
            object);
        return true;
    };
    if (name == "continueButton")
        return as(continueButton);
    if (name == "goBackButton")
        return as(goBackButton);
    if (name == "installWindow")
        return as(installWindow);
    if (name == "chooserPanel")
        return as(chooserPanel);
    if (name == "tabView")
        return as(tabView);
    if (name == "hidMatrix")
        return as(hidMatrix);
    if (name == "gesturesMatrix")
        return as(gesturesMatrix);
    if (name == "suiteDataMatrix")
        return as(suiteDataMatrix);
    if (name == "installButton")
        return as(installButton);
    if (name == "updateButton")
        return as(updateButton);
    if (name == "deleteButton")
        return as(deleteButton);
    if (name == "versionTF")
        return as(versionTF);
    return false;
}

void MRHController::awakeFromNib() {
    convertGestures_ = true;
    deleteGesturesData = deleteMiraboData = needsInstall = needsUpdate = false;
    localGesturesExist = globalGesturesExist = suiteDataExists = false;
    hidMode = 0;
    _mkdirs(places().inputManagers);
    _mkdirs(places().applicationSupport);

    shippedVersion = getVersionAt(places().shippedBundleFolder);
    if (versionTF) {
        versionTF->setStringValue(versionText(shippedVersion, &MRHLocalized));
    }
    if (fileExists(places().installedBundleFolder)) {
        needsUpdate = shippedVersion > getVersionAt(places().installedBundleFolder);
    } else {
        needsInstall = true;
        suiteDataExists = fileExists(places().settingsDirectory);
        globalGesturesExist = fileExists(places().globalFlickwell);
        localGesturesExist = fileExists(places().localFlickwell);
    }
    if (installButton)
        installButton->setEnabled(needsInstall);
    if (updateButton)
        updateButton->setEnabled(needsUpdate);
    if (deleteButton)
        deleteButton->setEnabled(!needsInstall);
    if (auto keep = buttonWithTag(hidMatrix, kKeepSettings)) {
        keep->setEnabled(false);
    }
    if (chooserPanel) {
        chooserPanel->center();
        chooserPanel->makeKeyAndOrderFront();
    }
}

void MRHController::runInstall(const tk::Value&) {
    if (suiteDataExists) {
        if (auto keep = buttonWithTag(hidMatrix, kKeepSettings)) {
            keep->setEnabled(true);
        }
        selectDevice(kKeepSettings);
    }
    runOperation(localGesturesExist || globalGesturesExist ? 0 : 1, &MRHController::install,
                 {"Installation succeeded",
                  "Mirabo installation succeeded! GTK 3 applications started from now on have the "
                  "Mirabo menu.",
                  "Mirabo installation failed!"});
}

void MRHController::runUpdate(const tk::Value&) {
    runOperation(4, &MRHController::update,
                 {"Update succeeded",
                  "Mirabo update succeeded! GTK 3 applications started from now on use the new "
                  "version.",
                  "Mirabo update failed!"});
}

void MRHController::runDelete(const tk::Value&) {
    runOperation(6, &MRHController::remove,
                 {"Mirabo deleted",
                  "Mirabo has been moved to the trash. Applications started from now on no longer "
                  "load it; applications that are running keep it until they quit.",
                  "Mirabo delete failed!"});
}

void MRHController::runOperation(int firstStep, bool (MRHController::*operation)(),
                                 const Outcome& outcome) {
    if (!guideUser(firstStep) || terminated) {
        terminate();
        return;
    }
    if ((this->*operation)()) {
        showPanel(tk::InformationalAlertStyle, outcome.successTitle, outcome.successMessage, "OK");
    } else {
        showPanel(tk::CriticalAlertStyle, "Error", outcome.failureMessage, "Abort");
    }
    terminate();
}

bool MRHController::guideUser(int firstStep) {
    if (chooserPanel) {
        chooserPanel->orderOut();
    }
    if (!installWindow) {
        return false;
    }
    installWindow->center();
    startStep = firstStep;
    setTab(firstStep);
    int response = tk::App().runModalForWindow(installWindow);
    installWindow->orderOut();
    return response == tk::RunStoppedResponse;
}

void MRHController::setTab(int t) {
    if (t < 0 || t >= kSteps) {
        return;
    }
    if ((step == 2 && t == 3) || (step == 4 && t == 5)) {
        step = t;
        showDisclaimer();
        return;
    }
    isLastStep = t == 3 || t == 5 || t == 6;
    if (continueButton) {
        continueButton->setTitle(MRHLocalized(t == 3   ? "Install"
                                              : t == 5 ? "Update"
                                              : t == 6 ? "Delete"
                                                       : "Continue"));
    }
    if (tabView) {
        tabView->selectTabViewItemAtIndex(t == 4 ? 2 : t);
    }
    step = t;
    if (goBackButton) {
        goBackButton->setEnabled(t != startStep);
    }
}

void MRHController::showDisclaimer() {
    // A sheet on the guide window: the guide's controls wait for the answer, and the answer
    // arrives later through legalSheetDidEnd, which shows the step already stored or ends.
    tk::Alert alert;
    alert.setAlertStyle(tk::InformationalAlertStyle);
    alert.setMessageText(MRHLocalized("Confirmation required"));
    alert.setInformativeText(
        MRHLocalized("To continue you must agree to the terms of the disclaimer.") + "\n\n" +
        MRHLocalized("Click Agree to continue or Disagree to cancel the installation."));
    alert.addButtonWithTitle(MRHLocalized("Agree"));
    alert.addButtonWithTitle(MRHLocalized("Disagree"));
    // Agree is the first button; Disagree, or the sheet going away with its window, is 0.
    auto self = selfAs<MRHController>();
    alert.beginSheetModalForWindow(installWindow, [self](int returnCode) {
        self->legalSheetDidEnd(returnCode == tk::AlertFirstButtonReturn ? 1 : 0);
    });
}

void MRHController::legalSheetDidEnd(int returnCode) {
    if (terminated) {
        return;  // the guide already ended (its window closed) while the sheet was up
    }
    if (returnCode != 1) {
        terminate();
        return;
    }
    setTab(step);
}

void MRHController::continue_(const tk::Value&) {
    if (isLastStep) {
        tk::App().stopModal();
    } else {
        setTab(step + 1);
    }
}

void MRHController::goBack(const tk::Value&) {
    if (step > startStep) {
        setTab(step - 1);
    } else {
        tk::App().beep();
    }
}

void MRHController::convertGesturesCBAction(const tk::Value&) {
    convertGestures_ = isChecked(gesturesMatrix, 0);
    deleteGesturesData = isChecked(gesturesMatrix, 1);
}

void MRHController::deleteSuiteDataCBAction(const tk::Value&) {
    deleteMiraboData = isChecked(suiteDataMatrix, 0);
}

void MRHController::hidMatrixAction(const tk::Value& sender) {
    auto matrix = sender.object<tk::Matrix>();
    auto cell = matrix ? matrix->selectedCell() : nullptr;
    if (cell) {
        hidMode = cell->tag();
    }
}

void MRHController::selectDevice(int tag) {
    hidMode = tag;
    if (hidMatrix) {
        hidMatrix->selectCellWithTag(tag);
    }
}

void MRHController::showMiraboHelp(const tk::Value&) {
    auto bundle = tk::Bundle::bundleWithPath(
        tk::appendPathComponent(places().shippedBundleFolder, "Mirabo.bundle"));
    auto manual = bundle ? bundle->pathForResource("Manual", "") : std::nullopt;
    if (manual) {
        tk::Workspace::sharedWorkspace().openURL(
            tk::fileURLWithPath(tk::appendPathComponent(*manual, "index.html")));
    }
}

std::string MRHController::infoURL(const char* key, const char* fallback) const {
    auto bundle = helperBundle();
    const tk::Value& v = bundle ? bundle->objectForInfoDictionaryKey(key) : tk::Value();
    return v.isString() ? v.stringValue() : fallback;
}

void MRHController::gotoOrvane(const tk::Value&) {
    tk::Workspace::sharedWorkspace().openURL(infoURL("MiraboMakerURL", "https://orvane.com"));
}

void MRHController::gotoHome(const tk::Value&) {
    tk::Workspace::sharedWorkspace().openURL(infoURL("MiraboSiteURL", "https://orvane.com/mirabo"));
}

void MRHController::windowWillClose(const tk::Value& notification) {
    auto note = notification.object<tk::Notification>();
    if (note && installWindow && note->object() == installWindow) {
        tk::App().abortModal();
    } else {
        terminate();
    }
}

void MRHController::terminate() {
    terminated = true;
    if (tk::App().modalWindow()) {
        tk::App().abortModal();
    }
    tk::App().stop();
}

}  // namespace installer
