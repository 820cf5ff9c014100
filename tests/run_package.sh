#!/usr/bin/env bash
# The package as a user gets it, built and tested away from this checkout.
#
#   bash tests/run_package.sh build
#     1. the sdist (python -m build --sdist, in an isolated build environment);
#     2. a wheel built from that sdist alone (pip wheel of the archive);
#     3. the wheel repaired by auditwheel to the manylinux tag its symbols
#        allow, left as build/package/wheelhouse/velmora-*.whl;
#   bash tests/run_package.sh check
#     4. the repaired wheel installed alone into a fresh virtual environment
#        with the test runner, the checks of the distribution's files and
#        metadata (tests/package), and the sdist's own Python suite run against
#        that environment from the unpacked sdist.
# With no argument it does both. build starts from an empty build/package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
out=$root/build/package
what=${1:-all}

build() {
  rm -rf "$out"
  mkdir -p "$out/dist" "$out/wheelhouse"
  echo "sdist"
  python3 -m build --sdist --outdir "$out/dist" . >"$out/sdist.log" 2>&1 || { tail -40 "$out/sdist.log" >&2; exit 1; }
  local sdist wheel
  sdist=$(ls "$out"/dist/velmora-*.tar.gz)
  echo "  $(basename "$sdist")"
  echo "wheel from the sdist alone"
  python3 -m pip wheel --no-deps --wheel-dir "$out/dist" "$sdist" >"$out/wheel.log" 2>&1 || { tail -60 "$out/wheel.log" >&2; exit 1; }
  wheel=$(ls "$out"/dist/velmora-*.whl)
  echo "auditwheel"
  python3 -m auditwheel show "$wheel"
  python3 -m auditwheel repair -w "$out/wheelhouse" "$wheel" >"$out/repair.log" 2>&1 || { cat "$out/repair.log" >&2; exit 1; }
  echo "  $(basename "$(ls "$out"/wheelhouse/velmora-*.whl)")"
}

check() {
  local sdist repaired env_python unpacked
  sdist=$(ls "$out"/dist/velmora-*.tar.gz)
  repaired=$(ls "$out"/wheelhouse/velmora-*.whl)
  echo "a fresh environment with the repaired wheel alone"
  rm -rf "$out/env" "$out/src"
  mkdir -p "$out/src"
  python3 -m venv "$out/env"
  env_python=$out/env/bin/python
  "$env_python" -m pip install -q "$repaired" "pytest>=7.4" "pytest-xdist>=3.5" "hypothesis>=6.100" "numpy>=1.24"
  tar -xzf "$sdist" -C "$out/src"
  unpacked=$(ls -d "$out"/src/velmora-*/)
  # Nothing of this checkout is on the path: the suite runs from the unpacked
  # sdist and imports what the environment installed.
  cd "$unpacked/tests/python"
  "$env_python" - "$out/env" <<'PY'
import os, sys, velmora, velmora_kit
for m in (velmora, velmora_kit):
    assert os.path.realpath(m.__file__).startswith(os.path.realpath(sys.argv[1])), m.__file__
print("  velmora", velmora_kit.__version__, "from", os.path.dirname(velmora.__file__))
PY
  VELMORA_SDIST="$sdist" VELMORA_WHEEL="$repaired" \
    "$env_python" -m pytest -q -p no:cacheprovider "$unpacked/tests/package"
  "$env_python" -m pytest -q -p no:cacheprovider -n "$jobs" .
}

case $what in
  build) build ;;
  check) check ;;
  all) build; check ;;
  *) echo "usage: bash tests/run_package.sh [build|check]" >&2; exit 2 ;;
esac
