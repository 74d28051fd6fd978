#!/usr/bin/env bash
# Installs the Debian packages the client needs to build, run and test, when any is missing.
# With the argument "packaging" also what building and checking its Debian packages needs.
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config make
  libgtk-3-dev libwebkit2gtk-4.1-dev libfreeimage-dev libpng-dev zlib1g-dev
  libxss-dev libx11-dev libcairo2-dev libwayland-dev wayland-protocols libgtk-layer-shell-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool x11-utils imagemagick trayer fonts-wqy-zenhei dbus-daemon dbus-bin libglib2.0-bin weston sway wtype grim
  at-spi2-core libatspi2.0-dev
  openssl ca-certificates glib-networking python3-dbusmock libsoup-3.0-dev gettext
  libsecret-1-dev gnome-keyring libsecret-tools
  python3 gsettings-desktop-schemas
)
if [ "${1:-}" = "packaging" ]; then
  PACKAGES+=(
    debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db file procps
  )
fi

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
