#include "platform/backends/gtk/menumirror/GtkMenuOrigin.h"

#include <vector>

namespace tk::gtkmenu {

namespace {

struct Frame {
    int kind;
    const void* subject;
    const void* detail;
    ToolkitEcho echo;
    bool spent = false;  // a toolkit echo claimed, or a host choice that no longer counts
};

// The live guards, innermost last. Guards are scoped, so they end in the reverse order.
std::vector<Frame>& frames() {
    static auto* stack = new std::vector<Frame>;
    return *stack;
}

}  // namespace

MirrorOrigin::MirrorOrigin(Kind kind, const void* subject, const void* detail, ToolkitEcho echo) {
    frames().push_back(Frame{static_cast<int>(kind), subject, detail, echo});
}

MirrorOrigin::~MirrorOrigin() {
    bool choice = frames().back().kind == static_cast<int>(Kind::HostChoice);
    frames().pop_back();
    if (choice) {
        for (Frame& frame : frames()) {
            if (frame.kind == static_cast<int>(Kind::HostChoice)) {
                frame.spent = true;
            }
        }
    }
}

bool MirrorOrigin::writingToGtk() {
    for (const Frame& frame : frames()) {
        if (frame.kind == static_cast<int>(Kind::Gtk)) {
            return true;
        }
    }
    return false;
}

bool MirrorOrigin::claimToolkitEcho(ToolkitEcho echo, const void* subject) {
    for (auto frame = frames().rbegin(); frame != frames().rend(); ++frame) {
        if (frame->kind == static_cast<int>(Kind::Toolkit) && !frame->spent &&
            frame->echo == echo && frame->subject == subject) {
            frame->spent = true;
            return true;
        }
    }
    return false;
}

bool MirrorOrigin::activating(GtkWidget* widget) {
    for (const Frame& frame : frames()) {
        if (frame.kind == static_cast<int>(Kind::Activation) && frame.subject == widget) {
            return true;
        }
    }
    return false;
}

bool MirrorOrigin::activatingFor(const void* peer) {
    for (const Frame& frame : frames()) {
        if (frame.kind == static_cast<int>(Kind::Activation) && frame.detail == peer) {
            return true;
        }
    }
    return false;
}

GtkWidget* MirrorOrigin::hostChoiceFor(const MenuItem* item) {
    for (auto frame = frames().rbegin(); frame != frames().rend(); ++frame) {
        if (frame->kind == static_cast<int>(Kind::HostChoice)) {
            // Only the innermost choice counts.
            return !frame->spent && frame->subject == item
                       ? static_cast<GtkWidget*>(const_cast<void*>(frame->detail))
                       : nullptr;
        }
    }
    return nullptr;
}

void MirrorOrigin::forgetHostChoiceOf(const MenuItem* item) {
    for (Frame& frame : frames()) {
        if (frame.kind == static_cast<int>(Kind::HostChoice) && frame.subject == item) {
            frame.spent = true;
        }
    }
}

}  // namespace tk::gtkmenu
