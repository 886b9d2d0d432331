#include "bundle/MiraboGlobalMerge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace MiraboGlobalMerge {

namespace {

constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

// What isEqualTo compares, as views into strings that outlive one operation.
struct Key {
    std::string_view path;
    std::string_view trigger;
    std::string_view selector;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
        std::hash<std::string_view> h;
        std::size_t seed = h(key.path);
        seed ^= h(key.trigger) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        seed ^= h(key.selector) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};

template <class T>
using KeyMap = std::unordered_map<Key, T, KeyHash>;

Key keyOf(const MiraboSetting& s) {
    return {s.path(), s.trigger(), s.selector()};
}

Key keyOf(const Record& r) {
    return {r.path, r.trigger, r.selector};
}

// A file element's key read as MiraboSetting reads it: a field that is missing or not a
// string is "".
std::string_view field(const tk::Dictionary& dict, const std::string& name) {
    auto it = dict.find(name);
    return it != dict.end() && it->second.isString() ? std::string_view(it->second.stringValue())
                                                     : std::string_view();
}

Key keyOf(const tk::Dictionary& dict) {
    return {field(dict, MiraboSetting::PathKey), field(dict, MiraboSetting::TriggerKey),
            field(dict, MiraboSetting::SelectorKey)};
}

std::uint32_t index32(std::size_t i) {
    return static_cast<std::uint32_t>(i);
}

}  // namespace

Snapshot snapshotOf(const MiraboSettings::List& definitions) {
    Snapshot snapshot;
    snapshot.reserve(definitions.size());
    for (const auto& d : definitions) {
        snapshot.push_back({d->path(), d->trigger(), d->selector()});
    }
    return snapshot;
}

bool merge(MiraboSettings& settings, const MiraboSettings::List& globals) {
    // For each key the first file position not yet claimed, and from every position the next
    // one with the same key: a list definition claims the first equal one in file order, as
    // a search of the remaining file definitions would find it.
    KeyMap<std::uint32_t> first;
    first.reserve(globals.size());
    std::vector<std::uint32_t> next(globals.size(), None);
    for (std::size_t i = globals.size(); i-- > 0;) {
        auto [it, inserted] = first.try_emplace(keyOf(*globals[i]), index32(i));
        if (!inserted) {
            next[i] = it->second;
            it->second = index32(i);
        }
    }
    std::vector<bool> claimed(globals.size(), false);
    const MiraboSettings::List& list = *settings.array();
    std::vector<bool> remove(list.size(), false);
    bool removing = false;
    // From the last definition to the first: where the list holds one definition twice, the
    // later copy is the one that stays.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!list[i]->isGlobal()) {
            continue;
        }
        auto it = first.find(keyOf(*list[i]));
        if (it != first.end() && it->second != None) {
            claimed[it->second] = true;
            it->second = next[it->second];
        } else {
            // Deleted from the global file elsewhere.
            remove[i] = true;
            removing = true;
        }
    }
    if (removing) {
        settings.removeObjectsAtIndexes(remove);
    }
    MiraboSettings::List added;
    for (std::size_t j = 0; j < globals.size(); ++j) {
        if (!claimed[j]) {
            added.push_back(globals[j]);
        }
    }
    if (added.empty()) {
        return false;
    }
    settings.addObjectsFromArray(added);
    return true;
}

tk::Array applyOwnChanges(const tk::Array& file, const Snapshot& base,
                          const MiraboSettings::List& own) {
    struct Count {
        std::int64_t base = 0, own = 0, file = 0;
        std::int64_t ownOut = 0, fromFile = 0, matched = 0;
        std::int64_t ownTaken = 0, fileSeen = 0;
        std::uint32_t pairHead = None, pairTail = None;  // matched file positions, in order
    };
    std::vector<const MiraboSetting*> globals;
    for (const auto& s : own) {
        if (s->isGlobal()) {
            globals.push_back(s.get());
        }
    }
    KeyMap<Count> counts;
    counts.reserve(base.size() + globals.size() + file.size());
    for (const Record& r : base) {
        ++counts[keyOf(r)].base;
    }
    for (const MiraboSetting* s : globals) {
        ++counts[keyOf(*s)].own;
    }
    for (const tk::Value& element : file) {
        if (element.isDictionary()) {
            ++counts[keyOf(element.dictionaryValue())].file;
        }
    }
    // Per key: how many the file is to hold (the file's own count, changed by this host's
    // difference against its base), how many of them are this host's definitions and how
    // many stay as the file has them; a file entry of this host's is replaced by its copy.
    for (auto& [key, c] : counts) {
        std::int64_t total = std::max<std::int64_t>(0, c.file + c.own - c.base);
        c.ownOut = std::min(c.own, total);
        c.fromFile = total - c.ownOut;
        c.matched = std::min(c.ownOut, c.file - c.fromFile);
    }
    // The later copies of a definition held twice are the ones written, as the merge keeps
    // the later ones.
    std::vector<bool> written(globals.size(), false);
    for (std::size_t i = globals.size(); i-- > 0;) {
        Count& c = counts[keyOf(*globals[i])];
        if (c.ownTaken < c.ownOut) {
            written[i] = true;
            ++c.ownTaken;
        }
    }
    enum : std::uint8_t { Dropped, Matched, Kept };
    std::vector<std::uint8_t> fate(file.size(), Kept);  // elements that are no definitions stay
    std::vector<std::uint32_t> nextPair(file.size(), None);
    for (std::size_t j = 0; j < file.size(); ++j) {
        if (!file[j].isDictionary()) {
            continue;
        }
        Count& c = counts[keyOf(file[j].dictionaryValue())];
        std::int64_t seen = c.fileSeen++;
        if (seen < c.matched) {
            fate[j] = Matched;
            if (c.pairTail == None) {
                c.pairHead = index32(j);
            } else {
                nextPair[c.pairTail] = index32(j);
            }
            c.pairTail = index32(j);
        } else {
            fate[j] = seen < c.matched + c.fromFile ? Kept : Dropped;
        }
    }

    tk::Array result;
    result.reserve(file.size() + globals.size());
    // The file's entries up to its next entry of this host's follow the entry before them.
    auto keepFrom = [&](std::size_t j) {
        for (; j < file.size() && fate[j] != Matched; ++j) {
            if (fate[j] == Kept) {
                result.push_back(file[j]);
            }
        }
    };
    keepFrom(0);
    for (std::size_t i = 0; i < globals.size(); ++i) {
        if (!written[i]) {
            continue;
        }
        tk::Dictionary dict = globals[i]->dictionary();
        Count& c = counts[keyOf(*globals[i])];
        std::uint32_t pair = c.pairHead;
        if (pair != None) {
            c.pairHead = nextPair[pair];
            // Keys of the file's entry that this host does not know stay.
            const tk::Dictionary& old = file[pair].dictionaryValue();
            dict.insert(old.begin(), old.end());
        }
        result.emplace_back(std::move(dict));
        if (pair != None) {
            keepFrom(pair + 1);
        }
    }
    return result;
}

bool applyOthersChanges(MiraboSettings& settings, const Snapshot& base,
                        const MiraboSettings::List& globals) {
    struct Count {
        std::int64_t base = 0, file = 0, fileSeen = 0, removed = 0;
    };
    KeyMap<Count> counts;
    counts.reserve(base.size() + globals.size());
    for (const Record& r : base) {
        ++counts[keyOf(r)].base;
    }
    for (const auto& g : globals) {
        ++counts[keyOf(*g)].file;
    }
    // Removed elsewhere: the first copies in the list go.
    const MiraboSettings::List& list = *settings.array();
    std::vector<bool> remove(list.size(), false);
    bool removing = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->isGlobal()) {
            continue;
        }
        auto it = counts.find(keyOf(*list[i]));
        if (it != counts.end() && it->second.removed < it->second.base - it->second.file) {
            ++it->second.removed;
            remove[i] = true;
            removing = true;
        }
    }
    // Added elsewhere: the file's copies beyond those the base knew.
    MiraboSettings::List added;
    for (const auto& g : globals) {
        Count& c = counts[keyOf(*g)];
        if (c.fileSeen++ >= c.base) {
            added.push_back(g);
        }
    }
    if (removing) {
        settings.removeObjectsAtIndexes(remove);
    }
    if (added.empty()) {
        return false;
    }
    settings.addObjectsFromArray(added);
    return true;
}

bool sameGlobals(const MiraboSettings::List& own, const MiraboSettings::List& globals) {
    KeyMap<std::int64_t> balance;
    balance.reserve(globals.size());
    for (const auto& g : globals) {
        ++balance[keyOf(*g)];
    }
    for (const auto& s : own) {
        if (!s->isGlobal()) {
            continue;
        }
        auto it = balance.find(keyOf(*s));
        if (it == balance.end() || it->second == 0) {
            return false;
        }
        --it->second;
    }
    return std::all_of(balance.begin(), balance.end(),
                       [](const auto& entry) { return entry.second == 0; });
}

}  // namespace MiraboGlobalMerge
