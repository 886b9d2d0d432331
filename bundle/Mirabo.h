#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

class MiraboCommon;
class MiraboGestures;
class MiraboMnemonics;
class MiraboShortcuts;
class MiraboTextSnippets;
class MiraboScripts;
class MiraboDefaults;
namespace tk {
class URLLoad;
struct URLLoadLimits;
struct URLLoadResult;
}  // namespace tk

// The suite controller: one per host application. It waits until the host has finished
// launching, puts the "Mirabo" submenu into the host's application menu, creates the five
// components and the preferences, keeps them current when the host becomes active, and
// answers the commands of the submenu.
class Mirabo : public tk::Object, public tk::InterfaceOwner {
    TK_OBJECT(Mirabo)
public:
    static constexpr int VersionMajor = 1;
    static constexpr int VersionMinor = 4;

    // Runs once when the bundle is loaded into the host: waits for did-finish-launching.
    static void load();
    static void applicationDidFinishLaunch(const tk::Value& notification);
    // The controller, created on the first call.
    static std::shared_ptr<Mirabo> sharedInstance();
    // Whether the controller exists (without creating it).
    static bool hasSharedInstance();
    // ~/Library/Application Support/Mirabo, created on demand; evaluated on every call.
    static std::string settingsDirectory();
    // The product's and the maker's web sites, from the bundle's Info.plist
    // ("MiraboSiteURL", "MiraboMakerURL") with built-in defaults.
    static std::string siteURL();
    static std::string makerURL();
    // The version file: the site's address followed by "/MiraboVersion.plist".
    static std::string versionFileURL();
    // What the version check may cost: the bundle's Info.plist may set the seconds to connect
    // ("MiraboVersionCheckConnectSeconds", 10 by default) and for the whole answer
    // ("MiraboVersionCheckSeconds", 20 by default); the file is small (64 KB at most).
    static tk::URLLoadLimits versionCheckLimits();
    // The version as the about panel shows it: "1.04".
    static std::string versionString();
    // The about text for a field's current text (replaces "x.yy", else "Version 1.04").
    static std::string aboutText(const std::string& current);
    // Whether a remote version is newer than this one.
    static bool isNewerVersion(std::int64_t major, std::int64_t minor);
    // Where "Mirabo" goes in an application menu: the index of a new separator (or -1 for
    // none) and the index of the item.
    struct InsertionPlace {
        int separatorIndex;
        int itemIndex;
    };
    static InsertionPlace insertionPlace(const tk::Menu& applicationMenu);
    // Drops the controller (tests start each host anew).
    static void resetForTesting();

    Mirabo();
    ~Mirabo() override;
    // The start-up sequence.
    void init();

    std::shared_ptr<MiraboShortcuts> shortcuts() const { return shortcuts_; }
    std::shared_ptr<MiraboGestures> gestures() const { return gestures_; }
    std::shared_ptr<MiraboMnemonics> mnemonics() const { return mnemonics_; }
    std::shared_ptr<MiraboTextSnippets> textSnippets() const { return textSnippets_; }
    std::shared_ptr<MiraboScripts> scripts() const { return scripts_; }
    std::shared_ptr<MiraboDefaults> defaults() const { return defaults_; }
    // The components in their fixed order.
    std::vector<std::shared_ptr<MiraboCommon>> components() const;
    const tk::MenuPtr& mrMenu() const { return mrMenu_; }
    const tk::MenuItemPtr& mrMenuItem() const { return mrMenuItem_; }
    const tk::PanelPtr& mnemonicPanel() const { return mnemonicPanel_; }
    const std::shared_ptr<tk::TextField>& mnemonicsTF() const { return mnemonicsTF_; }
    const tk::MenuPtr& textSnippetsMenu() const { return textSnippetsMenu_; }
    const tk::MenuPtr& scriptsMenu() const { return scriptsMenu_; }
    const tk::WindowPtr& mrAboutPanel() const { return mrAboutPanel_; }
    const std::shared_ptr<tk::TextField>& versionTF() const { return versionTF_; }

    // Actions and notifications.
    void applicationDidBecomeActive(const tk::Value& notification);
    void runAbout(const tk::Value& sender);
    void showMnemonicPanel(const tk::Value& sender);
    void defineMnemonics(const tk::Value& sender);
    void manageGestures(const tk::Value& sender);
    void manageMnemonics(const tk::Value& sender);
    void manageShortcuts(const tk::Value& sender);
    void manageTextSnippets(const tk::Value& sender);
    void manageScripts(const tk::Value& sender);
    void runPreferences(const tk::Value& sender);
    // Starts the version check and returns at once: the file is loaded on another thread
    // and the answer (an alert, or the update page) comes when the file does. A second
    // request while one runs is ignored.
    void checkVersion(const tk::Value& sender);
    bool isCheckingVersion() const;
    void showHelp(const tk::Value& sender);
    void gotoHome(const tk::Value& sender);
    void gotoOrvane(const tk::Value& sender);
    void windowWillClose(const tk::Value& notification);

    bool setOutlet(const std::string& name, const tk::Id& object) override;

private:
    // The host's application menu (the main menu's first submenu), if it has one.
    static tk::MenuPtr applicationMenu();
    // Makes the "Mirabo" item holding the suite's submenu, not yet in the host's menu.
    void makeSubmenuItem();
    // Puts the item made above into the application menu at the suite's place.
    void insertSubmenuItem();
    void versionFileArrived(const tk::URLLoadResult& result, const std::string& url);

    tk::MenuPtr mrMenu_;
    tk::PanelPtr mnemonicPanel_;
    tk::MenuPtr textSnippetsMenu_;
    tk::MenuPtr scriptsMenu_;
    std::shared_ptr<tk::TextField> mnemonicsTF_;
    std::shared_ptr<MiraboGestures> gestures_;
    std::shared_ptr<MiraboMnemonics> mnemonics_;
    std::shared_ptr<MiraboShortcuts> shortcuts_;
    std::shared_ptr<MiraboTextSnippets> textSnippets_;
    std::shared_ptr<MiraboScripts> scripts_;
    std::shared_ptr<MiraboDefaults> defaults_;
    tk::WindowPtr mrAboutPanel_;
    std::shared_ptr<tk::TextField> versionTF_;
    tk::MenuItemPtr mrMenuItem_;                 // the "Mirabo" item, when one was inserted
    std::shared_ptr<tk::URLLoad> versionCheck_;  // the running or last version check
};
