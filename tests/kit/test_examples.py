"""The terminal animation runs for a bounded time and refuses unknown names."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ANIMATE = os.path.join(ROOT, "examples", "animate.py")


def run(*args):
    return subprocess.run([sys.executable, ANIMATE, *args], capture_output=True, text=True, timeout=60)


def test_help():
    r = run("--help")
    assert r.returncode == 0 and "--bpm" in r.stdout and "--beats" in r.stdout and "name" in r.stdout


def test_runs_in_time_for_the_given_beats():
    # 960 bpm at 32 fps is 32 pips a frame: frames at pips 0, 32 and 64 for one beat.
    r = run("--beats", "1", "--bpm", "960", "--fps", "32", "--no-clear", "helix", "bounce")
    assert r.returncode == 0, r.stderr
    heads = [line for line in r.stdout.splitlines() if line.startswith("velmora at")]
    assert [h.split("pip ")[1].split()[0] for h in heads] == ["0", "32", "64"]
    assert "helix   64/256" in r.stdout and "bounce    0/64" in r.stdout


def test_unknown_name():
    r = run("--beats", "1", "no_such_pattern")
    assert r.returncode == 2 and "no built-in pattern named no_such_pattern" in r.stderr
