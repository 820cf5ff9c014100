#!/usr/bin/env bash
# The Python module built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the whole pytest suite run against it from the build tree (nothing is
# installed). The interpreter itself is not instrumented, so the ASan runtime
# is preloaded, Python's own allocator is bypassed so that ASan sees every
# block, and leak detection is off: CPython keeps memory until exit by design.
# It shares build/sanitize with the native sanitizer tests, which configure the
# same build type and sanitizers there, so the library is built once for both.
# VELMORA_TABLES_DIR, when set, names the generated/ folder of an
# uninstrumented build whose tables this build compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_PYTHON=ON -DVELMORA_SANITIZE=ON \
  -DVELMORA_TABLES_DIR="${VELMORA_TABLES_DIR:-}" \
  -Dpybind11_DIR="$(python3 -m pybind11 --cmakedir)" >/dev/null
cmake --build build/sanitize -j "$jobs" --target velmora_python
asan=$(gcc -print-file-name=libasan.so)
cxx=$(g++ -print-file-name=libstdc++.so)
for lib in "$asan" "$cxx"; do
  [ -f "$lib" ] || { echo "runtime library not found: $lib" >&2; exit 1; }
done
cd "$root/tests/python"
LD_PRELOAD="$asan $cxx" PYTHONMALLOC=malloc PYTHONPATH="$root/build/sanitize/src/python" \
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  python3 -m pytest -q -p no:cacheprovider -n "$jobs" .
