"""A static HTML gallery of every built-in pattern.

    python -m velmora_kit.gallery [OUT.html]

writes one self-contained page (no network, no external scripts or styles)
with a card per pattern: its x-y path as SVG (for three-axis patterns the line
gets thicker and darker where z is larger), x, y and z over one period, name,
description, collection, family, period in beats and dimensions. A search box
and filters by collection, family and dimensions narrow the cards; a play
control moves a dot along every path on screen in time at a chosen bpm.

The rows are embedded quantised to signed bytes (value * 127, rounded), which
is plenty for drawing; the search follows ``velmora_kit.find``: every word
must occur in the name or the description, ignoring case.
"""

import argparse
import base64
import html
import json
import sys
from typing import List, Optional, Sequence

import velmora

from .patterns import PatternInfo, patterns

__all__ = ["build_page", "write", "main"]


def _quantised_rows(info: PatternInfo, library: Optional[velmora.PatternLibrary]) -> bytes:
    """The pattern's rows, x y z interleaved, as signed bytes round(v * 127)."""
    try:
        import numpy as np

        from .batch import sample_period
    except ModuleNotFoundError:
        out = bytearray()
        for pip in range(info.period_pips):
            o = library.sample(info.name, pip) if library is not None else velmora.sample(info.name, pip)
            for v in o.as_tuple():
                out.append(round(v * 127) & 0xFF)
        return bytes(out)
    rows = sample_period(info.name, library=library)
    return bytes(np.rint(rows * 127.0).astype(np.int8).tobytes())


def _records(entries: Sequence[PatternInfo], library: Optional[velmora.PatternLibrary]) -> List[List[object]]:
    return [
        [p.name, p.description, p.collection, p.family, p.period_pips, p.dimensions,
         base64.b64encode(_quantised_rows(p, library)).decode("ascii")]
        for p in entries
    ]


def build_page(title: str = "velmora pattern gallery", library: Optional[velmora.PatternLibrary] = None) -> str:
    """The gallery page as one HTML string (every built-in, and a library's own patterns if given)."""
    entries = patterns(library)
    data = json.dumps({"pipsPerBeat": velmora.PIPS_PER_BEAT, "patterns": _records(entries, library)},
                      separators=(",", ":"), ensure_ascii=True)
    # Nothing inside the data block may close it.
    data = data.replace("</", "<\\/")
    return (_PAGE.replace("@TITLE@", html.escape(title))
            .replace("@COUNT@", str(len(entries)))
            .replace("@DATA@", data))


def write(path: str, title: str = "velmora pattern gallery",
          library: Optional[velmora.PatternLibrary] = None) -> int:
    """Writes the gallery to `path`; returns the number of cards."""
    page = build_page(title, library)
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return len(patterns(library))


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python -m velmora_kit.gallery",
        description="Write a self-contained HTML page showing every built-in velmora pattern.")
    parser.add_argument("out", nargs="?", default="velmora-gallery.html", help="the page to write "
                        "(default: velmora-gallery.html)")
    parser.add_argument("--title", default="velmora pattern gallery", help="the page title")
    args = parser.parse_args(argv)
    n = write(args.out, args.title)
    print(f"wrote {args.out}: {n} patterns", file=sys.stderr)
    return 0


_PAGE = r"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>@TITLE@</title>
<style>
:root { --bg: #f6f5f1; --card: #fff; --ink: #222; --soft: #777; --line: #ddd; --x: #d1495b; --y: #2e933c; --z: #2f6dc4; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.35 system-ui, sans-serif; background: var(--bg); color: var(--ink); }
header { position: sticky; top: 0; z-index: 2; background: #23262d; color: #eee; padding: 10px 16px;
  display: flex; flex-wrap: wrap; gap: 10px 16px; align-items: center; }
header h1 { font-size: 17px; margin: 0 8px 0 0; font-weight: 600; }
header input, header select, header button { font: inherit; padding: 4px 6px; border-radius: 4px; border: 1px solid #555; }
header input[type=search] { width: 16em; }
header input[type=number] { width: 5em; }
header label { display: flex; gap: 6px; align-items: center; }
#count { margin-left: auto; color: #bbb; }
.legend { font-size: 12px; color: #bbb; }
.legend b.x { color: #ff7d8b; } .legend b.y { color: #7fd88a; } .legend b.z { color: #8fb8ff; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(200px, 1fr)); gap: 12px; padding: 14px 16px; }
.card { background: var(--card); border: 1px solid var(--line); border-radius: 8px; padding: 8px 10px 10px;
  content-visibility: auto; contain-intrinsic-size: auto 360px; }
.card[hidden] { display: none; }
.card h3 { font-size: 13.5px; margin: 6px 0 2px; word-break: break-all; }
.card .meta { font-size: 12px; color: var(--soft); margin: 0 0 4px; }
.card .desc { font-size: 12px; margin: 0; }
.card .draw { min-height: 250px; }
svg { display: block; width: 100%; }
svg.xy { aspect-ratio: 1; background: #fbfbf9; border-radius: 6px; }
svg.t { height: 64px; margin-top: 4px; background: #fbfbf9; border-radius: 6px; }
svg .grid { stroke: #e6e6e1; stroke-width: 1; fill: none; }
svg .path { fill: none; stroke: #333; stroke-linejoin: round; stroke-linecap: round; }
svg .ax { fill: none; stroke-width: 1.6; }
svg .ax.x { stroke: var(--x); } svg .ax.y { stroke: var(--y); } svg .ax.z { stroke: var(--z); }
svg .dot { fill: #e8871e; stroke: #fff; stroke-width: 2; }
svg .cursor { stroke: #e8871e; stroke-width: 2; }
#empty { padding: 30px; color: var(--soft); }
</style>
</head>
<body>
<header>
  <h1>velmora patterns</h1>
  <input id="search" type="search" placeholder="Search names and descriptions" aria-label="Search">
  <label>Collection <select id="collection"><option value="">all</option></select></label>
  <label>Family <select id="family"><option value="">all</option></select></label>
  <label>Dimensions <select id="dims"><option value="">all</option><option>1</option><option>2</option><option>3</option></select></label>
  <label>BPM <input id="bpm" type="number" min="1" max="999" value="120"></label>
  <button id="play" type="button">Play</button>
  <span class="legend">x-y path (y up; three axes: thicker and darker where z is larger, from the pattern's lowest to its highest z) &middot;
    over one period: <b class="x">x</b> <b class="y">y</b> <b class="z">z</b></span>
  <span id="count">@COUNT@ patterns</span>
</header>
<main id="cards"></main>
<p id="empty" hidden>No pattern matches.</p>
<script type="application/json" id="data">@DATA@</script>
<script>
"use strict";
(function () {
  const started = performance.now();
  const data = JSON.parse(document.getElementById("data").textContent);
  const PPB = data.pipsPerBeat;
  const list = data.patterns.map(function (p, i) {
    return { i: i, name: p[0], desc: p[1], collection: p[2], family: p[3], period: p[4], dims: p[5], b64: p[6],
             text: (p[0] + " " + p[1]).toLowerCase(), rows: null };
  });
  function rowsOf(p) {
    if (p.rows === null) {
      const s = atob(p.b64);
      const a = new Int8Array(s.length);
      for (let k = 0; k < s.length; k++) a[k] = s.charCodeAt(k);
      p.rows = a;
    }
    return p.rows;
  }
  function esc(s) {
    return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
  }
  const S = 100 / 127;
  const WIDTHS = [0.8, 1.6, 2.7, 4.0], SHADES = ["#b9bec6", "#7c838d", "#454b54", "#0d1014"];
  function xySvg(p) {
    const r = rowsOf(p), n = p.period, step = Math.max(1, Math.ceil(n / 512));
    const X = function (k) { return (r[3 * k] * S).toFixed(1); };
    const Y = function (k) { return (-r[3 * k + 1] * S).toFixed(1); };
    let body = "";
    if (p.dims < 3) {
      let d = "M" + X(0) + " " + Y(0);
      for (let k = step; k <= n; k += step) { const q = k % n; d += "L" + X(q) + " " + Y(q); }
      body = '<path class="path" stroke-width="1.6" d="' + d + '"/>';
    } else {
      // Depth from the pattern's own lowest to its highest z, in four steps.
      let lo = 127, hi = -127;
      for (let k = 0; k < n; k++) { lo = Math.min(lo, r[3 * k + 2]); hi = Math.max(hi, r[3 * k + 2]); }
      const bins = ["", "", "", ""];
      for (let k = 0; k < n; k += step) {
        const q = Math.min(k + step, n) % n;
        const z = ((r[3 * k + 2] + r[3 * q + 2]) / 2 - lo) / Math.max(1, hi - lo);
        const b = Math.max(0, Math.min(3, Math.floor(z * 4)));
        bins[b] += "M" + X(k) + " " + Y(k) + "L" + X(q) + " " + Y(q);
      }
      for (let b = 0; b < 4; b++) {
        if (bins[b]) body += '<path class="path" stroke="' + SHADES[b] + '" stroke-width="' + WIDTHS[b] + '" d="' + bins[b] + '"/>';
      }
    }
    return '<svg class="xy" viewBox="-112 -112 224 224" role="img" aria-label="x-y path of ' + p.name + '">' +
      '<path class="grid" d="M-100 0H100M0 -100V100"/><rect class="grid" x="-100" y="-100" width="200" height="200"/>' +
      body + '<circle class="dot" r="6" cx="' + X(0) + '" cy="' + Y(0) + '"/></svg>';
  }
  function timeSvg(p) {
    const r = rowsOf(p), n = p.period, step = Math.max(1, Math.ceil(n / 256));
    let body = "";
    const names = ["x", "y", "z"];
    for (let a = 0; a < p.dims; a++) {
      let pts = "";
      for (let k = 0; k <= n; k += step) { const q = k % n; pts += (k * 256 / n).toFixed(1) + "," + (-Math.round(r[3 * q + a] * S)) + " "; }
      body += '<polyline class="ax ' + names[a] + '" points="' + pts + '"/>';
    }
    let beats = "";
    for (let b = PPB; b < n; b += PPB) beats += "M" + (b * 256 / n).toFixed(1) + " -100V100";
    return '<svg class="t" viewBox="0 -108 256 216" preserveAspectRatio="none" role="img" aria-label="x, y, z of ' +
      p.name + ' over one period"><path class="grid" vector-effect="non-scaling-stroke" d="M0 0H256' + beats + '"/>' + body +
      '<path class="cursor" vector-effect="non-scaling-stroke" d="M0 -108V108"/></svg>';
  }
  function beats(p) {
    const b = p.period / PPB;
    return (Number.isInteger(b) ? String(b) : b.toFixed(2)) + (b === 1 ? " beat" : " beats");
  }
  const parsed = performance.now();
  // Cards are laid out at once; their drawings are made when a card first
  // comes near the screen, so the page stays quick with every card in it.
  let html = "";
  for (const p of list) {
    html += '<article class="card" data-i="' + p.i + '"><div class="draw"></div>' +
      "<h3>" + esc(p.name) + '</h3><p class="meta">' + esc(p.collection) + " &middot; " + esc(p.family) + " &middot; " +
      beats(p) + " (" + p.period + " pips) &middot; " + p.dims + "D</p>" + '<p class="desc">' + esc(p.desc) + "</p></article>";
  }
  const main = document.getElementById("cards");
  main.innerHTML = html;
  const inserted = performance.now();
  const cards = Array.prototype.slice.call(main.children);
  const drawn = new Uint8Array(list.length);
  let drawnCount = 0;
  function draw(i) {
    if (drawn[i]) return;
    drawn[i] = 1;
    drawnCount++;
    cards[i].firstChild.innerHTML = xySvg(list[i]) + timeSvg(list[i]);
  }

  function fill(id, values) {
    const sel = document.getElementById(id);
    for (const v of values) { const o = document.createElement("option"); o.textContent = v; sel.appendChild(o); }
  }
  function distinct(key) {
    const seen = [];
    for (const p of list) if (seen.indexOf(p[key]) < 0) seen.push(p[key]);
    return seen;
  }
  fill("collection", distinct("collection"));
  fill("family", distinct("family"));

  const search = document.getElementById("search"), fCol = document.getElementById("collection"),
    fFam = document.getElementById("family"), fDim = document.getElementById("dims"),
    count = document.getElementById("count"), empty = document.getElementById("empty");
  function apply() {
    const words = search.value.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; });
    const c = fCol.value, f = fFam.value, d = fDim.value;
    let shown = 0;
    for (const p of list) {
      let ok = (!c || p.collection === c) && (!f || p.family === f) && (!d || String(p.dims) === d);
      for (let w = 0; ok && w < words.length; w++) ok = p.text.indexOf(words[w]) >= 0;
      cards[p.i].hidden = !ok;
      if (ok) shown++;
    }
    count.textContent = shown + " of " + list.length + " patterns";
    count.dataset.shown = String(shown);
    empty.hidden = shown > 0;
  }
  search.addEventListener("input", apply);
  fCol.addEventListener("change", apply);
  fFam.addEventListener("change", apply);
  fDim.addEventListener("change", apply);

  // Playing moves the dot of every card on screen; cards scrolled away are skipped.
  const onScreen = new Set();
  let playing = false, origin = 0, originPip = 0, lastPip = 0;
  const watch = new IntersectionObserver(function (seen) {
    for (const e of seen) {
      const i = +e.target.dataset.i;
      if (e.isIntersecting) { draw(i); onScreen.add(i); if (playing) show(i, lastPip); } else onScreen.delete(i);
    }
  }, { rootMargin: "300px 0px" });
  for (const card of cards) watch.observe(card);
  const playButton = document.getElementById("play"), bpmInput = document.getElementById("bpm");
  function bpm() { const b = parseFloat(bpmInput.value); return b > 0 && isFinite(b) ? b : 120; }
  function pipAt(now) { return originPip + Math.round((now - origin) / 1000 * bpm() * PPB / 60); }
  function show(i, pip) {
    const p = list[i], r = rowsOf(p), n = p.period, q = ((pip % n) + n) % n;
    const svg = cards[i].querySelector("svg.xy"), dot = svg.lastChild;
    dot.setAttribute("cx", (r[3 * q] * S).toFixed(1));
    dot.setAttribute("cy", (-r[3 * q + 1] * S).toFixed(1));
    dot.setAttribute("r", p.dims === 3 ? (6 + 3 * r[3 * q + 2] / 127).toFixed(1) : "6");
    const cur = cards[i].querySelector("svg.t").lastChild, xpos = (q * 256 / n).toFixed(1);
    cur.setAttribute("d", "M" + xpos + " -108V108");
  }
  function frame(now) {
    if (!playing) return;
    lastPip = pipAt(now);
    for (const i of onScreen) show(i, lastPip);
    requestAnimationFrame(frame);
  }
  playButton.addEventListener("click", function () {
    playing = !playing;
    playButton.textContent = playing ? "Pause" : "Play";
    if (playing) { origin = performance.now(); originPip = lastPip; requestAnimationFrame(frame); }
  });
  bpmInput.addEventListener("change", function () { if (playing) { originPip = lastPip; origin = performance.now(); } });

  apply();
  window.velmoraGallery = {
    builtMs: performance.now() - started,
    stepsMs: { parse: parsed - started, cards: inserted - parsed },
    drawnCount: function () { return drawnCount; },
    drawAll: function () { for (let i = 0; i < list.length; i++) draw(i); },
    count: function () { return +count.dataset.shown; },
    pip: function () { return lastPip; },
    show: show
  };
  document.body.dataset.ready = "1";
})();
</script>
</body>
</html>
"""

if __name__ == "__main__":
    sys.exit(main())
