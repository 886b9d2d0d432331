#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace tk {

// Replacing files that the user's other programs share, without ever destroying what is
// there by accident.
//
// Only regular files are replaced. A symbolic link is followed only to a regular file that
// belongs to the user; a link to a device, a pipe, a folder, someone else's file or nothing
// at all is refused, and so is any path that is not a regular file itself. The new contents
// go to a temporary file beside the file that is replaced, which is then renamed over it, so
// that a reader sees the old file or the new one, never a part. The new file keeps the old
// one's mode bits, plus read and write for the owner: a file the owner could not read
// (mode 000) would read as empty forever after.
//
// Temporary files carry the writer's process id in their name
// (".MiraboDefaults.plist.mirabo-tmp-4242-Xa91Qz"). One that a writer killed mid-save left
// behind is removed by the next write into that folder: when its writer is gone and the
// file is older than a few seconds (a writer in another process-id namespace may look gone
// while it writes), or whatever its writer when it is older than a few minutes.

// Where a write to a path would land.
struct WriteTarget {
    std::string path;        // the file replaced: the path itself, or the file its link names
    bool exists = false;     // a regular file is there now
    std::uint64_t size = 0;  // its size in bytes
    mode_t mode = 0;         // the mode bits the new file gets
    std::string refusal;     // why the path must not be written; empty when it may be
    bool allowed() const { return refusal.empty(); }
};

// The path with every link and ".." resolved; empty when it does not exist.
std::string resolvedPath(const std::string& path);

// Writes the whole buffer to the descriptor, retrying short writes and interruptions.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t length);

// Decides where a write to the path lands, following the rules above. A path whose folder
// is missing or cannot be looked at is allowed here; the write itself then fails.
WriteTarget writeTargetFor(const std::string& path);

// Writes the contents to an allowed target atomically. On failure the old file stays as it
// was, no temporary file is left, and `error` says why.
bool replaceFile(const WriteTarget& target, const Data& contents, std::string& error);

// Renames the file at the path to "<path>.<label>-YYYYMMDD-HHMMSS" (local time), adding
// "-2", "-3", … when that name is taken, so that an earlier one is never overwritten.
// Answers the new path, or nothing when it could not be moved.
std::optional<std::string> moveAside(const std::string& path, const std::string& label);

// The name of a temporary file of this suite's writers for the file `name`, and the process
// id in such a name ("nothing" for any other name).
std::string temporaryFilePrefix(const std::string& name, pid_t pid);
std::optional<pid_t> temporaryFileWriter(const std::string& name);

// Removes the stale temporary files of this suite's writers in the folder (see above).
void removeStaleTemporaryFiles(const std::string& folder);

}  // namespace tk
