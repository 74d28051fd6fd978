#!/usr/bin/env bash
# Fails, naming each file and line, when product code outside platform/ includes a WebKit,
# JavaScriptCore, X11, Wayland, libsecret or accessibility (ATK, AT-SPI) header: those facilities are reached
# only through the platform layer.
# Tests and benchmarks may drive them directly. Checks the files given, or the whole tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -gt 0 ]; then
  files=("$@")
elif git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h' | grep -v -E '^(platform|tests|bench)/' | sed "s|^|$root/|")
else
  mapfile -t files < <(find "$root" \( -path "$root/build" -o -path "$root/platform" -o -path "$root/tests" \
    -o -path "$root/bench" \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](webkit2/|webkit/|jsc/|X11/|gdk/gdkx\.h|gtk/gtkx\.h|wayland-|gdk/gdkwayland\.h|gtk-layer-shell/|libsecret/|atk/|atspi/|gtk/gtk-a11y\.h)'
if [ ${#files[@]} -gt 0 ] && grep -n -H -E "$pattern" "${files[@]}"; then
  echo "check-includes.sh: the includes above belong behind platform/ (the backends of its services)" >&2
  exit 1
fi
exit 0
