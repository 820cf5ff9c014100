"""The terminal animation and the demo: bounded runs, refused names, a header cleared in place whose last
frame is on the last beat, and panels whose titles are whole, with a legend and a centre of their own."""
import os
import pty
import re
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ANIMATE = os.path.join(ROOT, "examples", "animate.py")
DEMO = os.path.join(ROOT, "examples", "demo.py")
sys.path.insert(0, os.path.join(ROOT, "examples"))
import demo  # noqa: E402


def run(*args):
    return subprocess.run([sys.executable, ANIMATE, *args], capture_output=True, text=True, timeout=60)


def headers(out):
    return [line for line in out.splitlines() if line.startswith("velmora at")]


def test_help():
    r = run("--help")
    assert r.returncode == 0 and "--bpm" in r.stdout and "--beats" in r.stdout and "name" in r.stdout


def test_runs_in_time_for_the_given_beats():
    # 960 bpm at 32 fps is 32 pips a frame: frames at pips 0, 32 and 64 for one beat.
    r = run("--beats", "1", "--bpm", "960", "--fps", "32", "--no-clear", "helix", "bounce")
    assert r.returncode == 0, r.stderr
    assert [h.split("pip ")[1].split()[0] for h in headers(r.stdout)] == ["0", "32", "64"]
    assert "helix   64/256" in r.stdout and "bounce    0/64" in r.stdout


def test_unknown_name():
    r = run("--beats", "1", "no_such_pattern")
    assert r.returncode == 2 and "no built-in pattern named no_such_pattern" in r.stderr


@pytest.mark.parametrize("args, beats, last_pip", [
    (["--beats", "2", "--bpm", "960", "--fps", "32"], 2, "128"),        # a frame lands on the end
    (["--beats", "2", "--bpm", "900", "--fps", "10"], 2, "128"),        # 96 pips a frame: the end gets its own
    (["--beats", "3", "--bpm", "900", "--fps", "10", "--whole-pips"], 3, "192"),
    (["--beats", "2.5", "--bpm", "1920", "--fps", "48"], 3, "160"),
])
def test_last_frame_is_on_the_last_beat_at_the_end(args, beats, last_pip):
    r = run(*args, "--no-clear", "helix")
    assert r.returncode == 0, r.stderr
    heads = headers(r.stdout)
    said = [int(re.search(r"beat (\d+) of", h).group(1)) for h in heads]
    assert said == sorted(said) and max(said) == beats, f"beats the headers say: {said}, the run has {beats}"
    assert re.search(rf"beat {beats} of [\d.]+, pip {last_pip}\s+\(end\)$", heads[-1]), \
        f"last header {heads[-1]!r}, expected beat {beats} at pip {last_pip} (end)"
    assert all("(end)" not in h for h in heads[:-1]), heads


def test_redraw_in_place_clears_every_line():
    # on a terminal the frames are redrawn from the top left; a header that gets shorter (pip 42.6667 then
    # pip 64) must not leave the end of the longer one behind
    leader, follower = pty.openpty()
    p = subprocess.Popen([sys.executable, ANIMATE, "--beats", "1", "--bpm", "960", "--fps", "24", "helix"],
                         stdout=follower, stderr=subprocess.PIPE)
    os.close(follower)
    out = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:   # the terminal closed with the program
            break
        if not chunk:
            break
        out += chunk
    assert p.wait(timeout=60) == 0, p.stderr.read().decode() if p.stderr else ""
    os.close(leader)
    text = out.decode().replace("\r\n", "\n")
    frames = text.split("\x1b[H")[1:]
    assert len(frames) == 3, f"{len(frames)} frames drawn in place, expected 3 (pips 0, 42.67 and the end, 64)"
    for k, f in enumerate(frames):
        lines = f.split("\n")[:-1]
        assert lines and all(line.endswith("\x1b[K") for line in lines), \
            f"frame {k}: lines not cleared to their end: {[line[-12:] for line in lines if not line.endswith(chr(27) + '[K')]}"
    assert "beat 1 of 1, pip 64   (end)\x1b[K" in frames[-1]


def test_demo_titles_are_whole_and_rows_line_up():
    names = ["beat_jungle_switchback_corkscrew", "circle", "orbit_harmonic_05", "beat_four_floor_orbit", "helix"]
    out = subprocess.run([sys.executable, DEMO, *names], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    # a name too long for its panel goes on over lines of the title, never cut, and each line is printed
    periods = {"beat_jungle_switchback_corkscrew": 512, "circle": 64, "orbit_harmonic_05": 512,
               "beat_four_floor_orbit": 256, "helix": 256}
    for name in names:
        got = demo.title_lines(name, periods[name])
        assert "".join(got).replace(f"({periods[name]} pips)", "").replace(" ", "") == name and \
            all(len(t) <= demo.WIDTH for t in got), f"title lines of {name}: {got}"
        missing = [t for t in got if t not in out.stdout]
        assert not missing, f"title lines of {name} not printed: {missing}"
    assert demo.title_lines("circle", 64) == ["circle (64 pips)"]
    assert demo.title_lines("beat_jungle_switchback_corkscrew", 512) == [
        "beat_jungle_switchback_", "corkscrew (512 pips)"]
    # all panels of a row have as many lines: the grid rows side by side keep one width
    row = [l for l in lines[2:2 + 16] if l.strip()]
    assert len({len(l) for l in row}) == 1, [len(l) for l in row]


def test_demo_has_a_legend_and_a_centre_apart_from_the_marks():
    out = subprocess.run([sys.executable, DEMO, "helix", "circle"], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert demo.CENTRE not in demo.MARKS, f"the centre mark {demo.CENTRE!r} is also a time mark of {demo.MARKS!r}"
    legend = [l for l in out.stdout.splitlines() if l.startswith("marks ")]
    assert legend == [demo.legend()], f"legend lines: {legend}"
    assert " ".join(demo.MARKS) in legend[0] and f"{demo.CENTRE} is (0, 0)" in legend[0]
    # circle never passes the centre, so its panel's centre cell holds the centre mark
    panel = demo.panel("circle", 64)
    assert panel[1 + demo.HEIGHT // 2][demo.WIDTH // 2] == demo.CENTRE, panel
