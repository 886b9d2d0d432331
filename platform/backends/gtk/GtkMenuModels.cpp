#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/backends/gtk/GtkMenuSupport.h"

namespace tk::gtkmenu {

namespace {

// Every GMenu alive, noted as it is constructed. GMenus may be made on other threads (rarely),
// so the set has a lock.
std::mutex registryLock;
std::unordered_set<GObject*>& registry() {
    static auto* models = new std::unordered_set<GObject*>;
    return *models;
}
void (*previousConstructed)(GObject*) = nullptr;

void menuFinalized(gpointer, GObject* object) {
    std::lock_guard<std::mutex> hold(registryLock);
    registry().erase(object);
}

void menuConstructed(GObject* object) {
    if (previousConstructed) {
        previousConstructed(object);
    }
    try {
        std::lock_guard<std::mutex> hold(registryLock);
        registry().insert(object);
    } catch (...) {
        return;  // out of memory: this model is simply not known
    }
    g_object_weak_ref(object, menuFinalized, nullptr);
}

std::unordered_set<GMenuModel*>& ownModels() {
    static auto* models = new std::unordered_set<GMenuModel*>;
    return *models;
}

std::string stringAttribute(GMenuModel* model, int index, const char* name) {
    gchar* value = nullptr;
    if (!g_menu_model_get_item_attribute(model, index, name, "s", &value)) {
        return "";
    }
    std::string result = value ? value : "";
    g_free(value);
    return result;
}

// A link of an item; the model keeps it alive, so the reference is given back at once.
GMenuModel* borrowedLink(GMenuModel* model, int index, const char* link) {
    GMenuModel* linked = g_menu_model_get_item_link(model, index, link);
    if (linked) {
        g_object_unref(linked);
    }
    return linked;
}

void flattenInto(GMenuModel* model, bool own, std::vector<ModelEntry>& out, int depth) {
    if (!model || depth > 16) {
        return;
    }
    int count = g_menu_model_get_n_items(model);
    for (int i = 0; i < count; ++i) {
        if (GMenuModel* section = borrowedLink(model, i, G_MENU_LINK_SECTION)) {
            ModelEntry boundary;
            boundary.boundary = true;
            boundary.container = model;
            boundary.index = i;
            boundary.section = section;
            boundary.title = trimPadding(stripMnemonic(stringAttribute(model, i, "label")));
            boundary.own = own || isOwnModel(section);
            bool sectionOwn = boundary.own;
            out.push_back(std::move(boundary));
            flattenInto(section, sectionOwn, out, depth + 1);
            continue;
        }
        ModelEntry entry;
        entry.container = model;
        entry.index = i;
        entry.title = trimPadding(stripMnemonic(stringAttribute(model, i, G_MENU_ATTRIBUTE_LABEL)));
        entry.submenu = borrowedLink(model, i, G_MENU_LINK_SUBMENU);
        entry.accel = stringAttribute(model, i, "accel");
        std::string action = stringAttribute(model, i, G_MENU_ATTRIBUTE_ACTION);
        if (!action.empty()) {
            GVariant* target =
                g_menu_model_get_item_attribute_value(model, i, G_MENU_ATTRIBUTE_TARGET, nullptr);
            gchar* detailed = g_action_print_detailed_name(action.c_str(), target);
            entry.action = detailed ? detailed : action;
            g_free(detailed);
            if (target) {
                g_variant_unref(target);
            }
        }
        entry.own =
            own || (entry.submenu && isOwnModel(entry.submenu)) || isOwnAction(entry.action);
        out.push_back(std::move(entry));
    }
}

// How well a model's rows match a shell's children: the number of items matched.
int matchScore(const std::vector<GtkWidget*>& children, const std::vector<ModelEntry>& entries) {
    std::vector<int> matched = matchChildren(children, entries);
    int score = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (matched[i] >= 0 && !isSeparatorWidget(children[i])) {
            ++score;
        }
    }
    return score;
}

bool containsSection(GMenuModel* outer, GMenuModel* inner) {
    for (const ModelEntry& entry : flattenModel(outer)) {
        if (entry.boundary && entry.section == inner) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<ModelEntry> flattenModel(GMenuModel* model) {
    std::vector<ModelEntry> entries;
    flattenInto(model, model && isOwnModel(model), entries, 0);
    return entries;
}

std::vector<ModelEntry> shownRows(const std::vector<ModelEntry>& entries, bool separators) {
    std::vector<ModelEntry> rows;
    bool itemBefore = false;
    const ModelEntry* pending = nullptr;
    for (const ModelEntry& entry : entries) {
        if (entry.own) {
            rows.push_back(entry);
            itemBefore = itemBefore || !entry.boundary;
            continue;
        }
        if (entry.boundary) {
            if (separators && itemBefore) {
                pending = &entry;
            }
            continue;
        }
        if (pending) {
            rows.push_back(*pending);
            pending = nullptr;
        }
        rows.push_back(entry);
        itemBefore = true;
    }
    return rows;
}

std::vector<int> matchChildren(const std::vector<GtkWidget*>& children,
                               const std::vector<ModelEntry>& entries) {
    std::vector<int> matched(children.size(), -1);
    std::size_t next = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        GtkWidget* child = children[i];
        if (isIgnoredWidget(child) || isSeparatorWidget(child)) {
            continue;
        }
        std::string title = titleOfWidget(child);
        bool hasSubmenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(child)) != nullptr;
        for (std::size_t e = next; e < entries.size(); ++e) {
            const ModelEntry& entry = entries[e];
            if (!entry.boundary && entry.title == title &&
                (entry.submenu != nullptr) == hasSubmenu) {
                matched[i] = static_cast<int>(e);
                next = e + 1;
                break;
            }
        }
    }
    // A separator shows the boundary of the section whose first item follows it.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!isSeparatorWidget(children[i])) {
            continue;
        }
        int previous = -1;
        for (std::size_t j = i; j-- > 0;) {
            if (matched[j] >= 0 && !isSeparatorWidget(children[j])) {
                previous = matched[j];
                break;
            }
        }
        int following = static_cast<int>(entries.size());
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (matched[j] >= 0 && !isSeparatorWidget(children[j])) {
                following = matched[j];
                break;
            }
        }
        for (int e = following - 1; e > previous; --e) {
            if (entries[static_cast<std::size_t>(e)].boundary) {
                matched[i] = e;
                break;
            }
        }
    }
    return matched;
}

void watchMenuModels() {
    static bool watching = false;
    if (watching) {
        return;
    }
    watching = true;
    auto* cls = G_OBJECT_CLASS(g_type_class_ref(G_TYPE_MENU));
    previousConstructed = cls->constructed;
    cls->constructed = menuConstructed;
}

GMenuModel* findModelForShell(GtkMenuShell* shell) {
    std::vector<GtkWidget*> children = childrenOf(shell);
    int built = 0;
    for (GtkWidget* child : children) {
        if (isModelBuiltWidget(child) && !isSeparatorWidget(child)) {
            ++built;
        }
    }
    if (built == 0) {
        return nullptr;
    }
    // Held while they are compared, as the models' owners may drop them meanwhile.
    std::vector<GMenuModel*> candidates;
    if (GtkApplication* application = hostApplication()) {
        for (GMenuModel* model : {gtk_application_get_menubar(application),
                                  gtk_application_get_app_menu(application)}) {
            if (model) {
                candidates.push_back(G_MENU_MODEL(g_object_ref(model)));
            }
        }
    }
    {
        std::lock_guard<std::mutex> hold(registryLock);
        for (GObject* model : registry()) {
            candidates.push_back(G_MENU_MODEL(g_object_ref(model)));
        }
    }
    GMenuModel* best = nullptr;
    int bestScore = 0;
    for (GMenuModel* model : candidates) {
        if (isOwnModel(model)) {
            continue;
        }
        int score = matchScore(children, flattenModel(model));
        // Among equal matches the enclosing model wins over a section of it, since
        // the suite's items may have to go between its sections.
        if (score > bestScore || (score == bestScore && best && score > 0 && model != best &&
                                  containsSection(model, best))) {
            best = model;
            bestScore = score;
        }
    }
    if (best && bestScore * 2 < built) {
        best = nullptr;
    }
    // The host keeps the answer alive (it shows it); the caller takes its own reference.
    for (GMenuModel* model : candidates) {
        g_object_unref(model);
    }
    return best;
}

namespace {
void ownModelFinalized(gpointer, GObject* model) {
    ownModels().erase(G_MENU_MODEL(model));
}
}  // namespace

void addOwnModel(GMenuModel* model) {
    if (ownModels().insert(model).second) {
        g_object_weak_ref(G_OBJECT(model), ownModelFinalized, nullptr);
    }
}

bool isOwnModel(GMenuModel* model) {
    return ownModels().count(model) != 0;
}

}  // namespace tk::gtkmenu
