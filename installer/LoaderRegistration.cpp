#include "installer/LoaderRegistration.h"

#include <optional>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace installer {

namespace {

constexpr const char* kGroup = "[Settings]";
constexpr const char* kKey = "gtk-modules";

std::string trimmed(const std::string& text) {
    const char* space = " \t\r";
    std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string joined(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i ? std::string(1, separator) : std::string()) + parts[i];
    }
    return text;
}

bool isGroup(const std::string& line) {
    std::string text = trimmed(line);
    return text.size() >= 2 && text.front() == '[' && text.back() == ']';
}

// Where the [Settings] group and its gtk-modules line are.
struct Layout {
    std::optional<std::size_t> group;  // the group's header line
    std::size_t end = 0;               // one past the group's last line
    std::optional<std::size_t> key;    // the gtk-modules line
};

Layout layoutOf(const std::vector<std::string>& lines) {
    Layout layout;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trimmed(lines[i]) == kGroup) {
            layout.group = i;
            break;
        }
    }
    if (!layout.group) {
        return layout;
    }
    layout.end = lines.size();
    for (std::size_t i = *layout.group + 1; i < lines.size(); ++i) {
        if (isGroup(lines[i])) {
            layout.end = i;
            break;
        }
        std::string text = trimmed(lines[i]);
        if (!layout.key && !text.empty() && text[0] != '#' && text[0] != ';' &&
            trimmed(text.substr(0, text.find('='))) == kKey &&
            text.find('=') != std::string::npos) {
            layout.key = i;
        }
    }
    return layout;
}

std::vector<std::string> modulesOf(const std::string& line) {
    std::vector<std::string> modules;
    for (const std::string& m : split(trimmed(line.substr(line.find('=') + 1)), ':')) {
        if (!trimmed(m).empty()) {
            modules.push_back(trimmed(m));
        }
    }
    return modules;
}

bool isOurs(const std::string& module, const std::string& loader, const std::string& home) {
    if (module == loader) {
        return true;
    }
    return !home.empty() && module.rfind("~/", 0) == 0 &&
           tk::appendPathComponent(home, module.substr(2)) == loader;
}

std::vector<std::string> linesOf(const std::string& settings) {
    if (settings.empty()) {
        return {};
    }
    std::vector<std::string> lines = split(settings, '\n');
    if (lines.back().empty()) {
        lines.pop_back();  // the text ended with a line feed
    }
    return lines;
}

std::string textOf(const std::vector<std::string>& lines) {
    return lines.empty() ? std::string() : joined(lines, '\n') + "\n";
}

}  // namespace

std::string withLoader(const std::string& settings, const std::string& loader,
                       const std::string& home) {
    std::vector<std::string> lines = linesOf(settings);
    Layout layout = layoutOf(lines);
    std::string entry = std::string(kKey) + "=";
    if (layout.key) {
        std::vector<std::string> modules = modulesOf(lines[*layout.key]);
        for (const std::string& m : modules) {
            if (isOurs(m, loader, home)) {
                return settings;
            }
        }
        modules.push_back(loader);
        lines[*layout.key] = entry + joined(modules, ':');
    } else if (!layout.group) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) {
            lines.push_back("");
        }
        lines.push_back(kGroup);
        lines.push_back(entry + loader);
    } else {
        // After the group's last line that is not blank, so blank lines between groups stay.
        std::size_t last = layout.end - 1;
        while (last > *layout.group && trimmed(lines[last]).empty()) {
            --last;
        }
        lines.insert(lines.begin() + static_cast<long>(last + 1), entry + loader);
    }
    return textOf(lines);
}

std::string withoutLoader(const std::string& settings, const std::string& loader,
                          const std::string& home) {
    std::vector<std::string> lines = linesOf(settings);
    Layout layout = layoutOf(lines);
    if (!layout.key) {
        return settings;
    }
    std::vector<std::string> modules = modulesOf(lines[*layout.key]);
    std::vector<std::string> kept;
    for (const std::string& m : modules) {
        if (!isOurs(m, loader, home)) {
            kept.push_back(m);
        }
    }
    if (kept.size() == modules.size()) {
        return settings;
    }
    if (kept.empty()) {
        lines.erase(lines.begin() + static_cast<long>(*layout.key));
    } else {
        lines[*layout.key] = std::string(kKey) + "=" + joined(kept, ':');
    }
    return textOf(lines);
}

namespace {

bool rewrite(const std::string& path, bool registering, const std::string& loader,
             const std::string& home) {
    tk::FileManager& files = tk::FileManager::defaultManager();
    std::string old;
    bool exists = files.fileExists(path);
    if (exists) {
        std::optional<tk::Data> data = files.contentsAtPath(path);
        if (!data) {
            tk::log("Could not read " + path + " to change the GTK module list");
            return false;
        }
        old.assign(data->begin(), data->end());
    } else if (!registering) {
        return true;
    }
    std::string text =
        registering ? withLoader(old, loader, home) : withoutLoader(old, loader, home);
    if (exists && text == old) {
        return true;
    }
    std::string folder = tk::deletingLastPathComponent(path);
    if (!folder.empty() && !files.createDirectories(folder)) {
        tk::log("Could not create " + folder + " for the GTK module list");
        return false;
    }
    return files.createFile(path, tk::Data(text.begin(), text.end()));
}

}  // namespace

bool registerLoader(const std::string& settingsPath, const std::string& loader,
                    const std::string& home) {
    return rewrite(settingsPath, true, loader, home);
}

bool unregisterLoader(const std::string& settingsPath, const std::string& loader,
                      const std::string& home) {
    return rewrite(settingsPath, false, loader, home);
}

}  // namespace installer
