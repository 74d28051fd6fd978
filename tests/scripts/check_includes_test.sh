#!/usr/bin/env bash
# The include check refuses a WebKit, X11, Wayland, libsecret or ATK header outside the platform layer and passes other
# headers, a commented-out include and a mention in a string.
set -u
check="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for header in '<webkit2/webkit2.h>' '<X11/Xlib.h>' '<jsc/jsc.h>' '<gdk/gdkx.h>' ' <X11/Xutil.h>' '<wayland-client.h>' '<gdk/gdkwayland.h>' \
  '<libsecret/secret.h>' '<atk/atk.h>' '<atspi/atspi.h>' '<gtk/gtk-a11y.h>'; do
  printf '#include %s\nint f();\n' "$header" >"$dir/leak.cpp"
  if "$check" "$dir/leak.cpp" >"$dir/out.txt" 2>&1; then
    echo "the include $header passed"
    exit 1
  fi
  if ! grep -q "leak.cpp:1:" "$dir/out.txt"; then
    echo "the refusal of $header does not name the file and line:"
    cat "$dir/out.txt"
    exit 1
  fi
done
printf '#include <gtk/gtk.h>\n#include "platform/webview/WebViewHost.h"\n// #include <X11/Xlib.h> is not wanted here\nconst char* k = "<webkit2/webkit2.h>";\n' >"$dir/clean.cpp"
if ! "$check" "$dir/clean.cpp"; then
  echo "a file without such includes was refused"
  exit 1
fi
echo "the include check refused every leaking header and passed the clean file"
