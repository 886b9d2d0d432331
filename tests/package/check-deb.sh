#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it: the files it ships, its dependencies,
# and its desktop entry. Usage: check-deb.sh <build folder>
set -euo pipefail
build="$1"
cd "$build"
rm -rf package
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls package/mirabo_*.deb)
echo "package: $deb"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

contents=$(dpkg-deb -c "$deb")
for path in \
    ./usr/bin/MiraboHelper \
    ./usr/lib/mirabo/deleteFW \
    ./usr/lib/mirabo/Loader/libmirabo-loader.so \
    ./usr/lib/mirabo/Mirabo/Mirabo.bundle/Contents/Info.plist \
    ./usr/lib/mirabo/Mirabo/Mirabo.bundle/Contents/Linux/Mirabo.so \
    ./usr/lib/mirabo/Mirabo/Mirabo.bundle/Contents/Resources/Manual/index.html \
    ./usr/lib/mirabo/Support/Mirabo/ReadMe.txt \
    ./usr/lib/mirabo/Support/0/MiraboDefaults.plist \
    ./usr/lib/mirabo/Support/4/MiraboDefaults.plist \
    ./usr/lib/mirabo/MiraboHelper.bundle/Contents/Info.plist \
    ./usr/share/applications/MiraboHelper.desktop \
    ./usr/share/icons/hicolor/128x128/apps/mirabo-helper.png; do
    grep -q " $path\$" <<<"$contents" || fail "missing $path"
done
# Nothing for a home folder, and everything owned by root.
grep -E ' \./(home|root)/' <<<"$contents" && fail "ships files into a home folder"
awk '{print $2}' <<<"$contents" | grep -v '^root/root$' && fail "files not owned by root"
# The removal tool must not be writable by anyone but root.
grep ' ./usr/lib/mirabo/deleteFW$' <<<"$contents" | grep -q '^-rwxr-xr-x' ||
    fail "deleteFW is not rwxr-xr-x"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libgtk-3-0 libglib2.0-0 libplist3 libcurl4 libcairo2 libc6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
grep -q pkexec <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks pkexec"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
desktop-file-validate "$scratch/usr/share/applications/MiraboHelper.desktop" ||
    fail "desktop entry does not validate"
grep -q '^Exec=MiraboHelper$' "$scratch/usr/share/applications/MiraboHelper.desktop" ||
    fail "desktop entry does not start MiraboHelper"

# The helper's German catalogue carries the disclaimer's key as the helper asks for it.
catalogue="$scratch/usr/lib/mirabo/MiraboHelper.bundle/Contents/Resources/locale/de/LC_MESSAGES/MiraboHelper.mo"
grep -q "agree to the terms of the disclaimer" "$catalogue" || fail "no disclaimer text in $catalogue"
grep -rq "diclaimer" "$scratch" && fail "the misspelt disclaimer key is shipped"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "package checks passed"
