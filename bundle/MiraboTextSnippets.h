#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboCommon.h"
#include "platform/ui/Menu.h"

// The text snippets component: its menu lists one entry per definition (titled by the
// trigger) below the menu's two fixed items, a long list in groups (MiraboMenuGroups);
// choosing an entry inserts the definition's text.
//
// Each entry carries its definition as represented object, so two snippets of the same name
// each insert their own text. The text goes to the host as key events made with the
// toolkit's key-event constructor and handed to the application's own sendEvent:, so it
// passes the suite's interception and reaches the key window as if typed: one key-down and
// key-up pair carrying the whole text, or, in a Java host that only takes one character per
// key event, one pair per character with the key code that character's key has.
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

    // The entry's own definition when it is still in the list, else the first definition
    // whose trigger equals the entry's title; none: nothing happens.
    void miraboPerformMenuAction(const tk::MenuItemPtr& item);
    // Inserts the definition's text into the host (the scripts component runs it instead).
    virtual void runWithSetting(const MiraboSettingPtr& setting);

    tk::MenuPtr myMenu() const { return myMenu_.lock(); }

    // The key code of one character of text in a Java host: line feed 0x24, space 0x31,
    // tab 0x30, any other 0.
    static unsigned javaKeyCode(char16_t unit);

protected:
    // The instance half of initForMenu(); the scripts component reuses it.
    void setUpForMenu(const tk::MenuPtr& menu);
    template <class T>
    static std::shared_ptr<T> newForMenu(const tk::MenuPtr& menu) {
        auto component = tk::make<T>();
        component->setUpForMenu(menu);
        return component;
    }

    // The definition an entry stands for, or null.
    MiraboSettingPtr settingForItem(const tk::MenuItem& item) const;

private:
    std::weak_ptr<tk::Menu> myMenu_;
};
