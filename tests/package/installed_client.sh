#!/usr/bin/env bash
# The Debian packages as a user meets them. Builds them (./package.sh, which also runs lintian),
# installs them, checks the installed desktop entry, AppStream data, icons and man pages, runs
# the installed client from its menu entry as a newly created normal user under Xvfb against the
# installed demo service until its main page has loaded, signs in so the remembered account lands
# in that user's ~/.config/telvara/setting.ini, checks the updater of the installation and the
# message box of a damaged server list, then removes and purges the packages and checks that
# nothing of them is left. Needs root (it installs packages and creates a user).
#
# TELVARA_PACKAGE_REUSE=1 installs the packages already in build/package/ instead of building.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "installed_client.sh: needs root; skipped" >&2
  exit 0
fi

app_id=com.telvara.Telvara
tester=telvara-pkgtest
port=8377
out="$root/build/package"
work=$(mktemp -d /tmp/telvara-package-test.XXXXXX)
chmod 755 "$work"
start_time=$(date +%s)
failures=0

step() { echo "installed_client.sh: $*" >&2; }
fail() {
  echo "installed_client.sh: FAILED: $*" >&2
  failures=$((failures + 1))
}
# Fails the run at once: what follows depends on it.
die() {
  echo "installed_client.sh: FAILED: $*" >&2
  exit 1
}

service_pid=""
display_pid=""
host_backup=""
# Ends what this test started as the test user, one process id at a time.
stop_tester_processes() {
  local pid
  id "$tester" >/dev/null 2>&1 || return 0
  for pid in $(pgrep -u "$tester"); do kill -TERM "$pid" 2>/dev/null; done
  wait_for 10 sh -c "! pgrep -u '$tester' >/dev/null" ||
    for pid in $(pgrep -u "$tester"); do kill -KILL "$pid" 2>/dev/null; done
}
cleanup() {
  set +e
  stop_tester_processes
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  wait 2>/dev/null
  if [ -n "$host_backup" ] && [ -f "$host_backup" ] && [ -d /etc/telvara ]; then
    cp -p "$host_backup" /etc/telvara/host.dat
  fi
  for package in telvara telvara-demo-service; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
      DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package" >/dev/null 2>&1
    fi
  done
  # The logs stay for a look after a failure.
  rm -rf "$out/installed-test"
  mkdir -p "$out/installed-test"
  cp "$work"/*.log "$out/installed-test/" 2>/dev/null
  [ -n "${tester_home:-}" ] && cp "$tester_home/debug.log" "$out/installed-test/client-debug.log" 2>/dev/null
  id "$tester" >/dev/null 2>&1 && userdel -r "$tester" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

as_tester() {
  runuser -u "$tester" -- env -i HOME="$tester_home" USER="$tester" LOGNAME="$tester" PATH=/usr/bin:/bin \
    DISPLAY="$DISPLAY" LANG=C.UTF-8 "$@"
}

# A pixel of the screen as "r g b".
pixel() {
  import -display "$DISPLAY" -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

wait_for() {
  local seconds=$1
  shift
  local deadline=$(( $(date +%s) + seconds ))
  until "$@"; do
    [ "$(date +%s)" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# The window of that exact name and width range, as "id x y width height".
find_window() {
  local name=$1 min_width=$2 max_width=$3
  local id geometry
  for id in $(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    eval "$geometry"
    if [ "$WIDTH" -ge "$min_width" ] && [ "$WIDTH" -le "$max_width" ]; then
      echo "$id $X $Y $WIDTH $HEIGHT"
      return 0
    fi
  done
  return 1
}

# Closes a message box by its one button, which spans the bottom of the box.
click_ok() {
  local id x y width height
  read -r id x y width height <<<"$1"
  xdotool mousemove $((x + width / 2)) $((y + height - 18)) click 1
}

# ---- build and install ----

if [ "${TELVARA_PACKAGE_REUSE:-0}" != "1" ]; then
  step "building the packages"
  ./package.sh
else
  ./scripts/deps.sh packaging
fi
version=$(sed -n 's/^project(telvara VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
client_deb="$out/telvara_${version}_amd64.deb"
service_deb="$out/telvara-demo-service_${version}_amd64.deb"
[ -f "$client_deb" ] && [ -f "$service_deb" ] || die "no packages in $out"
ls "$out"/telvara-dbgsym_"${version}"_amd64.*deb >/dev/null 2>&1 || fail "no -dbgsym package of the client"
for package in telvara telvara-demo-service; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
    die "$package is already installed on this machine; this test installs and purges it"
  fi
done
build_done=$(date +%s)

step "installing $client_deb and $service_deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$client_deb" "$service_deb" \
  >"$work/apt-install.log" 2>&1 || { cat "$work/apt-install.log" >&2; die "apt-get install failed"; }
dpkg-query -L telvara telvara-demo-service | sort -u >"$work/package-paths"

# ---- what the packages put on disk ----

step "checking the installed layout"
[ "$(readlink -f /usr/bin/telvara)" = /usr/lib/telvara/telvara ] || fail "/usr/bin/telvara does not lead to /usr/lib/telvara"
[ "$(readlink -f /usr/bin/telvara-ctl)" = /usr/lib/telvara/telvara-ctl ] || fail "/usr/bin/telvara-ctl does not lead to /usr/lib/telvara"
for name in host.dat stid.ini setting.ini; do
  [ "$(readlink /usr/lib/telvara/$name)" = "/etc/telvara/$name" ] || fail "/usr/lib/telvara/$name is no link to /etc/telvara"
  grep -qx "/etc/telvara/$name" /var/lib/dpkg/info/telvara.conffiles || fail "/etc/telvara/$name is no conffile"
done
grep -qx "version=$version" /usr/lib/telvara/update.dat || fail "update.dat does not hold version $version"
for file in update.dat spriteConfig.ini update/telvaupdate Z2Urav/html/index.html images/blue/title.png; do
  [ -e "/usr/lib/telvara/$file" ] || fail "/usr/lib/telvara/$file is missing"
done
/usr/bin/telvara-ctl host show | grep -qx "homeLink=http://127.0.0.1:$port/index.html" ||
  fail "the shipped host.dat does not name the demo service"

desktop_file=/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop_file" || fail "desktop-file-validate $desktop_file"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream data has no release $version"
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $icon"
done
grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry names another icon"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ "$wm_class" = "$app_id" ] || fail "StartupWMClass is \"$wm_class\""

# Man pages from the package itself: a minimal system may leave /usr/share/man out on install.
mkdir -p "$work/deb"
dpkg-deb -x "$client_deb" "$work/deb"
dpkg-deb -x "$service_deb" "$work/deb"
for page in telvara telvara-ctl telvara-demo-service; do
  file="$work/deb/usr/share/man/man1/$page.1.gz"
  [ -f "$file" ] || { fail "no man page $page(1)"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
  if [ -f "/usr/share/man/man1/$page.1.gz" ]; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man "$page" 2>/dev/null | grep -q "$page" || fail "man $page does not show the page"
  fi
done
# The versions, where the programs already print them (status 0 must mean the version).
for program in telvara telvara-ctl; do
  status=0
  text=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$program" --version 2>/dev/null) || status=$?
  if [ "$status" -eq 0 ] && ! grep -q "$version" <<<"$text"; then
    fail "$program --version says \"$text\""
  fi
done

# ---- the installed client as a normal user ----

id "$tester" >/dev/null 2>&1 && userdel -r "$tester" >/dev/null 2>&1
useradd --create-home --shell /bin/bash "$tester"
tester_home=$(getent passwd "$tester" | cut -d: -f6)

step "starting the installed demo service on port $port"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  die "port $port is taken; the installed host.dat names the demo service there"
fi
telvara-demo-service >"$work/service.log" 2>&1 &
service_pid=$!
wait_for 20 grep -q "listening on 127.0.0.1:$port" "$work/service.log" || { cat "$work/service.log" >&2; die "the demo service did not start"; }

display_number=$(( 200 + RANDOM % 200 ))
Xvfb ":$display_number" -screen 0 1280x800x24 -nolisten tcp -ac >/dev/null 2>&1 &
display_pid=$!
export DISPLAY=":$display_number"
wait_for 20 xdpyinfo >/dev/null 2>&1 || die "Xvfb did not start"

step "starting the client from its menu entry as $tester"
exec_line=$(sed -n 's/^Exec=//p' "$desktop_file")
debug_log="$tester_home/debug.log"
# shellcheck disable=SC2086 # the entry's Exec is a command line
# On a session bus of its own that ends with it, as a desktop session gives one: the
# accessibility bus is started on it, and nothing of either may be left when the client ends.
as_tester dbus-run-session -- env TELVARA_TRACE_READY=1 TELVARA_DEBUG_LOG="$debug_log" \
  WEBKIT_DISABLE_COMPOSITING_MODE=1 $exec_line >"$work/client.log" 2>&1 &
session_pid=$!
client_text() { cat "$work/client.log" "$debug_log" 2>/dev/null; }
wait_for 90 grep -q "main-page-ready" "$work/client.log" || { client_text | tail -n 30 >&2; die "the main page did not load"; }
step "$(grep -m1 main-page-ready "$work/client.log") (milliseconds after the client's start)"
# The update check of the start-up, in the trace (the debug log, or standard output before it existed).
wait_for 20 sh -c "cat '$work/client.log' '$debug_log' 2>/dev/null | grep -q 'update check: /usr/lib/telvara/update/telvaupdate \"vlxn\" \"$version\" \"normal\" \"telvara\" \"true\"'" ||
  fail "no trace of the start-up's update check"

main=""
wait_for 30 eval 'main=$(find_window Telvara 900 1280)' || die "no main window"
read -r main_id main_x main_y _ _ <<<"$main"
classes=$(xprop -id "$main_id" WM_CLASS 2>/dev/null)
[ "$classes" = "WM_CLASS(STRING) = \"$app_id\", \"$app_id\"" ] || fail "the main window's class: $classes"

navy() {
  local r g b
  read -r r g b <<<"$(pixel $((main_x + 822)) $((main_y + 121)))"
  [ -n "$b" ] && [ $((r + g + b)) -lt 250 ] && [ "$b" -gt $((r + 40)) ]
}
wait_for 30 navy || fail "the main page is not painted"
import -display "$DISPLAY" -window root "$out/installed-client.png" 2>/dev/null || true

step "signing in"
signed_in() {
  as_tester telvara-ctl settings "$tester_home/.config/telvara" --show-secrets 2>/dev/null >"$work/settings.txt" &&
    grep -qx "memberUser=demo" "$work/settings.txt" && grep -qx "memberPass=demo123" "$work/settings.txt"
}
for attempt in 1 2; do
  xdotool mousemove $((main_x + 895)) $((main_y + 121)) click 1
  login=""
  wait_for 30 eval 'login=$(find_window "Telvara 登录" 300 800)' || { step "no login window (attempt $attempt)"; continue; }
  read -r _ login_x login_y _ _ <<<"$login"
  submit_ready() {
    local r g b
    read -r r g b <<<"$(pixel $((login_x + 230)) $((login_y + 311)))"
    [ -n "$b" ] && [ "$r" -gt 200 ] && [ "$g" -lt 150 ]
  }
  wait_for 20 submit_ready || { step "the login page is not painted (attempt $attempt)"; continue; }
  xdotool mousemove $((login_x + 230)) $((login_y + 166)) click 1 sleep 0.3 key ctrl+a BackSpace type --delay 30 demo
  xdotool mousemove $((login_x + 230)) $((login_y + 212)) click 1 sleep 0.3 key ctrl+a BackSpace type --delay 30 demo123
  ticked() {
    local r g b
    read -r r g b <<<"$(pixel $((login_x + 48)) $((login_y + 249)))"
    [ -n "$b" ] && [ "$b" -gt $((r + 60)) ]
  }
  ticked || xdotool mousemove $((login_x + 48)) $((login_y + 249)) click 1
  wait_for 5 ticked || xdotool mousemove $((login_x + 48)) $((login_y + 249)) click 1
  xdotool mousemove $((login_x + 230)) $((login_y + 311)) click 1
  if wait_for 30 signed_in; then
    break
  fi
done
setting="$tester_home/.config/telvara/setting.ini"
if signed_in; then
  step "the remembered account is in $setting"
  [ "$(stat -c '%U %a' "$setting")" = "$tester 600" ] || fail "$setting is $(stat -c '%U %a' "$setting")"
  ! grep -q demo123 "$setting" || fail "the password is stored plain"
else
  cat "$work/settings.txt" >&2 2>/dev/null
  fail "the sign-in was not remembered in $setting"
fi
[ -e /usr/lib/telvara/setting.ini ] && [ "$(readlink /usr/lib/telvara/setting.ini)" = /etc/telvara/setting.ini ] ||
  fail "the client replaced the installation's setting.ini"

step "closing the client"
client_pid=$(pgrep -u "$tester" -x telvara | head -n 1)
[ -n "$client_pid" ] && kill -TERM "$client_pid"
client_status=0
wait "$session_pid" || client_status=$?
[ "$client_status" -eq 0 ] || fail "the client ended with status $client_status on SIGTERM"
no_session_left() { ! pgrep -u "$tester" -x 'dbus-daemon|at-spi-bus-laun|at-spi2-registr' >/dev/null; }
wait_for 10 no_session_left || fail "the client's session or accessibility bus outlived it: $(pgrep -a -u "$tester")"

# ---- the updater of the installation ----

step "the installed updater"
as_tester /usr/lib/telvara/update/telvaupdate vlxn "$version" normal telvara true ||
  fail "the start-up's update check failed"
as_tester /usr/lib/telvara/update/telvaupdate vlxn "$version" normal telvara false false false \
  >"$work/updater.log" 2>&1 &
updater_pid=$!
box=""
if wait_for 20 eval 'box=$(find_window Telvara 100 899)'; then
  click_ok "$box"
  wait_for 10 sh -c "! kill -0 $updater_pid 2>/dev/null" || fail "the updater's message stayed"
else
  fail "the updater asked by the user showed nothing"
fi
# Nothing of the installation changed: not the updater, not the client run before it.
dpkg --verify telvara >"$work/verify.log" 2>&1 || true
[ ! -s "$work/verify.log" ] || { cat "$work/verify.log" >&2; fail "files of the package changed"; }
extra=$(find /usr/lib/telvara -newer "$work/package-paths" 2>/dev/null)
[ -z "$extra" ] || fail "new files in /usr/lib/telvara: $extra"

# ---- the administrator's files across a reinstall ----

step "an administrator's host.dat across a reinstall"
host_backup="$work/host.dat"
cp -p /etc/telvara/host.dat "$host_backup"
other=http://127.0.0.1:8378
telvara-ctl host make --home "$other/index.html" --login "$other/login.html" --regedit "$other/regist.html" \
  --out /etc/telvara/host.dat
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$client_deb" >"$work/apt-reinstall.log" 2>&1 ||
  { cat "$work/apt-reinstall.log" >&2; fail "apt-get install --reinstall"; }
telvara-ctl host show | grep -qx "homeLink=$other/index.html" || fail "the reinstall replaced the edited host.dat"

# ---- a damaged server list ----

step "a damaged server list"
printf 'not a server list' >/etc/telvara/host.dat
as_tester dbus-run-session -- telvara >"$work/bad-host.log" 2>&1 &
bad_pid=$!
if wait_for 30 eval 'box=$(find_window Telvara 100 899)'; then
  sleep 1
  kill -0 "$bad_pid" 2>/dev/null || fail "the client ended before its message box was closed"
  click_ok "$box"
  bad_status=0
  wait "$bad_pid" || bad_status=$?
  [ "$bad_status" -eq 1 ] || fail "the client ended with status $bad_status after the message box"
else
  fail "no message box for a damaged server list"
fi
cp -p "$host_backup" /etc/telvara/host.dat
host_backup=""

# ---- removal ----

step "enabling autorun, then removing and purging"
/usr/bin/telvara-ctl autorun enable || fail "telvara-ctl autorun enable"
autostart=/etc/xdg/autostart/veltranoxis.desktop
desktop-file-validate "$autostart" || fail "desktop-file-validate $autostart"
grep -qx "Icon=$app_id" "$autostart" || fail "the autostart entry names another icon"
user_settings=$(sha256sum "$setting" 2>/dev/null)
stop_tester_processes
kill "$service_pid" 2>/dev/null
wait "$service_pid" 2>/dev/null || true
service_pid=""

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq telvara telvara-demo-service >"$work/apt-remove.log" 2>&1 ||
  { cat "$work/apt-remove.log" >&2; fail "apt-get remove"; }
conffiles="/etc/telvara/host.dat /etc/telvara/setting.ini /etc/telvara/stid.ini"
while read -r path; do
  case " $conffiles " in *" $path "*) continue ;; esac
  if [ -e "$path" ] && [ ! -d "$path" ]; then fail "left after remove: $path"; fi
done <"$work/package-paths"
for conffile in $conffiles; do
  [ -f "$conffile" ] || fail "remove took the conffile $conffile"
done
[ ! -e /usr/lib/telvara ] || fail "/usr/lib/telvara is left after remove"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq telvara telvara-demo-service >"$work/apt-purge.log" 2>&1 ||
  { cat "$work/apt-purge.log" >&2; fail "apt-get purge"; }
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    # Shared folders (/usr/bin, the icon theme's) belong to other packages as well.
    [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    fail "left after purge: $path"
  fi
done < <(grep -vx '/\.' "$work/package-paths")
for path in /etc/telvara /usr/lib/telvara /usr/share/telvara-demo-service "$autostart"; do
  [ ! -e "$path" ] || fail "left after purge: $path"
done
dpkg-query -W telvara >/dev/null 2>&1 && fail "dpkg still knows telvara"
[ "$(sha256sum "$setting" 2>/dev/null)" = "$user_settings" ] || fail "removal touched $setting"

total=$(( $(date +%s) - start_time ))
step "build $(( build_done - start_time )) s, install and checks $(( $(date +%s) - build_done )) s, total $total s"
if [ "$failures" -ne 0 ]; then
  echo "installed_client.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "installed_client.sh: the installed packages passed"
