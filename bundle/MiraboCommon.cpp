#include "bundle/MiraboCommon.h"

#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboMenuItemAdditions.h"
#include "bundle/MiraboSettingsDirectory.h"
#include "bundle/MiraboUtils.h"
#include "platform/foundation/FileLock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BackgroundWork.h"

TK_DEFINE_CLASS(MiraboCommon, "MiraboCommon", tk::Object, {
    // The action of the timer that executeMenuItemLater() schedules.
    cls->addMethod(
        "delayedMenuItemExecution:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            auto timer = a.empty() ? nullptr : a[0].object<tk::Timer>();
            if (auto* component = dynamic_cast<MiraboCommon*>(&self); component && timer) {
                component->delayedMenuItemExecution(*timer);
            }
            return {};
        },
        "v@:@");
})

MiraboCommon::MiraboCommon() : settings_(tk::make<MiraboSettings>()) {
    // Menu items answer "miraboMenuItemPath" wherever components are in use; installing is
    // done once per process.
    installMiraboMenuItemAdditions();
}

MiraboCommon::~MiraboCommon() = default;

namespace {

std::chrono::milliseconds& lockWait() {
    static std::chrono::milliseconds wait{500};
    return wait;
}

}  // namespace

void MiraboCommon::init() {
    timeStamp_.reset();
    ui_.reset();
    globalBase_.clear();
    globalBaseAtBackup_.reset();
    globalBaseKnown_ = false;
    settings_ = tk::make<MiraboSettings>(appSpecificSettingsFileName(), false);
    mixinGlobals();
}

bool MiraboCommon::mixinGlobals() {
    const std::string path = globalSettingsFileName();
    // One status query: an unchanged file is neither read nor parsed.
    std::optional<tk::Date> date = tk::FileManager::defaultManager().modificationDate(path);
    if (date) {
        if (timeStamp_ && *timeStamp_ == *date) {
            return false;
        }
        timeStamp_ = date;
    }
    // Without a file the global set is empty, so every global definition goes. A file that
    // is there but cannot be read says nothing about which definitions exist: taking it as
    // empty would drop every global definition here and, with the next save, everywhere.
    // The list stays as it is; the next save moves the file aside and writes it anew.
    MiraboSettingsPtr globals = readGlobalFile(date.has_value());
    return globals && takeInGlobals(*globals);
}

bool MiraboCommon::takeInGlobals(const MiraboSettings& globals) {
    // Once this host knows what the file held, only what changed there since is applied:
    // a global definition this host added and has not written yet (an open editor, a save
    // that could not take the lock) is its own, not one deleted elsewhere.
    const bool added = globalBaseKnown_ ? MiraboGlobalMerge::applyOthersChanges(
                                              *settings_, globalBase_, *globals.array())
                                        : MiraboGlobalMerge::merge(*settings_, *globals.array());
    globalBase_ = MiraboGlobalMerge::snapshotOf(*globals.array());
    globalBaseKnown_ = true;
    return added;
}

void MiraboCommon::checkGlobalsInBackground() {
    const std::string path = globalSettingsFileName();
    std::optional<tk::Date> date = tk::FileManager::defaultManager().modificationDate(path);
    if (date && timeStamp_ && *timeStamp_ == *date) {
        return;
    }
    if (globalReadPending_) {
        globalReadAgain_ = true;
        return;
    }
    std::weak_ptr<tk::Object> weak = weak_from_this();
    if (!date || weak.expired()) {
        // Without a file there is nothing to read, and a component that no shared pointer
        // holds could not be found again when the reading arrives: the merge is done at once.
        checkGlobals();
        return;
    }
    globalReadPending_ = true;
    const std::uint64_t reading = globalReadings_;
    // The date is the one seen before the reading began: a write that comes between the two
    // gives the file a later date, which the next activation reads again.
    tk::runInBackground<GlobalContents>(
        [path] { return readGlobalContents(path, true); },
        [weak, reading, date = *date](std::optional<GlobalContents> contents) {
            if (auto component = std::dynamic_pointer_cast<MiraboCommon>(weak.lock())) {
                component->globalReadingArrived(reading, date, std::move(contents));
            }
        });
}

void MiraboCommon::globalReadingArrived(std::uint64_t reading, tk::Date date,
                                        std::optional<GlobalContents> contents) {
    globalReadPending_ = false;
    // A reading that failed outright (no memory for it) leaves the date as it was, so that the
    // next activation tries again.
    if (reading == globalReadings_ && contents) {
        ++globalReadings_;
        timeStamp_ = date;
        MiraboSettingsPtr globals = globalSettingsOf(std::move(*contents));
        if (globals && takeInGlobals(*globals)) {
            globalsChanged();
            if (ui_) {
                ui_->updateDisplay();
            }
        }
    }
    if (globalReadAgain_) {
        globalReadAgain_ = false;
        checkGlobalsInBackground();
    }
}

MiraboCommon::GlobalContents MiraboCommon::readGlobalContents(const std::string& path,
                                                              bool exists) {
    if (!exists) {
        return tk::Array{};
    }
    tk::ExistingPropertyList existing = tk::readForReplacing(path, tk::Value::Type::Array);
    if (existing.unreadable) {
        return std::nullopt;
    }
    tk::Array* elements = existing.contents ? existing.contents->arrayPtr() : nullptr;
    return elements ? std::move(*elements) : tk::Array{};
}

MiraboSettingsPtr MiraboCommon::readGlobalFile(bool exists) {
    ++globalReadings_;
    return globalSettingsOf(readGlobalContents(globalSettingsFileName(), exists));
}

MiraboSettingsPtr MiraboCommon::globalSettingsOf(GlobalContents contents) {
    if (!contents) {
        tk::log("The global definitions in '" + globalSettingsFileName() +
                "' could not be read; this application keeps its own until it saves them");
        return nullptr;
    }
    return tk::make<MiraboSettings>(*contents, true);
}

std::string MiraboCommon::globalSettingsFileName() {
    return tk::appendPathComponent(miraboSettingsDirectory(),
                                   "Mirabo" + componentName() + ".plist");
}

std::string MiraboCommon::globalLockFileName() {
    return tk::appendPathComponent(tk::deletingLastPathComponent(globalSettingsFileName()),
                                   ".MiraboGlobals.lock");
}

std::chrono::milliseconds MiraboCommon::globalLockWait() {
    return lockWait();
}

void MiraboCommon::setGlobalLockWait(std::chrono::milliseconds wait) {
    lockWait() = wait;
}

std::string MiraboCommon::appSpecificSettingsFileName() {
    return tk::appendPathComponent(miraboSettingsDirectory(),
                                   tk::App().processName() + componentName() + ".plist");
}

void MiraboCommon::showPanel() {
    if (!ui_) {
        MiraboUIClass makeEditor = uiClass();
        if (makeEditor) {
            // The editor refers to the component through the delegate interface only; a
            // component made outside a shared pointer gives it no delegate to call back.
            auto self = std::static_pointer_cast<MiraboCommon>(weak_from_this().lock());
            std::shared_ptr<MiraboEditorDelegate> delegate;
            if (self) {
                delegate = std::shared_ptr<MiraboEditorDelegate>(self, self.get());
            }
            ui_ = makeEditor(settings_, delegate);
        }
        if (!ui_) {
            return;
        }
        settings_->createBackup();
        globalBaseAtBackup_ = globalBase_;
    }
    // Keep the editor alive through show(), even if it closes itself meanwhile.
    std::shared_ptr<MiraboCommonUI> editor = ui_;
    editor->show();
}

void MiraboCommon::checkGlobals() {
    if (!mixinGlobals()) {
        return;
    }
    globalsChanged();
    if (ui_) {
        ui_->updateDisplay();
    }
}

MiraboSettingPtr MiraboCommon::findTrigger(const std::string& trigger) {
    if (trigger.empty()) {
        return nullptr;
    }
    for (const auto& setting : *settings_->array()) {
        if (setting->trigger() == trigger) {
            return setting;
        }
    }
    return nullptr;
}

void MiraboCommon::panelWillClose() {
    if (!ui_) {
        return;
    }
    // The editor is in the middle of closing its window; it goes once that event is over.
    tk::App().releaseAfterCurrentEvent(ui_);
    ui_.reset();
    if (settings_->revert()) {
        takeInGlobalsAfterRevert();
    }
    globalBaseAtBackup_.reset();
}

void MiraboCommon::takeInGlobalsAfterRevert() {
    // The restored list matches the base of the moment the editor opened; definitions other
    // hosts added since (perhaps merged into the edited list meanwhile) must not go with the
    // edits, so the file is read again whatever its date.
    if (globalBaseAtBackup_) {
        globalBase_ = std::move(*globalBaseAtBackup_);
    }
    const std::string path = globalSettingsFileName();
    std::optional<tk::Date> date = tk::FileManager::defaultManager().modificationDate(path);
    if (date) {
        timeStamp_ = date;
    }
    MiraboSettingsPtr globals = readGlobalFile(date.has_value());
    if (!globals) {
        return;
    }
    bool added = MiraboGlobalMerge::applyOthersChanges(*settings_, globalBase_, *globals->array());
    globalBase_ = MiraboGlobalMerge::snapshotOf(*globals->array());
    // What this host had not written before the editor opened is still to be written.
    settings_->setGlobalChanged(
        !MiraboGlobalMerge::sameGlobals(*settings_->array(), *globals->array()));
    if (added) {
        globalsChanged();
    }
}

void MiraboCommon::storeAndActivateSettings() {
    save();
    settings_->deleteBackup();
    globalBaseAtBackup_.reset();
    activateSettings();
}

void MiraboCommon::save() {
    listChangedBySave_ = false;
    saveLocal();
    // The flag stays set when the global file could not be written, so that the next save
    // tries again instead of leaving the other applications with the old global list.
    if (settings_->globalChanged() && saveGlobal()) {
        settings_->setGlobalChanged(false);
        // Other hosts' changes came in with the global save.
        if (listChangedBySave_) {
            saveLocal();
        }
    }
}

bool MiraboCommon::saveLocal() {
    return settings_->saveSettingsWithGlobalFlag(false, appSpecificSettingsFileName());
}

bool MiraboCommon::saveGlobal() {
    const std::string path = globalSettingsFileName();
    const std::string lockPath = globalLockFileName();
    std::string error;
    std::optional<tk::FileLock> lock = tk::FileLock::acquire(lockPath, lockWait(), error);
    if (!lock) {
        tk::log("Could not lock " + lockPath + " (" + error +
                "); the global definitions stay in memory for the next save");
        tk::log("Failed to write '" + path + "'!");
        return false;
    }
    // Under the lock no other host writes the file: read it afresh and apply only this
    // host's own changes to it.
    ++globalReadings_;
    tk::ExistingPropertyList existing = tk::readForReplacing(path, tk::Value::Type::Array);
    const tk::Array none;
    const tk::Array& current = existing.contents ? existing.contents->arrayValue() : none;
    // A file that could not be read holds nothing this host can tell apart from a removal
    // elsewhere: everything of its own is written (the old file is moved aside).
    const MiraboGlobalMerge::Snapshot noBase;
    tk::Array content = MiraboGlobalMerge::applyOwnChanges(
        current, existing.unreadable ? noBase : globalBase_, *settings_->array());
    auto written = tk::make<MiraboSettings>(content, true);
    if (!tk::replacePropertyList(existing, tk::Value(std::move(content)))) {
        tk::log("Failed to write '" + path + "'!");
        return false;
    }
    // Take in what other hosts changed, and take the new date so that the next activation
    // does not merge this very write again.
    const std::size_t before = settings_->count();
    const bool added = MiraboGlobalMerge::merge(*settings_, *written->array());
    listChangedBySave_ = added || settings_->count() != before;
    globalBase_ = MiraboGlobalMerge::snapshotOf(*written->array());
    globalBaseKnown_ = true;
    if (std::optional<tk::Date> date = tk::FileManager::defaultManager().modificationDate(path)) {
        timeStamp_ = date;
    }
    lock.reset();
    if (added) {
        globalsChanged();
        if (ui_) {
            ui_->updateDisplay();
        }
    }
    return true;
}

void MiraboCommon::updateMenu() {
    if (updatingMenu_) {
        return;
    }
    updatingMenu_ = true;
    if (tk::MenuPtr mainMenu = tk::App().mainMenu()) {
        updateMenu(*mainMenu);
    }
    updatingMenu_ = false;
}

void MiraboCommon::updateMenu(tk::Menu& menu) {
    static const tk::Sel menuNeedsUpdate = tk::sel("menuNeedsUpdate:");
    if (tk::Id delegate = menu.delegate();
        delegate && delegate->respondsToSelector(menuNeedsUpdate)) {
        delegate->send(menuNeedsUpdate, {tk::Value(menu.self())});
    }
    // The count is read on every step: a delegate may fill or empty menus meanwhile.
    for (int i = 0; i < menu.numberOfItems(); ++i) {
        tk::MenuItemPtr item = menu.itemAtIndex(i);
        if (tk::MenuPtr submenu = item ? item->submenu() : nullptr) {
            updateMenu(*submenu);
        }
    }
}

tk::MenuItemPtr MiraboCommon::findMenuItem(const MiraboSetting& setting) {
    const std::string& path = setting.path();
    if (path.empty() && setting.selector().empty()) {
        return nullptr;
    }
    updatingMenu_ = false;
    weakMatch_.reset();
    weakMatchUnique_ = true;
    // An empty selector string gives the null selector: the action of items without one.
    const tk::Sel selector = tk::Sel::named(setting.selector());
    tk::MenuPtr mainMenu = tk::App().mainMenu();
    if (!mainMenu) {
        return nullptr;
    }
    skippedLazyMenus_ = false;
    if (tk::MenuItemPtr exact = findSelector(selector, *mainMenu, path)) {
        return exact;
    }
    if (skippedLazyMenus_ && weakMatchUnique_ && !weakMatch_.expired()) {
        // The one item found by its action alone is the only one only if the menus not filled
        // yet hold none: they are filled and searched too (rare: the path named nothing).
        weakMatch_.reset();
        fillingLazyMenus_ = true;
        tk::MenuItemPtr exact = findSelector(selector, *mainMenu, path);
        fillingLazyMenus_ = false;
        if (exact) {
            return exact;
        }
    }
    return weakMatchUnique_ ? weakMatch_.lock() : nullptr;
}

bool MiraboCommon::mayHoldPath(const tk::Menu& menu, const std::string& path) {
    std::string prefix = MiraboUtils::menuPathFor(menu);
    return prefix.empty() ||
           (path.size() > prefix.size() && path.starts_with(prefix) && path[prefix.size()] == '/');
}

tk::MenuItemPtr MiraboCommon::findSelector(tk::Sel selector, tk::Menu& menu,
                                           const std::string& path) {
    const int count = menu.numberOfItems();
    for (int i = 0; i < count; ++i) {
        tk::MenuItemPtr item = menu.itemAtIndex(i);
        if (!item) {
            continue;
        }
        // A title that opens a submenu is never a result itself.
        if (const tk::MenuPtr& submenu = item->submenu()) {
            if (submenu->awaitsFill()) {
                // A lazily filled menu (a group of a long list) is filled only when the item
                // could be in it.
                if (!fillingLazyMenus_ && !mayHoldPath(*submenu, path)) {
                    skippedLazyMenus_ = true;
                    continue;
                }
                submenu->fillIfNeeded();
            }
            if (tk::MenuItemPtr found = findSelector(selector, *submenu, path)) {
                return found;
            }
            continue;
        }
        if (item->action() == selector) {
            if (weakMatch_.expired()) {
                weakMatch_ = item;
            } else {
                weakMatchUnique_ = false;
            }
        }
        // An item's path ends with its own title, so most items are ruled out without
        // building their path; the comparison itself stays the exact one.
        if (path.ends_with(item->title()) && path == pathFor(*item)) {
            return item;
        }
    }
    return nullptr;
}

std::string MiraboCommon::pathFor(const tk::MenuItem& item) {
    return MiraboUtils::menuItemPathFor(item);
}

std::string MiraboCommon::componentName() {
    tk::log("Subclass must implement componentName method");
    return "";
}

MiraboUIClass MiraboCommon::uiClass() {
    tk::log("Subclass must implement 'uiClass' method");
    return MiraboCommonUI::uiClassOf<MiraboCommonUI>();
}

void MiraboCommon::activateSettings() {}

void MiraboCommon::globalsChanged() {}

void MiraboCommon::executeMenuItemLater(const tk::MenuItemPtr& item) {
    static const tk::Sel delayed = tk::sel("delayedMenuItemExecution:");
    if (!item) {
        return;
    }
    tk::Timer::scheduledTimerWithTimeInterval(0.0, self(), delayed, tk::Value(item), false);
}

void MiraboCommon::delayedMenuItemExecution(tk::Timer& timer) {
    tk::MenuItemPtr item = timer.userInfo().object<tk::MenuItem>();
    tk::MenuPtr menu = item ? item->menu() : nullptr;
    if (!menu) {
        return;
    }
    int index = menu->indexOfItem(item.get());
    if (index >= 0) {
        menu->performActionForItemAtIndex(index);
    }
}
