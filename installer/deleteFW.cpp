// deleteFW: removes the older gestures product installed for all users,
// /Library/InputManagers/Flickwell, and nothing else. MiraboHelper runs it as root through
// pkexec, from a place only root can write, after checking its digest.
//
// It takes no arguments and reads no environment, so whoever starts it cannot point it
// elsewhere. The removal works on open folders (openat, unlinkat) and never follows a
// symbolic link: a link found anywhere in the tree, or in place of the folder itself, is
// removed as a link, so the removal cannot be led outside the folder.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kParent = "/Library/InputManagers";
constexpr const char* kName = "Flickwell";

bool removeAt(int folder, const char* name) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ::unlinkat(folder, name, 0) == 0;
    }
    int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    bool ok = true;
    for (const std::string& child : names) {
        ok = removeAt(::dirfd(dir), child.c_str()) && ok;
    }
    ::closedir(dir);
    return ok && ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::fprintf(stderr, "deleteFW: takes no arguments\n");
        return 2;
    }
    int parent = ::open(kParent, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (parent < 0) {
        if (errno == ENOENT) {
            return 0;  // nothing installed: nothing to do
        }
        std::fprintf(stderr, "deleteFW: cannot open %s: %s\n", kParent, std::strerror(errno));
        return 1;
    }
    struct stat st {};
    int status = 0;
    if (::fstatat(parent, kName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !removeAt(parent, kName)) {
        std::fprintf(stderr, "deleteFW: could not remove all of %s/%s: %s\n", kParent, kName,
                     std::strerror(errno));
        status = 1;
    }
    ::close(parent);
    return status;
}
