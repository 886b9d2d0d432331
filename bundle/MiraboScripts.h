#pragma once

#include <memory>
#include <string>

#include "bundle/MiraboTextSnippets.h"

// The scripts component: a menu like the text snippets menu whose entries run stored
// scripts instead of inserting text.
class MiraboScripts : public MiraboTextSnippets {
    TK_OBJECT(MiraboScripts)
public:
    static std::shared_ptr<MiraboScripts> initForMenu(const tk::MenuPtr& menu);

    std::string componentName() override;
    MiraboUIClass uiClass() override;
};
