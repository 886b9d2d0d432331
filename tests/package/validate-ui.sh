#!/usr/bin/env bash
# Checks interface files with GTK's own builder (gtk-builder-tool validate), on a private
# Xvfb display because GTK wants one. Usage: validate-ui.sh <file.ui>...
set -euo pipefail
exec 3< <(Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp 2>/dev/null)
read -r -t 10 display <&3 || { echo "Xvfb did not start"; exit 1; }
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
status=0
for file in "$@"; do
    if DISPLAY=":$display" gtk-builder-tool validate "$file"; then
        echo "valid: $file"
    else
        echo "INVALID: $file"
        status=1
    fi
done
exit $status
