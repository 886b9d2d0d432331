#include "bundle/MiraboRowEdits.h"

#include <algorithm>

namespace MiraboRowEdits {

std::string uniqueName(const std::string& base,
                       const std::function<bool(const std::string&)>& taken) {
    if (!taken || !taken(base)) {
        return base;
    }
    // As many candidates as there could be takers, plus one, always find a free name; the
    // bound only keeps a caller whose answer never changes from looping for ever.
    for (long number = 2; number < 1'000'000; ++number) {
        std::string candidate = base + " " + std::to_string(number);
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return base;
}

int deleteRows(MiraboSettings& settings, const std::vector<int>& selectedRows) {
    const std::size_t before = settings.count();
    std::size_t lowest = before;
    std::vector<MiraboSettingPtr> doomed;
    for (int row : selectedRows) {
        MiraboSettingPtr setting =
            row >= 0 ? settings.objectAtIndex(static_cast<std::size_t>(row)) : nullptr;
        if (!setting) {
            continue;
        }
        doomed.push_back(setting);
        lowest = std::min(lowest, static_cast<std::size_t>(row));
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        settings.removeObject(*it);
    }
    const std::size_t after = settings.count();
    if (after == 0) {
        return -1;
    }
    return static_cast<int>(lowest < after ? lowest : after - 1);
}

bool isValidMove(const std::vector<int>& rows, int dropRow, std::size_t count) {
    if (rows.empty() || dropRow < 0 || static_cast<std::size_t>(dropRow) > count) {
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < 0 || static_cast<std::size_t>(rows[i]) >= count) {
            return false;
        }
        if (i > 0 && rows[i] <= rows[i - 1]) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<int>> moveRows(MiraboSettings& settings, const std::vector<int>& rows,
                                         int dropRow) {
    MiraboSettings::List& list = *settings.array();
    if (!isValidMove(rows, dropRow, list.size())) {
        return std::nullopt;
    }
    std::vector<MiraboSettingPtr> moved;
    moved.reserve(rows.size());
    for (int row : rows) {
        moved.push_back(list[static_cast<std::size_t>(row)]);
    }
    int destination = dropRow;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (destination > *it) {
            --destination;
        }
        list.erase(list.begin() + *it);
    }
    list.insert(list.begin() + destination, moved.begin(), moved.end());
    std::vector<int> selection;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        selection.push_back(destination + static_cast<int>(i));
    }
    return selection;
}

}  // namespace MiraboRowEdits
