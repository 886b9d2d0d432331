#pragma once

#include <memory>

#include "bundle/MiraboTextSnippetsUI.h"

// The scripts editor: the snippet editor, where the text is a script, under its own title.
class MiraboScriptsUI : public MiraboTextSnippetsUI {
    TK_OBJECT(MiraboScriptsUI)
public:
    using MiraboTextSnippetsUI::MiraboTextSnippetsUI;
    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);

    // The snippet editor's initialisation, then the panel title "Scripts".
    void initialize() override;
};
