"""The gallery in a real browser: cards, search and combined facets against `find`, the style x motion
grid, the detail view (its keyboard focus, Back, copying, comparing in its own colour, beat labels), the
page address, play on the cubic between pips, a phone layout with thumb-sized controls, memory over a
full scroll.

Needs Debian's chromium and chromium-driver and selenium; tests/run_kit.sh installs them
and sets VELMORA_REQUIRE_BROWSER=1, which turns a missing browser into a failure.
"""
import json
import math
import os
import pathlib
import shutil
import subprocess
import time

import numpy as np
import pytest

import velmora
import velmora_kit
from velmora_kit import batch, gallery, sample_at, timing
from velmora_kit.patterns import BEAT_MOTIONS

from browser import browser_missing, chrome, distinct_colours, metrics, open_page, png_pixels, wait_ready

missing = browser_missing()
if missing and os.environ.get("VELMORA_REQUIRE_BROWSER") == "1":
    raise RuntimeError(f"the browser test cannot run: {missing}")
pytestmark = pytest.mark.skipif(missing is not None, reason=missing or "")

ROOT = pathlib.Path(__file__).resolve().parents[2]
N = len(velmora.catalogue())
CIRCLE = 2      # catalogue index of circle


@pytest.fixture(scope="module")
def url(tmp_path_factory):
    path = tmp_path_factory.mktemp("gallery") / "gallery.html"
    gallery.write(str(path))
    return path.as_uri()


@pytest.fixture(scope="module")
def browser(url):
    d = chrome()
    open_page(d, url)
    yield d
    d.quit()


@pytest.fixture
def page(browser, url):
    """The page as a first visit sees it: no address state, nothing open or playing, at the top."""
    browser.execute_script("""
        if (document.getElementById('play').textContent === 'Pause') document.getElementById('play').click();
        if (document.getElementById('d-run').textContent === 'Run') document.getElementById('d-run').click();
        history.replaceState(null, '', location.pathname);
        dispatchEvent(new HashChangeEvent('hashchange'));
        window.velmoraGallery.seek(0);
        scrollTo(0, 0);""")
    browser.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    return browser


def shown_names(d):
    return d.execute_script("return Array.from(document.querySelectorAll('.card:not([hidden]) h3'), h => h.textContent)")


def set_filters(d, words="", collection="", family="", dims="", style="", motion="", beats=""):
    # The facets first (each select lists only what the others and the search leave), then the words.
    d.execute_script("""
        const [w, pairs] = arguments;
        const s = document.getElementById('search'); s.value = ''; s.dispatchEvent(new Event('input'));
        for (const [id] of pairs) {
          const e = document.getElementById(id); e.value = ''; e.dispatchEvent(new Event('change'));
        }
        for (const [id, v] of pairs) {
          const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event('change'));
          if (e.value !== v) throw new Error(id + ' has no option ' + v);
        }
        s.value = w; s.dispatchEvent(new Event('input'));""", words, [["collection", collection], ["family", family], ["style", style], ["motion", motion],
                      ["dims", dims], ["beats", beats]])


def options(d, sid):
    """(value, label) of a select's options, without the first ("all")."""
    return d.execute_script("return Array.from(document.getElementById(arguments[0]).options).slice(1)"
                            ".map(o => [o.value, o.textContent])", sid)


def address(d):
    return d.execute_script("return Object.fromEntries(new URLSearchParams(location.hash.slice(1)))")


def wait_for(ok, what, timeout=5.0):
    """Waits until ok() holds (the page answers Back and history changes asynchronously); fails with what()."""
    end = time.monotonic() + timeout
    while not ok():
        if time.monotonic() > end:
            raise AssertionError(what())
        time.sleep(0.02)


def clipboard(d):
    return d.execute_async_script(
        "const done = arguments[0]; navigator.clipboard.readText().then(done, e => done('unreadable: ' + e))")


def test_every_pattern_has_a_card_and_nothing_was_fetched(page):
    names = page.execute_script("return Array.from(document.querySelectorAll('.card h3'), h => h.textContent)")
    assert names == [e["name"] for e in velmora.catalogue()]
    assert page.execute_script("return performance.getEntriesByType('resource').length") == 0
    assert page.execute_script("return window.velmoraGallery.count()") == N
    assert page.get_log("browser") == []
    load = page.execute_script("const t = performance.timing; return t.loadEventEnd - t.navigationStart")
    built = page.execute_script("return window.velmoraGallery.builtMs")
    print(f"\npage load {load} ms (script building {N} cards: {built:.0f} ms)")


def test_typed_search_leaves_the_matching_cards(page):
    box = page.find_element("id", "search")
    box.send_keys("orbit")
    want = len(velmora_kit.find("orbit"))
    assert 0 < want < N
    assert len(shown_names(page)) == want == page.execute_script("return window.velmoraGallery.count()")
    assert page.find_element("id", "count").text == f"{want} of {N} patterns"
    box.send_keys(" eight")
    assert shown_names(page) == [p.name for p in velmora_kit.find("orbit eight")]
    set_filters(page)
    assert len(shown_names(page)) == N


@pytest.mark.parametrize("words, collection, family, dims", [
    ("", "atlas", "", "3"), ("", "", "weave", ""), ("beat", "initial", "", "2"), ("", "procedural", "drum", ""),
    ("zzzz", "", "", ""),
])
def test_filters_match_the_kit(page, words, collection, family, dims):
    set_filters(page, words, collection, family, dims)
    want = velmora_kit.find(words, collection=collection or None, family=family or None,
                            dimensions=int(dims) if dims else None)
    assert shown_names(page) == [p.name for p in want]
    assert page.find_element("id", "empty").is_displayed() == (not want)


def test_empty_result_says_so_and_resets(page):
    set_filters(page, "zzzz", "atlas")
    assert shown_names(page) == []
    empty = page.find_element("id", "empty")
    assert empty.is_displayed() and "No pattern matches" in empty.text
    page.find_element("id", "reset").click()
    assert len(shown_names(page)) == N
    assert page.find_element("id", "search").get_attribute("value") == ""
    assert page.execute_script("return document.getElementById('collection').value") == ""
    assert not empty.is_displayed()


def test_family_list_follows_the_collection_sorted_with_counts(page):
    for collection in ("", "atlas", "club", "procedural"):
        set_filters(page, collection=collection)
        fams = sorted({p.family for p in velmora_kit.find(collection=collection or None)})
        assert options(page, "family") == [
            [f, f"{f} ({len(velmora_kit.find(collection=collection or None, family=f))})"] for f in fams]
    set_filters(page, collection="continuum")
    assert options(page, "style") == [] and page.find_element("id", "style").get_attribute("disabled")


def test_style_and_motion_filters_match_find(page):
    set_filters(page, collection="club")
    club_styles = sorted({p.style for p in velmora_kit.find(collection="club")})
    assert len(club_styles) > 10
    assert options(page, "style") == [[s, f"{s} ({len(velmora_kit.find(collection='club', style=s))})"]
                                      for s in club_styles]
    set_filters(page, collection="club", style="four_floor")
    motions = [m for m in BEAT_MOTIONS if velmora_kit.find(collection="club", style="four_floor",
                                                                                motion=m)]
    assert sorted(motions) == [v for v, _ in options(page, "motion")]
    for value, label in options(page, "motion"):
        assert label == f"{value} ({len(velmora_kit.find(collection='club', style='four_floor', motion=value))})"
    # Across both collections: a style through one motion, and one motion through every style.
    set_filters(page, style="dembow_push", motion="ricochet")
    assert shown_names(page) == [p.name for p in velmora_kit.find(style="dembow_push", motion="ricochet")] \
        == ["beat_dembow_push_ricochet"]
    set_filters(page, motion="spiral")
    want = velmora_kit.find(motion="spiral")
    assert len(want) > 20 and shown_names(page) == [p.name for p in want]
    assert page.execute_script("return window.velmoraGallery.count()") == len(want)


def test_period_is_chosen_in_beats(page):
    set_filters(page, collection="atlas")
    values = options(page, "beats")
    want = sorted({p.period_beats for p in velmora_kit.find(collection="atlas")})
    assert [float(v) for v, _ in values] == want
    assert ["2.5", "2.5 beats (%d)" % len(velmora_kit.find(collection="atlas", period_beats=2.5))] in values
    set_filters(page, collection="atlas", beats="2.5")
    assert shown_names(page) == [p.name for p in velmora_kit.find(collection="atlas", period_beats=2.5)]


def test_filters_live_in_the_address(page, url):
    set_filters(page, collection="club", style="four_floor")
    assert address(page) == {"collection": "club", "style": "four_floor"}
    set_filters(page, "orbit", "atlas", dims="2")
    page.find_element("id", "bpm").clear()
    page.find_element("id", "bpm").send_keys("96")
    assert address(page) == {"q": "orbit", "collection": "atlas", "dims": "2", "bpm": "96"}
    want = [p.name for p in velmora_kit.find("orbit", collection="atlas", dimensions=2)]
    page.refresh()
    wait_ready(page)
    assert shown_names(page) == want
    assert page.execute_script("return ['search', 'collection', 'dims', 'bpm'].map("
                               "id => document.getElementById(id).value)") == ["orbit", "atlas", "2", "96"]
    # A link written by hand opens the same view.
    open_page(page, url + "#style=four_floor&motion=orbit")
    assert shown_names(page) == ["beat_four_floor_orbit"]
    assert page.find_element("id", "count").text == f"1 of {N} patterns"
    # What a link asks for and the catalogue lacks is dropped from the view and the address.
    open_page(page, url + "#collection=club&family=lfo&view=no_such_pattern&bpm=-3")
    assert address(page) == {"collection": "club"}
    assert len(shown_names(page)) == len(velmora_kit.find(collection="club"))
    assert not page.find_element("id", "detail").is_displayed()
    assert page.execute_script("return window.velmoraGallery.bpm()") == 120


def test_detail_view_copies_compares_and_reopens_from_the_address(page, tmp_path):
    bpm = page.find_element("id", "bpm")
    bpm.clear()
    bpm.send_keys("90")
    page.find_element("css selector", f'.card[data-i="{CIRCLE}"]').click()
    detail = page.find_element("id", "detail")
    assert detail.is_displayed()
    assert page.find_element("id", "d-name").text == "circle"
    assert address(page) == {"view": "circle", "bpm": "90"}
    counts = page.execute_script("""
        const q = (s) => document.querySelectorAll(s).length;
        return [q('#d-stage circle.ball.main'), q('#d-path path.arrow'), q('#d-path circle.tick'),
                q('#d-axes polyline.ax'), q('#d-speed polyline.speed')]""")
    assert counts == [1, 4, 1, 2, 1]      # one beat: four arrows, one beat tick; x and y; one speed line
    assert not page.find_element("id", "d-side").is_displayed()     # circle has no depth

    page.find_element("id", "copy-name").click()
    assert clipboard(page) == "circle"
    page.find_element("id", "copy-python").click()
    code = clipboard(page)
    assert code == page.find_element("id", "d-python").get_attribute("textContent")
    assert "pips_from_seconds" not in code and "velmora.sample(" not in code, f"the snippet reads whole pips:\n{code}"
    scope = {}
    exec(compile(code, "snippet.py", "exec"), scope)
    for seconds in (0.0, 0.25, 1.0):        # whole pips (0, 24, 96 at 90 bpm): the rows themselves, bit for bit
        got, want = scope["offset"](seconds), velmora.sample("circle", timing.pips_from_seconds(seconds, 90)).as_tuple()
        assert got == want, f"the Python snippet at {seconds} s gives {got}, want the row {want}"
    for seconds in (1 / 7, 0.3, 1.7, 2.01):   # between pips: sample_at's smooth reading
        got = scope["offset"](seconds)
        want = sample_at("circle", timing.pips_from_seconds(seconds, 90, exact=True), smooth=True)
        assert np.allclose(got, want, rtol=0, atol=1e-12), f"the Python snippet at {seconds} s gives {got}, want {want}"
    page.find_element("id", "copy-cpp").click()
    cpp = clipboard(page)
    assert 'velmora::sample("circle", i - 1)' in cpp and "double bpm = 90.0" in cpp and "std::round" not in cpp, cpp
    errors = compile_cpp(tmp_path, cpp)
    assert not errors, errors

    box = page.find_element("id", "d-compare")
    box.send_keys("helix")
    assert address(page) == {"view": "circle", "cmp": "helix", "bpm": "90"}
    parts = page.execute_script("""
        const q = (s) => document.querySelectorAll(s).length;
        return [q('#d-stage circle.ball.cmp'), q('#d-path g.cmp path.path'), q('#d-axes g.cmp polyline.ax'),
                q('#d-speed polyline.speed.cmp'), document.getElementById('d-name').textContent]""")
    assert parts[:4] == [1, 1, 3, 1] and parts[4].endswith("vs helix")
    assert page.find_element("id", "d-side").is_displayed()         # helix has: the side view shows it
    assert page.execute_script("return document.querySelectorAll('#d-side g.cmp path.path').length") == 1
    page.refresh()
    wait_ready(page)
    assert page.find_element("id", "detail").is_displayed()
    assert page.find_element("id", "d-compare").get_attribute("value") == "helix"
    assert page.execute_script("return document.querySelectorAll('#d-stage circle.ball.cmp').length") == 1
    box = page.find_element("id", "d-compare")
    box.clear()
    box.send_keys("no_such_pattern\n")
    assert "No pattern is named" in page.find_element("id", "d-compare-msg").text
    page.find_element("id", "d-close").click()
    assert not page.find_element("id", "detail").is_displayed()
    wait_for(lambda: address(page) == {"bpm": "90"}, lambda: f"the address after Close is {address(page)}")
    assert page.get_log("browser") == []


def screen_centre(d, selector):
    return d.execute_script("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                            "return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height]", selector)


def offset_from_centre(d, dot, panel):
    """How far `dot` is drawn right of and above the centre of `panel` on screen, in its width and height."""
    x, y, _, _ = screen_centre(d, dot)
    cx, cy, w, h = screen_centre(d, panel)
    return (x - cx) / w, (cy - y) / h


def y_extent(d, selector):
    """(top, bottom) in their own units of the drawings `selector` finds, all together."""
    return tuple(d.execute_script("""
        const boxes = Array.from(document.querySelectorAll(arguments[0]), e => e.getBBox());
        if (!boxes.length) throw new Error('nothing matches ' + arguments[0]);
        return [Math.min(...boxes.map(b => b.y)), Math.max(...boxes.map(b => b.y + b.height))]""", selector))


def below_centre(name):
    """The rows of a pattern whose y dips below the centre and never rises above it, quantised."""
    rows = np.rint(batch.sample_period(name) * 127).astype(int)
    assert rows[:, 1].max() == 0 > rows[:, 1].min(), (name, rows[:, 1].min(), rows[:, 1].max())
    return rows


# circle at pip 32 is (0, 1, 0) and at pip 16 is (1, 0, 0); helix at pip 32 is y = 1 at z = 90 / 127.
CARD = f'.card[data-i="{CIRCLE}"] svg'
AT_32 = [(f"{CARD} > g:nth-of-type(1) circle.dot", f"{CARD} > rect.panel:nth-of-type(1)", "card, x-y"),
         (f"{CARD} > g:nth-of-type(2) circle.dot", f"{CARD} > rect.panel:nth-of-type(2)", "card, side view"),
         ("#d-path circle.dot", "#d-path", "detail, path"),
         ("#d-side circle.dot", "#d-side", "detail, side view"),
         ("#d-stage circle.ball.main", "#d-stage", "detail, moving object")]


def test_y_is_drawn_up(page):
    at32, at16, helix = velmora.sample("circle", 32), velmora.sample("circle", 16), velmora.sample("helix", 32)
    assert abs(at32.x) < 1e-12 and at32.y == 1.0 and at16.x == 1.0 and abs(at16.y) < 1e-12
    assert helix.y == 1.0 and round(helix.z * 127) == 90
    page.execute_script("window.velmoraGallery.open('circle', 'helix'); window.velmoraGallery.seek(32)")
    page.find_element("id", "d-run").click()          # stop the detail clock at 32
    page.execute_script("window.velmoraGallery.seek(32)")
    assert page.find_element("id", "d-side").is_displayed()        # helix has depth: the side view is shown
    for dot, panel, what in AT_32:
        right, up = offset_from_centre(page, dot, panel)
        assert abs(right) < 0.02 and up > 0.3, \
            f"{what}: circle's dot at pip 32 (y = 1) is drawn {right:+.2f} of the panel's width right of its centre " \
            f"and {up:+.2f} of its height above it, not straight above it"
    right, up = offset_from_centre(page, "#d-side circle.dot.cmp", "#d-side")
    assert right > 0.1 and up > 0.3, f"detail, side view: helix's dot at pip 32 (y = 1, z > 0) is drawn {right:+.2f} " \
                                     f"of the panel's width right of its centre and {up:+.2f} of its height above it"
    page.execute_script("window.velmoraGallery.seek(16)")
    for dot, panel, what in (c for c in AT_32 if "side" not in c[2]):       # (side views: no x)
        right, up = offset_from_centre(page, dot, panel)
        assert right > 0.3 and abs(up) < 0.02, \
            f"{what}: circle's dot at pip 16 (x = 1, y = 0) is drawn {right:+.2f} of the panel's width right of " \
            f"its centre and {up:+.2f} of its height above it, not straight right of it"

    # The paths: each of these patterns dips below the centre and never rises above it, so every drawing of
    # its y spans from the centre down (SVG's y grows downwards: from 0 to +|lowest y| in drawing units).
    flat, deep = below_centre("step_touch"), below_centre("rhythm_three_four_five")
    deep_card = f'.card[data-i="{velmora_kit.lookup("rhythm_three_four_five").index}"] svg'
    page.execute_script("window.velmoraGallery.open('rhythm_three_four_five')")
    drawings = [(flat, '.card[data-i="4"] svg > g:nth-of-type(1) path.path', 100, "step_touch's card, x-y path"),
                (flat, '.card[data-i="4"] polyline.ax.y', 30, "step_touch's card, y over time"),
                (deep, f"{deep_card} > g:nth-of-type(1) path.path", 100, "rhythm_three_four_five's card, x-y path"),
                (deep, f"{deep_card} > g:nth-of-type(2) path.path", 100, "rhythm_three_four_five's card, side view"),
                (deep, "#d-path > path.path", 100, "rhythm_three_four_five's detail, x-y path"),
                (deep, "#d-side > path.path", 100, "rhythm_three_four_five's detail, side view"),
                (deep, "#d-axes > polyline.ax.y", 100, "rhythm_three_four_five's detail, y over time")]
    for rows, selector, scale, what in drawings:
        page.execute_script("document.querySelector(arguments[0]).scrollIntoView({block: 'center'})",
                            selector.split(" ")[0])
        page.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        want = (-rows[:, 1].max() * scale / 127, -rows[:, 1].min() * scale / 127)
        top, bottom = y_extent(page, selector)
        assert top == pytest.approx(want[0], abs=0.2) and bottom == pytest.approx(want[1], abs=0.2), \
            f"{what}: y drawn from {top:.1f} to {bottom:.1f}, want {want[0]:.1f} to {want[1]:.1f} (from the centre down)"


def card_dot(d, i):
    return d.execute_script(f"const c = document.querySelector('.card[data-i=\"{i}\"] svg g circle.dot');"
                            "return [+c.getAttribute('cx'), +c.getAttribute('cy')]")


def quantised(name):
    """A pattern's rows as the page holds them: round(value * 127)."""
    return np.rint(batch.sample_period(name) * 127).astype(np.int64)


def catmull_rom(rows, pip):
    """rows (value * 127) at a pip along the uniform periodic Catmull-Rom cubic, clamped to [-127, 127],
    written out here term by term in the order of the page's arithmetic."""
    n = len(rows)
    i = math.floor(pip)
    t = pip - i
    q = i % n
    p0, p1, p2, p3 = (rows[(q + k) % n].astype(float) for k in (-1, 0, 1, 2))
    if t == 0:
        return p1
    v = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t + (3 * p1 - p0 - 3 * p2 + p3) * t * t * t)
    return np.clip(v, -127, 127)


CIRCLE_ROWS = quantised("circle")


def drawn_at(pip, rows=CIRCLE_ROWS):
    """A card's dot at `pip` as the page draws it: the quantised rows read along the cubic, in units of
    100 for 1, to a hundredth."""
    v = catmull_rom(rows, pip)
    return [round(float(v[0]) * (100 / 127), 2), round(-float(v[1]) * (100 / 127), 2)]


def page_pip(origin_pip, ms_since, bpm):
    """The page's clock: its pip `ms_since` ms after it started at `origin_pip`, in the page's arithmetic."""
    return origin_pip + ms_since / 1000 * bpm * 64 / 60


# The page's two time sources, requestAnimationFrame and performance.now, replaced by a clock that moves,
# and runs the frames waiting on it, only when the test says (until the page is loaded again).
HELD_CLOCK = """
    const held = window.heldClock = {now: 1000, frames: []};
    window.requestAnimationFrame = f => held.frames.push(f);
    performance.now = () => held.now;"""
FRAME_AT = """
    const held = window.heldClock, due = held.frames;
    held.now = arguments[0];
    held.frames = [];
    for (const f of due) f(held.now);
    return [window.velmoraGallery.pip(), held.frames.length]"""


def test_play_moves_the_dot_in_time(page):
    page.find_element("id", "bpm").clear()
    page.find_element("id", "bpm").send_keys("240")       # 4 beats a second: 256 pips a second
    page.execute_script("window.velmoraGallery.seek(16)")
    assert card_dot(page, CIRCLE) == drawn_at(16) == [100.0, 0.0]
    page.execute_script(HELD_CLOCK)
    try:
        page.find_element("id", "play").click()           # at 1000 ms on the held clock
        # Frames at chosen times: the pip is 16 + 0.256 a millisecond, unrounded (186.67 at 1666.67 ms).
        last = 16
        for ms in (1062.5, 1125, 1250, 1000 + 2000 / 3, 3000):
            pip = page_pip(16, ms - 1000, 240)
            assert drawn_at(pip) != drawn_at(last)        # each frame moves the dot: a dot left behind fails
            shown, waiting = page.execute_script(FRAME_AT, ms)
            assert (shown, waiting) == (pip, 1), f"a frame at {ms} ms shows pip {shown} (want {pip}) and asks " \
                                                 f"for {waiting} more (want 1)"
            assert card_dot(page, CIRCLE) == drawn_at(pip), f"circle's dot after the frame at {ms} ms (pip {pip})"
            last = pip
        page.find_element("id", "play").click()           # pause: the next frame is the last
        assert page.execute_script(FRAME_AT, 3500) == [528, 0]
        assert card_dot(page, CIRCLE) == drawn_at(528)
        page.execute_script("window.heldClock.now = 4000")
        page.find_element("id", "play").click()           # play on from where it stopped, at 4000 ms
        assert page.execute_script(FRAME_AT, 4000) == [528, 1]
        assert page.execute_script(FRAME_AT, 4062.5) == [544, 1]
        assert card_dot(page, CIRCLE) == drawn_at(544)
        page.find_element("id", "play").click()
        assert page.execute_script(FRAME_AT, 4100) == [544, 0]
    finally:
        page.refresh()                                    # the browser's own clock again, nothing playing
        wait_ready(page)
    assert page.execute_script("return window.heldClock") is None

    # On the browser's own clock (and the bpm from the address): the pip moves, by no more than the time
    # the two clicks took allows, however busy the machine.
    page.execute_script("window.velmoraGallery.seek(16)")
    page.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    assert page.execute_script("return window.velmoraGallery.bpm()") == 240 and card_dot(page, CIRCLE) == [100.0, 0.0]
    start = time.monotonic()
    page.find_element("id", "play").click()
    time.sleep(0.6)
    while page.execute_script("return window.velmoraGallery.pip()") == 16 and time.monotonic() < start + 10:
        time.sleep(0.05)                                  # no frame yet: a very busy machine
    page.find_element("id", "play").click()
    elapsed = time.monotonic() - start
    pip = page.execute_script("return window.velmoraGallery.pip()")
    assert 16 < pip <= 16 + 256 * elapsed + 16, (pip, elapsed)
    assert card_dot(page, CIRCLE) == drawn_at(pip)


@pytest.mark.parametrize("name", ["circle", "figure_eight"])
def test_at_30_bpm_every_frame_is_a_new_position_on_the_cubic(page, name):
    """At 30 bpm and 60 fps a frame lasts 0.53 pips: whole pips repeat about every other frame; read along
    the cubic every frame moves, on the card and in the detail view."""
    info = velmora_kit.lookup(name)
    rows = quantised(name)
    enter_bpm(page, "30")
    page.execute_script(f"document.querySelector('.card[data-i=\"{info.index}\"]').scrollIntoView({{block: 'center'}})")
    page.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
    page.execute_script("window.velmoraGallery.seek(0)")
    page.execute_script(HELD_CLOCK)
    try:
        page.find_element("id", "play").click()           # at 1000 ms
        last_pip, last_dot = 0, card_dot(page, info.index)
        repeats = []
        for k in range(1, 121):
            ms = 1000 + k * 1000 / 60
            pip, _ = page.execute_script(FRAME_AT, ms)
            want = page_pip(0, ms - 1000, 30)
            assert pip == want, f"frame {k} at {ms:.2f} ms shows pip {pip}, want {want}"
            dot = card_dot(page, info.index)
            assert dot == drawn_at(pip, rows), f"{name}'s dot at pip {pip:.4f} (frame {k}) is drawn at {dot}, " \
                                               f"want {drawn_at(pip, rows)} (the cubic through the rows)"
            if dot == last_dot:
                repeats.append((k, pip))
            last_pip, last_dot = pip, dot
        assert repeats == [], f"{len(repeats)} of 120 frames at 30 bpm repeat the last position: {repeats[:5]}"
        page.find_element("id", "play").click()
        page.execute_script(FRAME_AT, 4000)
        # The detail view's moving object, on the same clock.
        page.execute_script(f"window.velmoraGallery.open({name!r})")
        page.execute_script(FRAME_AT, 5000)
        ball = "const b = document.querySelector('#d-stage circle.ball.main'); return [b.getAttribute('cx'), b.getAttribute('cy')]"
        seen = [page.execute_script(ball)]
        for k in range(1, 31):
            page.execute_script(FRAME_AT, 5000 + k * 1000 / 60)
            seen.append(page.execute_script(ball))
            assert seen[-1] != seen[-2], f"the detail view's object stays at {seen[-1]} from frame {k - 1} to {k}"
    finally:
        page.refresh()
        wait_ready(page)


def enter_bpm(d, text):
    """Puts `text` in the bpm field as a paste would, firing its input and change events."""
    d.execute_script("const f = document.getElementById('bpm'); f.value = arguments[0];"
                     "f.dispatchEvent(new Event('input')); f.dispatchEvent(new Event('change'))", text)


@pytest.mark.parametrize("text", ["abc", "-5", "0", "", "  ", "12abc", "1e999", "Infinity", "NaN", "0x"])
def test_bpm_refuses_what_is_not_a_positive_number(page, text):
    field = page.find_element("id", "bpm")
    enter_bpm(page, "100")
    enter_bpm(page, text)
    assert page.find_element("id", "bpm-msg").text == "BPM must be a positive number"
    assert field.get_attribute("aria-invalid") == "true"
    assert page.execute_script("return window.velmoraGallery.bpm()") == 100
    assert address(page)["bpm"] == "100"
    field.clear()
    field.send_keys("97.5")           # typed: every prefix is a number
    assert page.find_element("id", "bpm-msg").text == ""
    assert field.get_attribute("aria-invalid") == "false"
    assert page.execute_script("return window.velmoraGallery.bpm()") == 97.5


def test_axes_differ_in_colour_and_dash(page):
    styles = page.execute_script("""
        return ['x', 'y', 'z'].map(a => {
          const s = getComputedStyle(document.querySelector('.card[data-i="6"] polyline.ax.' + a));
          return [s.stroke, s.strokeDasharray]; })""")      # helix uses all three axes
    assert [s[0] for s in styles] == ["rgb(213, 94, 0)", "rgb(0, 158, 115)", "rgb(0, 114, 178)"]  # Okabe-Ito
    assert len({s[1] for s in styles}) == 3


def z_range_pattern():
    """The three-axis pattern whose z moves least (but moves), and its quantised rows."""
    best = None
    for p in velmora_kit.find(dimensions=3):
        q = np.rint(batch.sample_period(p.name) * 127).astype(int)
        span = int(q[:, 2].max() - q[:, 2].min())
        if span > 0 and (best is None or span < best[0]):
            best = (span, p, q)
    return best[1], best[2]


def test_depth_is_on_an_absolute_scale_with_a_side_view(page):
    p, q = z_range_pattern()
    for info, rows in ((p, q), (velmora_kit.lookup("helix"), np.rint(batch.sample_period("helix") * 127).astype(int))):
        page.execute_script(f"document.querySelector('.card[data-i=\"{info.index}\"]').scrollIntoView()")
        page.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        side, widths = page.execute_script(f"""
            const c = document.querySelector('.card[data-i="{info.index}"]');
            const paths = c.querySelectorAll('svg > g');
            const b = paths[1].querySelector('path.path').getBBox();
            return [[b.x, b.width], Array.from(paths[0].querySelectorAll('path.path'), e => +e.getAttribute('stroke-width'))]""")
        # The side view's z spans its share of [-1, 1] (+-30 units), not the panel's width.
        assert side[1] == pytest.approx((rows[:, 2].max() - rows[:, 2].min()) * 30 / 127, abs=0.2)
        assert side[0] == pytest.approx(rows[:, 2].min() * 30 / 127, abs=0.2)
        # Line widths follow z's quarter of [-1, 1].
        bins = {min(3, max(0, int(np.floor((z + 127) / 254 * 4)))) for z in rows[:, 2]}
        assert len(widths) <= len(bins) + 1 and max(widths) <= [0.8, 1.6, 2.7, 4.0][max(bins)]


def narrowest_one_axis_pattern():
    """The one-axis pattern whose x covers the least of [-1, 1] (but moves)."""
    best = None
    for p in velmora_kit.find(dimensions=1):
        q = np.rint(batch.sample_period(p.name) * 127).astype(int)
        span = int(q[:, 0].max() - q[:, 0].min())
        if span > 0 and (best is None or span < best[0]):
            best = (span, p, q)
    return best[1], best[2]


def test_one_axis_patterns_are_drawn_on_their_axis(page):
    narrow, narrow_rows = narrowest_one_axis_pattern()
    assert narrow_rows[:, 0].max() - narrow_rows[:, 0].min() < 200
    for info, rows in ((velmora_kit.lookup("bounce"), np.rint(batch.sample_period("bounce") * 127).astype(int)),
                       (narrow, narrow_rows)):
        page.execute_script(f"document.querySelector('.card[data-i=\"{info.index}\"]').scrollIntoView()")
        page.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        box = page.execute_script(f"""
            const g = document.querySelector('.card[data-i="{info.index}"] svg > g');
            const b = g.querySelector('path.range').getBBox();
            return [b.x, b.width, g.querySelectorAll('path.path').length, g.textContent]""")
        assert box[0] == pytest.approx(rows[:, 0].min() * 100 / 127, abs=0.2), info.name
        assert box[1] == pytest.approx((rows[:, 0].max() - rows[:, 0].min()) * 100 / 127, abs=0.2), info.name
        assert "x only" in box[3]
        for pip in (0, 16, 32):
            page.execute_script(f"window.velmoraGallery.seek({pip})")
            q = pip % info.period_pips
            assert card_dot(page, info.index) == drawn_at(pip, rows) == [round(rows[q, 0] * (100 / 127), 2), 0.0]


def test_screenshot_is_not_blank(page, tmp_path):
    png = page.get_screenshot_as_png()
    (tmp_path / "shot.png").write_bytes(png)
    width, height, ch, rows = png_pixels(png)
    assert (width, height) == tuple(page.execute_script("return [innerWidth, innerHeight]"))
    colours, dark = distinct_colours(png, step=4)
    assert colours > 50      # header, cards, paths in three axis colours and text
    assert dark > 500        # drawn lines and text, not an empty page


def test_phone_layout(page, url, tmp_path):
    page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                         {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    try:
        open_page(page, url)
        bar = page.execute_script("return document.getElementById('bar').getBoundingClientRect().height")
        assert bar < 0.15 * 844
        controls = page.find_element("id", "controls")
        assert not controls.is_displayed()
        page.find_element("id", "toggle").click()
        assert controls.is_displayed() and page.find_element("id", "style").is_displayed()
        page.find_element("id", "toggle").click()
        assert not controls.is_displayed()
        lefts = page.execute_script(
            "return Array.from(document.querySelectorAll('.card')).slice(0, 4).map(c => Math.round(c.getBoundingClientRect().top))")
        assert lefts[0] == lefts[1] < lefts[2] == lefts[3]                 # two cards a row
        # Names break only after underscores: every part between them stays on one line, inside its card.
        bad = page.execute_script(LAY_OUT_ALL + """
            const out = [];
            for (const h of document.querySelectorAll('.card h3')) {
              if (h.scrollWidth > h.clientWidth + 1 || h.scrollHeight > h.clientHeight + 1) {
                out.push(h.textContent + ' overflows'); continue;
              }
              let node = h.firstChild;
              for (; node; node = node.nextSibling) {
                if (node.nodeType !== 3) continue;
                const r = document.createRange(); r.selectNodeContents(node);
                const tops = new Set(Array.from(r.getClientRects(), x => Math.round(x.top)));
                if (tops.size > 1) out.push(h.textContent + ': ' + node.textContent);
              }
              if (out.length > 5) break;
            }
            """ + LAID_OUT + "return out;")
        assert bad == []
        heights, clipped = page.execute_script(NAMES_AND_HEIGHTS)
        assert len(heights) == 1 and clipped == []
        page.execute_script("return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")
        png = page.get_screenshot_as_png()
        (tmp_path / "phone.png").write_bytes(png)
        print(f"\nphone screenshot: {tmp_path / 'phone.png'}")
        width, height, _, _ = png_pixels(png)
        assert width == 390
        colours, dark = distinct_colours(png)
        assert colours > 50 and dark > 300
    finally:
        page.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


# Measured with every card laid out at once (the page lets the browser skip cards off screen).
LAY_OUT_ALL = "const all = document.createElement('style'); all.id = 'all';" \
    "all.textContent = '.card { content-visibility: visible !important; }'; document.head.appendChild(all);"
LAID_OUT = "document.getElementById('all').remove();"
NAMES_AND_HEIGHTS = LAY_OUT_ALL + """
    const cards = Array.from(document.querySelectorAll('.card'));
    const clipped = cards.map(c => c.querySelector('h3')).filter(h => h.scrollHeight > h.clientHeight + 1
                                                                      || h.scrollWidth > h.clientWidth + 1);
    const out = [Array.from(new Set(cards.map(c => c.getBoundingClientRect().height))), clipped.map(h => h.textContent)];
    """ + LAID_OUT + "return out;"


def test_card_heights_are_fixed_before_drawing_and_memory_stays_flat_over_a_full_scroll(page):
    layout = "return [document.documentElement.scrollHeight, document.querySelector('.card[data-i=\"1700\"]').offsetTop]"
    before_layout = page.execute_script(layout)
    # Every card, drawn or not, has the one height, and no name is cut.
    heights, clipped = page.execute_script(NAMES_AND_HEIGHTS)
    assert len(heights) == 1 and clipped == []
    assert page.execute_script("return document.querySelector('.card[data-i=\"1700\"] .draw').childElementCount") == 0
    before = metrics(page)
    t0 = time.monotonic()
    seen = page.execute_async_script("""
        const done = arguments[0];
        const frame = () => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
        (async () => {
          let most = 0, heights = new Set();
          // Cards are drawn within 300 px of the screen: steps of a screen and 500 px reach every card.
          for (let y = 0; ; y += innerHeight + 500) {
            scrollTo(0, y);
            await frame();
            most = Math.max(most, window.velmoraGallery.drawnCount());
            heights.add(document.documentElement.scrollHeight);
            if (y >= document.documentElement.scrollHeight - innerHeight) break;
          }
          scrollTo(0, 0);
          await frame(); await frame();
          done([most, window.velmoraGallery.drawsTotal(), Array.from(heights)]);
        })();""")
    scroll_s = time.monotonic() - t0
    after = metrics(page)
    most, total, heights = seen
    print(f"\nfull scroll through {N} cards: {scroll_s:.1f} s; at most {most} cards drawn at once, {total} drawings; "
          f"JS heap {before['heap'] / 1e6:.2f} MB -> {after['heap'] / 1e6:.2f} MB; "
          f"DOM nodes {before['nodes']} -> {after['nodes']}; elements {before['dom']} -> {after['dom']}")
    assert total >= N                                 # every card was drawn on the way
    assert heights == [before_layout[0]]              # the page never changed height while drawing
    assert page.execute_script(layout) == before_layout
    assert page.execute_script("return window.velmoraGallery.drawnCount()") < 100
    assert after["dom"] <= before["dom"] * 1.1         # cards that left the screen dropped their drawings


# The colour of the pattern compared with, as the browser computes it.
CMP = "rgb(204, 121, 167)"


def active(d):
    """Where the keyboard's focus is: the element's id, or its tag and classes."""
    return d.execute_script("const e = document.activeElement; return e.id || (e.tagName + '.' + e.className)")


def in_detail(d):
    return d.execute_script("return document.getElementById('detail').contains(document.activeElement)")


def press(d, *keys):
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(d).send_keys(*keys).perform()


def test_the_detail_view_keeps_the_keyboard_focus_until_it_closes(page):
    from selenium.webdriver.common.keys import Keys
    page.execute_script(f"document.querySelector('.card[data-i=\"{CIRCLE}\"]').focus()")
    press(page, Keys.ENTER)
    assert page.find_element("id", "detail").is_displayed()
    assert in_detail(page), f"on opening, the focus is on {active(page)}, outside the detail view"
    stops = page.execute_script("""
        return Array.from(document.querySelectorAll('#detail button, #detail input'))
          .filter(e => e.getClientRects().length).map(e => e.id)""")
    assert len(stops) >= 8, f"the detail view has only these controls to Tab to: {stops}"
    seen = []
    for k in range(2 * len(stops) + 1):          # twice round and one more: Tab cycles inside
        press(page, Keys.TAB)
        assert in_detail(page), f"Tab {k + 1} moved the focus out of the detail view, to {active(page)}"
        seen.append(active(page))
    assert set(seen) == set(stops), f"Tab reached {sorted(set(seen))}, not every control {sorted(stops)}"
    for k in range(len(stops) + 1):
        press(page, Keys.SHIFT, Keys.TAB)
        assert in_detail(page), f"Shift+Tab {k + 1} moved the focus out of the detail view, to {active(page)}"
    # A click on the page behind cannot take the focus out either.
    page.execute_script("document.getElementById('search').focus()")
    assert in_detail(page), f"focusing the search box behind the view left the focus on {active(page)}"
    press(page, Keys.ESCAPE)
    assert not page.find_element("id", "detail").is_displayed()
    assert active(page) == "ARTICLE.card", f"after closing, the focus is on {active(page)}, not the card that opened it"
    assert page.execute_script("return +document.activeElement.dataset.i") == CIRCLE


def test_escape_in_the_compare_box_closes_the_name_list_not_the_view(page):
    from selenium.webdriver.common.keys import Keys
    page.execute_script("window.velmoraGallery.open('circle')")
    box = page.find_element("id", "d-compare")
    box.click()
    box.send_keys("orbit_har")
    names = page.find_element("id", "d-compare-list")
    assert names.is_displayed(), "typing in the compare box shows no list of names"
    listed = page.execute_script("return Array.from(document.querySelectorAll('#d-compare-list li'), li => li.textContent)")
    assert listed and all("orbit_har" in n for n in listed), f"the list for 'orbit_har' holds {listed}"
    assert box.get_attribute("aria-expanded") == "true", "the compare box does not say its list is open"
    box.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    chosen = box.get_attribute("aria-activedescendant")
    assert chosen == "d-opt-1", f"two presses of Down choose {chosen}, not the second name (d-opt-1)"
    box.send_keys(Keys.ESCAPE)
    assert not names.is_displayed(), "Escape in the compare box left its list of names open"
    assert page.find_element("id", "detail").is_displayed(), "Escape in the compare box with its list open closed the view"
    assert box.get_attribute("aria-expanded") == "false" and active(page) == "d-compare"
    # Down opens the list again, Enter takes the chosen name: the comparison opens.
    box.send_keys(Keys.ARROW_DOWN, Keys.ENTER)
    assert address(page) == {"view": "circle", "cmp": listed[0]}
    assert page.find_element("id", "d-name").text == f"circle vs {listed[0]}"
    assert not names.is_displayed()
    # Copy name copies the pattern in view, not the one compared with.
    page.find_element("id", "copy-name").click()
    assert clipboard(page) == "circle"
    box.send_keys(Keys.ESCAPE)                 # the list closed: Escape now closes the view
    assert not page.find_element("id", "detail").is_displayed()


def test_a_focused_card_is_clearly_marked(page):
    from selenium.webdriver.common.keys import Keys
    look = """
        const s = getComputedStyle(document.querySelector('.card[data-i="' + arguments[0] + '"]'));
        return [s.outlineStyle, parseFloat(s.outlineWidth), s.outlineColor, s.backgroundColor]"""
    plain = page.execute_script(look, 1)
    page.find_element("id", "search").click()
    press(page, Keys.TAB)                       # from the search box to the first card (the controls between)
    for _ in range(20):
        if active(page) == "ARTICLE.card":
            break
        press(page, Keys.TAB)
    i = page.execute_script("return +document.activeElement.dataset.i")
    marked = page.execute_script(look, i)
    assert marked[0] == "solid" and marked[1] >= 3, f"the focused card {i} has outline {marked[:3]}, want 3 px solid"
    assert marked[2] == "rgb(0, 114, 178)" and marked[3] != plain[3], \
        f"the focused card {i}: outline colour {marked[2]}, background {marked[3]} (unfocused: {plain[3]})"
    assert plain[0] == "none", f"an unfocused card has an outline: {plain}"


def test_back_closes_the_detail_view_and_stays_on_the_page(page, url):
    set_filters(page, collection="procedural")
    page.find_element("css selector", f'.card[data-i="{CIRCLE}"]').click()
    assert page.find_element("id", "detail").is_displayed()
    assert page.execute_script("return history.state && history.state.detail"), "opening the view pushed no page address"
    assert address(page) == {"collection": "procedural", "view": "circle"}
    page.back()
    wait_for(lambda: not page.find_element("id", "detail").is_displayed(), lambda: "Back left the detail view open")
    assert page.current_url.split("#")[0] == url, f"Back left the gallery for {page.current_url}"
    assert address(page) == {"collection": "procedural"}
    assert shown_names(page) == [p.name for p in velmora_kit.find(collection="procedural")]
    page.forward()
    wait_for(lambda: page.find_element("id", "detail").is_displayed(), lambda: "Forward did not open the view again")
    assert page.find_element("id", "d-name").text == "circle"
    # Close takes the same step back: no address is left behind for Back to reopen.
    page.find_element("id", "d-close").click()
    wait_for(lambda: address(page) == {"collection": "procedural"}, lambda: f"after Close the address is {address(page)}")
    assert not page.execute_script("return history.state && history.state.detail"), "Close left the view's address"


def small_targets(d, scope):
    """The visible controls under `scope` smaller than 44 x 44 px, with their sizes."""
    return d.execute_script("""
        return Array.from(document.querySelectorAll(arguments[0] + ' :is(button, input, select, [role=option], [tabindex="0"])'))
          .filter(e => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden')
          .map(e => [e.id || e.className || e.tagName, e.getBoundingClientRect()])
          .filter(([, r]) => r.width < 44 || r.height < 44)
          .map(([n, r]) => n + ' ' + r.width.toFixed(1) + 'x' + r.height.toFixed(1))""", scope)


def test_on_a_phone_every_control_is_a_thumb_wide_and_close_stays_on_screen(page, url, tmp_path):
    page.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                         {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    try:
        open_page(page, url)
        page.find_element("id", "toggle").click()
        small = small_targets(page, "#bar")
        assert small == [], f"controls smaller than 44 x 44 px on a phone: {small}"
        page.find_element("id", "toggle").click()
        set_filters(page, "zzzz")
        small = small_targets(page, "#empty")
        assert small == [], f"controls smaller than 44 x 44 px on a phone: {small}"
        set_filters(page)
        page.find_element("id", "grid-toggle").click() if page.find_element("id", "grid-toggle").is_displayed() else \
            page.execute_script("document.getElementById('grid-toggle').click()")
        small = small_targets(page, "#grid")
        assert small == [], f"controls smaller than 44 x 44 px on a phone: {small}"
        page.execute_script("document.getElementById('grid-toggle').click()")
        page.execute_script("window.velmoraGallery.open('helix', 'circle')")
        box = page.find_element("id", "d-compare")
        box.clear()
        box.send_keys("orbit")
        assert page.find_element("id", "d-compare-list").is_displayed()
        small = small_targets(page, "#detail")
        assert small == [], f"controls smaller than 44 x 44 px on a phone: {small}"
        box.clear()
        page.execute_script("document.getElementById('d-compare').dispatchEvent(new Event('input'))")
        for where in ("top", "middle", "bottom"):
            page.execute_script("const d = document.getElementById('detail'); d.scrollTop = "
                                "{'top': 0, 'middle': d.scrollHeight / 2, 'bottom': d.scrollHeight}[arguments[0]]", where)
            r = page.execute_script("return document.getElementById('d-close').getBoundingClientRect().toJSON()")
            assert r["top"] >= 0 and r["bottom"] <= 844 and r["left"] >= 0 and r["right"] <= 390, \
                f"scrolled to the {where} of the detail view, Close is at {r}, off the 390 x 844 screen"
        png = page.get_screenshot_as_png()
        (tmp_path / "phone-detail.png").write_bytes(png)
        print(f"\nphone detail screenshot: {tmp_path / 'phone-detail.png'}")
    finally:
        page.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def test_filters_combine_and_counts_follow_the_other_filters(page):
    # A style, then a collection: both stay, and the cards meet both.
    set_filters(page, style="four_floor")
    set_select = "const e = document.getElementById(arguments[0]); e.value = arguments[1]; e.dispatchEvent(new Event('change'));" \
                 "return e.value"
    assert page.execute_script(set_select, "collection", "dancefloor") == "dancefloor"
    assert page.execute_script("return document.getElementById('style').value") == "four_floor", \
        "choosing a collection after a style dropped the style"
    want = velmora_kit.find(style="four_floor", collection="dancefloor")
    assert shown_names(page) == [p.name for p in want] and len(want) == 12
    assert address(page) == {"collection": "dancefloor", "style": "four_floor"}
    # Each select counts what the other filters leave.
    listed = options(page, "collection")
    assert listed == [[c, f"{c} ({len(velmora_kit.find(style='four_floor', collection=c))})"] for c in ("club", "dancefloor")], \
        f"with style four_floor the collections listed are {listed}, want club and dancefloor counting four_floor alone"
    styles = sorted({p.style for p in velmora_kit.find(collection="dancefloor")})
    assert options(page, "style") == [[s, f"{s} ({len(velmora_kit.find(collection='dancefloor', style=s))})"] for s in styles]
    motions = [v for v, _ in options(page, "motion")]
    assert motions == sorted({p.motion for p in want})
    # The search counts too, and a chosen value stays listed when the search leaves none of it.
    set_filters(page, "orbit", collection="atlas")
    assert options(page, "family") == [[f, f"{f} ({len(velmora_kit.find('orbit', collection='atlas', family=f))})"]
                                       for f in sorted({p.family for p in velmora_kit.find("orbit", collection="atlas")})]
    assert [v for v, _ in options(page, "collection")] == [
        c for c in velmora_kit.COLLECTIONS if velmora_kit.find("orbit", collection=c)]
    set_filters(page, "zzzz", collection="atlas")
    listed = options(page, "collection")
    assert listed == [["atlas", "atlas (0)"]], f"with a search matching nothing, the collections listed are {listed}, " \
                                               "want only the chosen atlas, with its count 0"


def test_families_get_a_one_line_explanation(page):
    notes = gallery.family_notes()
    for family in ("lfo", "beat", "orbit_harmonic"):
        set_filters(page, family=family)
        note = page.find_element("id", "family-note")
        assert note.is_displayed() and note.text == f"{family}: {notes[family]}", note.text
        height = page.execute_script("return document.getElementById('family-note').getBoundingClientRect().height")
        assert height < 40, f"the note on {family} takes {height} px, more than one line"
    titles = page.execute_script("return Array.from(document.querySelectorAll('#family option')).slice(1).map(o => [o.value, o.title])")
    assert titles and all(t == notes[f] for f, t in titles), titles
    set_filters(page)
    assert not page.find_element("id", "family-note").is_displayed()
    page.execute_script("window.velmoraGallery.open('beat_four_floor_orbit')")
    assert page.find_element("id", "d-family").text == f"beat: {notes['beat']}"


def test_the_style_by_motion_grid_holds_every_beat_pattern_in_its_place(page):
    page.find_element("id", "grid-toggle").click()
    assert page.find_element("id", "grid").is_displayed() and not page.find_element("id", "cards").is_displayed(), \
        "Style x motion does not show the grid in place of the cards"
    assert address(page) == {"grid": "1"}
    cells = page.execute_script("""
        const t = document.getElementById('grid-table');
        const motions = Array.from(t.tHead.rows[0].cells).slice(1).map(c => c.textContent);
        const out = [];
        for (const row of t.tBodies[0].rows) {
          Array.from(row.cells).slice(1).forEach((c, k) => {
            const b = c.querySelector('button.cell');
            if (b) out.push([row.cells[0].textContent, motions[k], b.getAttribute('aria-label')]);
          });
        }
        return [motions, out]""")
    motions, placed = cells
    beats = velmora_kit.find(family="beat")
    assert motions == list(BEAT_MOTIONS)
    missing = sorted({p.name for p in beats} - {n for _, _, n in placed})
    assert len(placed) == len(beats) and missing == [], f"{len(placed)} cells for {len(beats)} beat patterns; missing {missing[:5]}"
    wrong = [(s, m, n) for s, m, n in placed if n != f"beat_{s}_{m}"]
    assert wrong == [], f"cells out of place (row, column, pattern): {wrong[:5]}"
    # The filters apply: club alone leaves its four motions; a search leaves its matches.
    set_filters(page, collection="club")
    shown = page.execute_script("return Array.from(document.querySelectorAll('#grid button.cell:not([hidden])'), b => b.getAttribute('aria-label'))")
    assert sorted(shown) == sorted(p.name for p in velmora_kit.find(collection="club"))
    set_filters(page, "dembow")
    rows = page.execute_script("return Array.from(document.querySelectorAll('#grid-table tbody tr:not([hidden])'), r => r.dataset.style)")
    assert rows == sorted({p.style for p in velmora_kit.find("dembow", family="beat")})
    assert not page.find_element("id", "grid-empty").is_displayed()
    set_filters(page, family="lfo")
    assert page.find_element("id", "grid-empty").is_displayed(), "a grid with no beat pattern left does not say so"
    set_filters(page, "dembow")
    # A cell opens its pattern, and closing gives the focus back to the cell.
    page.find_element("css selector", '#grid button.cell[aria-label="beat_dembow_push_ricochet"]').click()
    assert page.find_element("id", "d-name").text == "beat_dembow_push_ricochet"
    page.find_element("id", "d-close").click()
    assert page.execute_script("return document.activeElement.getAttribute('aria-label')") == "beat_dembow_push_ricochet"
    page.refresh()
    wait_ready(page)
    assert page.find_element("id", "grid").is_displayed(), "the grid is not kept in the page address"
    page.find_element("id", "grid-toggle").click()
    assert page.find_element("id", "cards").is_displayed() and "grid" not in address(page)


def test_the_compared_pattern_has_its_own_colour_in_every_chart(page):
    page.execute_script("window.velmoraGallery.open('helix', 'space_torus_2_5')")     # both three-axis: all charts
    colours = page.execute_script("""
        const paint = e => { const s = getComputedStyle(e); return [s.stroke, s.fill]; };
        const used = c => c && c !== 'none' && c !== 'rgb(255, 255, 255)' && c !== 'rgba(0, 0, 0, 0)';
        const out = {};
        for (const chart of ['d-stage', 'd-path', 'd-side', 'd-axes', 'd-speed']) {
          const svg = document.getElementById(chart);
          const cmp = Array.from(svg.querySelectorAll('.cmp, .cmp *')).filter(e => !(e instanceof SVGGElement));
          const main = Array.from(svg.querySelectorAll('*')).filter(e => !e.closest('.cmp') && !(e instanceof SVGGElement));
          out[chart] = [cmp.length, cmp.flatMap(paint).filter(used), main.flatMap(paint).filter(used)];
        }
        return out""")
    for chart, (n, cmp, main) in colours.items():
        assert n > 0, f"{chart} draws nothing of the compared pattern"
        assert set(cmp) == {CMP}, f"{chart}: the compared pattern is drawn in {sorted(set(cmp))}, want only {CMP}"
        assert CMP not in main, f"{chart}: the pattern in view uses the comparison's colour {CMP}"


def test_beat_labels_do_not_sit_on_each_other(page):
    """Every pattern of up to 16 beats: each beat's number is on the path panel once, and no two labels'
    boxes (as the browser lays out their text) overlap."""
    page.execute_script("window.velmoraGallery.open('circle')")
    page.find_element("id", "d-run").click()
    bad = page.execute_script("""
        const out = [], names = arguments[0];
        for (const name of names) {
          window.velmoraGallery.open(name);
          const boxes = Array.from(document.querySelectorAll('#d-path text.lbl'), t => [t.textContent, t.getBBox()]);
          const numbers = boxes.flatMap(([s]) => s.split(', ').flatMap(part => {
            const [a, b] = part.split('\u2013').map(Number);
            return b === undefined ? [a] : Array.from({length: b - a + 1}, (_, k) => a + k);
          })).sort((a, b) => a - b);
          const beats = Math.round(window.velmoraGallery.current().period / 64);
          if (numbers.join() !== Array.from({length: beats}, (_, k) => k + 1).join())
            out.push(name + ': labels ' + numbers.join(' ') + ' for ' + beats + ' beats');
          for (let a = 0; a < boxes.length; a++) for (let b = a + 1; b < boxes.length; b++) {
            const [s, p] = boxes[a], [u, q] = boxes[b];
            if (p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height)
              out.push(name + ': "' + s + '" at ' + [p.x, p.y].map(v => v.toFixed(1)) + ' overlaps "' + u + '" at ' +
                       [q.x, q.y].map(v => v.toFixed(1)));
          }
          const outside = boxes.filter(([, p]) => p.x < -118 || p.y < -118 || p.x + p.width > 118 || p.y + p.height > 118);
          if (outside.length) out.push(name + ': "' + outside[0][0] + '" outside the panel');
          if (out.length > 8) break;
        }
        return out""", [p.name for p in velmora_kit.find() if p.period_pips <= 16 * 64])
    assert bad == [], "beat labels on the path panel:\n" + "\n".join(bad)


def test_copy_rows_gives_the_rows_as_json(page):
    page.execute_script("window.velmoraGallery.open('helix', 'circle')")
    page.find_element("id", "copy-rows").click()
    got = json.loads(clipboard(page))
    assert "Copied the rows" in page.find_element("id", "copy-status").text
    rows = batch.sample_period("helix")
    assert {k: got[k] for k in ("name", "period_pips", "pips_per_beat", "dimensions")} == \
        {"name": "helix", "period_pips": 256, "pips_per_beat": 64, "dimensions": 3}
    want = [[round(q / 127, 4) for q in row] for row in np.rint(rows * 127).astype(int).tolist()]
    assert got["rows"] == want, "the copied rows are not the page's rows (to 1/127, four decimals)"
    worst = float(np.abs(np.array(got["rows"]) - rows).max())
    assert worst <= 1 / 254 + 5e-5, f"a copied row is {worst} from the pattern's own"


def compile_cpp(tmp_path, code):
    """Compiler errors of a C++ snippet against the library's headers ("" when it compiles, None when no
    compiler or no headers are at hand)."""
    compiler = shutil.which("g++") or shutil.which("c++")
    if not compiler or not (ROOT / "include" / "velmora" / "catalogue.hpp").exists():
        return None
    src = tmp_path / "snippet.cpp"
    src.write_text(code, encoding="utf-8")
    r = subprocess.run([compiler, "-std=c++17", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", "-I", str(ROOT / "include"),
                        str(src)], capture_output=True, text=True)
    return r.stderr[:2000] if r.returncode else ""


def test_a_librarys_own_pattern_has_snippets_that_take_the_library(tmp_path):
    rows = [(0.0, 0.5, 0.0), (0.25, -0.5, 0.0), (0.5, 0.25, 0.0), (-0.5, 0.0, 0.0)]
    lib = velmora.PatternLibrary([velmora.SampledPattern("wiggle", "A test wiggle", rows)])
    path = tmp_path / "mine.html"
    assert gallery.write(str(path), library=lib) == N + 1
    d = chrome()
    try:
        open_page(d, path.as_uri() + "#view=wiggle&bpm=100")
        assert d.find_element("id", "d-name").text == "wiggle"
        assert d.find_element("id", "d-family").text.startswith("library: ")
        code = d.find_element("id", "d-python").get_attribute("textContent")
        cpp = d.find_element("id", "d-cpp").get_attribute("textContent")
        assert d.get_log("browser") == []
    finally:
        d.quit()
    scope = {}
    exec(compile(code, "snippet.py", "exec"), scope)
    player = scope["player_for"](lib)
    for seconds in (0.0, 0.15, 0.3, 0.61):
        got = player.offset(seconds)
        want = sample_at("wiggle", timing.pips_from_seconds(seconds, 100, exact=True), smooth=True, library=lib)
        assert np.allclose(got, want, rtol=0, atol=1e-12), f"the library's Python snippet at {seconds} s gives {got}, want {want}"
    assert 'library.sample("wiggle", i + 2)' in cpp and "const velmora::PatternLibrary& library" in cpp, cpp
    errors = compile_cpp(tmp_path, cpp)
    assert not errors, errors
