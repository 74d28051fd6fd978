#!/usr/bin/env bash
# Builds the client and runs it end to end on the demo service.
# With a display the client runs until the user quits; without one it runs under Xvfb with a
# tray host and a private session bus, saves screenshots into build/screenshots/ and stops
# everything it started.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

install_dir="$root/build/demo-install"
ctl="$root/build/telvara-ctl"

if [ ! -x "$install_dir/telvara" ]; then
  echo "run.sh: the client is not built yet; showing the demo installation through telvara-ctl" >&2
  "$ctl" host show "$install_dir"
  "$ctl" settings "$install_dir"
  "$ctl" machine-id
  "$ctl" os
  exit 0
fi

pids=()
client_group=""
cleanup() {
  # The client closes on SIGTERM as through its close box (tray icon, hot key, updater); its
  # process group then takes whatever it started that is still left (WebKit helpers, updater).
  # The private session bus ends when the client does, and the accessibility bus with it.
  if [ -n "$client_group" ]; then
    client_pid=$(pgrep -P "$client_group" -x telvara || true)
    kill -TERM "${client_pid:-$client_group}" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$client_group" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$client_group" 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The demo service picks a free loopback port and reports it on its first line.
service_log=$(mktemp)
"$root/build/telvara-demo-service" --port 0 --root "$root/service/www" >"$service_log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do
  grep -q "listening on" "$service_log" && break
  sleep 0.05
done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$service_log" | head -1)
if [ -z "$port" ]; then
  echo "run.sh: the demo service did not start" >&2
  cat "$service_log" >&2
  exit 1
fi
base="http://127.0.0.1:$port"
"$ctl" host make --home "$base/index.html" --login "$base/login.html" \
  --regedit "$base/regist.html" --out "$install_dir/host.dat"
echo "run.sh: demo service on $base" >&2

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  "$install_dir/telvara"
  exit 0
fi

# No display: a private Xvfb server with a tray host, then screenshots of what a user sees.
shots="$root/build/screenshots"
mkdir -p "$shots"
display_number=$(( 90 + RANDOM % 100 ))
Xvfb ":$display_number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
  --transparent false --tint 0x2b2f36 >/dev/null 2>&1 &
pids+=($!)

# The engine keeps its compositing on, as on users' desktops (it draws through the software GL
# renderer on Xvfb).
# In a process group of its own, so everything the client starts can be stopped with it, and on a
# session bus of its own that ends with it: the accessibility bus a screen reader uses is started
# on that bus, and nothing of either is left running after the run.
setsid dbus-run-session -- "$install_dir/telvara" >"$root/build/telvara-run.log" 2>&1 &
client_group=$!

shot=0
for delay in 1 3 6; do
  sleep "$delay"
  shot=$((shot + 1))
  import -window root "$shots/run-$shot.png"
done
echo "run.sh: screenshots of the client are in $shots" >&2
