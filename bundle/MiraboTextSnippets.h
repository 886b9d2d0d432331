#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/ui/Menu.h"

// The text snippets component: its menu lists one entry per definition (titled by the
// trigger) below the menu's two fixed items; choosing an entry inserts the definition's text.
class MiraboTextSnippets : public MiraboCommon {
    TK_OBJECT(MiraboTextSnippets)
public:
    // Base initialisation, then the menu is kept (not owned) and built.
    static std::shared_ptr<MiraboTextSnippets> initForMenu(const tk::MenuPtr& menu);

    std::string componentName() override;
    MiraboUIClass uiClass() override;
    // Rebuilds the menu from the definitions.
    void activateSettings() override;
    // Global snippets that another application added appear in the menu.
    void globalsChanged() override;

    tk::MenuPtr myMenu() const { return myMenu_.lock(); }

protected:
    // The instance half of initForMenu(); the scripts component reuses it.
    void setUpForMenu(const tk::MenuPtr& menu);
    template <class T>
    static std::shared_ptr<T> newForMenu(const tk::MenuPtr& menu) {
        auto component = tk::make<T>();
        component->setUpForMenu(menu);
        return component;
    }

private:
    std::weak_ptr<tk::Menu> myMenu_;
};
