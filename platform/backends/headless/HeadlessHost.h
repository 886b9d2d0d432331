#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

namespace tk {

// A host application for the headless backend: the usual menus of a document application
// and a document window, with every action recorded. Tests and the headless demo start
// the suite inside it as it would start inside a real application.
//
// Menus: the application menu (About, Preferences, Services, Hide, Hide Others, Show All,
// Quit, with the usual four separators), File (New, Open…, Close), Edit (Undo, Cut, Copy,
// Paste, Select All), Format with a Font submenu (Bold, Italic), and Window (Minimize).
class HeadlessHost : public Object {
    TK_OBJECT(HeadlessHost)
public:
    // Builds the host, installs its main menu and opens its document window. The process
    // name of the headless backend becomes the given name.
    static std::shared_ptr<HeadlessHost> create(const std::string& name);

    const MenuPtr& mainMenu() const { return mainMenu_; }
    const WindowPtr& documentWindow() const { return window_; }
    // The titles of the items whose actions were performed, in order.
    const std::vector<std::string>& performed() const { return performed_; }
    // The item at a path of titles ("Edit/Copy"); lazily filled menus on the way fill.
    MenuItemPtr itemAtPath(const std::string& path) const;
    // The menu tree as indented text, one item a line.
    std::string menuTree() const;

    // Every action the host's items send.
    static const std::vector<std::string>& actionNames();

private:
    MenuPtr mainMenu_;
    WindowPtr window_;
    std::vector<std::string> performed_;
};

}  // namespace tk
