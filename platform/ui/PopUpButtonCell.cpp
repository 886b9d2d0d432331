/*
 * Runs a button cell whose menu opens on a click and whose choice is remembered as an item and its
 * index. A click brings the menu up to date, lets the backend show it, and passes the picked item
 * to chooseItem(), which checks it, records it and sends its action. Drawing takes its text from
 * titleShown(), so the closed cell follows the menu's first item or the selection.
 */
#include "platform/ui/PopUpButtonCell.h"

#include <cairo.h>

#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace tk {

namespace {
// Whether the item is in the menu or below it (a loop of submenus is not followed twice).
bool menuHolds(const Menu& menu, const MenuItem* item, int depth = 0) {
    // Ends the recursion in a loop of submenus; an item more than 32 levels below the first menu
    // counts as absent.
    if (depth > 32) {
        return false;
    }
    for (const auto& i : menu.itemArray()) {
        if (i.get() == item) {
            return true;
        }
        if (i->submenu() && menuHolds(*i->submenu(), item, depth + 1)) {
            return true;
        }
    }
    return false;
}
}  // namespace

TK_DEFINE_CLASS(PopUpButtonCell, "PopUpButtonCell", Cell)

PopUpButtonCell::PopUpButtonCell(std::string title, bool pullsDown)
    : menu_(Menu::create()), pullsDown_(pullsDown) {
    menu_->addItem(MenuItem::create(std::move(title)));
}

void PopUpButtonCell::setMenu(std::shared_ptr<Menu> menu) {
    menu_ = std::move(menu);
    // The selection belonged to the old menu, so the index returns to -1, as before a choice.
    selectedItem_.reset();
    selected_ = -1;
}

std::string PopUpButtonCell::titleShown() const {
    if (!menu_) {
        return "";
    }
    if (pullsDown_) {
        auto first = menu_->itemAtIndex(0);
        return first ? first->title() : "";
    }
    return selectedItem_ ? selectedItem_->title() : "";
}

void PopUpButtonCell::setObjectValue(const Value& value) {
    if (value.isNil()) {
        return;
    }
    if (!menu_) {
        menu_ = Menu::create();
    }
    if (!pullsDown_) {
        // A pop-up shows the item at an index.
        if (value.isNumber()) {
            // An index out of range clears the selection: 5 in a menu of three items gives no item
            // and -1. No action is sent here.
            auto item = menu_->itemAtIndex(static_cast<int>(value.intValue()));
            selectedItem_ = item;
            selected_ = item ? static_cast<int>(value.intValue()) : -1;
        }
        return;
    }
    std::string title;
    if (value.isString()) {
        title = value.stringValue();
    } else if (auto item = value.object<MenuItem>()) {
        title = item->title();
    } else {
        return;
    }
    if (menu_->numberOfItems() == 0) {
        menu_->addItem(MenuItem::create(title));
    } else {
        menu_->itemAtIndex(0)->setTitle(title);
    }
}

bool PopUpButtonCell::chooseItem(const std::shared_ptr<MenuItem>& item) {
    // Every check comes before the first change, so a refused item leaves the earlier selection in
    // place.
    if (!item || !menu_ || item->isSeparatorItem() || item->hasSubmenu() || !item->isEnabled() ||
        !menuHolds(*menu_, item.get())) {
        return false;
    }
    // Recorded before the action is sent, so its receiver already reads the new selection from the
    // cell.
    selectedItem_ = item;
    auto owner = item->menu();
    // The index counts within the item's own menu: the third item of a submenu gives 2, just as
    // the third item of the top menu does.
    selected_ = owner ? owner->indexOfItem(item.get()) : -1;
    if (item->action()) {
        App().sendAction(item->action(), item->target(), item);
    }
    return true;
}

Size PopUpButtonCell::cellSize() const {
    Size s = Cell::cellSize();
    s.width += 16;
    return s;
}

void PopUpButtonCell::drawInteriorWithFrame(const Rect& frame, View&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) {
        return;
    }
    Rect text = frame;
    // Leaves room for the triangle: in a frame from 0 to 100 the text ends at 86 and the triangle
    // spans 89 to 96. A frame narrower than 14 gets a text width of 0, not a negative one.
    text.size.width = std::max(0.0, frame.size.width - 14);
    drawTextInRect(titleShown(), text, fontSize());
    // A small downward triangle at the right edge says the cell opens a menu.
    cairo_t* cr = context->cairoContext();
    const Color& c = context->color();
    double x = frame.maxX() - 11;
    double y = frame.midY();
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_move_to(cr, x, y + 2);
    cairo_line_to(cr, x + 7, y + 2);
    cairo_line_to(cr, x + 3.5, y - 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool PopUpButtonCell::userClicked(const Event&, const Rect& frame, View& view) {
    if (!menu_ || !isEnabled()) {
        return false;
    }
    auto window = view.window();
    Point origin = view.convertPointToWindow(frame.origin);
    if (window) {
        origin = window->convertBaseToScreen(origin);
    }
    // Keeps the cell alive while the menu is up: the table may be reloaded meanwhile.
    Id keep = weak_from_this().lock();
    // A reference of its own, since setMenu() may replace the member while the menu is up.
    auto menu = menu_;
    // Runs before the menu opens, so that a lazy menu has its items and their enabled states are
    // current when chooseItem() checks them.
    menu->update();
    auto chosen =
        backend().popUpMenu(menu, pullsDown_ ? 1 : 0, Rect{origin, frame.size}, window.get());
    // chooseItem() searches the menu the cell has by now, so a pick from a menu replaced meanwhile
    // is refused unless the new one holds it too.
    return chosen && chooseItem(chosen);
}

}  // namespace tk
