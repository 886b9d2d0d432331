#pragma once

#include <memory>
#include <unordered_set>

#include "platform/runtime/Object.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Geometry.h"

// The mouse handler: one per host application. Its activation puts the suite between the
// host and its own event dispatch, dequeuing and menu performances, and it is the receiver
// of the actions that the activation table names (gestures, scrolling, the jog dial).
//
// The preferences store creates it and forgets it; MiraboMouseHandler keeps it for the life
// of the host.
class MiraboMouseHandling : public tk::Object {
    TK_OBJECT(MiraboMouseHandling)
public:
    // Makes this the process's mouse handler and installs the three interceptions. The
    // interceptions are installed once per process: exchanging a pair a second time would
    // give the host its own methods back. A later handler only takes over the actions.
    void activate();
    // Whether the interceptions have been installed in this process.
    static bool isActivated();

    void applicationWillResignActive(const tk::Value& notification);

    const tk::Id& feedbackWindow() const { return feedbackWindow_; }
    std::shared_ptr<tk::Cursor> miraboGesturesCursor() const {
        return miraboGesturesCursor_.lock();
    }

    // Answers true the first time an action is found missing from this handler, so that the
    // dispatch reports each missing action once instead of on every press.
    bool noteMissingAction(tk::Sel action) { return missingActions_.insert(action).second; }

private:
    tk::Id feedbackWindow_;
    std::weak_ptr<tk::Cursor> miraboGesturesCursor_;
    std::unordered_set<tk::Sel> missingActions_;
};

// The receiver of every action of the activation table, set by activate(). Held strongly:
// nothing else keeps the handler alive.
extern std::shared_ptr<MiraboMouseHandling> MiraboMouseHandler;
// Screen point where the current or last gesture began.
extern tk::Point MiraboGestureStartPoint;
