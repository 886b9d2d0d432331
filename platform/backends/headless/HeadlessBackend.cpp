#include "platform/backends/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/backends/headless/HeadlessWindowSurface.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainThreadQueue.h"
#include "platform/foundation/Task.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {
// A window whose content is one container view from an interface file lays that container
// out again with the interface file's layout when its size changes, as GTK would; also when
// it changed before the window showed.
class HeadlessWindowPeer : public HeadlessWindowSurface {
public:
    explicit HeadlessWindowPeer(Window& window) : HeadlessWindowSurface(window), window_(window) {}

    void frameChanged() override { layOut(); }
    void orderFront() override {
        layOut();
        HeadlessWindowSurface::orderFront();
    }

private:
    void layOut() {
        const ViewPtr& content = window_.contentView();
        if (!content || content->subviews().size() != 1) {
            return;
        }
        if (auto container =
                std::dynamic_pointer_cast<ContainerView>(content->subviews().front())) {
            container->layOutForWindowContent(content->frame().size);
        }
    }

    Window& window_;
};

}  // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

HeadlessBackend* HeadlessBackend::current() {
    return hasBackend() ? dynamic_cast<HeadlessBackend*>(&backend()) : nullptr;
}

void HeadlessBackend::schedule(double at, EventData event) {
    ScriptItem item{at, sequence_++, std::make_unique<EventData>(std::move(event)), nullptr};
    script_.push_back(std::move(item));
}

void HeadlessBackend::scheduleAction(double at, std::function<void()> action) {
    script_.push_back(ScriptItem{at, sequence_++, nullptr, std::move(action)});
}

bool HeadlessBackend::waitForEvents(double deadline) {
    auto next = std::min_element(
        script_.begin(), script_.end(), [](const ScriptItem& a, const ScriptItem& b) {
            return a.at < b.at || (a.at == b.at && a.sequence < b.sequence);
        });
    if (waitForHandoff(next != script_.end() ? std::min(next->at, deadline) : deadline)) {
        return true;
    }
    if (next != script_.end() && next->at <= deadline) {
        ScriptItem item = std::move(*next);
        script_.erase(next);
        clock_ = std::max(clock_, item.at);
        if (item.event) {
            EventData data = std::move(*item.event);
            data.timestamp = clock_;
            if (isPointerEventType(data.type)) {
                mouse_ = data.location;
            }
            if (data.windowNumber == 0 && isPointerEventType(data.type)) {
                if (auto w = App().windowAtPoint(data.location)) {
                    data.windowNumber = w->windowNumber();
                }
            }
            if (data.windowNumber == 0 &&
                (data.type == KeyDown || data.type == KeyUp || data.type == FlagsChanged)) {
                if (auto w = App().keyWindow()) {
                    data.windowNumber = w->windowNumber();
                }
            }
            App().deliverInput(std::move(data));
        } else if (item.action) {
            item.action();
        }
        return true;
    }
    if (deadline != DistantFuture) {
        clock_ = std::max(clock_, deadline);
        return true;
    }
    return idle_ ? idle_() : false;
}

void HeadlessBackend::runInBackground(BackgroundJob job) {
    std::function<void()> block = runJobHere(job);
    if (!block) {
        return;
    }
    scheduleAction(clock_ + backgroundWorkSeconds_,
                   [block = std::move(block)] { MainThreadQueue::shared().post(block); });
}

bool HeadlessBackend::waitForHandoff(double until) {
    MainThreadQueue& queue = MainThreadQueue::shared();
    if (queue.awaited() == 0 || queue.hasQueued()) {
        return false;
    }
    // Another thread (a download) works for the main thread. Its time limits run on the
    // machine's clock, so the virtual clock follows it until the result arrives: timers and
    // scripted input keep their turns meanwhile, each at its real distance. A result that
    // never comes ends the wait after the guard time, and the wait goes on as usual.
    double span = until == DistantFuture ? handoffGuardSeconds_ : until - clock_;
    if (span <= 0) {
        return false;
    }
    double waited = queue.waitForQueued(std::min(span, handoffGuardSeconds_));
    if (queue.hasQueued()) {
        clock_ = until == DistantFuture ? clock_ + waited : std::min(until, clock_ + waited);
        return true;
    }
    if (until == DistantFuture) {
        log("Gave up waiting for work handed to the main thread");
    }
    return false;
}

void HeadlessBackend::dispatchToHost(const Event& event) {
    hostEvents_.push_back(
        std::static_pointer_cast<const Event>(const_cast<Event&>(event).shared_from_this()));
    if (hostHandler_) {
        hostHandler_(event);
    }
    auto w = event.window();
    // A key event the suite made without a window goes to the key window, like typing.
    if (!w && event.isSynthetic() && (event.type() == KeyDown || event.type() == KeyUp)) {
        w = App().keyWindow();
    }
    // The views of the window the keys go to are offered a key press before the menus.
    if (event.type() == KeyDown && w && w->isKeyWindow() && w->performKeyEquivalent(event)) {
        return;
    }
    if (event.type() == KeyDown && App().mainMenu() &&
        App().mainMenu()->performKeyEquivalent(event)) {
        return;
    }
    if (w) {
        w->sendEvent(event);
    }
}

bool HeadlessBackend::waitForChild(int pid, double seconds) {
    if (waitForChildInRealTime(pid, std::min(seconds, childAllowance_))) {
        return true;
    }
    clock_ += seconds;
    return false;
}

bool HeadlessBackend::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    return openURLResult_;
}

int HeadlessBackend::runAlert(const AlertSpec& alert) {
    alerts_.push_back(alert);
    if (alertAnswers_.empty()) {
        return 0;
    }
    int answer = alertAnswers_.front();
    alertAnswers_.erase(alertAnswers_.begin());
    return answer;
}

void HeadlessBackend::beginSheet(const AlertSpec& alert, Window&, std::function<void(int)> done) {
    ++pendingSheets_;
    scheduleAction(clock_, [this, alert, done = std::move(done)] {
        --pendingSheets_;
        done(runAlert(alert));
    });
}

std::shared_ptr<MenuItem> HeadlessBackend::popUpMenu(const std::shared_ptr<Menu>& menu,
                                                     int firstItem, const Rect&, Window*) {
    if (!menu) {
        return nullptr;
    }
    poppedUp_.push_back(menu);
    if (popUpAnswers_.empty()) {
        return nullptr;
    }
    std::string path = popUpAnswers_.front();
    popUpAnswers_.erase(popUpAnswers_.begin());
    MenuPtr current = menu;
    MenuItemPtr found;
    int first = firstItem;
    std::size_t start = 0;
    while (current && start <= path.size() && !path.empty()) {
        std::size_t slash = path.find('/', start);
        std::string title = path.substr(start, slash == std::string::npos ? slash : slash - start);
        found = nullptr;
        for (int i = std::max(0, first); i < current->numberOfItems(); ++i) {
            auto item = current->itemAtIndex(i);
            if (!item->isSeparatorItem() && item->title() == title) {
                found = item;
                break;
            }
        }
        if (!found || slash == std::string::npos) {
            break;
        }
        current = found->submenu();
        if (current) {
            current->fillIfNeeded();  // opened: a lazily filled submenu fills itself now
        }
        first = 0;
        start = slash + 1;
    }
    return found;
}

std::unique_ptr<WindowPeer> HeadlessBackend::createWindowPeer(Window& window) {
    return std::make_unique<HeadlessWindowPeer>(window);
}

void HeadlessBackend::setCursor(const std::shared_ptr<Cursor>& cursor) {
    cursors_.push_back(cursor);
}

bool HeadlessBackend::beginRawPointerTracking(const Event&) {
    if (!rawTrackingAvailable_) {
        return false;
    }
    rawTracking_ = true;
    ++rawTrackingStarts_;
    return true;
}

void HeadlessBackend::endRawPointerTracking() {
    rawTracking_ = false;
}

void HeadlessBackend::scheduleRawMotion(double at, double dx, double dy) {
    scheduleAction(at, [this, dx, dy] {
        EventData data;
        data.type = MouseMoved;
        if (rawTracking_) {
            data.deltaX = dx;
            data.deltaY = dy;
        } else {
            // The screen's y runs upward, the device's downward.
            mouse_ = Point{mouse_.x + dx, mouse_.y - dy};
        }
        data.location = mouse_;
        data.timestamp = clock_;
        if (auto w = rawTracking_ ? App().keyWindow() : App().windowAtPoint(mouse_)) {
            data.windowNumber = w->windowNumber();
        }
        App().deliverInput(std::move(data));
    });
}

}  // namespace tk
