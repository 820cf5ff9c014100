"""Gallery: time to write the page, and its load time with every card in headless Chromium.

Needs selenium and Debian's chromium and chromium-driver. Run after `pip install ".[test]"`
(or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_gallery.py
"""
import argparse
import json
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "kit"))

from browser import chrome  # noqa: E402

import velmora  # noqa: E402
from velmora_kit import gallery  # noqa: E402


def pad(path, cards):
    """Repeats the page's records (renamed) up to `cards`, for a catalogue still being built."""
    with open(path, encoding="utf-8") as f:
        page = f.read()
    m = re.search(r'(<script type="application/json" id="data">)(.*?)(</script>)', page, re.S)
    data = json.loads(m.group(2))
    real = list(data["patterns"])
    k = 0
    while len(data["patterns"]) < cards:
        r = list(real[k % len(real)])
        r[0] = f"{r[0]}_copy{k // len(real) + 1}"
        data["patterns"].append(r)
        k += 1
    block = json.dumps(data, separators=(",", ":")).replace("</", "<\\/")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page[:m.start(2)] + block + page[m.end(2):])
    return len(data["patterns"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cards", type=int, default=0,
                        help="repeat records up to this many cards (e.g. 1731) when the catalogue is smaller")
    args = parser.parse_args()
    runs = args.runs
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "gallery.html")
        t = time.perf_counter()
        gallery.write(path)
        print(f"write page: {(time.perf_counter() - t) * 1e3:.0f} ms, {os.path.getsize(path) / 1e6:.2f} MB, "
              f"{len(velmora.catalogue())} cards")
        if args.cards > len(velmora.catalogue()):
            n = pad(path, args.cards)
            print(f"padded to {n} cards by repeating records: {os.path.getsize(path) / 1e6:.2f} MB")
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
