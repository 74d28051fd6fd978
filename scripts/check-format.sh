#!/usr/bin/env bash
# Fails, naming each file and line, when C++ source does not follow .clang-format: the files
# given, or every C++ file of the tree. `clang-format -i FILE` formats one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -gt 0 ]; then
  files=("$@")
elif git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h' | sed "s|^|$root/|")
else
  mapfile -t files < <(find "$root" -path "$root/build" -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format.sh: the files above do not follow .clang-format (clang-format -i FILE formats one)" >&2
  exit 1
fi
