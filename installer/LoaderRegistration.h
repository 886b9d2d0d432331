#pragma once

#include <string>

namespace installer {

// The loader module is registered with GTK in the gtk-modules key of the [Settings] group of
// the user's settings.ini (~/.config/gtk-3.0/settings.ini): a colon-separated list of module
// names or paths. Other people's modules live in the same list (global menus, sound events),
// so registering appends our path and unregistering takes out exactly our path; every other
// entry, key, comment and line stays as it was, in its order. Both are idempotent.
//
//   withLoader("[Settings]\ngtk-modules=appmenu-gtk-module\n", "/h/l.so")
//       == "[Settings]\ngtk-modules=appmenu-gtk-module:/h/l.so\n"
//   withoutLoader("[Settings]\ngtk-modules=/h/l.so\ngtk-theme-name=X\n", "/h/l.so")
//       == "[Settings]\ngtk-theme-name=X\n"
//
// An entry written with "~/" counts as ours when it names the same path under `home`.
std::string withLoader(const std::string& settings, const std::string& loader,
                       const std::string& home = "");
std::string withoutLoader(const std::string& settings, const std::string& loader,
                          const std::string& home = "");

// The same on the file: a missing file is made (with its folder) when registering and left
// missing when unregistering; the file is replaced atomically and only when its text
// changes, and a symbolic link to it (dotfile managers use them) stays a link. Answers
// false, and logs why, when the file cannot be read or written.
bool registerLoader(const std::string& settingsPath, const std::string& loader,
                    const std::string& home);
bool unregisterLoader(const std::string& settingsPath, const std::string& loader,
                      const std::string& home);

}  // namespace installer
