#!/usr/bin/env bash
# Installs what the tests need and runs every test:
#   1. the Python module, installed with pip, and its pytest suite;
#   2. the kit: stubtest of the typed stub, mypy --strict on the examples, the kit's
#      tests and the gallery in headless Chromium (tests/run_kit.sh);
#   3. the pytest suite against the module built with ASan and UBSan
#      (tests/run_python_sanitized.sh);
#   4. the native library and its GoogleTest suite (ctest);
#   5. the same native suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#      and under ThreadSanitizer (tests/run_threads.sh);
#   6. the libFuzzer targets, each for a bounded time (tests/run_fuzz.sh);
#   7. the installed CMake package, used by two C++ programs through find_package(velmora).
# Any failure or sanitizer report stops the run with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

step() { printf '\n==> %s\n' "$*"; }

step "Installing test requirements"
bash tests/install_debian.sh libgtest-dev libbenchmark-dev
python3 -m pip install -q --upgrade "cmake>=3.20" ninja
python3 -m pip install -q ".[test]"

step "Python tests"
(cd "$root/tests/python" && python3 -m pytest -q -p no:cacheprovider .)
step "Kit: stub check, typed examples, kit tests, gallery in a browser"; bash tests/run_kit.sh
step "Python tests against the module built with ASan and UBSan"; JOBS=$jobs bash tests/run_python_sanitized.sh

step "Native tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs"

step "Native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
step "Native tests under ThreadSanitizer"; JOBS=$jobs bash tests/run_threads.sh

step "Fuzzing, bounded" && JOBS="$jobs" "$root/tests/run_fuzz.sh"
step "Installed package used from a C++ program"
rm -rf build/prefix build/consumer
cmake --install build/native --prefix build/prefix >/dev/null
cmake -S examples/cpp -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$root/build/prefix" >/dev/null
cmake --build build/consumer -j "$jobs"
./build/consumer/velmora_example
./build/consumer/velmora_game_loop

step "All tests passed"
