#include "bundle/MiraboScripts.h"

#include <atomic>

#include "bundle/MiraboScriptsUI.h"
#include "platform/foundation/AppleScript.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"

TK_DEFINE_CLASS(MiraboScripts, "MiraboScripts", MiraboTextSnippets, {
    cls->addMethod(
        "runDelayed:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            if (auto timer = a.empty() ? nullptr : a[0].object<tk::Timer>()) {
                static_cast<MiraboScripts&>(self).runDelayed(*timer);
            }
            return {};
        },
        "v@:@");
})

std::shared_ptr<MiraboScripts> MiraboScripts::initForMenu(const tk::MenuPtr& menu) {
    return newForMenu<MiraboScripts>(menu);
}

std::string MiraboScripts::componentName() {
    return "Scripts";
}

MiraboUIClass MiraboScripts::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboScriptsUI>();
}

void MiraboScripts::runWithSetting(const MiraboSettingPtr& setting) {
    if (!setting) {
        return;
    }
    tk::Timer::scheduledTimerWithTimeInterval(RunDelay, self(), tk::sel("runDelayed:"),
                                              tk::Value(setting), false);
}

void MiraboScripts::runDelayed(tk::Timer& timer) {
    auto setting = timer.userInfo().object<MiraboSetting>();
    if (!setting) {
        return;
    }
    const std::string& text = setting->path();
    if (text.starts_with("#!")) {
        runAsScript(text);
    } else {
        runAppleScript(text);
    }
}

void MiraboScripts::runAsScript(const std::string& text) {
    static std::atomic<unsigned> runs{0};
    RunningScript script;
    if (auto directory = tk::makePrivateDirectory("mirabo-scripts-")) {
        script.directory = *directory;
    }
    script.file =
        tk::appendPathComponent(script.directory.empty() ? std::string("/tmp") : script.directory,
                                std::string(ScriptFilePrefix) + std::to_string(++runs));
    if (script.directory.empty() || !tk::createPrivateFile(script.file, text, 0700)) {
        tk::log("Failed to create script at path '" + script.file + "'");
        removeScriptFiles(script);
        return;
    }
    std::string error;
    script.task = tk::Task::launchedTaskWithLaunchPath(script.file, &error);
    if (!script.task) {
        tk::log("Script failed.");
        removeScriptFiles(script);
        return;
    }
    if (!script.task->waitUntilExit(ScriptWaitBound)) {
        tk::log("Script didn't stop...");
        watched_.push_back(std::move(script));
        if (!watchTimer_ || !watchTimer_->isValid()) {
            watchTimer_ = tk::Timer::scheduledTimer(
                WatchInterval,
                [weak = std::weak_ptr<MiraboScripts>(
                     std::static_pointer_cast<MiraboScripts>(self()))](tk::Timer&) {
                    if (auto me = weak.lock()) {
                        me->checkWatchedScripts();
                    }
                },
                true);
        }
        return;
    }
    if (script.task->terminationStatus() != 0) {
        tk::log("Script failed.");
    }
    removeScriptFiles(script);
}

void MiraboScripts::checkWatchedScripts() {
    std::erase_if(watched_, [](const RunningScript& script) {
        if (script.task->isRunning()) {
            return false;
        }
        removeScriptFiles(script);
        return true;
    });
    if (watched_.empty() && watchTimer_) {
        watchTimer_->invalidate();
        watchTimer_.reset();
    }
}

void MiraboScripts::removeScriptFiles(const RunningScript& script) {
    if (script.directory.empty()) {
        return;
    }
    // Only our own fresh directory is removed, with the file in it.
    tk::FileManager::defaultManager().removeItem(script.directory);
}

void MiraboScripts::runAppleScript(const std::string& text) {
    tk::AppleScript script(text);
    tk::ScriptError error;
    if (!script.executeAndReturnError(&error)) {
        tk::log("Applescript execution error: " + error.description());
    }
}
