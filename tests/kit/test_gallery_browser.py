"""The gallery in a real browser: every card, search and filters, play, a non-blank screenshot.

Needs Debian's chromium and chromium-driver and selenium; tests/run_kit.sh installs them
and sets VELMORA_REQUIRE_BROWSER=1, which turns a missing browser into a failure.
"""
import os
import time

import pytest

import velmora
import velmora_kit
from velmora_kit import gallery

from browser import browser_missing, chrome, png_pixels

missing = browser_missing()
if missing and os.environ.get("VELMORA_REQUIRE_BROWSER") == "1":
    raise RuntimeError(f"the browser test cannot run: {missing}")
pytestmark = pytest.mark.skipif(missing is not None, reason=missing or "")


@pytest.fixture(scope="module")
def page(tmp_path_factory):
    path = tmp_path_factory.mktemp("gallery") / "gallery.html"
    gallery.write(str(path))
    d = chrome()
    d.get(path.as_uri())
    for _ in range(200):
        if d.execute_script("return document.body.dataset.ready") == "1":
            break
        time.sleep(0.05)
    yield d
    d.quit()


def shown(d):
    return d.execute_script("return document.querySelectorAll('.card:not([hidden])').length")


def set_filters(d, words="", collection="", family="", dims=""):
    d.execute_script("""
        const [w, c, f, n] = arguments;
        const s = document.getElementById('search'); s.value = w; s.dispatchEvent(new Event('input'));
        for (const [id, v] of [['collection', c], ['family', f], ['dims', n]]) {
          const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event('change'));
        }""", words, collection, family, dims)


def test_every_pattern_has_a_card_and_nothing_was_fetched(page):
    names = page.execute_script("return Array.from(document.querySelectorAll('.card h3'), h => h.textContent)")
    assert len(names) == len(velmora.catalogue())
    assert names == [e["name"] for e in velmora.catalogue()]
    assert page.execute_script("return performance.getEntriesByType('resource').length") == 0
    assert page.execute_script("return window.velmoraGallery.count()") == len(names)


def test_typed_search_leaves_the_matching_cards(page):
    set_filters(page)
    box = page.find_element("id", "search")
    box.send_keys("orbit")
    want = len(velmora_kit.find("orbit"))
    assert 0 < want < len(velmora.catalogue())
    assert shown(page) == want == page.execute_script("return window.velmoraGallery.count()")
    assert page.find_element("id", "count").text == f"{want} of {len(velmora.catalogue())} patterns"
    box.send_keys(" eight")
    assert shown(page) == len(velmora_kit.find("orbit eight"))
    set_filters(page)
    assert shown(page) == len(velmora.catalogue())


@pytest.mark.parametrize("words, collection, family, dims", [
    ("", "atlas", "", "3"), ("", "", "weave", ""), ("beat", "initial", "", "2"), ("", "procedural", "drum", ""),
    ("zzzz", "", "", ""),
])
def test_filters_match_the_kit(page, words, collection, family, dims):
    set_filters(page, words, collection, family, dims)
    want = velmora_kit.find(words, collection=collection or None, family=family or None,
                            dimensions=int(dims) if dims else None)
    names = page.execute_script(
        "return Array.from(document.querySelectorAll('.card:not([hidden]) h3'), h => h.textContent)")
    assert names == [p.name for p in want]
    assert page.find_element("id", "empty").is_displayed() == (not want)
    set_filters(page)


def test_play_moves_the_dot_in_time(page):
    set_filters(page)
    page.execute_script("window.scrollTo(0, 0)")
    page.find_element("id", "bpm").clear()
    page.find_element("id", "bpm").send_keys("240")
    dot = "return document.querySelector('.card[data-i=\"2\"] svg.xy circle').getAttribute('cx')"  # circle
    before = page.execute_script(dot)
    start = time.monotonic()
    page.find_element("id", "play").click()
    time.sleep(0.6)
    page.find_element("id", "play").click()
    elapsed = time.monotonic() - start
    pip = page.execute_script("return window.velmoraGallery.pip()")
    # 240 bpm is 256 pips a second: the page's clock ran at most as long as the
    # two clicks took to reach it, however busy the machine.
    assert 1 <= pip <= 256 * elapsed + 16
    cx = page.execute_script(dot)
    assert float(cx) == round(round(velmora.circle(pip).x * 127) * (100 / 127), 1)  # as the page computes it
    assert before != cx or pip % 64 == 0


def test_screenshot_is_not_blank(page, tmp_path):
    set_filters(page)
    page.execute_script("window.scrollTo(0, 0)")
    png = page.get_screenshot_as_png()
    (tmp_path / "shot.png").write_bytes(png)
    width, height, ch, rows = png_pixels(png)
    assert (width, height) == tuple(page.execute_script("return [innerWidth, innerHeight]"))
    colours = set()
    dark = 0
    for row in rows[::4]:
        for x in range(0, width * ch, 4 * ch):
            px = row[x:x + 3]
            colours.add(px)
            dark += sum(px) < 200
    assert len(colours) > 50      # header, cards, paths in three axis colours and text
    assert dark > 500             # drawn lines and text, not an empty page
