#!/usr/bin/env bash
# Builds the libFuzzer programs with clang into build/fuzz and runs each for a bounded time.
# FUZZ_SECONDS (default 20) is the time per target; FUZZ_JOBS the build's parallel jobs.
# A crash, a sanitizer report or a wrong result fails the run; the input is kept in
# build/fuzz/findings/<target>/ to be copied into fuzz/crashes/<target>/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-$(nproc)}"
build=build/fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# Benchmarks are left out: they measure uninstrumented code and some need the display build.

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTELVARA_FUZZ=ON -DTELVARA_UNIT_ONLY=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_all

# Store writes flush to disk; a memory-backed scratch folder keeps the runs fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# -max_len per target, matching the lengths the targets announce for themselves.
declare -A max_len=(
  [ini_document]=4096 [sprite_config]=2048 [registry_store]=2048 [host_file]=1024
  [credential_cipher]=1024 [instance_frame]=512 [handoff_record]=256
  [credential_packing]=2048 [navigation_filter]=1024 [error_text]=1024 [proxy_file]=1024
)

# One fuzzer per core at a time keeps the whole step to about targets / cores * FUZZ_SECONDS.
run_target() {
  local target=$1
  local work="$build/work/$target"
  local findings="$build/findings/$target"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  # New inputs go to the scratch corpus; the seeds in fuzz/corpus stay as committed.
  local seeds=(fuzz/corpus/"$target")
  if [ -d fuzz/crashes/"$target" ]; then
    seeds+=(fuzz/crashes/"$target")
  fi
  local status=0
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "${seeds[@]}" >"$build/fuzz_$target.log" 2>&1 || status=$?
  echo "$status" >"$build/fuzz_$target.status"
}

parallel="${FUZZ_PARALLEL:-$(nproc)}"
for target in "${!max_len[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  echo "fuzz.sh: $target for ${seconds}s" >&2
  rm -f "$build/fuzz_$target.status"
  run_target "$target" &
done
wait

failed=()
for target in "${!max_len[@]}"; do
  if [ "$(cat "$build/fuzz_$target.status" 2>/dev/null)" != 0 ]; then
    tail -n 40 "$build/fuzz_$target.log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]} (inputs under $build/findings/)" >&2
  exit 1
fi
echo "fuzz.sh: no findings"
