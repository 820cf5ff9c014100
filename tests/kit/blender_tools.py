"""Running Debian's Blender headless from the tests, with the kit importable inside it.

`blender_missing()` says why Blender cannot run the tests here (no ``blender`` on PATH, or a Python
in Blender of another version than the one the kit's native part was built for), or None.
`run_blender(script, *args)` runs a script of tests/kit/blender in ``blender -b --factory-startup``
and fails with Blender's output when the script fails. `kit_path()` is what Blender's Python must add
to its sys.path to import velmora, velmora_kit and mido as this Python does.
"""
import functools
import os
import shutil
import subprocess
import sys

import velmora
import velmora_kit

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "blender")
ROOT = os.path.dirname(os.path.dirname(HERE))
ADDONS = os.path.join(ROOT, "blender")


def blender():
    return shutil.which("blender")


def blender_env():
    """The environment Blender runs in: this one without PYTHONPATH (Blender's Python gets what it
    needs from `kit_path`, as a user's would), and without this interpreter's own folders on PATH.
    Blender's embedded Python takes its prefix from the first python3.X it finds on PATH, so a
    pyenv or conda Python of the same version ahead of /usr/bin would hide Debian's modules (numpy,
    which Blender's glTF importer needs) from it."""
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME", "VELMORA_PYTHONPATH")}
    own = {os.path.realpath(p) for p in (sys.prefix, sys.base_prefix, sys.exec_prefix)}
    keep = [d for d in env.get("PATH", "").split(os.pathsep)
            if d and not any(os.path.realpath(d) == o or os.path.realpath(d).startswith(o + os.sep) for o in own)]
    env["PATH"] = os.pathsep.join(keep)
    return env


@functools.lru_cache(maxsize=None)
def blender_python():
    """The (major, minor) of Blender's Python, or None when Blender cannot be run."""
    exe = blender()
    if exe is None:
        return None
    r = subprocess.run([exe, "-b", "--factory-startup", "--python-expr",
                        "import sys; print('PYTHON %d.%d' % sys.version_info[:2])"],
                       capture_output=True, text=True, timeout=120, env=blender_env())
    for line in r.stdout.splitlines():
        if line.startswith("PYTHON "):
            major, minor = line.split()[1].split(".")
            return int(major), int(minor)
    return None


def blender_missing():
    if blender() is None:
        return "blender is not installed (Debian's package blender)"
    version = blender_python()
    if version is None:
        return "blender does not run here"
    if version != sys.version_info[:2]:
        return ("Blender's Python is %d.%d, the kit was built for %d.%d: its native part cannot load there"
                % (version + sys.version_info[:2]))
    return None


def needs_blender():
    """The skip mark of the tests that run Blender, where it cannot run here; with
    VELMORA_REQUIRE_BLENDER=1 that is an error instead."""
    import pytest

    missing = blender_missing()
    if missing and os.environ.get("VELMORA_REQUIRE_BLENDER") == "1":
        raise RuntimeError(f"the Blender tests cannot run: {missing}")
    return pytest.mark.skipif(missing is not None, reason=missing or "")


def kit_path():
    dirs = [os.path.dirname(os.path.dirname(os.path.abspath(velmora_kit.__file__))),
            os.path.dirname(os.path.abspath(velmora.__file__))]
    try:
        import mido
        dirs.append(os.path.dirname(os.path.dirname(os.path.abspath(mido.__file__))))
    except ImportError:
        pass
    return os.pathsep.join(dict.fromkeys(dirs))


def run_blender(script, *args, timeout=300, env=None):
    """Blender running `script` in `blender_env()`, with the variables in `env` set too."""
    env = dict(blender_env(), **(env or {}))
    r = subprocess.run([blender(), "-b", "--factory-startup", "--python-exit-code", "1",
                        "--python", os.path.join(SCRIPTS, script), "--", *map(str, args)],
                       capture_output=True, text=True, timeout=timeout, env=env)
    if r.returncode != 0:
        raise AssertionError(f"blender running {script} exited with {r.returncode}:\n"
                             f"{r.stdout[-3000:]}\n{r.stderr[-3000:]}")
    return r
