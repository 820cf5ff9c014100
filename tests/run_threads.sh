#!/usr/bin/env bash
# The native suite built with ThreadSanitizer, including the race of sixteen
# threads on the first catalogue, library and sampling. Any report fails it.
# VELMORA_TABLES_DIR, when set, names the generated/ folder of an
# uninstrumented build whose tables this build compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_SANITIZE_THREAD=ON \
  -DVELMORA_TABLES_DIR="${VELMORA_TABLES_DIR:-}" >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs"
