#!/usr/bin/env bash
# Installs a built Mirabo for the current user, for development: the staged bundle goes to
# ~/Library/InputManagers/Mirabo/Mirabo.bundle, the loader module to
# ~/.local/lib/mirabo/libmirabo-loader.so, and the loader is added to the gtk-modules setting
# in ~/.config/gtk-3.0/settings.ini, so that GTK 3 applications started afterwards load it.
# --uninstall takes exactly these things away again.
#
# The gtk-modules list is extended, never replaced: other modules there (global menus,
# sound events) stay, as do all other keys. Running the script twice changes nothing more.
#
# A desktop settings daemon that publishes its own Gtk/Modules value overrides settings.ini;
# there, start applications with GTK3_MODULES=<loader path> instead.
set -euo pipefail

usage() {
    cat <<EOF
usage: $(basename "$0") [--uninstall] [--build-dir DIR] [--bundle PATH] [--loader PATH]
  --build-dir DIR  build folder with the staged bundle and loader (default: \$MIRABO_BUILD_DIR,
                   else build/ in the source tree)
  --bundle PATH    the bundle folder to install (default: DIR/stage/Mirabo.bundle)
  --loader PATH    the loader module to install (default: DIR/stage/lib/libmirabo-loader.so)
  --uninstall      remove the bundle, the loader and its gtk-modules entry
EOF
}

fail() {
    echo "install-user: $*" >&2
    exit 1
}

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${MIRABO_BUILD_DIR:-$root/build}"
bundle=""
loader=""
action=install
while [ $# -gt 0 ]; do
    case "$1" in
        --uninstall) action=uninstall ;;
        --build-dir) [ $# -ge 2 ] || fail "--build-dir needs a value"; build_dir="$2"; shift ;;
        --bundle) [ $# -ge 2 ] || fail "--bundle needs a value"; bundle="$2"; shift ;;
        --loader) [ $# -ge 2 ] || fail "--loader needs a value"; loader="$2"; shift ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
    shift
done
bundle="${bundle:-$build_dir/stage/Mirabo.bundle}"
loader="${loader:-$build_dir/stage/lib/libmirabo-loader.so}"

[ -n "${HOME:-}" ] || fail "HOME is not set"
managers="$HOME/Library/InputManagers/Mirabo"
installed_bundle="$managers/Mirabo.bundle"
loader_dir="$HOME/.local/lib/mirabo"
installed_loader="$loader_dir/libmirabo-loader.so"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/gtk-3.0/settings.ini"

# Adds the loader to, or removes it from, the gtk-modules key of the [Settings] group, line by
# line so that comments, order and every other key stay as they are. A symbolic link to the
# file (dotfile managers use them) is kept: the file it points to is replaced.
edit_settings() {
    python3 - "$1" "$settings" "$installed_loader" <<'PYTHON'
import os, sys, tempfile

action, path, entry = sys.argv[1:4]
try:
    with open(path, encoding="utf-8") as file:
        lines = file.read().splitlines()
except FileNotFoundError:
    lines = None
if lines is None and action == "uninstall":
    sys.exit(0)
original = list(lines or [])
lines = list(original)

def is_group(line):
    text = line.strip()
    return text.startswith("[") and text.endswith("]")

def ours(module):
    return os.path.expanduser(module) == entry

start = next((i for i, line in enumerate(lines) if line.strip() == "[Settings]"), None)
end = start
if start is not None:
    end = next((i for i in range(start + 1, len(lines)) if is_group(lines[i])), len(lines))
key = None
if start is not None:
    for i in range(start + 1, end):
        text = lines[i].strip()
        if not text.startswith("#") and text.split("=", 1)[0].strip() == "gtk-modules":
            key = i
            break

if key is not None:
    modules = [m for m in lines[key].split("=", 1)[1].strip().split(":") if m]
    if action == "install":
        if not any(ours(m) for m in modules):
            lines[key] = "gtk-modules=" + ":".join(modules + [entry])
    else:
        kept = [m for m in modules if not ours(m)]
        if len(kept) != len(modules):
            if kept:
                lines[key] = "gtk-modules=" + ":".join(kept)
            else:
                del lines[key]
elif action == "install":
    if start is None:
        if lines and lines[-1].strip():
            lines.append("")
        lines += ["[Settings]", "gtk-modules=" + entry]
    else:
        last = end - 1
        while last > start and not lines[last].strip():
            last -= 1
        lines.insert(last + 1, "gtk-modules=" + entry)

if lines == original and os.path.exists(path):
    sys.exit(0)
target = os.path.realpath(path)
os.makedirs(os.path.dirname(target), exist_ok=True)
mode = os.stat(target).st_mode & 0o7777 if os.path.exists(target) else 0o644
fd, temporary = tempfile.mkstemp(prefix=".settings.ini.", dir=os.path.dirname(target))
try:
    with os.fdopen(fd, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")
    os.chmod(temporary, mode)
    os.replace(temporary, target)
except BaseException:
    os.unlink(temporary)
    raise
PYTHON
}

if [ "$action" = uninstall ]; then
    edit_settings uninstall
    rm -rf "$installed_bundle"
    rm -f "$installed_loader"
    rmdir "$managers" "$loader_dir" 2>/dev/null || true
    echo "Removed Mirabo from $HOME."
    exit 0
fi

[ -f "$bundle/Contents/Info.plist" ] || fail "no bundle at $bundle (build it first, or pass --bundle)"
[ -f "$loader" ] || fail "no loader module at $loader (build it first, or pass --loader)"
command -v python3 >/dev/null || fail "python3 is needed to edit $settings"

# New files are put in place by renaming, so that running applications that have the old
# shared objects loaded keep working.
mkdir -p "$managers" "$loader_dir"
staging="$(mktemp -d "$managers/.Mirabo.bundle.XXXXXX")"
trap 'rm -rf "$staging"' EXIT
cp -R "$bundle/." "$staging/"
chmod 755 "$staging"
rm -rf "$installed_bundle"
mv "$staging" "$installed_bundle"
trap - EXIT

temporary_loader="$(mktemp "$loader_dir/.libmirabo-loader.so.XXXXXX")"
cp "$loader" "$temporary_loader"
chmod 755 "$temporary_loader"
mv -f "$temporary_loader" "$installed_loader"

edit_settings install
echo "Installed Mirabo: $installed_bundle"
echo "Loader module: $installed_loader (in gtk-modules of $settings)"
echo "GTK 3 applications started from now on load it."
