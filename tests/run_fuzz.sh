#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time from a copy of
# its committed seed corpus (the copy grows under build/, the repository's
# corpus is left as it is). A crash, a sanitizer report or a failed check
# stops the run with a non-zero status and leaves the input under
# build/fuzz/artifacts.
#   FUZZ_SECONDS  time per target (default 20)
#   JOBS          parallel build jobs (default: all processors)
#   CLANGXX       the clang C++ compiler (default clang++-14)
#   VELMORA_TABLES_DIR  the generated/ folder of an uninstrumented build whose
#                 tables this build compiles (default: generate them here)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-20}
clangxx=${CLANGXX:-clang++-14}

command -v "$clangxx" >/dev/null 2>&1 || bash tests/install_debian.sh clang-14

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$clangxx" -DVELMORA_BUILD_FUZZERS=ON \
  -DVELMORA_TABLES_DIR="${VELMORA_TABLES_DIR:-}" >/dev/null
cmake --build build/fuzz -j "$jobs"

mkdir -p build/fuzz/artifacts
for source in tests/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  cp -n tests/fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  printf '\n--- %s, %s s\n' "$target" "$seconds"
  log=build/fuzz/$target.log
  status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$root/build/fuzz/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$root/build/fuzz/artifacts/$target-" \
      >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E -A12 '==[0-9]+==|SUMMARY|fuzz check failed|runtime error' "$log" | head -60 >&2 || true
    echo "$target failed (status $status); log $log, inputs in build/fuzz/artifacts" >&2
    exit 1
  fi
done
