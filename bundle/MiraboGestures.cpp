#include "bundle/MiraboGestures.h"

#include <exception>

#include "bundle/MiraboApplicationAdditions.h"
#include "bundle/MiraboCommonUI.h"
#include "bundle/MiraboGesturesUI.h"
#include "bundle/MiraboWindowAdditions.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

TK_DEFINE_CLASS(MiraboGestures, "MiraboGestures", MiraboCommon, {
    cls->addMethod(
        "processGesture:makeKey:",
        [](tk::Object& self, tk::Sel, tk::Args a) -> tk::Value {
            static_cast<MiraboGestures&>(self).processGesture(
                a.empty() ? std::string() : a[0].stringValue(), a.size() > 1 && a[1].boolValue());
            return {};
        },
        "v@:@c");
    cls->addMethod(
        "checkForKeyWindow",
        [](tk::Object& self, tk::Sel, tk::Args) -> tk::Value {
            static_cast<MiraboGestures&>(self).checkForKeyWindow();
            return {};
        },
        "v@:");
})

namespace {
// Not owned: the suite controller owns the component.
std::weak_ptr<MiraboGestures> gActiveInstance;

const tk::Sel kEditorProcessGesture = tk::sel("processGesture:");
const tk::Sel kMiraboCheckForHit = tk::sel("miraboCheckForHit");
const tk::Sel kMakeKeyWindow = tk::sel("makeKeyWindow");

bool hasContextMenuPrefix(const std::string& path) {
    return path.starts_with(MiraboGestures::ContextMenuPrefix);
}

// The window answer of "miraboCheckForHit" sent through the runtime, so that a window class
// of the host that answers it differently is heard.
tk::WindowPtr checkForHit(tk::Window& window) {
    return window.send(kMiraboCheckForHit).object<tk::Window>();
}

}  // namespace

std::shared_ptr<MiraboGestures> MiraboGestures::activeInstance() {
    return gActiveInstance.lock();
}

std::shared_ptr<MiraboGestures> MiraboGestures::create() {
    return newComponent<MiraboGestures>();
}

void MiraboGestures::init() {
    MiraboCommon::init();
    installMiraboWindowAdditions();
    training_ = false;
    gActiveInstance = selfAs<MiraboGestures>();
}

std::string MiraboGestures::componentName() {
    return "Gestures";
}

MiraboUIClass MiraboGestures::uiClass() {
    return MiraboCommonUI::uiClassOf<MiraboGesturesUI>();
}

void MiraboGestures::processGesture(const std::string& gesture, bool makeKey) {
    if (gesture.empty()) {
        return;
    }
    if (training_) {
        // The editor learns the gesture; it is reached by name, as the editor class is
        // chosen by uiClass().
        if (const std::shared_ptr<MiraboCommonUI>& editor = ui();
            editor && editor->respondsToSelector(kEditorProcessGesture)) {
            editor->send(kEditorProcessGesture, {tk::Value(gesture)});
        }
        return;
    }
    // Held: firing a context-menu item may change the list underneath.
    MiraboSettingsPtr list = settings();
    for (std::size_t i = 0; list && i < list->count(); ++i) {
        MiraboSettingPtr setting = list->objectAtIndex(i);
        if (!setting || setting->trigger() != gesture) {
            continue;
        }
        if (hasContextMenuPrefix(setting->path())) {
            if (performContextMenuItem(*setting)) {
                return;
            }
            continue;
        }
        tk::MenuItemPtr item = findMenuItem(*setting);
        if (!item) {
            // A lazily filled menu fills itself now, for the next time.
            updateMenu();
            continue;
        }
        if (tk::MenuPtr menu = item->menu()) {
            menu->update();
        }
        if (!item->isEnabled()) {
            continue;
        }
        if (makeKey) {
            checkForKeyWindow();
        }
        executeMenuItemLater(item);
        return;
    }
    tk::App().beep();
}

bool MiraboGestures::performContextMenuItem(const MiraboSetting& setting) {
    tk::Application& app = tk::App();
    tk::WindowPtr key = app.keyWindow();
    tk::WindowPtr window = key ? checkForHit(*key) : nullptr;
    if (!window) {
        return false;
    }
    const tk::Point start = miraboGestureStartPoint(app);
    const tk::Point inWindow = window->convertScreenToBase(start);
    tk::ViewPtr content = window->contentView();
    tk::ViewPtr view = content ? content->hitTest(inWindow) : nullptr;
    if (!view) {
        return false;
    }
    // A control-click of the left button where the gesture began. Our events carry screen
    // locations, so the point in the window's coordinates comes back through the window
    // number (locationInWindow()).
    tk::EventData click;
    click.type = tk::LeftMouseDown;
    click.location = window->convertBaseToScreen(inWindow);
    click.modifierFlags = tk::ControlKeyMask;
    click.timestamp = 0.0;
    click.windowNumber = window->windowNumber();
    click.clickCount = 1;
    click.synthetic = true;
    tk::EventPtr event = tk::Event::create(std::move(click));

    tk::MenuPtr menu;
    // The view is the host's: whatever goes wrong inside it must not take the host down.
    try {
        menu = view->menuForEvent(*event);
    } catch (const std::exception& e) {
        tk::log(std::string("Caught crash: ") + e.what());
        menu.reset();
    } catch (...) {
        tk::log("Caught crash: unknown exception");
        menu.reset();
    }
    if (!menu) {
        return false;
    }
    tk::MenuItemPtr item = findMenuItem(setting, *menu);
    if (!item) {
        updateMenu();
        return false;
    }
    tk::MenuPtr itemMenu = item->menu();
    int index = itemMenu ? itemMenu->indexOfItem(item.get()) : -1;
    if (index < 0) {
        return false;
    }
    struct Performing {
        bool& flag;
        ~Performing() { flag = false; }
    } performing{performingContextMenuItem_};
    performingContextMenuItem_ = true;
    itemMenu->performActionForItemAtIndex(index);
    return true;
}

tk::MenuItemPtr MiraboGestures::findMenuItem(const MiraboSetting& setting, tk::Menu& menu) {
    std::string path = setting.path();
    if (hasContextMenuPrefix(path)) {
        path.erase(0, std::char_traits<char>::length(ContextMenuPrefix));
    }
    // The search notes items found by action alone in the weak match; cleared first, and
    // never used here.
    setWeakMatch(nullptr);
    const tk::Sel selector = tk::Sel::named(setting.selector());
    return findSelector(selector, menu, path);
}

void MiraboGestures::checkForKeyWindow() {
    tk::Application& app = tk::App();
    tk::WindowPtr key = app.keyWindow();
    if (!key || checkForHit(*key)) {
        return;
    }
    installMiraboWindowAdditions();
    tk::WindowPtr hit = std::dynamic_pointer_cast<tk::Window>(
        app.makeWindowsPerform(kMiraboCheckForHit, tk::Application::WindowOrder::FrontToBack));
    if (!hit) {
        return;
    }
    // Three requests in a row: a host window that is still being ordered in may let the first
    // one pass, and asking again costs nothing once it is key.
    for (int i = 0; i < 3; ++i) {
        if (hit->respondsToSelector(kMakeKeyWindow)) {
            hit->send(kMakeKeyWindow);
        } else {
            hit->makeKeyWindow();
        }
    }
}
