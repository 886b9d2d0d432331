#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bundle/MiraboSetting.h"
#include "bundle/MiraboSettings.h"

class MiraboCommonUI;
namespace tk {
class MenuItem;
}  // namespace tk

// What a definition editor asks of the component whose definitions it edits. The component
// implements it; the editor knows the component only through it, so neither the editor's
// header nor the editors built on it depend on the component classes.
//
// The editing cycle: the component makes the editor and takes a backup of its list; the
// editor changes the list in place; OK calls storeAndActivateSettings() and closes the
// panel; every close (OK included) ends in panelWillClose(), which restores the backup if
// one is still there.
class MiraboEditorDelegate {
public:
    virtual ~MiraboEditorDelegate() = default;

    // The editor's panel is closing: the component gives the editor up and reverts the
    // list unless the user confirmed.
    virtual void panelWillClose() = 0;
    // The user confirmed: write the files, drop the backup, apply the definitions.
    virtual void storeAndActivateSettings() = 0;
    // Writes the definitions without ending the editing cycle.
    virtual void save() = 0;
    // The first definition whose trigger is exactly the text; null for "".
    virtual MiraboSettingPtr findTrigger(const std::string& trigger) = 0;
};

// What the gestures editor asks of its component besides the editing cycle: while training,
// the next finished gesture goes to the editor instead of firing a menu item; while the
// component fires a context-menu item for a gesture, that choice is not the user's to take.
class MiraboGestureTrainer {
public:
    // The prefix of a definition's path that names an item of a view's context menu.
    static constexpr const char* ContextMenuPrefix = "Context Menu: ";

    virtual ~MiraboGestureTrainer() = default;
    virtual void setTraining(bool training) = 0;
    virtual bool isPerformingContextMenuItem() const = 0;
};

// What the shortcuts editor asks of its component besides the editing cycle: the host's
// menu item that already answers a key with exactly these modifiers (none for ""), so that
// a new definition does not take a key silently.
class MiraboShortcutLookup {
public:
    virtual ~MiraboShortcutLookup() = default;
    virtual std::shared_ptr<tk::MenuItem> findShortcut(const std::string& key,
                                                       std::uint32_t mask) = 0;
};

// What a component names as its editor class: something that makes an editor for the
// component's definitions with the component as its delegate (initWithSettings:delegate:).
// MiraboCommonUI::uiClassOf<Editor>() makes one for any editor class. The delegate is
// handed as a shared pointer so that the editor can refer to it without owning it.
using MiraboUIClass = std::function<std::shared_ptr<MiraboCommonUI>(
    const MiraboSettingsPtr&, const std::shared_ptr<MiraboEditorDelegate>&)>;
