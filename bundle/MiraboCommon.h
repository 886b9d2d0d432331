#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bundle/MiraboEditorDelegate.h"
#include "bundle/MiraboGlobalMerge.h"
#include "bundle/MiraboSettings.h"
#include "platform/foundation/Timer.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"

class MiraboCommonUI;

// The base of the five definition-driven tools (gestures, mnemonics, shortcuts, text
// snippets, scripts). It owns the component's definitions and their two files: the
// per-application file, which holds every definition, and the global file, which every host
// application shares and which holds the global ones. At start the global file is merged
// into the per-application list (mixinGlobals); whenever the host becomes active a changed
// global file is read away from the main thread, so that a long one never holds the host
// up, and merged by the same rule once the reading arrives (checkGlobalsInBackground).
// It also runs the editing cycle with the component's editor, finds the host menu item a
// definition names, makes lazily filled menus fill themselves, and fires a menu item on
// the next pass of the run loop.
//
// Several host applications write the global file. Each remembers the global definitions
// as it last read or wrote them there (its base); saving is a read-modify-write under a
// lock file in the settings folder that applies only this host's changes against its base
// to the file as it is now, so no host drops what another added (MiraboGlobalMerge.h).
// When the lock cannot be had within a short wait the change stays in memory, marked for
// the next save; the host is never held up longer.
//
// Components are made in two steps, because init() reads files whose names come from the
// subclass's componentName(), which a C++ constructor cannot reach yet: each subclass offers
// a static factory (create(), or initForMenu() for the menu-building ones).
class MiraboCommon : public tk::Object, public MiraboEditorDelegate {
    TK_OBJECT(MiraboCommon)
public:
    MiraboCommon();
    ~MiraboCommon() override;

    // Makes a component of class T and runs its init().
    template <class T>
    static std::shared_ptr<T> newComponent() {
        auto component = tk::make<T>();
        component->init();
        return component;
    }

    // Reads the per-application file, then merges the global file in. Does not call
    // activateSettings(); a subclass that applies its definitions at start does so itself.
    virtual void init();

    // The merge rule: answers true only when global definitions were added.
    virtual bool mixinGlobals();
    // <settings directory>/Mirabo<componentName>.plist
    virtual std::string globalSettingsFileName();
    // <settings directory>/<process name><componentName>.plist
    virtual std::string appSpecificSettingsFileName();

    // Opens the editor (creating it and taking a backup of the list if there is none) and
    // brings it to the front.
    virtual void showPanel();
    const std::shared_ptr<MiraboCommonUI>& ui() const { return ui_; }
    // Merges the global file again; if that added definitions, globalsChanged() and a fresh
    // display in an open editor.
    virtual void checkGlobals();
    // What becoming active does: checkGlobals() without holding up the host. The file's date
    // is looked at at once; a changed file is read and parsed away from the main thread and
    // merged, with checkGlobals()'s rule and consequences, once the reading arrives. A change
    // noticed while a reading is under way is read when that one has arrived; a reading
    // that one of this host's own reads or writes of the file overtook (a save, a cancelled
    // editor) is dropped, since merging it would undo what that one took in.
    //
    //     checkGlobalsInBackground();   // file changed: readingGlobals() is true
    //     ... the main loop runs ...   // merged; globalsChanged() if it added definitions
    virtual void checkGlobalsInBackground();
    bool readingGlobals() const { return globalReadPending_; }
    // The first definition whose trigger is exactly the text; null for "".
    MiraboSettingPtr findTrigger(const std::string& trigger) override;

    // The editor's calls back (MiraboEditorDelegate).
    void panelWillClose() override;
    void storeAndActivateSettings() override;
    // Writes the per-application file and, if a global definition changed, the global one.
    void save() override;
    virtual bool saveLocal();
    // Applies this host's changes to the global file under its lock, then takes in what
    // other hosts changed there (globalsChanged() when that added definitions).
    virtual bool saveGlobal();
    // <settings directory>/.MiraboGlobals.lock, which every host takes to save a global file.
    std::string globalLockFileName();
    // How long a save waits for another host's lock; short, so no host is ever held up.
    static std::chrono::milliseconds globalLockWait();
    static void setGlobalLockWait(std::chrono::milliseconds wait);

    // Lets every menu delegate of the host's menus fill its menu ("menuNeedsUpdate:").
    virtual void updateMenu();
    virtual void updateMenu(tk::Menu& menu);

    // The host menu item that the definition names: the item whose path is exactly the
    // definition's path, else the one leaf item in all menus whose action is the
    // definition's selector; null if neither exists. Menus filled lazily (the groups of a
    // long list) are filled on the way only where the path could lead, and all of them only
    // when a match by action alone would otherwise be taken as the only one.
    virtual tk::MenuItemPtr findMenuItem(const MiraboSetting& setting);
    // Whether an item of the menu can have the path: it starts with the menu's own path.
    static bool mayHoldPath(const tk::Menu& menu, const std::string& path);
    // The recursive step of findMenuItem().
    virtual tk::MenuItemPtr findSelector(tk::Sel selector, tk::Menu& menu, const std::string& path);
    // The item's menu-item path. It always ends with the item's own title; the search
    // relies on that to skip items whose title cannot end the sought path.
    virtual std::string pathFor(const tk::MenuItem& item);

    // The hooks subclasses override.
    virtual std::string componentName();
    virtual MiraboUIClass uiClass();
    virtual void activateSettings();
    virtual void globalsChanged();

    // Performs the item on a later pass of the run loop (default mode), after the event
    // being handled now has returned.
    virtual void executeMenuItemLater(const tk::MenuItemPtr& item);
    // The timer's action: performs the item the timer carries, if it is still in a menu.
    virtual void delayedMenuItemExecution(tk::Timer& timer);

    const MiraboSettingsPtr& settings() const { return settings_; }
    const std::optional<tk::Date>& timeStamp() const { return timeStamp_; }
    tk::MenuItemPtr weakMatch() const { return weakMatch_.lock(); }
    bool weakMatchUnique() const { return weakMatchUnique_; }
    bool updatingMenu() const { return updatingMenu_; }

protected:
    // For searches of a subclass that start the working state afresh.
    void setWeakMatch(const tk::MenuItemPtr& item) { weakMatch_ = item; }

private:
    // After an editor was closed without confirming: the list is as it was when the editor
    // opened; other hosts' changes to the global file since then are applied to it.
    void takeInGlobalsAfterRevert();
    // The global file's elements as a reading found them (none when it does not exist);
    // nothing when it is there but cannot be read. Touches no object, so any thread may
    // read.
    using GlobalContents = std::optional<tk::Array>;
    static GlobalContents readGlobalContents(const std::string& path, bool exists);
    // The global file's definitions (none when it does not exist); nothing, with a log line,
    // when it is there but cannot be read.
    MiraboSettingsPtr readGlobalFile(bool exists);
    MiraboSettingsPtr globalSettingsOf(GlobalContents contents);
    // The merge of mixinGlobals() with the definitions of a reading.
    bool takeInGlobals(const MiraboSettings& globals);
    // A background reading of the file as it was at `date` arrived (nothing: it failed).
    void globalReadingArrived(std::uint64_t reading, tk::Date date,
                              std::optional<GlobalContents> contents);

    std::optional<tk::Date> timeStamp_;
    MiraboSettingsPtr settings_;
    // The global definitions as this host last read or wrote them in the global file, and
    // as they were when the editor opened.
    MiraboGlobalMerge::Snapshot globalBase_;
    std::optional<MiraboGlobalMerge::Snapshot> globalBaseAtBackup_;
    // Whether globalBase_ says what this host last saw of the file; before the first read
    // it knows nothing, and the plain merge rule decides.
    bool globalBaseKnown_ = false;
    bool listChangedBySave_ = false;
    // Counts this host's reads and writes of the global file, so that a background reading
    // knows whether another one overtook it.
    std::uint64_t globalReadings_ = 0;
    bool globalReadPending_ = false;
    bool globalReadAgain_ = false;
    std::shared_ptr<MiraboCommonUI> ui_;
    std::weak_ptr<tk::MenuItem> weakMatch_;
    bool weakMatchUnique_ = true;
    // The search passed a lazily filled menu without filling it; the search fills all.
    bool skippedLazyMenus_ = false;
    bool fillingLazyMenus_ = false;
    bool updatingMenu_ = false;
};

using MiraboCommonPtr = std::shared_ptr<MiraboCommon>;
