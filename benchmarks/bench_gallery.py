"""Gallery: time to write the page; in headless Chromium its load time with every card, a search,
drawing every card, opening a detail view, building the style x motion grid, a frame of play at
whole and at fractional pips (the cubic between rows) side by side, and the renderer's memory before
and after a scroll through every card.

Needs selenium and Debian's chromium and chromium-driver. Run after `pip install ".[test]"`
(or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_gallery.py
"""
import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))

from browser import chrome, metrics  # noqa: E402

import velmora  # noqa: E402
from velmora_kit import gallery  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs = args.runs
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "gallery.html")
        t = time.perf_counter()
        gallery.write(path)
        print(f"write page: {(time.perf_counter() - t) * 1e3:.0f} ms, {os.path.getsize(path) / 1e6:.2f} MB, "
              f"{len(velmora.catalogue())} cards")
        d = chrome()
        try:
            loads, builds, draw_all, search, detail, grid, frames = [], [], [], [], [], [], []
            for _ in range(runs):
                d.get("file://" + path)
                while d.execute_script("return document.body.dataset.ready") != "1":
                    time.sleep(0.01)
                loads.append(d.execute_script(
                    "const t = performance.timing; return t.loadEventEnd - t.navigationStart"))
                builds.append(d.execute_script("return window.velmoraGallery.builtMs"))
                search.append(d.execute_script("""
                    const s = document.getElementById('search'); const t0 = performance.now();
                    s.value = 'orbit'; s.dispatchEvent(new Event('input'));
                    document.body.offsetHeight; return performance.now() - t0"""))
                detail.append(d.execute_script("""
                    const t0 = performance.now(); window.velmoraGallery.open('helix', 'figure_eight');
                    document.body.offsetHeight; const t = performance.now() - t0;
                    document.getElementById('d-close').click(); return t"""))
                draw_all.append(d.execute_script(
                    "const t0 = performance.now(); window.velmoraGallery.drawAll(); return performance.now() - t0"))
            grid.append(d.execute_script("""
                const t0 = performance.now(); document.getElementById('grid-toggle').click();
                document.body.offsetHeight; const t = performance.now() - t0;
                document.getElementById('grid-toggle').click(); return t"""))
            # One frame of play: every card drawn near the screen and the open detail view moved to a pip,
            # 200 frames at whole pips and 200 at fractional ones, interleaved, after a warm-up.
            whole, between = d.execute_script("""
                window.velmoraGallery.open('helix', 'circle');
                const g = window.velmoraGallery, w = [], f = [];
                for (let k = 0; k < 50; k++) { g.seek(k); g.seek(k + 0.37); }
                for (let k = 0; k < 200; k++) {
                  let t0 = performance.now(); g.seek(k); document.body.offsetHeight; w.push(performance.now() - t0);
                  t0 = performance.now(); g.seek(k + 0.37); document.body.offsetHeight; f.push(performance.now() - t0);
                }
                document.getElementById('d-close').click();
                const med = xs => xs.sort((a, b) => a - b)[xs.length >> 1];
                return [med(w), med(f)]""")
            frames.append((whole, between))
            med = lambda xs: sorted(xs)[len(xs) // 2]  # noqa: E731
            print(f"page load (navigation start to load event end): median {med(loads):.0f} ms over {runs}")
            print(f"  of which the script building all cards: median {med(builds):.0f} ms")
            print(f"search 'orbit' (filter + layout): median {med(search):.1f} ms")
            print(f"opening the detail view of helix compared with figure_eight: median {med(detail):.1f} ms")
            print(f"showing the style x motion grid (built on the first show): median {med(grid):.1f} ms")
            print(f"one frame of play (the cards drawn, the detail view of helix against circle) at a whole pip: "
                  f"median {med([w for w, _ in frames]):.3f} ms; between pips (the cubic): "
                  f"median {med([f for _, f in frames]):.3f} ms")
            print(f"drawing every card's SVGs at once (normally done as cards scroll in): "
                  f"median {med(draw_all):.0f} ms")
            d.get("file://" + path)
            while d.execute_script("return document.body.dataset.ready") != "1":
                time.sleep(0.01)
            before = metrics(d)
            t = time.perf_counter()
            most = d.execute_async_script("""
                const done = arguments[0];
                const frame = () => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));
                (async () => {
                  let most = 0;
                  for (let y = 0; ; y += innerHeight + 500) {
                    scrollTo(0, y); await frame();
                    most = Math.max(most, window.velmoraGallery.drawnCount());
                    if (y >= document.documentElement.scrollHeight - innerHeight) break;
                  }
                  scrollTo(0, 0); await frame(); await frame();
                  done(most);
                })();""")
            took = time.perf_counter() - t
            after = metrics(d)
            print(f"scroll through every card: {took:.1f} s, at most {most} cards drawn at once; "
                  f"JS heap after GC {before['heap'] / 1e6:.2f} -> {after['heap'] / 1e6:.2f} MB, "
                  f"DOM nodes {before['nodes']} -> {after['nodes']}")
        finally:
            d.quit()


if __name__ == "__main__":
    main()
