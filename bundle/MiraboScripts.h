#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bundle/MiraboTextSnippets.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Timer.h"

// The scripts component: a menu like the text snippets menu whose entries run stored
// scripts instead of inserting text.
//
// A chosen entry runs 0.2 s later, once the menu handling has gone back to the host's loop.
// A text that begins with "#!" (at its very first character) is written unchanged, as UTF-8,
// to a fresh file in a private directory and executed as its own process, which gets only
// standard input, output and error of the host. The host waits for it, but only up to
// ScriptWaitBound: a script still running then is logged as not stopping and left to run,
// watched from the run loop, and its file and directory go once it ends. Any other text runs
// inside the host through the toolkit's script stand-in.
class MiraboScripts : public MiraboTextSnippets {
    TK_OBJECT(MiraboScripts)
public:
    // How long the host waits for a script process before it goes on without it.
    static constexpr double ScriptWaitBound = 3.0;
    // How long after the choice a script starts.
    static constexpr double RunDelay = 0.2;
    // How often a script that outlived the wait is checked for its end.
    static constexpr double WatchInterval = 0.5;
    // The name prefix of script files.
    static constexpr const char* ScriptFilePrefix = "_miraboScript_";

    static std::shared_ptr<MiraboScripts> initForMenu(const tk::MenuPtr& menu);

    std::string componentName() override;
    MiraboUIClass uiClass() override;
    // Schedules runDelayed: 0.2 s from now, carrying the definition; returns at once.
    void runWithSetting(const MiraboSettingPtr& setting) override;
    void runDelayed(tk::Timer& timer);
    void runAsScript(const std::string& text);
    void runAppleScript(const std::string& text);

    // Scripts that outlived the wait and still run.
    std::size_t watchedScripts() const { return watched_.size(); }
    pid_t watchedProcess(std::size_t index) const {
        return watched_[index].task->processIdentifier();
    }

private:
    struct RunningScript {
        tk::TaskPtr task;
        std::string file;
        std::string directory;
    };
    static void removeScriptFiles(const RunningScript& script);
    void checkWatchedScripts();

    std::vector<RunningScript> watched_;
    tk::TimerPtr watchTimer_;
};
