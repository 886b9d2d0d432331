/*
 * Turns a parsed interface tree into live toolkit objects in two stages. The first walks the tree
 * depth first: build() makes an object, configures it, records its signals, then builds each child
 * and hands it to attach(), which puts it into its parent. Whatever may refer to something further
 * down the file, such as submenus and signal targets, is only noted during the walk. The second
 * stage, in run(), works through those notes in a fixed order: submenus, window layout, outlets,
 * signals, wake-up messages and finally showing windows. All state lives in one Builder per call;
 * only the table of class factories outlasts it.
 */
#include "platform/ui/InterfaceBuilder.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/foundation/Log.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Control.h"
#include "platform/ui/InterfaceKinds.h"
#include "platform/ui/InterfaceLayout.h"
#include "platform/ui/InterfaceXml.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Window.h"

namespace tk::uifile {

// The toolkit's own classes that GTK has no widget for are named like custom classes: a
// GtkGrid or GtkBox named "class:Matrix" groups its check boxes, radio buttons or labels as
// the cells of one matrix.
std::map<std::string, std::function<Id()>>& interfaceClassFactories() {
    // Built on the first call and never destroyed, so the map outlives every static object that
    // might still use it at exit. Registrations go into this same map and can replace or erase the
    // Matrix row too.
    static auto* f = new std::map<std::string, std::function<Id()>>{
        {"Matrix", [] { return Id(make<Matrix>()); }},
    };
    return *f;
}

namespace {

// What the layout needs to know of a view the file made.
struct BuiltView {
    ViewPtr view;
    const InterfaceKind* kind = nullptr;  // null for a custom class the table does not know
    // The element's own properties; packing below holds those that describe its place in the
    // parent, and stays empty when the file gives none.
    Properties props;
    Properties packing;
    // Borrowed pointers: Builder::views_ owns the records, and each sits in its own allocation, so
    // they stay valid while that vector grows.
    std::vector<BuiltView*> children;
};

// Used for one file and then dropped. It is also the BuildContext that the kinds' configure
// functions call back into, which is how they translate texts, warn and postpone work.
class Builder : public BuildContext {
public:
    Builder(std::string source, Object& owner, Translate translate)
        : source_(std::move(source)), owner_(owner), translate_(std::move(translate)) {}

    InterfaceFileResult run(const XmlNode& interface);

    std::string translated(const std::string& text) const override {
        return translate_ ? translate_(text) : text;
    }
    void warn(int line, const std::string& message) const override {
        log("Interface file '" + source_ + "', line " + std::to_string(line) + ": " + message);
    }
    void showAtLoad(const WindowPtr& window) override { shownAtLoad_.push_back(window); }
    void referToSubmenu(const std::shared_ptr<MenuItem>& item, const std::string& menuId,
                        int line) override {
        submenuReferences_.push_back(SubmenuReference{item, menuId, line});
    }
    // During the walk this finds only objects built so far. An object is entered before it is
    // configured, so its own id and those above it in the file are known, and later ones are not.
    Id objectWithId(const std::string& id) const override {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

private:
    // A connection noted during the walk. The target stays an id until connectSignals(), because
    // the object it names may come later in the file.
    struct Signal {
        Id object;
        std::string name;
        std::string handler;
        std::string targetId;
        int line = 0;
    };
    struct SubmenuReference {
        std::shared_ptr<MenuItem> item;
        std::string menuId;
        int line = 0;
    };
    struct WindowLayout {
        WindowPtr window;
        Properties props;
        std::vector<BuiltView*> children;
    };

    Id build(const XmlNode& element, const XmlNode* packing);
    Id instantiate(const InterfaceElement& element, const InterfaceKind* kind);
    void attach(const Id& parent, const Id& child, const InterfaceElement& parentElement,
                const InterfaceKind* parentKind, const XmlNode& childElement);
    void resolveSubmenus();
    void connectSignals();
    void layOutWindows();
    // Null for an object that is not a view.
    BuiltView* builtView(const Object* object) {
        auto it = builtViews_.find(object);
        return it == builtViews_.end() ? nullptr : it->second;
    }

    std::string source_;
    Object& owner_;
    Translate translate_;
    // byId_ sorts by id, so this list is kept beside it to hand out the outlets in file order.
    std::vector<std::pair<std::string, Id>> named_;  // in the order of the file
    std::map<std::string, Id> byId_;
    // Each made object, parents before their children, including those no parent would take.
    // Holding them here also keeps the addresses used as keys in builtViews_ from being reused.
    std::vector<Id> built_;
    std::vector<Id> topLevel_;
    std::vector<Signal> signals_;
    std::vector<SubmenuReference> submenuReferences_;
    std::vector<std::unique_ptr<BuiltView>> views_;
    std::unordered_map<const Object*, BuiltView*> builtViews_;
    std::vector<WindowLayout> windows_;
    // Windows to order front as the very last step of run(), so that none appears before it is
    // laid out, connected and awake.
    std::vector<WindowPtr> shownAtLoad_;
};

// The order of the steps matters. Frames are set before anyone is woken, outlets and actions are
// in place before awakeFromNib, and the owner hears awakeFromInterface() after the objects, so
// both hooks can rely on a finished interface.
InterfaceFileResult Builder::run(const XmlNode& interface) {
    for (const auto& child : interface.children) {
        if (child->name == "object") {
            if (Id object = build(*child, nullptr)) {
                topLevel_.push_back(object);
            }
        }
    }
    // Needs the complete byId_ and the finished menu nesting, so it cannot run during the walk.
    resolveSubmenus();
    layOutWindows();

    // The owner learns of its outlets only now that the whole file has been read.
    if (auto* owner = dynamic_cast<InterfaceOwner*>(&owner_)) {
        for (const auto& [id, object] : named_) {
            owner->setOutlet(id, object);
        }
    }
    connectSignals();

    static const Sel awake = sel("awakeFromNib");
    // Goes in creation order, so a parent is woken before its children. Objects that do not
    // implement the selector are passed over.
    for (const auto& object : built_) {
        if (object->respondsToSelector(awake)) {
            object->send(awake);
        }
    }
    if (auto* owner = dynamic_cast<InterfaceOwner*>(&owner_)) {
        owner->awakeFromInterface();
    }
    for (const auto& window : shownAtLoad_) {
        window->orderFront();
    }

    InterfaceFileResult result;
    result.loaded = true;
    result.objects = byId_;
    result.topLevelObjects = topLevel_;
    return result;
}

// Returns null when the object cannot be made. Its children are then not visited at all, so a
// skipped object takes its whole subtree, with ids and signals, out of the result. packing is the
// element beside this one in the parent's child element, or null.
Id Builder::build(const XmlNode& node, const XmlNode* packing) {
    const std::string cls = node.attribute("class");
    const std::string id = trimmed(node.attribute("id"));
    InterfaceElement element(node, cls, propertiesOf(node), *this);
    const InterfaceKind* kind = interfaceKind(cls);

    Id object = instantiate(element, kind);
    if (!object) {
        return nullptr;
    }
    built_.push_back(object);
    if (!id.empty()) {
        // The first object keeps the id, so outlets, signal targets and submenu references all
        // resolve to it. The later one is still built and attached.
        if (byId_.count(id)) {
            warn(node.line, "the id '" + id + "' is used twice; the later object keeps none");
        } else {
            byId_[id] = object;
            named_.emplace_back(id, object);
        }
    }
    // Must come before configure, which copies the tag into the view or menu item.
    element.readTag();
    // A class from the table is configured by its row even when a custom class took its place.
    // Otherwise the runtime type of the object decides.
    const InterfaceKind& configuring = kind ? *kind : interfaceKindForObject(object);
    if (configuring.configure) {
        configuring.configure(object, element);
    }

    // Recorded before the children are built, because attach() looks up the parent's record to
    // append each child to it.
    if (auto view = std::dynamic_pointer_cast<View>(object)) {
        auto built = std::make_unique<BuiltView>();
        built->view = view;
        built->kind = kind;
        built->props = element.properties();
        if (packing) {
            built->packing = propertiesOf(*packing);
        }
        builtViews_[view.get()] = built.get();
        views_.push_back(std::move(built));
    }
    if (auto window = std::dynamic_pointer_cast<Window>(object)) {
        windows_.push_back(WindowLayout{window, element.properties(), {}});
    }

    // Children come after configuration. A menu item therefore already has its title when attach()
    // lends it to an untitled submenu.
    for (const auto& child : node.children) {
        if (child->name == "signal") {
            signals_.push_back(Signal{object, child->attribute("name"),
                                      trimmed(child->attribute("handler")),
                                      trimmed(child->attribute("object")), child->line});
        } else if (child->name == "child") {
            const XmlNode* inner = firstChildNamed(*child, "object");
            if (!inner) {
                continue;  // a placeholder
            }
            // The child returns with its own subtree complete before it is put into this object.
            if (Id sub = build(*inner, firstChildNamed(*child, "packing"))) {
                attach(object, sub, element, kind, *child);
            }
        }
    }
    return object;
}

// Tries three sources in turn: the factory named by a "class:" token, the kind's own make
// function, and a factory registered under the element's class name itself. Null means that none
// of them gave an object, and a warning has been logged.
Id Builder::instantiate(const InterfaceElement& element, const InterfaceKind* kind) {
    const std::string& cls = element.gtkClass();
    // A custom class named in the widget's name ("class:X") takes the place of the GTK class.
    std::string custom;
    if (const Property* name = element.find("name")) {
        auto classes = nameTokens(name->value, "class:");
        if (!classes.empty()) {
            // With several "class:" tokens the last one counts.
            custom = classes.back();
        }
    }
    // Looks the factory up anew each time and answers null when there is none or when it makes
    // nothing, so callers can go on to the next source.
    auto makeCustom = [&](const std::string& name) -> Id {
        auto f = interfaceClassFactories().find(name);
        if (f == interfaceClassFactories().end() || !f->second) {
            return nullptr;
        }
        Id made = f->second();
        if (!made) {
            warn(element.line(), "the factory of class '" + name + "' made nothing");
        }
        return made;
    };
    if (!custom.empty()) {
        if (Id made = makeCustom(custom)) {
            return made;
        }
        warn(element.line(), "no factory for class '" + custom + "'; using " + cls);
    }
    if (kind && kind->make) {
        return kind->make(element);
    }
    if (Id made = makeCustom(cls)) {
        return made;
    }
    // Only the wording of the warning depends on this: the runtime knows the class but nobody
    // registered a factory, or the name is unknown altogether. Both skip the object.
    if (Class::named(cls)) {
        warn(element.line(), "no factory for class '" + cls + "'; object skipped");
    } else {
        warn(element.line(), "unknown class '" + cls + "'; object skipped");
    }
    return nullptr;
}

void Builder::attach(const Id& parent, const Id& child, const InterfaceElement& parentElement,
                     const InterfaceKind* parentKind, const XmlNode& childElement) {
    // The kind's own rule goes first, and answering false passes the child on to the general rules
    // below. A child it accepts is not added to BuiltView::children, so layOutWindows() does not
    // place it.
    if (parentKind && parentKind->attach && parentKind->attach(parent, child, parentElement)) {
        return;
    }
    if (auto item = std::dynamic_pointer_cast<MenuItem>(parent)) {
        if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
            if (menu->title().empty()) {
                menu->setTitle(item->title());
            }
            item->setSubmenu(menu);
            return;
        }
    } else if (auto menu = std::dynamic_pointer_cast<Menu>(parent)) {
        if (auto childItem = std::dynamic_pointer_cast<MenuItem>(child)) {
            menu->addItem(childItem);
            return;
        }
    } else if (auto window = std::dynamic_pointer_cast<Window>(parent)) {
        if (auto view = std::dynamic_pointer_cast<View>(child)) {
            window->contentView()->addSubview(view);
            // Searched for on each call rather than remembered, since building nested objects may
            // append to windows_ and move its elements.
            auto it = std::find_if(windows_.begin(), windows_.end(),
                                   [&](const WindowLayout& w) { return w.window == window; });
            if (it != windows_.end()) {
                if (BuiltView* built = builtView(view.get())) {
                    it->children.push_back(built);
                }
            }
            return;
        }
    } else if (auto view = std::dynamic_pointer_cast<View>(parent)) {
        if (auto childView = std::dynamic_pointer_cast<View>(child)) {
            view->addSubview(childView);
            BuiltView* parentBuilt = builtView(view.get());
            BuiltView* childBuilt = builtView(childView.get());
            // The layout tree is built from these lists, so they must follow the order in which
            // the subviews were added.
            if (parentBuilt && childBuilt) {
                parentBuilt->children.push_back(childBuilt);
            }
            return;
        }
    }
    // Reached when no branch took the pair. The child remains in built_, so it is still woken and
    // its signals are still connected; it merely has no parent.
    warn(childElement.line, "cannot put " + child->getClass()->name() + " into " +
                                parent->getClass()->name() + "; left out");
}

// Handles items that name their submenu by id. A menu may serve one item only: of two items naming
// the same menu, the first in file order gets it and the second is logged and left without.
void Builder::resolveSubmenus() {
    // Starts with the submenus that attach() set through nesting, then grows with each reference
    // resolved below.
    std::set<const Menu*> used;
    for (const auto& item : built_) {
        if (auto i = std::dynamic_pointer_cast<MenuItem>(item); i && i->submenu()) {
            used.insert(i->submenu().get());
        }
    }
    for (const auto& ref : submenuReferences_) {
        auto it = byId_.find(ref.menuId);
        auto menu = it == byId_.end() ? nullptr : std::dynamic_pointer_cast<Menu>(it->second);
        if (!menu) {
            warn(ref.line, "no menu with the id '" + ref.menuId + "' for the submenu");
            continue;
        }
        // A menu that is already somebody's submenu, or that holds this item somewhere
        // above it, would make the menu tree a loop.
        bool loop = false;
        // Climbs from the menu that holds the item up to the root. Submenus set in earlier rounds
        // are part of that chain, so references are checked one after another and not all up
        // front.
        for (auto m = ref.item->menu(); m && !loop; m = m->supermenu()) {
            loop = m == menu;
        }
        if (loop || used.count(menu.get())) {
            warn(ref.line, "the menu '" + ref.menuId + "' cannot be this item's submenu");
            continue;
        }
        used.insert(menu.get());
        if (menu->title().empty()) {
            menu->setTitle(ref.item->title());
        }
        ref.item->setSubmenu(menu);
    }
}

void Builder::connectSignals() {
    // Empty if the owner is not held by a shared_ptr. Signals that rely on the owner as their
    // target are then logged and skipped.
    Id owner = owner_.weak_from_this().lock();
    for (const auto& s : signals_) {
        if (s.handler.empty()) {
            warn(s.line, "signal '" + s.name + "' has no handler");
            continue;
        }
        std::string handler = s.handler;
        // "first:copy:" becomes the selector "copy:" with an empty target, while plain "copy:"
        // needs a target: the object named by the signal, or else the owner.
        bool toChain = handler.rfind("first:", 0) == 0;
        if (toChain) {
            handler = handler.substr(6);
        }
        Id target;
        if (!toChain) {
            // An unknown id does not fall back to the owner; the signal is dropped with a warning.
            if (!s.targetId.empty()) {
                auto it = byId_.find(s.targetId);
                target = it == byId_.end() ? nullptr : it->second;
            } else {
                target = owner;
            }
            if (!target) {
                warn(s.line, "handler '" + s.handler + "' has no target" +
                                 (s.targetId.empty() ? "" : " ('" + s.targetId + "' is unknown)"));
                continue;
            }
        }
        // Catches a handler that is nothing but the prefix "first:".
        if (handler.empty()) {
            warn(s.line, "signal '" + s.name + "' has no handler");
            continue;
        }
        Sel action = sel(handler);
        if (auto window = std::dynamic_pointer_cast<Window>(s.object)) {
            // The handler's selector is not used here, since the target as a whole becomes the
            // delegate. A "first:" handler has no target and so ends in the warning below.
            if (s.name == "delete-event" && target) {
                window->setDelegate(target);
                continue;
            }
        } else if (auto item = std::dynamic_pointer_cast<MenuItem>(s.object)) {
            if (s.name == "activate") {
                item->setAction(action);
                item->setTarget(target);
                continue;
            }
        } else if (auto control = std::dynamic_pointer_cast<Control>(s.object)) {
            if (s.name == "clicked" || s.name == "activate" || s.name == "toggled" ||
                s.name == "changed" || s.name == "value-changed") {
                control->setAction(action);
                control->setTarget(target);
                continue;
            }
        }
        warn(s.line,
             "signal '" + s.name + "' of " + s.object->getClass()->name() + " is not connected");
    }
}

// The layout tree of the built views: rectangles only, sized from what the views show now.
class LayoutTree {
public:
    // Adds the node to views_ before descending, which gives the parents-first order applyFrames()
    // relies on. The returned pointer is owned by the tree and dies with it.
    LayoutNode* nodeFor(const BuiltView& built) {
        auto node = std::make_unique<LayoutNode>();
        LayoutNode* raw = node.get();
        nodes_.push_back(std::move(node));
        views_.emplace_back(raw, built.view);
        const Properties& p = built.props;
        for (const BuiltView* child : built.children) {
            raw->children.push_back(nodeFor(*child));
        }
        const InterfaceKind* kind = built.kind;
        raw->arrangement = kind && kind->arrangement ? kind->arrangement(p, built.children.size())
                                                     : stackedOrFilled(p, built.children.size());
        // Only leaves are measured; a node with children has its size worked out from them.
        if (built.children.empty()) {
            raw->content = kind && kind->naturalSize ? kind->naturalSize(*built.view, p)
                                                     : generalNaturalSize(*built.view, p);
        }
        raw->border = intProp(p, "border-width", 0);
        raw->spacing = intProp(p, "spacing", 0);
        raw->rowSpacing = intProp(p, "row-spacing", 0);
        raw->columnSpacing = intProp(p, "column-spacing", 0);
        raw->widthRequest = intProp(p, "width-request", -1);
        raw->heightRequest = intProp(p, "height-request", -1);
        const Properties& k = built.packing;
        raw->packing = Packing{intProp(k, "x", 0), intProp(k, "y", 0), intProp(k, "left-attach", 0),
                               intProp(k, "top-attach", 0), intProp(k, "width", 1)};
        return raw;
    }
    // The frames go to the views parents first, as they were made.
    void applyFrames() const {
        for (const auto& [node, view] : views_) {
            view->setFrame(node->frame);
        }
    }

private:
    std::vector<std::unique_ptr<LayoutNode>> nodes_;
    std::vector<std::pair<LayoutNode*, ViewPtr>> views_;
};

void Builder::layOutWindows() {
    for (auto& w : windows_) {
        LayoutTree tree;
        // Stands for the window's content area. It is not in the tree, so applyFrames() sets
        // frames for the views below it and not for the content view itself.
        LayoutNode content;
        for (const BuiltView* child : w.children) {
            content.children.push_back(tree.nodeFor(*child));
        }
        content.arrangement = stackedOrFilled(w.props, w.children.size());
        // Measured while content.border is still unset, because the border is added to the size by
        // hand below. With a preferred size of 180 by 60 and a border of 10 the window becomes 200
        // by 80.
        Size preferred = arrangedSize(content);
        int border = intProp(w.props, "border-width", 0);
        content.border = border;
        // A positive default size is taken as it stands. Zero, a negative value or none at all
        // means the measured size, but at least 100 by 40. Width and height are decided
        // separately.
        Size size{intProp(w.props, "default-width", -1) > 0
                      ? intProp(w.props, "default-width", -1)
                      : std::max(preferred.width + 2.0 * border, 100.0),
                  intProp(w.props, "default-height", -1) > 0
                      ? intProp(w.props, "default-height", -1)
                      : std::max(preferred.height + 2.0 * border, 40.0)};
        w.window->setFrame(Rect{w.window->frame().origin, size});
        arrangeChildren(content, size);
        tree.applyFrames();
        // Files carry no position; a panel starts in the middle of the screen until the
        // program places it.
        if (hasBackend()) {
            w.window->center();
        }
    }
}

}  // namespace

InterfaceFileResult buildInterface(const XmlNode& interface, const std::string& source,
                                   Object& owner, Translate translate) {
    Builder builder(source, owner, std::move(translate));
    return builder.run(interface);
}

}  // namespace tk::uifile
