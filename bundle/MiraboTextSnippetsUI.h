#pragma once

#include <memory>

#include "bundle/MiraboCommonUI.h"
#include "platform/ui/TextView.h"

// The text-snippets editor: the table lists the snippets' names (their triggers, which
// become the titles of the snippets menu) and the text area below edits the text of the
// selected snippet (kept under "Path"). Its panel comes from "TextSnippets", which has no
// menu-item column and no gesture drawer; its rows are not dragged.
//
// Every change of the text goes at once into the selected snippet. With no row selected the
// area keeps its text and typing into it changes nothing. The area becomes editable with
// the first selection of a row and stays so. New snippets get unique names ("Untitled",
// "Untitled 2", ...); a name the user types is taken as typed.
class MiraboTextSnippetsUI : public MiraboCommonUI {
    TK_OBJECT(MiraboTextSnippetsUI)
public:
    using MiraboCommonUI::MiraboCommonUI;
    static std::shared_ptr<MiraboCommonUI> initWithSettings(
        const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate);

    // Replaces the base initialisation: loads "TextSnippets", sets the globe cell, and gives
    // the text area a fixed-pitch font of 11 points, not editable yet. No hook is called and
    // no row drag is registered.
    void initialize() override;

    // Always adds with no sender, so that the new snippet gets a unique name.
    void addDefinition(const tk::Value& sender) override;
    // The table's delegate: the selected snippet's text goes into the area.
    virtual void tableViewSelectionDidChange(const tk::Value& notification);
    // The area's delegate: its whole text becomes the selected snippet's text.
    virtual void textDidChange(const tk::Value& notification);

    bool setOutlet(const std::string& name, const tk::Id& object) override;
    const tk::TextViewPtr& textArea() const { return textArea_; }

protected:
    tk::TextViewPtr textArea_;
};
