#pragma once

#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace tk {

// Frames of windows kept between runs under their autosave names. GTK hosts have no user
// defaults of ours, so the frames live in a small property-list file, "WindowFrames.plist",
// in a folder the caller names (the suite's settings folder): a dictionary from name to
// "x y width height" (screen coordinates, y upward, whole points). Without a folder nothing
// is kept. A file that cannot be read (or an entry that is not four numbers with a positive
// size) is ignored with a log line; the next save replaces an unreadable file after moving
// it aside, and keeps the other names of a readable one.
//
//     setFrameAutosaveFolder("/home/u/.config/mirabo");
//     saveFrameForName("MiraboMnemonicsPanel", makeRect(100, 200, 480, 300));
//     savedFrameForName("MiraboMnemonicsPanel");  // {100, 200, 480, 300}
void setFrameAutosaveFolder(std::string folder);
const std::string& frameAutosaveFolder();
// The file's path in the folder, "" without a folder.
std::string frameAutosaveFile();
std::optional<Rect> savedFrameForName(const std::string& name);
// Answers false (with a log line) when there is no folder or the file cannot be written.
bool saveFrameForName(const std::string& name, const Rect& frame);

}  // namespace tk
