"""Gallery: time to write the page, and its load time with every card in headless Chromium.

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

from browser import chrome  # noqa: E402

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
            loads, builds, draw_all, search = [], [], [], []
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
                draw_all.append(d.execute_script(
                    "const t0 = performance.now(); window.velmoraGallery.drawAll(); return performance.now() - t0"))
            med = lambda xs: sorted(xs)[len(xs) // 2]  # noqa: E731
            print(f"page load (navigation start to load event end): median {med(loads):.0f} ms over {runs}")
            print(f"  of which the script building all cards: median {med(builds):.0f} ms")
            print(f"search 'orbit' (filter + layout): median {med(search):.1f} ms")
            print(f"drawing every card's SVGs at once (normally done as cards scroll in): "
                  f"median {med(draw_all):.0f} ms")
        finally:
            d.quit()


if __name__ == "__main__":
    main()
