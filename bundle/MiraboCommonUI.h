#pragma once

#include <cstddef>
#include <memory>

#include "bundle/MiraboEditorDelegate.h"
#include "bundle/MiraboSettings.h"
#include "platform/runtime/Object.h"

// The base of every definition editor, and the protocol a component relies on: made with
// the component's definitions and the component as delegate, shown, told to show the list
// again when it changed underneath, and calling the component back when the user confirms
// (storeAndActivateSettings) and when the editor closes (panelWillClose). The editor edits
// the component's list in place. This base has no window of its own; the editors of the
// components derive from it and add their panels.
class MiraboCommonUI : public tk::Object {
    TK_OBJECT(MiraboCommonUI)
public:
    // initWithSettings:delegate:. The editor keeps the definitions; it only refers to the
    // component, which owns the editor.
    MiraboCommonUI(MiraboSettingsPtr settings,
                   const std::shared_ptr<MiraboEditorDelegate>& delegate);
    ~MiraboCommonUI() override;

    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);
    // The class an editor type stands for, as a component's uiClass() answers it. The
    // editor type needs a static initWithSettings(settings, delegate).
    template <class Editor>
    static MiraboUIClass uiClassOf() {
        return [](const MiraboSettingsPtr& settings,
                  const std::shared_ptr<MiraboEditorDelegate>& delegate)
                   -> std::shared_ptr<MiraboCommonUI> {
            return Editor::initWithSettings(settings, delegate);
        };
    }

    // Brings the editor to the front and shows the current list.
    virtual void show();
    // Shows the list again after it changed underneath (another application's globals).
    virtual void updateDisplay();
    // Closing the editor: the component drops it and restores the list unless confirmed.
    virtual void close();
    // The user's OK: the component stores and applies the list, then the editor closes.
    virtual void confirm();

    bool isVisible() const { return visible_; }
    bool isClosed() const { return closed_; }
    const MiraboSettingsPtr& settings() const { return settings_; }
    std::shared_ptr<MiraboEditorDelegate> delegate() const { return delegate_.lock(); }
    // How many definitions the editor showed at its last display.
    std::size_t displayedCount() const { return displayedCount_; }
    // How often the list was shown, so that a change underneath can be seen to reach it.
    int displayCount() const { return displayCount_; }

private:
    MiraboSettingsPtr settings_;
    std::weak_ptr<MiraboEditorDelegate> delegate_;
    std::size_t displayedCount_ = 0;
    int displayCount_ = 0;
    bool visible_ = false;
    bool closed_ = false;
};

using MiraboCommonUIPtr = std::shared_ptr<MiraboCommonUI>;
