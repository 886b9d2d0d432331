#include "bundle/MiraboTextSnippetsUI.h"

#include "bundle/MiraboGlobalFlagCell.h"

TK_DEFINE_CLASS(MiraboTextSnippetsUI, "MiraboTextSnippetsUI", MiraboCommonUI, {
    cls->addMethod(
        "tableViewSelectionDidChange:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboTextSnippetsUI&>(self).tableViewSelectionDidChange(
                a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
    cls->addMethod(
        "textDidChange:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboTextSnippetsUI&>(self).textDidChange(a.empty() ? tk::Value() : a[0]);
            return {};
        },
        "v@:@");
})

namespace {
constexpr double kTextAreaFontSize = 11.0;
}  // namespace

std::shared_ptr<MiraboCommonUI> MiraboTextSnippetsUI::initWithSettings(
    const MiraboSettingsPtr& settings, const std::shared_ptr<MiraboEditorDelegate>& delegate) {
    auto editor = tk::make<MiraboTextSnippetsUI>(settings, delegate);
    editor->initialize();
    return editor;
}

void MiraboTextSnippetsUI::initialize() {
    if (!loadPanel("TextSnippets")) {
        return;
    }
    if (globalFlagTC_) {
        globalFlagTC_->setDataCell(MiraboGlobalFlagCell::create());
    }
    if (textArea_) {
        textArea_->setDelegate(self());
        textArea_->setFont(true, kTextAreaFontSize);
        textArea_->setEditable(false);
    }
}

bool MiraboTextSnippetsUI::setOutlet(const std::string& name, const tk::Id& object) {
    if (name == "textArea") {
        textArea_ = std::dynamic_pointer_cast<tk::TextView>(object);
        return true;
    }
    return MiraboCommonUI::setOutlet(name, object);
}

void MiraboTextSnippetsUI::addDefinition(const tk::Value&) {
    MiraboCommonUI::addDefinition(tk::Value());
}

void MiraboTextSnippetsUI::tableViewSelectionDidChange(const tk::Value&) {
    if (!tableView_ || !textArea_) {
        return;
    }
    MiraboSettingPtr snippet = definitionAtRow(tableView_->selectedRow());
    if (!snippet) {
        return;
    }
    textArea_->setString(snippet->path());
    textArea_->setEditable(true);
}

void MiraboTextSnippetsUI::textDidChange(const tk::Value&) {
    if (!tableView_ || !textArea_ || !settings()) {
        return;
    }
    int index = indexOfRow(tableView_->selectedRow());
    if (index < 0) {
        return;
    }
    settings()->setObject(tk::Value(textArea_->string()), "Path", static_cast<std::size_t>(index));
}
