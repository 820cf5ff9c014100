#!/usr/bin/env bash
# Installs what the tests need and runs every test, in this order:
#   1. Debian's packages the native, fuzz and browser steps use (apt-get, when
#      missing) and the requirements of the test extra (pip);
#   2. the package as a user gets it (tests/run_package.sh build): the sdist,
#      a wheel built from it alone, repaired by auditwheel to its manylinux
#      tag, and installed here; this is the one build of the Python module;
#   3. the repaired wheel installed alone into a fresh virtual environment,
#      the checks of the distribution's files and metadata, and the sdist's
#      own Python suite against it (tests/run_package.sh check): the Python
#      suite's one plain run;
#   4. the kit: stubtest of the typed stub, mypy --strict on the examples, the
#      kit's tests and the gallery in headless Chromium (tests/run_kit.sh);
#   4b. a smoke run of the tempo, player, rule, bake, OSC and import
#      benchmarks (a few seconds: every case once at small sizes, against the
#      installed package);
#   5. the native library and its GoogleTest suite (ctest); this build's
#      uninstrumented generator writes the tables that every later build
#      compiles (VELMORA_TABLES_DIR);
#   6. the Python suite against the module built with ASan and UBSan
#      (tests/run_python_sanitized.sh), and the native suite from the same build;
#   7. the native suite under ThreadSanitizer (tests/run_threads.sh);
#   8. the libFuzzer targets, each for a bounded time (tests/run_fuzz.sh);
#   9. the installed CMake package, used by two C++ programs through
#      find_package(velmora).
# Any failure or sanitizer report stops the run with a non-zero status. Every
# step runs under a time limit, so that a run that fails slowly (a hang, a
# runaway diff) still ends well inside CI's; the times of the steps are
# printed at the end.
#   JOBS  parallel build and test jobs (default: all processors)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
tables="$root/build/native/generated"

timings=()
current=""
began=$SECONDS
started=$SECONDS
finish_step() {
  if [ -n "$current" ]; then
    timings+=("$(printf '%5d s  %s' $((SECONDS - started)) "$current")")
  fi
}
step() {
  finish_step
  current=$*
  started=$SECONDS
  printf '\n==> %s\n' "$*"
}
report() {
  local status=$?
  finish_step
  current=""
  printf '\n==> Step times (%d jobs)\n' "$jobs"
  printf '%s\n' "${timings[@]}"
  printf '%5d s  in all\n' $((SECONDS - began))
  [ "$status" -eq 0 ] || printf '\nFAILED in: %s\n' "${timings[-1]:-installation}" >&2
}
trap report EXIT
# limit SECONDS COMMAND...: the command, stopped with a message after SECONDS.
limit() {
  local seconds=$1
  shift
  timeout --kill-after=30 "$seconds" "$@" || {
    local status=$?
    [ "$status" -eq 124 ] && echo "timed out after $seconds s: $*" >&2
    return "$status"
  }
}

step "Installing test requirements"
bash tests/install_debian.sh libgtest-dev libbenchmark-dev clang-14 chromium chromium-driver nodejs
# Blender runs the glTF importer and the add-on headless in the kit's tests.
bash tests/install_debian.sh blender python3-numpy
# fluidsynth and a General MIDI soundfont render the band music of the audio tests.
bash tests/install_debian.sh fluidsynth fluid-soundfont-gm
# Python before 3.11 reads pyproject.toml with tomli.
limit 600 python3 -m pip install -q "tomli>=1.1; python_version < '3.11'"
requirements_text=$(python3 tests/requirements.py test)
mapfile -t requirements <<<"$requirements_text"
limit 1800 python3 -m pip install -q "${requirements[@]}"

step "Package: sdist, a wheel built from it, auditwheel; installed here"
limit 2400 bash tests/run_package.sh build
limit 600 python3 -m pip install -q --force-reinstall --no-deps build/package/wheelhouse/velmora-*.whl

step "Package: the repaired wheel alone in a fresh environment, its checks, the Python suite"
limit 1800 bash tests/run_package.sh check

step "Kit: stub check, typed examples, kit tests, gallery in a browser"
limit 900 bash tests/run_kit.sh

step "Benchmarks: smoke run of the tempo, player, rule, bake, OSC and import figures (each case once, small sizes)"
limit 300 python3 benchmarks/bench_tempo.py --smoke
limit 300 python3 benchmarks/bench_player.py --smoke
limit 300 python3 benchmarks/bench_rules.py --smoke
limit 300 python3 benchmarks/bench_bake.py --frames 1000 --tracks 10 --runs 1 >/dev/null
limit 300 python3 benchmarks/bench_osc.py --calls 2000 --rounds 2 --frames 20 >/dev/null
# A check that it runs, not of the figure: a loaded machine may take longer than the 8 ms measured.
limit 300 python3 benchmarks/bench_import.py --runs 3 --limit-ms 1000

step "Native tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
limit 1800 cmake --build build/native -j "$jobs"
limit 900 ctest --test-dir build/native --output-on-failure -j "$jobs"
# The by-name benchmark's cases (perfect hash, baselines) each run briefly, as a smoke check.
limit 300 build/native/benchmarks/bench_sample --benchmark_min_time=0.001 >/dev/null

step "Python tests against the module built with ASan and UBSan"
limit 2400 env VELMORA_TABLES_DIR="$tables" bash tests/run_python_sanitized.sh

step "Native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_TESTS=ON -DVELMORA_SANITIZE=ON -DVELMORA_TABLES_DIR="$tables" >/dev/null
# The test programs only: the Python module is built by the step before, and
# the kit's native part, configured beside it, is not run under the sanitizers.
limit 1800 cmake --build build/sanitize -j "$jobs" --target velmora_native_tests velmora_generator_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  limit 900 ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

step "Native tests under ThreadSanitizer"
limit 1800 env VELMORA_TABLES_DIR="$tables" bash tests/run_threads.sh

step "Fuzzing, bounded"
limit 1800 env VELMORA_TABLES_DIR="$tables" bash tests/run_fuzz.sh

step "Installed package used from a C++ program"
rm -rf build/prefix build/consumer
cmake --install build/native --prefix build/prefix >/dev/null
cmake -S examples/cpp -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$root/build/prefix" >/dev/null
limit 600 cmake --build build/consumer -j "$jobs"
./build/consumer/velmora_example
./build/consumer/velmora_game_loop

finish_step
current=""
printf '\n==> All tests passed\n'
