#!/usr/bin/env bash
# The kit's part of the test command, run after the Python tests against the
# installed package (pip install ".[test]"):
#   1. mypy's stubtest of the velmora stub against the installed module;
#   2. mypy --strict over the examples (and through them the kit);
#   3. one audio analysis alone, which fills librosa's compiled-function cache
#      (tests/kit/warm_audio.py says why);
#   4. the kit's pytest suite, with the gallery in headless Chromium (Debian's
#      chromium and chromium-driver, installed here when missing) and the glTF
#      import and the add-on in headless Blender (Debian's blender and
#      python3-numpy, installed here when missing).
# With PYTHONPATH pointing at a build tree (build/<dir>/src/python) it checks
# that build instead of the installed package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v chromedriver >/dev/null 2>&1 || ! command -v chromium >/dev/null 2>&1; then
  bash tests/install_debian.sh chromium chromium-driver
fi
if ! command -v blender >/dev/null 2>&1; then
  bash tests/install_debian.sh blender python3-numpy
fi

# mypy finds the stub next to the module it checks.
moddir=$(cd "$root/tests" && python3 -c "import os, velmora; print(os.path.dirname(velmora.__file__))")
if [ -n "${PYTHONPATH:-}" ]; then export MYPYPATH="$moddir"; fi
cache="$root/build/mypy-cache"

echo "stubtest velmora ($moddir)"
(cd "$root/tests" && python3 -m mypy.stubtest velmora)
echo "mypy --strict examples"
python3 -m mypy --strict --cache-dir "$cache" examples/demo.py examples/animate.py examples/follow_music.py \
  examples/bake_scene.py examples/osc_stream.py

# librosa's first compile, in one process, before several analyse audio at once.
python3 tests/kit/warm_audio.py
(cd "$root/tests/kit" && VELMORA_REQUIRE_BROWSER=1 VELMORA_REQUIRE_BLENDER=1 python3 -m pytest -q -p no:cacheprovider -n "${JOBS:-$(nproc)}" --dist loadfile .)
