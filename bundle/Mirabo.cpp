#include "bundle/Mirabo.h"

#include <algorithm>
#include <cstdio>

#include "bundle/MiraboActivationState.h"
#include "bundle/MiraboAnimatedIcon.h"
#include "bundle/MiraboCommon.h"
#include "bundle/MiraboDefaults.h"
#include "bundle/MiraboDefaultsUI.h"
#include "bundle/MiraboGestures.h"
#include "bundle/MiraboMnemonics.h"
#include "bundle/MiraboScripts.h"
#include "bundle/MiraboSettingsDirectory.h"
#include "bundle/MiraboShortcuts.h"
#include "bundle/MiraboTextSnippets.h"
#include "bundle/MiraboWebSites.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLLoading.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameAutosave.h"
#include "platform/ui/Workspace.h"

namespace {

std::shared_ptr<Mirabo>& instance() {
    static auto* i = new std::shared_ptr<Mirabo>;
    return *i;
}

// Registers an action "name:" that forwards its one argument to a member function.
template <void (Mirabo::*F)(const tk::Value&)>
void action(tk::Class* cls, const char* name) {
    cls->addMethod(
        name,
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            (static_cast<Mirabo&>(self).*F)(a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
}

// A positive number of seconds from the bundle's information, else the fallback.
double infoSeconds(const char* key, double fallback) {
    if (auto b = tk::Bundle::suiteBundle()) {
        const tk::Value& v = b->objectForInfoDictionaryKey(key);
        if (v.isNumber() && v.doubleValue() > 0 && v.doubleValue() < 24 * 3600) {
            return v.doubleValue();
        }
    }
    return fallback;
}

}  // namespace

TK_DEFINE_CLASS(Mirabo, "Mirabo", tk::Object, {
    action<&Mirabo::applicationDidBecomeActive>(cls, "applicationDidBecomeActive:");
    action<&Mirabo::runAbout>(cls, "runAbout:");
    action<&Mirabo::showMnemonicPanel>(cls, "showMnemonicPanel:");
    action<&Mirabo::defineMnemonics>(cls, "defineMnemonics:");
    action<&Mirabo::manageGestures>(cls, "manageGestures:");
    action<&Mirabo::manageMnemonics>(cls, "manageMnemonics:");
    action<&Mirabo::manageShortcuts>(cls, "manageShortcuts:");
    action<&Mirabo::manageTextSnippets>(cls, "manageTextSnippets:");
    action<&Mirabo::manageScripts>(cls, "manageScripts:");
    action<&Mirabo::runPreferences>(cls, "runPreferences:");
    action<&Mirabo::checkVersion>(cls, "checkVersion:");
    action<&Mirabo::showHelp>(cls, "showHelp:");
    action<&Mirabo::gotoHome>(cls, "gotoHome:");
    action<&Mirabo::gotoOrvane>(cls, "gotoOrvane:");
    action<&Mirabo::windowWillClose>(cls, "windowWillClose:");
    cls->addClassMethod(
        "applicationDidFinishLaunch:",
        [](tk::Object&, tk::Sel, tk::Args a) -> tk::Value {
            Mirabo::applicationDidFinishLaunch(a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
    cls->addClassMethod(
        "sharedInstance",
        [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return tk::Value(sharedInstance()); },
        "@@:");
    cls->addClassMethod(
        "settingsDirectory",
        [](tk::Object&, tk::Sel, tk::Args) -> tk::Value { return tk::Value(settingsDirectory()); },
        "@@:");
})

// ---------------------------------------------------------------- class operations

void Mirabo::load() {
    // Interface files may name the suite's own classes; make them known first.
    MiraboAnimatedIcon::staticClass();
    tk::NotificationCenter::defaultCenter().addObserver(
        *staticClass(), tk::sel("applicationDidFinishLaunch:"),
        tk::ApplicationDidFinishLaunchingNotification, tk::Application::shared().get());
}

void Mirabo::applicationDidFinishLaunch(const tk::Value&) {
    // A host without a main menu gets no suite at all.
    if (tk::App().mainMenu()) {
        sharedInstance();
    }
}

std::shared_ptr<Mirabo> Mirabo::sharedInstance() {
    auto& i = instance();
    if (!i) {
        // The application's additions sit below the controller; they reach the shortcuts
        // component through this question, answered as long as a controller exists.
        MiraboShortcutsReceiver = []() -> tk::Id {
            return hasSharedInstance() ? tk::Id(instance()->shortcuts()) : nullptr;
        };
        i = tk::make<Mirabo>();
        i->init();
    }
    return i;
}

bool Mirabo::hasSharedInstance() {
    return instance() != nullptr;
}

void Mirabo::resetForTesting() {
    instance().reset();
}

std::string Mirabo::settingsDirectory() {
    return miraboSettingsDirectory();
}

std::string Mirabo::siteURL() {
    return miraboSiteURL();
}

std::string Mirabo::makerURL() {
    return miraboMakerURL();
}

std::string Mirabo::versionFileURL() {
    std::string site = siteURL();
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    char path[64];
    std::snprintf(path, sizeof path, "MiraboVersion%s.plist", "");
    return site + "/" + path;
}

tk::URLLoadLimits Mirabo::versionCheckLimits() {
    tk::URLLoadLimits limits;
    limits.connectSeconds = infoSeconds("MiraboVersionCheckConnectSeconds", 10.0);
    limits.totalSeconds = infoSeconds("MiraboVersionCheckSeconds", 20.0);
    limits.maxBodyBytes = 64 * 1024;
    limits.allowFileURLs = false;
    return limits;
}

std::string Mirabo::versionString() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d", VersionMajor, VersionMinor);
    return buf;
}

std::string Mirabo::aboutText(const std::string& current) {
    std::size_t at = current.find("x.yy");
    if (at == std::string::npos) {
        return "Version " + versionString();
    }
    return current.substr(0, at) + versionString() + current.substr(at + 4);
}

bool Mirabo::isNewerVersion(std::int64_t major, std::int64_t minor) {
    return major > VersionMajor || (major == VersionMajor && minor > VersionMinor);
}

Mirabo::InsertionPlace Mirabo::insertionPlace(const tk::Menu& menu) {
    int n = menu.numberOfItems();
    int separators = 0;
    for (int i = n - 1; i >= 0; --i) {
        if (menu.itemAtIndex(i)->isSeparatorItem() && ++separators == 2) {
            if (i > 0) {
                return {i, i + 1};
            }
            break;
        }
    }
    return {-1, n == 0 ? 0 : std::min(n, 4) - 1};
}

// ---------------------------------------------------------------- start-up

Mirabo::Mirabo() = default;

Mirabo::~Mirabo() {
    // An answer that comes after the controller has gone has no one to tell.
    if (versionCheck_) {
        versionCheck_->cancel();
    }
}

bool Mirabo::setOutlet(const std::string& name, const tk::Id& object) {
    if (name == "mrMenu") {
        mrMenu_ = std::dynamic_pointer_cast<tk::Menu>(object);
    } else if (name == "mnemonicPanel") {
        mnemonicPanel_ = std::dynamic_pointer_cast<tk::Panel>(object);
    } else if (name == "textSnippetsMenu") {
        textSnippetsMenu_ = std::dynamic_pointer_cast<tk::Menu>(object);
    } else if (name == "scriptsMenu") {
        scriptsMenu_ = std::dynamic_pointer_cast<tk::Menu>(object);
    } else if (name == "mnemonicsTF") {
        mnemonicsTF_ = std::dynamic_pointer_cast<tk::TextField>(object);
    } else if (name == "mrAboutPanel") {
        mrAboutPanel_ = std::dynamic_pointer_cast<tk::Window>(object);
    } else if (name == "versionTF") {
        versionTF_ = std::dynamic_pointer_cast<tk::TextField>(object);
    } else {
        return false;
    }
    return true;
}

tk::MenuPtr Mirabo::applicationMenu() {
    tk::MenuPtr main = tk::App().mainMenu();
    tk::MenuItemPtr first = main ? main->itemAtIndex(0) : nullptr;
    return first ? first->submenu() : nullptr;
}

void Mirabo::makeSubmenuItem() {
    if (!applicationMenu() || !mrMenu_) {
        return;
    }
    auto item = tk::MenuItem::create("Mirabo", tk::Sel(), "");
    mrMenu_->setTitle("Mirabo");
    item->setSubmenu(mrMenu_);
    mrMenuItem_ = item;
}

void Mirabo::insertSubmenuItem() {
    tk::MenuPtr appMenu = applicationMenu();
    if (!appMenu || !mrMenuItem_) {
        mrMenuItem_.reset();
        return;
    }
    InsertionPlace place = insertionPlace(*appMenu);
    if (place.separatorIndex >= 0) {
        appMenu->insertItem(tk::MenuItem::separatorItem(), place.separatorIndex);
    }
    appMenu->insertItem(mrMenuItem_, place.itemIndex);
}

void Mirabo::init() {
    // The suite's windows keep their frames beside the definitions: GTK hosts have no
    // defaults of ours to keep them in.
    tk::setFrameAutosaveFolder(settingsDirectory());
    std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
    bool loaded = bundle && tk::loadInterfaceFile("Mirabo", *this, *bundle).loaded;
    if (loaded) {
        mrAboutPanel_.reset();
        makeSubmenuItem();
    }
    // The preferences give the "Mirabo" item its picture: the item goes into the host's menu
    // looking as it will, so that the host's menu is written once rather than written and
    // then written again (for a host whose menus are models, each write makes GTK build the
    // menu's widgets again).
    defaults_ = MiraboDefaults::readForMenuItem(mrMenuItem_);
    insertSubmenuItem();

    gestures_ = MiraboGestures::create();
    mnemonics_ = MiraboMnemonics::create();
    shortcuts_ = MiraboShortcuts::create();
    textSnippets_ = MiraboTextSnippets::initForMenu(textSnippetsMenu_);
    scripts_ = MiraboScripts::initForMenu(scriptsMenu_);

    defaults_->activateMouseHandling();

    mnemonics_->setPanel(mnemonicPanel_, mnemonicsTF_);
    tk::NotificationCenter::defaultCenter().addObserver(
        *this, tk::sel("applicationDidBecomeActive:"), tk::ApplicationDidBecomeActiveNotification,
        nullptr);
}

std::vector<std::shared_ptr<MiraboCommon>> Mirabo::components() const {
    return {gestures_, mnemonics_, shortcuts_, textSnippets_, scripts_};
}

// ---------------------------------------------------------------- actions

void Mirabo::applicationDidBecomeActive(const tk::Value&) {
    if (defaults_) {
        defaults_->checkDefaults();
    }
    for (const auto& component : components()) {
        if (component) {
            // A long global file is read away from the main thread: becoming active must
            // not hold up the host.
            component->checkGlobalsInBackground();
        }
    }
}

void Mirabo::runAbout(const tk::Value&) {
    if (!mrAboutPanel_) {
        std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
        if (!bundle || !tk::loadInterfaceFile("AboutPanel", *this, *bundle).loaded ||
            !mrAboutPanel_) {
            return;
        }
        if (versionTF_) {
            versionTF_->setStringValue(aboutText(versionTF_->stringValue()));
        }
    }
    mrAboutPanel_->makeKeyAndOrderFront();
}

void Mirabo::windowWillClose(const tk::Value& notification) {
    auto note = notification.object<tk::Notification>();
    if (note && mrAboutPanel_ && note->object() == mrAboutPanel_) {
        // Released after the current event: the panel is still closing.
        tk::App().releaseAfterCurrentEvent(mrAboutPanel_);
        mrAboutPanel_.reset();
        versionTF_.reset();
    }
}

void Mirabo::showMnemonicPanel(const tk::Value&) {
    if (!mnemonicPanel_) {
        return;
    }
    tk::EventPtr event = tk::App().currentEvent();
    tk::WindowPtr window = event ? event->window() : nullptr;
    if (mnemonicsTF_) {
        mnemonicsTF_->setStringValue("");
        // Typing goes to the field at once, without a click.
        mnemonicPanel_->makeFirstResponder(mnemonicsTF_);
    }
    if (window) {
        const tk::Rect& w = window->frame();
        const tk::Rect& p = mnemonicPanel_->frame();
        mnemonicPanel_->setFrameOrigin({w.origin.x + w.size.width / 2 - p.size.width / 2,
                                        w.origin.y + w.size.height / 2 - p.size.height / 2});
    } else {
        mnemonicPanel_->center();
    }
    int code = tk::App().runModalForWindow(mnemonicPanel_);
    mnemonicPanel_->orderOut();
    if (code == 1 && mnemonics_) {
        mnemonics_->executeMnemonic();
    }
}

void Mirabo::defineMnemonics(const tk::Value& sender) {
    tk::App().stopModal();
    manageMnemonics(sender);
}

void Mirabo::manageGestures(const tk::Value&) {
    gestures_->showPanel();
}
void Mirabo::manageMnemonics(const tk::Value&) {
    mnemonics_->showPanel();
}
void Mirabo::manageShortcuts(const tk::Value&) {
    shortcuts_->showPanel();
}
void Mirabo::manageTextSnippets(const tk::Value&) {
    textSnippets_->showPanel();
}
void Mirabo::manageScripts(const tk::Value&) {
    scripts_->showPanel();
}

void Mirabo::runPreferences(const tk::Value&) {
    MiraboDefaultsUI::showPanelFor(defaults_);
}

void Mirabo::checkVersion(const tk::Value&) {
    if (isCheckingVersion()) {
        tk::log("The version check is still waiting for an answer");
        return;
    }
    std::string url = versionFileURL();
    std::weak_ptr<Mirabo> weak = std::static_pointer_cast<Mirabo>(weak_from_this().lock());
    versionCheck_ =
        tk::loadURLAsync(url, versionCheckLimits(), [weak, url](const tk::URLLoadResult& result) {
            if (auto self = weak.lock()) {
                self->versionFileArrived(result, url);
            }
        });
}

bool Mirabo::isCheckingVersion() const {
    return versionCheck_ && !versionCheck_->isFinished();
}

void Mirabo::versionFileArrived(const tk::URLLoadResult& result, const std::string& url) {
    std::optional<tk::Value> info;
    if (result.data) {
        info = tk::dictionaryFromURLData(*result.data, url);
    }
    if (!info) {
        tk::Alert alert;
        alert.setMessageText("");
        alert.setInformativeText(tk::localized("Can not connect to Mirabo site!"));
        alert.runModal();
        return;
    }
    std::int64_t major = (*info)["VersionMajor"].intValue();
    std::int64_t minor = (*info)["VersionMinor"].intValue();
    if (isNewerVersion(major, minor)) {
        const std::string& update = (*info)["UpdateURL"].stringValue();
        // The address comes from the network: only web addresses are handed on, never a
        // local file or another scheme.
        if (update.rfind("http://", 0) == 0 || update.rfind("https://", 0) == 0) {
            tk::Workspace::sharedWorkspace().openURL(update);
        } else {
            tk::log("Ignored update URL '" + update + "'");
        }
        return;
    }
    tk::Alert alert;
    alert.setAlertStyle(tk::InformationalAlertStyle);
    alert.setMessageText(tk::localized("Your Mirabo version is up to date!"));
    alert.setInformativeText("");
    alert.runModal();
}

void Mirabo::showHelp(const tk::Value&) {
    std::shared_ptr<tk::Bundle> bundle = tk::Bundle::suiteBundle();
    if (!bundle) {
        return;
    }
    std::string manual = tk::appendPathComponent(
        tk::appendPathComponent(bundle->resourcePath(), "Manual"), "index.html");
    tk::Workspace::sharedWorkspace().openURL(tk::fileURLWithPath(manual));
}

void Mirabo::gotoHome(const tk::Value&) {
    tk::Workspace::sharedWorkspace().openURL(siteURL() + "/");
}

void Mirabo::gotoOrvane(const tk::Value&) {
    tk::Workspace::sharedWorkspace().openURL(makerURL() + "/");
}
