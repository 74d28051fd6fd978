#!/usr/bin/env bash
# Builds the Debian packages telvara and telvara-demo-service (and their -dbgsym packages) from
# this source tree into build/package/, then checks them with lintian. The tests are not run
# in the package build unless TELVARA_PACKAGE_TESTS=1 (./test.sh runs them anyway).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

./scripts/deps.sh packaging

# The version has one home, the CMake project version; the release date sits beside the
# desktop files, whose AppStream release it dates.
version=$(sed -n 's/^project(telvara VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
release_date=$(sed -n 's/^set(TELVARA_RELEASE_DATE \([0-9-]*\))/\1/p' dist/CMakeLists.txt)
if [ -z "$version" ] || [ -z "$release_date" ]; then
  echo "package.sh: cannot read the version or the release date" >&2
  exit 1
fi

out="$root/build/package"
stage="$out/src/telvara-$version"
rm -rf "$out"
mkdir -p "$stage"
# A copy of the tree, so the package build leaves the working tree as it was.
tar --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - . | tar -xf - -C "$stage"

cat >"$stage/debian/changelog" <<CHANGELOG
telvara ($version) unstable; urgency=medium

  * Release $version: Debian packages of the client and of the demo service.
    The client installs under /usr/lib/telvara with a menu entry, icons,
    AppStream data and manual pages; the server list and the default settings
    are configuration files in /etc/telvara; each user's settings live in
    ~/.config/telvara; updates come through the package manager; a missing or
    damaged server list is reported in a message box.

 -- Telvara developers <packages@telvara.example>  $(LC_ALL=C date -u -R -d "$release_date 12:00")
CHANGELOG

options="parallel=$(nproc)"
profiles=""
if [ "${TELVARA_PACKAGE_TESTS:-0}" != "1" ]; then
  options="$options nocheck"
  profiles="nocheck"
fi
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher=ccache
  # debhelper gives the build a HOME of its own, where the user's ccache settings are not found.
  CCACHE_DIR=$(ccache -k cache_dir)
  CCACHE_BASEDIR=$(ccache -k base_dir)
  export CCACHE_DIR CCACHE_BASEDIR
fi

start=$(date +%s)
(
  cd "$stage"
  DEB_BUILD_OPTIONS="$options" DEB_BUILD_PROFILES="$profiles" TELVARA_COMPILER_LAUNCHER="$launcher" \
    dpkg-buildpackage -us -uc -b
) >"$out/build.log" 2>&1 || {
  tail -n 60 "$out/build.log" >&2
  echo "package.sh: the package build failed (whole log: $out/build.log)" >&2
  exit 1
}
mv "$out/src/"*.deb "$out/src/"*.changes "$out/src/"*.buildinfo "$out/"
echo "package.sh: built in $(( $(date +%s) - start )) s:" >&2
ls -1 "$out/"*.deb >&2

# Errors and warnings fail the build; those that do not apply are overridden in debian/ with
# the reason.
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$out/telvara_${version}_amd64.changes"
echo "package.sh: lintian is content" >&2
