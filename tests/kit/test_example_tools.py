"""The examples behave as command-line tools: usage, names they know, a closed pipe."""
import os
import subprocess
import sys

import pytest
import velmora

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(ROOT, "examples", "demo.py")


def run(*args):
    return subprocess.run([sys.executable, DEMO, *args], capture_output=True, text=True, timeout=60)


def test_help_prints_usage():
    r = run("--help")
    assert r.returncode == 0 and r.stdout.startswith("usage: python examples/demo.py") and "name" in r.stdout


@pytest.mark.parametrize("args, shown", [
    (["bounce"], "x over one loop"),                        # one axis: its strip, not nothing
    (["lfo_breathe", "helix"], "helix (256 pips)"),
    ([], "figure_eight (128 pips)"),
])
def test_draws_the_names_given(args, shown):
    r = run(*args)
    assert r.returncode == 0 and r.stderr == ""
    assert shown in r.stdout
    for name in args:
        assert name in r.stdout


def test_one_axis_strip_follows_the_pattern():
    # bounce peaks at pip 32 of 64: the strip's tallest bar sits in its middle.
    line = next(l for l in run("bounce").stdout.splitlines() if l.strip().startswith("bounce |"))
    bars = line.split("|")[1]
    assert len(bars) == 64 and bars[32] == "█" and bars[0] == " "
    assert velmora.bounce(32).x == 1.0 and velmora.bounce(0).x == -1.0


def test_unknown_name_exits_non_zero_before_drawing():
    r = run("helix", "no_such_pattern", "circel")
    assert r.returncode == 2 and r.stdout == ""
    assert "no built-in pattern named no_such_pattern" in r.stderr
    assert "no built-in pattern named circel (did you mean circle" in r.stderr


def test_closed_pipe_ends_quietly():
    # Enough panels to overflow the pipe's buffer, so that writes meet the closed end.
    names = [e["name"] for e in velmora.catalogue() if e["dimensions"] >= 2][:300]
    p = subprocess.Popen([sys.executable, DEMO, *names], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert p.stdout is not None and p.stderr is not None
    p.stdout.readline()
    p.stdout.close()  # as `| head -1` does
    err = p.stderr.read().decode()
    assert p.wait(timeout=60) == 0 and err == ""


def test_animation_ends_quietly_on_a_closed_pipe():
    animate = os.path.join(ROOT, "examples", "animate.py")
    # 960 bpm at 240 fps with --no-clear writes frames fast and for long enough to fill the pipe.
    p = subprocess.Popen([sys.executable, animate, "--bpm", "960", "--fps", "240", "--beats", "64", "--no-clear",
                          "helix"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert p.stdout is not None and p.stderr is not None
    p.stdout.readline()
    p.stdout.close()
    err = p.stderr.read().decode()
    assert p.wait(timeout=60) == 0 and err == ""
