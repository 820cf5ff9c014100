"use strict";
(function () {
  const started = performance.now();
  const data = JSON.parse(document.getElementById("data").textContent);
  const PPB = data.pipsPerBeat;
  const list = data.patterns.map(function (p, i) {
    return { i: i, name: p[0], desc: p[1], collection: p[2], family: p[3], period: p[4], dims: p[5], b64: p[6],
             style: p[7], motion: p[8], beats: p[4] / data.pipsPerBeat, text: (p[0] + " " + p[1]).toLowerCase() };
  });
  const byName = new Map();
  for (const p of list) byName.set(p.name, p);
  const $ = function (id) { return document.getElementById(id); };

  function decode(p) {
    const s = atob(p.b64), a = new Int8Array(s.length);
    for (let k = 0; k < s.length; k++) a[k] = s.charCodeAt(k);
    return a;
  }
  function esc(s) {
    return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
  }
  // Break a name only after its underscores.
  function nameHtml(s) { return esc(s).replace(/_/g, "_<wbr>"); }
  function beatsText(b) {
    return (Number.isInteger(b) ? String(b) : String(+b.toFixed(3))) + (b === 1 ? " beat" : " beats");
  }
  function f1(v) { return v.toFixed(1); }

  // Drawing. Values are signed bytes (value * 127); every panel maps [-1, 1]
  // to a fixed size, so that sizes compare across patterns. y is drawn up.
  const S = 100 / 127;
  const WIDTHS = [0.8, 1.6, 2.7, 4.0], SHADES = ["#b9bec6", "#7c838d", "#454b54", "#0d1014"];
  function depthBin(z) { return Math.max(0, Math.min(3, Math.floor((z + 127) / 254 * 4))); }
  // The x-y path centred on 0 in a square of +-100 (for three axes binned by z on [-1, 1]).
  function xyBody(r, n, dims, extra) {
    const step = Math.max(1, Math.ceil(n / 512));
    const X = function (k) { return f1(r[3 * k] * S); }, Y = function (k) { return f1(-r[3 * k + 1] * S); };
    if (dims === 1) {
      let lo = 127, hi = -127;
      for (let k = 0; k < n; k++) { lo = Math.min(lo, r[3 * k]); hi = Math.max(hi, r[3 * k]); }
      let ticks = "";
      for (let b = 0; b < n; b += PPB) ticks += "M" + X(b) + " -7V7";
      return '<path class="range" d="M' + f1(lo * S) + " 0H" + f1(hi * S) + '"/>' +
        '<path class="path" stroke-width="1.6" d="M-100 0H100' + ticks + '"/>' +
        '<text class="lbl" x="-100" y="-14">x only (one axis)</text>';
    }
    if (dims === 2 || extra === "flat") {
      let d = "M" + X(0) + " " + Y(0);
      for (let k = step; k <= n; k += step) { const q = k % n; d += "L" + X(q) + " " + Y(q); }
      return '<path class="path" stroke-width="1.6" d="' + d + '"/>';
    }
    const bins = ["", "", "", ""];
    for (let k = 0; k < n; k += step) {
      const q = Math.min(k + step, n) % n;
      bins[depthBin((r[3 * k + 2] + r[3 * q + 2]) / 2)] += "M" + X(k) + " " + Y(k) + "L" + X(q) + " " + Y(q);
    }
    let body = "";
    for (let b = 0; b < 4; b++) {
      if (bins[b]) body += '<path class="path" stroke="' + SHADES[b] + '" stroke-width="' + WIDTHS[b] + '" d="' + bins[b] + '"/>';
    }
    return body;
  }
  // The side view: z across (+-W for z = +-1), y up (+-100), centred on 0.
  function sideBody(r, n, dims, W, bare) {
    let body = bare ? "" : '<path class="grid" d="M0 -100V100M' + (-W) + ' 0H' + W + '"/>';
    if (dims < 3) return bare ? body : body + '<text class="lbl" x="' + (-W + 2) + '" y="-88">z = 0</text>';
    const step = Math.max(1, Math.ceil(n / 512)), s = W / 127;
    let d = "M" + f1(r[2] * s) + " " + f1(-r[1] * S);
    for (let k = step; k <= n; k += step) { const q = k % n; d += "L" + f1(r[3 * q + 2] * s) + " " + f1(-r[3 * q + 1] * S); }
    return body + '<path class="path" stroke="' + SHADES[3] + '" stroke-width="1.3" d="' + d + '"/>' +
      (bare ? "" : '<text class="lbl" x="' + (-W + 2) + '" y="-88">side: z&ndash;y</text>');
  }
  const AXES = ["x", "y", "z"];
  // x, y, z over `span` pips (the pattern looping), width w, half height h.
  function axesBody(r, n, dims, span, w, h, cls) {
    const step = Math.max(1, Math.ceil(span / (w * 1.5)));
    let body = "";
    for (let a = 0; a < dims; a++) {
      let pts = "";
      for (let k = 0; k <= span; k += step) { const q = k % n; pts += f1(k * w / span) + "," + f1(-r[3 * q + a] * h / 127) + " "; }
      body += '<polyline class="ax ' + AXES[a] + '" vector-effect="non-scaling-stroke" points="' + pts + '"/>';
    }
    return cls ? '<g class="' + cls + '">' + body + "</g>" : body;
  }
  function beatGrid(span, w, h) {
    let d = "M0 0H" + w;
    for (let b = PPB; b < span; b += PPB) d += "M" + f1(b * w / span) + " " + (-h) + "V" + h;
    return '<path class="grid" vector-effect="non-scaling-stroke" d="' + d + '"/>';
  }
  // One card's drawing: path (0..224 square), side view (232..300), axes strip (232..300 high).
  function cardSvg(p, r) {
    const n = p.period;
    return '<svg viewBox="0 0 300 300" role="img" aria-label="' + esc(p.name) + '">' +
      '<rect class="panel" width="224" height="224" rx="6"/><rect class="panel" x="232" width="68" height="224" rx="6"/>' +
      '<rect class="panel" y="232" width="300" height="68" rx="6"/>' +
      '<g transform="translate(112 112)"><path class="grid" d="M-100 0H100M0 -100V100"/>' +
      '<rect class="grid" x="-100" y="-100" width="200" height="200"/>' + xyBody(r, n, p.dims) +
      '<circle class="dot" r="6"/></g>' +
      '<g transform="translate(266 112)">' + sideBody(r, n, p.dims, 30) + '<circle class="dot" r="4"/></g>' +
      '<svg x="0" y="232" width="300" height="68" viewBox="0 -34 300 68">' + beatGrid(n, 300, 32) +
      axesBody(r, n, p.dims, n, 300, 30, "") + '<path class="cursor" d="M0 -34V34"/></svg></svg>';
  }

  const started2 = performance.now();
  let cardsHtml = "";
  for (const p of list) {
    cardsHtml += '<article class="card" tabindex="0" data-i="' + p.i + '"><div class="draw"></div>' +
      '<h3 class="name">' + nameHtml(p.name) + '</h3><p class="meta">' + esc(p.collection) + " &middot; " +
      esc(p.family) + " &middot; " + beatsText(p.beats) + " (" + p.period + " pips) &middot; " + p.dims + "D</p>" +
      '<p class="desc">' + esc(p.desc) + "</p></article>";
  }
  const main = $("cards");
  main.innerHTML = cardsHtml;
  cardsHtml = "";
  const inserted = performance.now();
  const cards = Array.prototype.slice.call(main.children);

  // Cards near the screen are drawn; cards that leave it drop their drawing.
  const live = new Map();
  let drawnMax = 0, drawsTotal = 0;
  function draw(i) {
    if (live.has(i)) return;
    drawsTotal++;
    const p = list[i], r = decode(p), box = cards[i].firstChild;
    box.innerHTML = cardSvg(p, r);
    const dots = box.querySelectorAll("circle.dot");
    live.set(i, { r: r, dot: dots[0], side: dots[1], cursor: box.querySelector("path.cursor") });
    drawnMax = Math.max(drawnMax, live.size);
    show(i, clock.pip);
  }
  function free(i) {
    if (!live.has(i)) return;
    live.delete(i);
    cards[i].firstChild.textContent = "";
  }
  function position(r, n, pip) { const q = ((pip % n) + n) % n; return [r[3 * q], r[3 * q + 1], r[3 * q + 2], q]; }
  function show(i, pip) {
    const c = live.get(i);
    if (!c) return;
    const p = list[i], v = position(c.r, p.period, pip);
    c.dot.setAttribute("cx", f1(v[0] * S));
    c.dot.setAttribute("cy", f1(-v[1] * S));
    c.dot.setAttribute("r", p.dims === 3 ? f1(6 + 3 * v[2] / 127) : "6");
    c.side.setAttribute("cx", f1(v[2] * 30 / 127));
    c.side.setAttribute("cy", f1(-v[1] * S));
    const xpos = f1(v[3] * 300 / p.period);
    c.cursor.setAttribute("d", "M" + xpos + " -34V34");
  }
  const watch = new IntersectionObserver(function (seen) {
    for (const e of seen) {
      const i = +e.target.dataset.i;
      if (e.isIntersecting) draw(i); else free(i);
    }
  }, { rootMargin: "300px 0px" });

  // Facets: each select lists what the facets before it leave, sorted, with counts.
  const FACETS = [
    { id: "collection", key: "collection", label: "all collections", order: "list" },
    { id: "family", key: "family", label: "all families" },
    { id: "style", key: "style", label: "all styles" },
    { id: "motion", key: "motion", label: "all motions" },
    { id: "dims", key: "dims", label: "any", unit: "D", order: "number" },
    { id: "beats", key: "beats", label: "any", order: "number", text: beatsText }
  ];
  const state = { q: "", collection: "", family: "", style: "", motion: "", dims: "", beats: "", bpm: "120", view: "", cmp: "" };
  function keyOf(p, key) { const v = p[key]; return v === null || v === undefined ? "" : String(v); }
  function refreshFacets() {
    let pool = list;
    for (const f of FACETS) {
      const counts = new Map();
      for (const p of pool) { const v = keyOf(p, f.key); if (v) counts.set(v, (counts.get(v) || 0) + 1); }
      let values = Array.from(counts.keys());
      if (f.order === "number") values.sort(function (a, b) { return +a - +b; });
      else if (f.order !== "list") values.sort();
      if (state[f.id] && !counts.has(state[f.id])) state[f.id] = "";
      const sel = $(f.id);
      let opts = '<option value="">' + f.label + "</option>";
      for (const v of values) {
        opts += '<option value="' + esc(v) + '">' + esc(f.text ? f.text(+v) : v + (f.unit || "")) + " (" + counts.get(v) + ")</option>";
      }
      sel.innerHTML = opts;
      sel.value = state[f.id];
      sel.disabled = values.length === 0;
      if (state[f.id]) pool = pool.filter(function (p) { return keyOf(p, f.key) === state[f.id]; });
    }
  }

  const search = $("search"), count = $("count"), empty = $("empty");
  let shownNow = 0;
  function apply() {
    const words = state.q.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; });
    let shown = 0;
    for (const p of list) {
      let ok = true;
      for (const f of FACETS) if (ok && state[f.id] && keyOf(p, f.key) !== state[f.id]) ok = false;
      for (let w = 0; ok && w < words.length; w++) ok = p.text.indexOf(words[w]) >= 0;
      cards[p.i].hidden = !ok;
      if (ok) shown++;
    }
    shownNow = shown;
    count.textContent = shown + " of " + list.length + " patterns";
    count.dataset.shown = String(shown);
    empty.hidden = shown > 0;
  }

  // The page address keeps the view: #q=...&collection=...&view=name&cmp=name.
  function saveAddress() {
    const params = new URLSearchParams();
    for (const k in state) if (state[k] && !(k === "bpm" && state[k] === "120")) params.set(k, state[k]);
    const h = params.toString();
    if (location.hash.slice(1) !== h) history.replaceState(null, "", h ? "#" + h : location.pathname + location.search);
  }
  function loadAddress() {
    const params = new URLSearchParams(location.hash.slice(1));
    for (const k in state) state[k] = params.get(k) || (k === "bpm" ? "120" : "");
    if (!validBpm(state.bpm)) state.bpm = "120";
    search.value = state.q;
    $("bpm").value = state.bpm;
    bpmMessage("");
    refreshFacets();
    apply();
    if (state.view && byName.has(state.view)) openDetail(state.view, state.cmp); else { state.view = ""; state.cmp = ""; closeDetail(); }
    saveAddress();      // what the page could not follow (an unknown name, a family outside the collection) is dropped
  }
  search.addEventListener("input", function () { state.q = search.value; apply(); saveAddress(); });
  for (const f of FACETS) {
    $(f.id).addEventListener("change", function (e) { state[f.id] = e.target.value; refreshFacets(); apply(); saveAddress(); });
  }
  function resetFilters() {
    for (const f of FACETS) state[f.id] = "";
    state.q = ""; search.value = "";
    refreshFacets(); apply(); saveAddress();
  }
  $("reset").addEventListener("click", resetFilters);
  $("toggle").addEventListener("click", function () {
    const open = $("bar").classList.toggle("open");
    $("toggle").setAttribute("aria-expanded", String(open));
  });

  // The clock: pips at the bpm while the cards play or the detail view runs.
  function validBpm(s) { const t = String(s).trim(); const b = t === "" ? NaN : Number(t); return isFinite(b) && b > 0 ? b : 0; }
  function bpmMessage(m) {
    $("bpm-msg").textContent = m;
    $("bpm").setAttribute("aria-invalid", m ? "true" : "false");
  }
  const clock = { pip: 0, origin: 0, originPip: 0, running: false };
  function bpm() { return validBpm(state.bpm) || 120; }
  function restartClock() { clock.origin = performance.now(); clock.originPip = clock.pip; }
  function bpmEdited() {
    const b = validBpm($("bpm").value);
    if (!b) { bpmMessage("BPM must be a positive number"); return; }
    bpmMessage("");
    restartClock();
    state.bpm = $("bpm").value.trim();
    saveAddress();
    if (current) snippets();
  }
  $("bpm").addEventListener("input", bpmEdited);
  $("bpm").addEventListener("change", bpmEdited);
  let playing = false;
  function showAll(pip) {
    for (const i of live.keys()) show(i, pip);
    if (current) showDetail(pip);
  }
  function frame(now) {
    clock.running = playing || (current !== null && detailRun);
    if (!clock.running) return;
    clock.pip = clock.originPip + Math.round((now - clock.origin) / 1000 * bpm() * PPB / 60);
    if (playing) for (const i of live.keys()) show(i, clock.pip);
    if (current) showDetail(clock.pip);
    requestAnimationFrame(frame);
  }
  function startClock() { if (!clock.running) { clock.running = true; restartClock(); requestAnimationFrame(frame); } }
  $("play").addEventListener("click", function () {
    playing = !playing;
    $("play").textContent = playing ? "Pause" : "Play";
    if (playing) startClock();
  });

  // The detail view.
  let current = null, other = null, detailRun = true, stageParts = null;
  const D = 4;          // the camera's distance in units: z = 1 is nearer and drawn 4/3 as large
  function persp(z) { return D / (D - z / 127); }
  function stageSvg(p, q) {
    const box = function (z, cls) {
      const s = f1(100 * persp(z * 127));
      return '<rect class="box ' + cls + '" x="-' + s + '" y="-' + s + '" width="' + (2 * s) + '" height="' + (2 * s) + '"/>';
    };
    let body = "";
    const threeD = p.dims === 3 || (q && q.dims === 3);
    if (threeD) {
      body += box(-1, "back");
      for (const sx of [-1, 1]) for (const sy of [-1, 1]) {
        body += '<path class="box" d="M' + f1(sx * 100 * persp(-127)) + " " + f1(sy * 100 * persp(-127)) + "L" +
          f1(sx * 100 * persp(127)) + " " + f1(sy * 100 * persp(127)) + '"/>';
      }
      body += box(1, "front");
    } else {
      body += box(0, "front");
    }
    body += '<path class="box" d="M-100 0H100M0 -100V100" stroke-dasharray="2 4"/>';
    if (q) body += '<circle class="ball cmp" r="14"/>';
    body += '<circle class="ball main" r="14"/>';
    return body;
  }
  // Path panel: the x-y path (x against time for one axis), arrows along the
  // direction of travel half-way through each beat, a numbered tick on each beat.
  function pathPoint(p, r, k) {
    const q = ((k % p.period) + p.period) % p.period;
    if (p.dims === 1) return [r[3 * q] * S, -100 + 200 * q / p.period];
    return [r[3 * q] * S, -r[3 * q + 1] * S];
  }
  function pathBody(p, r, cls) {
    const n = p.period;
    let body = "";
    if (p.dims === 1) {
      let d = "";
      for (let k = 0; k <= n; k++) { const v = pathPoint(p, r, Math.min(k, n - 1)); d += (k ? "L" : "M") + f1(v[0]) + " " + f1(k === n ? 100 : v[1]); }
      body += '<path class="path" stroke-width="1.8" d="' + d + '"/>';
    } else {
      body += xyBody(r, n, p.dims, cls ? "flat" : "");
    }
    const marks = Math.min(32, Math.max(4, Math.round(n / PPB)));
    const every = n / marks;
    for (let m = 0; m < marks; m++) {
      const k = Math.round(m * every + every / 2);
      const a = pathPoint(p, r, k - 3), b = pathPoint(p, r, k + 3), c = pathPoint(p, r, k);
      const dx = b[0] - a[0], dy = b[1] - a[1], len = Math.hypot(dx, dy);
      if (len < 0.5) continue;
      const ux = dx / len, uy = dy / len;
      body += '<path class="arrow" d="M' + f1(c[0] + ux * 7) + " " + f1(c[1] + uy * 7) + "L" + f1(c[0] - ux * 4 - uy * 4.5) + " " +
        f1(c[1] - uy * 4 + ux * 4.5) + "L" + f1(c[0] - ux * 4 + uy * 4.5) + " " + f1(c[1] - uy * 4 - ux * 4.5) + 'Z"/>';
    }
    for (let b = 0; b < n; b += PPB) {
      const v = pathPoint(p, r, b);
      body += '<circle class="tick" r="3" cx="' + f1(v[0]) + '" cy="' + f1(v[1]) + '"/>';
      if (n / PPB <= 16 && !cls) body += '<text class="lbl" x="' + f1(v[0] + 5) + '" y="' + f1(v[1] - 5) + '">' + (b / PPB + 1) + "</text>";
    }
    return cls ? '<g class="' + cls + '">' + body + "</g>" : body;
  }
  // Speed in units per beat, from the change over an eighth of a beat.
  function speeds(p, r) {
    const n = p.period, h = Math.max(1, PPB / 16), out = new Float32Array(n);
    for (let k = 0; k < n; k++) {
      const a = position(r, n, k - h), b = position(r, n, k + h);
      out[k] = Math.hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) / 127 / (2 * h) * PPB;
    }
    return out;
  }
  function speedLine(sp, n, span, top, cls) {
    const step = Math.max(1, Math.ceil(span / 900));
    let pts = "";
    for (let k = 0; k <= span; k += step) pts += f1(k * 600 / span) + "," + f1(100 - sp[k % n] / top * 100) + " ";
    return '<polyline class="speed' + (cls ? " " + cls : "") + '" vector-effect="non-scaling-stroke" points="' + pts + '"/>';
  }
  function speedGrid(span) {
    let d = "M0 100H600M0 0H600";
    for (let b = PPB; b < span; b += PPB) d += "M" + f1(b * 600 / span) + " 0V100";
    return '<path class="grid" vector-effect="non-scaling-stroke" d="' + d + '"/>';
  }
  function snippetPython(p) {
    const b = String(bpm());
    if (p.collection === "library") {
      return "import velmora\nfrom velmora_kit import timing\n\nBPM = " + b + "\n\n\ndef offset(library, seconds):\n" +
        '    \x22\x22\x22(x, y, z) of ' + p.name + " at `seconds` after beat zero at BPM beats per minute (library: the\n" +
        '    velmora.PatternLibrary holding it).\x22\x22\x22\n    return library.sample(' + JSON.stringify(p.name) +
        ", timing.pips_from_seconds(seconds, BPM)).as_tuple()\n";
    }
    return "import velmora\nfrom velmora_kit import timing\n\nBPM = " + b + "\n\n\ndef offset(seconds):\n" +
      '    \x22\x22\x22(x, y, z) of ' + p.name + ' at `seconds` after beat zero at BPM beats per minute.\x22\x22\x22\n' +
      "    return velmora.sample(" + JSON.stringify(p.name) + ", timing.pips_from_seconds(seconds, BPM)).as_tuple()\n";
  }
  function snippetCpp(p) {
    const b = bpm(), lit = Number.isInteger(b) ? b + ".0" : String(b);
    return "#include <cmath>\n#include <velmora/catalogue.hpp>\n\n// (x, y, z) of " + p.name +
      " at `seconds` after beat zero at `bpm` beats per minute.\n" +
      "velmora::Offset3 offset(double seconds, double bpm = " + lit + ") {\n" +
      "    const double pip = std::round(seconds * bpm * velmora::PIPS_PER_BEAT / 60.0);\n" +
      "    return velmora::sample(" + JSON.stringify(p.name) + ", static_cast<int>(pip));\n}\n";
  }
  function snippets() {
    $("d-python").textContent = snippetPython(current.p);
    $("d-cpp").textContent = snippetCpp(current.p);
  }
  function renderDetail() {
    const p = current.p, r = current.r, q = other ? other.p : null, rq = other ? other.r : null;
    $("d-name").innerHTML = nameHtml(p.name) + (q ? ' <small style="color:var(--cmp)">vs ' + nameHtml(q.name) + "</small>" : "");
    $("d-meta").textContent = p.collection + " \u00b7 " + p.family + (p.style ? " \u00b7 style " + p.style + " \u00b7 motion " + p.motion : "") +
      " \u00b7 " + beatsText(p.beats) + " (" + p.period + " pips) \u00b7 " + p.dims + "D";
    $("d-desc").textContent = p.desc;
    const stage = $("d-stage");
    stage.innerHTML = stageSvg(p, q);
    stageParts = { main: stage.querySelector("circle.ball.main"), cmp: stage.querySelector("circle.ball.cmp") };
    $("d-path-cap").textContent = (p.dims === 1 ? "x over time (time runs down)" : "The x-y path" + (p.dims === 3 ? " (thicker and darker where z is nearer 1)" : "")) +
      "; arrows: direction of travel; dots: beats" + (q ? "; dashed: " + q.name : "");
    $("d-path").innerHTML = '<path class="grid" d="M-100 0H100M0 -100V100"/><rect class="grid" x="-100" y="-100" width="200" height="200"/>' +
      (q ? pathBody(q, rq, "cmp") : "") + pathBody(p, r, "") + '<circle class="dot" r="6"/>' + (q ? '<circle class="dot cmp" r="4" style="fill:var(--cmp)"/>' : "");
    const deep = p.dims === 3 || (q !== null && q.dims === 3);
    $("d-figs").classList.toggle("deep", deep);
    $("d-side").innerHTML = deep ? '<path class="grid" d="M0 -100V100M-50 0H50"/><rect class="grid" x="-50" y="-100" width="100" height="200"/>' +
      (q ? '<g class="cmp">' + sideBody(rq, q.period, q.dims, 50, true) + "</g>" : "") + sideBody(r, p.period, p.dims, 50, true) + '<circle class="dot" r="6"/>' + (q ? '<circle class="dot cmp" r="4" style="fill:var(--cmp)"/>' : "") : "";
    current.sideDots = $("d-side").querySelectorAll("circle.dot");
    const span = Math.max(p.period, q ? q.period : 0);
    $("d-axes").innerHTML = beatGrid(span, 600, 108) + (q ? axesBody(rq, q.period, q.dims, span, 600, 100, "cmp") : "") +
      axesBody(r, p.period, p.dims, span, 600, 100, "") + '<path class="cursor" vector-effect="non-scaling-stroke" d="M0 -110V110"/>';
    const sp = speeds(p, r), sq = q ? speeds(q, rq) : null;
    let top = 0;
    for (const v of sp) top = Math.max(top, v);
    if (sq) for (const v of sq) top = Math.max(top, v);
    top = top > 0 ? top * 1.05 : 1;
    $("d-speed-cap").textContent = "Speed over the period, 0 to " + top.toFixed(2) + " units per beat" + (q ? " (dashed: " + q.name + ")" : "");
    $("d-speed").innerHTML = speedGrid(span) + (sq ? speedLine(sq, q.period, span, top, "cmp") : "") +
      speedLine(sp, p.period, span, top, "") + '<path class="cursor" vector-effect="non-scaling-stroke" d="M0 -4V104"/>';
    current.span = span;
    current.pathDots = $("d-path").querySelectorAll("circle.dot");
    current.cursors = [$("d-axes").lastChild, $("d-speed").lastChild];
    snippets();
    showDetail(clock.pip);
  }
  function showDetail(pip) {
    const place = function (ball, pt, v, dims) {
      const f = dims === 3 ? persp(v[2]) : 1;
      ball.setAttribute("cx", f1(v[0] * S * f));
      ball.setAttribute("cy", f1(-v[1] * S * f));
      ball.setAttribute("r", f1(14 * f));
      void pt;
    };
    const p = current.p, v = position(current.r, p.period, pip);
    place(stageParts.main, null, v, p.dims);
    const side = function (dot, w) { if (dot) { dot.setAttribute("cx", f1(w[2] * 50 / 127)); dot.setAttribute("cy", f1(-w[1] * S)); } };
    side(current.sideDots[0], v);
    if (other) side(current.sideDots[1], position(other.r, other.p.period, pip));
    const a = pathPoint(p, current.r, pip);
    current.pathDots[0].setAttribute("cx", f1(a[0]));
    current.pathDots[0].setAttribute("cy", f1(a[1]));
    if (other) {
      const w = position(other.r, other.p.period, pip);
      place(stageParts.cmp, null, w, other.p.dims);
      const b = pathPoint(other.p, other.r, pip);
      current.pathDots[1].setAttribute("cx", f1(b[0]));
      current.pathDots[1].setAttribute("cy", f1(b[1]));
    }
    const t = ((pip % current.span) + current.span) % current.span, x = f1(t * 600 / current.span);
    current.cursors[0].setAttribute("d", "M" + x + " -110V110");
    current.cursors[1].setAttribute("d", "M" + x + " -4V104");
  }
  let namesFilled = false;
  function openDetail(name, cmpName) {
    const p = byName.get(name);
    if (!p) return;
    if (!namesFilled) {
      namesFilled = true;
      let o = "";
      for (const e of list) o += '<option value="' + esc(e.name) + '">';
      $("names").innerHTML = o;
    }
    current = { p: p, r: decode(p) };
    other = null;
    const c = cmpName && byName.get(cmpName);
    if (c) other = { p: c, r: decode(c) };
    state.view = p.name; state.cmp = other ? c.name : "";
    $("d-compare").value = state.cmp;
    $("d-compare-msg").textContent = "";
    $("copy-status").textContent = "";
    $("detail").hidden = false;
    renderDetail();
    saveAddress();
    if (detailRun) startClock();
  }
  function closeDetail() {
    if (current === null) return;
    current = null; other = null; stageParts = null;
    $("detail").hidden = true;
    $("d-stage").textContent = ""; $("d-path").textContent = ""; $("d-side").textContent = ""; $("d-axes").textContent = ""; $("d-speed").textContent = "";
    state.view = ""; state.cmp = "";
    saveAddress();
  }
  main.addEventListener("click", function (e) {
    const card = e.target.closest(".card");
    if (card) openDetail(list[+card.dataset.i].name, "");
  });
  main.addEventListener("keydown", function (e) {
    const card = e.target.closest(".card");
    if (card && (e.key === "Enter" || e.key === " ")) { e.preventDefault(); openDetail(list[+card.dataset.i].name, ""); }
  });
  $("d-close").addEventListener("click", closeDetail);
  $("detail").addEventListener("click", function (e) { if (e.target === $("detail")) closeDetail(); });
  document.addEventListener("keydown", function (e) { if (e.key === "Escape") closeDetail(); });
  $("d-run").addEventListener("click", function () {
    detailRun = !detailRun;
    $("d-run").textContent = detailRun ? "Pause" : "Run";
    if (detailRun) startClock();
  });
  function setCompare(name) {
    if (!current) return;
    const t = name.trim();
    if (t && !byName.has(t)) { $("d-compare-msg").textContent = "No pattern is named \u201c" + t + "\u201d"; return; }
    other = t ? { p: byName.get(t), r: decode(byName.get(t)) } : null;
    state.cmp = t;
    $("d-compare-msg").textContent = "";
    renderDetail();
    saveAddress();
  }
  $("d-compare").addEventListener("change", function () { setCompare($("d-compare").value); });
  $("d-compare").addEventListener("input", function () { if (byName.has($("d-compare").value.trim())) setCompare($("d-compare").value); });
  $("d-compare-clear").addEventListener("click", function () { $("d-compare").value = ""; setCompare(""); });

  // Copying: the asynchronous clipboard where the page may use it, a selected
  // text area and the copy command otherwise.
  let lastCopied = "";
  function copy(text, what) {
    lastCopied = text;
    const done = function () { $("copy-status").textContent = "Copied " + what; };
    const fallback = function () {
      const t = document.createElement("textarea");
      t.value = text; t.setAttribute("readonly", ""); t.style.position = "fixed"; t.style.opacity = "0";
      document.body.appendChild(t); t.select();
      let ok = false;
      try { ok = document.execCommand("copy"); } catch (err) { ok = false; }
      t.remove();
      $("copy-status").textContent = ok ? "Copied " + what : "Select the text below to copy it";
    };
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).then(done, fallback);
    else fallback();
  }
  $("copy-name").addEventListener("click", function () { copy(current.p.name, "the name"); });
  $("copy-python").addEventListener("click", function () { copy(snippetPython(current.p), "the Python snippet"); });
  $("copy-cpp").addEventListener("click", function () { copy(snippetCpp(current.p), "the C++ snippet"); });

  window.addEventListener("hashchange", loadAddress);
  loadAddress();
  for (const card of cards) watch.observe(card);
  window.velmoraGallery = {
    builtMs: performance.now() - started,
    stepsMs: { parse: started2 - started, cards: inserted - started2 },
    drawnCount: function () { return live.size; },
    drawnMax: function () { return drawnMax; },
    drawsTotal: function () { return drawsTotal; },
    drawAll: function () { for (let i = 0; i < list.length; i++) draw(i); },
    count: function () { return shownNow; },
    pip: function () { return clock.pip; },
    bpm: bpm,
    seek: function (pip) { clock.pip = pip; restartClock(); showAll(pip); },
    show: show,
    open: openDetail,
    lastCopied: function () { return lastCopied; }
  };
  document.body.dataset.ready = "1";
})();
