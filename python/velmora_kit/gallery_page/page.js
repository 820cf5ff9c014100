// The gallery page: cards drawn from the embedded rows as they scroll into view, search and
// filters that combine, a style x motion grid of the beat patterns, a detail view (a dialog that
// keeps the keyboard's focus, opened as a new page address so that Back closes it), copying, and
// a clock that reads the rows between pips along the periodic Catmull-Rom cubic.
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
  // Moving marks are placed to a hundredth of a unit (1/10000 of the panel), so that slow motion still moves.
  function f2(v) { return v.toFixed(2); }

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
  // The uniform periodic Catmull-Rom cubic through rows p0 .. p3 at t in [0, 1) past p1, in row units
  // (value * 127), clamped to [-127, 127]; at t = 0 it is p1 exactly.
  function cubic(p0, p1, p2, p3, t) {
    const v = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t + (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
    return v < -127 ? -127 : v > 127 ? 127 : v;
  }
  // [x, y, z, place in the period] of rows r (period n) at a pip, fractional or whole.
  function position(r, n, pip) {
    const whole = Math.floor(pip), t = pip - whole, q = ((whole % n) + n) % n;
    if (t === 0) return [r[3 * q], r[3 * q + 1], r[3 * q + 2], q];
    const a = 3 * ((q + n - 1) % n), b = 3 * q, c = 3 * ((q + 1) % n), d = 3 * ((q + 2) % n);
    return [cubic(r[a], r[b], r[c], r[d], t), cubic(r[a + 1], r[b + 1], r[c + 1], r[d + 1], t),
            cubic(r[a + 2], r[b + 2], r[c + 2], r[d + 2], t), q + t];
  }
  function show(i, pip) {
    const c = live.get(i);
    if (!c) return;
    const p = list[i], v = position(c.r, p.period, pip);
    c.dot.setAttribute("cx", f2(v[0] * S));
    c.dot.setAttribute("cy", f2(-v[1] * S));
    c.dot.setAttribute("r", p.dims === 3 ? f2(6 + 3 * v[2] / 127) : "6");
    c.side.setAttribute("cx", f2(v[2] * 30 / 127));
    c.side.setAttribute("cy", f2(-v[1] * S));
    const xpos = f2(v[3] * 300 / p.period);
    c.cursor.setAttribute("d", "M" + xpos + " -34V34");
  }
  const watch = new IntersectionObserver(function (seen) {
    for (const e of seen) {
      const i = +e.target.dataset.i;
      if (e.isIntersecting) draw(i); else free(i);
    }
  }, { rootMargin: "300px 0px" });

  // Facets combine: a pattern is shown when it meets every chosen facet and the search, and each
  // select lists, sorted and with counts, the values that the other facets and the search leave (a
  // chosen value stays listed, with its count, even when the search leaves none of it).
  const FACETS = [
    { id: "collection", key: "collection", label: "all collections", order: "list" },
    { id: "family", key: "family", label: "all families" },
    { id: "style", key: "style", label: "all styles" },
    { id: "motion", key: "motion", label: "all motions" },
    { id: "dims", key: "dims", label: "any", unit: "D", order: "number" },
    { id: "beats", key: "beats", label: "any", order: "number", text: beatsText }
  ];
  const state = { q: "", collection: "", family: "", style: "", motion: "", dims: "", beats: "", bpm: "120", grid: "",
                  view: "", cmp: "" };
  function keyOf(p, key) { const v = p[key]; return v === null || v === undefined ? "" : String(v); }
  function searchWords() { return state.q.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; }); }
  // Whether p meets the search and every chosen facet but `skip`.
  function meets(p, words, skip) {
    for (const f of FACETS) if (f.id !== skip && state[f.id] && keyOf(p, f.key) !== state[f.id]) return false;
    for (let w = 0; w < words.length; w++) if (p.text.indexOf(words[w]) < 0) return false;
    return true;
  }
  const listed = new Map();     // each select's options as last written
  function refreshFacets() {
    const words = searchWords(), all = FACETS.map(function () { return new Map(); });
    // One pass: a pattern that meets everything counts for every facet; one that misses a single
    // facet counts for that facet alone (the others' filters are what it is counted under).
    for (const p of list) {
      let missed = -1, ok = true;
      for (let w = 0; ok && w < words.length; w++) ok = p.text.indexOf(words[w]) >= 0;
      if (!ok) continue;
      for (let k = 0; k < FACETS.length; k++) {
        const f = FACETS[k];
        if (state[f.id] && keyOf(p, f.key) !== state[f.id]) { if (missed >= 0) { missed = -2; break; } missed = k; }
      }
      if (missed === -2) continue;
      for (let k = 0; k < FACETS.length; k++) {
        if (missed >= 0 && k !== missed) continue;
        const v = keyOf(p, FACETS[k].key);
        if (v) all[k].set(v, (all[k].get(v) || 0) + 1);
      }
    }
    FACETS.forEach(function (f, k) {
      const counts = all[k];
      if (state[f.id] && !counts.has(state[f.id])) counts.set(state[f.id], 0);
      let values = Array.from(counts.keys());
      if (f.order === "number") values.sort(function (a, b) { return +a - +b; });
      else if (f.order === "list") values.sort(function (a, b) { return order(f.key, a) - order(f.key, b); });
      else values.sort();
      const sel = $(f.id);
      let opts = '<option value="">' + f.label + "</option>";
      for (const v of values) {
        const note = f.id === "family" && data.families[v] ? ' title="' + esc(data.families[v]) + '"' : "";
        opts += '<option value="' + esc(v) + '"' + note + ">" + esc(f.text ? f.text(+v) : v + (f.unit || "")) + " (" + counts.get(v) + ")</option>";
      }
      if (listed.get(f.id) !== opts) { sel.innerHTML = opts; listed.set(f.id, opts); }
      sel.value = state[f.id];
      sel.disabled = values.length === 0;
    });
    const note = $("family-note");
    note.hidden = !(state.family && data.families[state.family]);
    note.textContent = note.hidden ? "" : state.family + ": " + data.families[state.family];
  }
  // Collections in the catalogue's order.
  const firstSeen = new Map();
  for (const p of list) if (!firstSeen.has(p.collection)) firstSeen.set(p.collection, p.i);
  function order(key, v) { return key === "collection" ? firstSeen.get(v) : 0; }
  // The facets a link asks for, in order, dropping any value that leaves no pattern with those kept before it.
  function followableFacets() {
    for (const f of FACETS) {
      if (!state[f.id]) continue;
      const keep = list.some(function (p) {
        for (const g of FACETS) {
          if (g === f) break;
          if (state[g.id] && keyOf(p, g.key) !== state[g.id]) return false;
        }
        return keyOf(p, f.key) === state[f.id];
      });
      if (!keep) state[f.id] = "";
    }
  }

  const search = $("search"), count = $("count"), empty = $("empty");
  let shownNow = 0;
  function apply() {
    const words = searchWords();
    let shown = 0;
    for (const p of list) {
      const ok = meets(p, words, "");
      cards[p.i].hidden = !ok;
      if (ok) shown++;
    }
    shownNow = shown;
    count.textContent = shown + " of " + list.length + " patterns";
    count.dataset.shown = String(shown);
    empty.hidden = shown > 0;
    if (state.grid) applyGrid(words);
  }

  // The page address keeps the view: #q=...&collection=...&view=name&cmp=name. Opening the detail
  // view adds an address to the history (so Back closes it); everything else replaces the current one.
  function addressText() {
    const params = new URLSearchParams();
    for (const k in state) if (state[k] && !(k === "bpm" && state[k] === "120")) params.set(k, state[k]);
    return params.toString();
  }
  function saveAddress(push) {
    const h = addressText();
    const target = h ? "#" + h : location.pathname + location.search;
    if (push) history.pushState({ detail: true }, "", target);
    else if (location.hash.slice(1) !== h) history.replaceState(history.state, "", target);
    loadedHash = location.hash;
  }
  let loadedHash = null;
  function loadAddress() {
    if (location.hash === loadedHash) return;
    loadedHash = location.hash;
    const params = new URLSearchParams(location.hash.slice(1));
    for (const k in state) state[k] = params.get(k) || (k === "bpm" ? "120" : "");
    if (!validBpm(state.bpm)) state.bpm = "120";
    if (state.grid !== "1") state.grid = "";
    followableFacets();
    search.value = state.q;
    $("bpm").value = state.bpm;
    bpmMessage("");
    refreshFacets();
    showGrid(state.grid === "1");
    apply();
    if (state.view && byName.has(state.view)) openDetail(state.view, state.cmp); else { state.view = ""; state.cmp = ""; closeDetail(); }
    saveAddress(false);  // what the page could not follow (an unknown name, a family outside the collection) is dropped
  }
  search.addEventListener("input", function () { state.q = search.value; refreshFacets(); apply(); saveAddress(false); });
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

  // The style x motion grid of the beat patterns: a row per drum style, a column per motion (in the
  // catalogue's order), a cell per pattern with a small drawing of its path; built when first shown,
  // it follows the filters and the search as the cards do.
  let grid = null;
  function buildGrid() {
    const beats = list.filter(function (p) { return p.family === "beat" && p.style && p.motion; });
    const styles = Array.from(new Set(beats.map(function (p) { return p.style; }))).sort();
    const motions = Array.from(new Set(beats.map(function (p) { return p.motion; })));
    const at = new Map();
    for (const p of beats) at.set(p.style + "\u0000" + p.motion, p);
    let h = '<thead><tr><td></td>';
    for (const m of motions) h += '<th scope="col">' + esc(m) + "</th>";
    h += "</tr></thead><tbody>";
    for (const st of styles) {
      h += '<tr data-style="' + esc(st) + '"><th scope="row">' + esc(st) + "</th>";
      for (const m of motions) {
        const p = at.get(st + "\u0000" + m);
        h += p ? '<td><button class="cell" type="button" data-i="' + p.i + '" title="' + esc(p.name) + '" aria-label="' + esc(p.name) +
          '">' + cellSvg(p) + "</button></td>" : "<td></td>";
      }
      h += "</tr>";
    }
    $("grid-table").innerHTML = h + "</tbody>";
    grid = { rows: Array.prototype.slice.call($("grid-table").tBodies[0].rows),
             cells: Array.prototype.slice.call($("grid-table").querySelectorAll("button.cell")) };
  }
  function cellSvg(p) {
    const r = decode(p), n = p.period, step = Math.max(1, Math.floor(n / 48));
    let d = "";
    for (let k = 0; k <= n; k += step) {
      const q = k % n, x = r[3 * q] * S, y = p.dims === 1 ? -100 + 200 * q / n : -r[3 * q + 1] * S;
      d += (k ? "L" : "M") + Math.round(x) + " " + Math.round(y);
    }
    return '<svg viewBox="-110 -110 220 220" aria-hidden="true"><path d="' + d + '"/></svg>';
  }
  function applyGrid(words) {
    if (!grid) buildGrid();
    let shown = 0;
    for (const c of grid.cells) { const ok = meets(list[+c.dataset.i], words, ""); c.hidden = !ok; if (ok) shown++; }
    for (const row of grid.rows) row.hidden = !row.querySelector("button.cell:not([hidden])");
    $("grid").dataset.shown = String(shown);
    $("grid-empty").hidden = shown > 0;
  }
  function showGrid(on) {
    state.grid = on ? "1" : "";
    $("grid").hidden = !on;
    main.hidden = on;
    $("grid-toggle").setAttribute("aria-pressed", String(on));
    if (on) applyGrid(searchWords());
  }
  $("grid-toggle").addEventListener("click", function () { showGrid(!state.grid); if (!state.grid) apply(); saveAddress(false); });
  $("grid").addEventListener("click", function (e) {
    const c = e.target.closest("button.cell");
    if (c) { opener = c; openDetail(list[+c.dataset.i].name, "", true); }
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
    // Fractional: every frame of a playing clock is a new position, at any bpm.
    clock.pip = clock.originPip + (now - clock.origin) / 1000 * bpm() * PPB / 60;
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
    const v = position(r, p.period, k);
    if (p.dims === 1) return [v[0] * S, -100 + 200 * v[3] / p.period];
    return [v[0] * S, -v[1] * S];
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
    const ticks = [];
    for (let b = 0; b < n; b += PPB) {
      const v = pathPoint(p, r, b);
      body += '<circle class="tick" r="3" cx="' + f1(v[0]) + '" cy="' + f1(v[1]) + '"/>';
      ticks.push([v[0], v[1], b / PPB + 1]);
    }
    if (n / PPB <= 16 && !cls) body += beatLabels(ticks);
    return cls ? '<g class="' + cls + '">' + body + "</g>" : body;
  }
  // Beat numbers beside their ticks, none on another: beats drawn at the same point share one label
  // ("1, 3", "1\u20134"), and each label takes the first place around its tick, nearest first, that is clear of the
  // labels placed before it and inside the panel. Boxes are estimated from the label font (9 px: a
  // digit at most 6 px wide, a line 12 px high with the baseline 9 px down).
  // Beats 1, 2, 3, 5 as "1\u20133, 5".
  function beatList(beats) {
    const parts = [];
    for (let k = 0; k < beats.length; k++) {
      let j = k;
      while (j + 1 < beats.length && beats[j + 1] === beats[j] + 1) j++;
      parts.push(j >= k + 2 ? beats[k] + "\u2013" + beats[j] : j === k + 1 ? beats[k] + ", " + beats[j] : String(beats[k]));
      k = j;
    }
    return parts.join(", ");
  }
  const LBL_W = 6, LBL_H = 12, LBL_GAP = 1.5;
  function beatLabels(ticks) {
    const groups = [];
    for (const t of ticks) {
      const g = groups.find(function (o) { return Math.abs(o[0] - t[0]) < 0.5 && Math.abs(o[1] - t[1]) < 0.5; });
      if (g) g[2].push(t[2]); else groups.push([t[0], t[1], [t[2]]]);
    }
    const placed = [];
    let out = "";
    for (const g of groups) {
      const text = beatList(g[2]), w = text.length * LBL_W, h = LBL_H;
      let spot = null;
      for (let ring = 1; ring <= 8 && !spot; ring++) {
        const d = 3 + 4 * ring;
        for (let k = 0; k < 8 && !spot; k++) {
          const ang = -Math.PI / 4 + k * Math.PI / 4;
          // the box's centre d away from the tick along the direction, the box [x, y, w, h] around it
          const cx = g[0] + Math.cos(ang) * (d + w / 2), cy = g[1] + Math.sin(ang) * (d + h / 2);
          const box = [cx - w / 2, cy - h / 2, w, h];
          if (box[0] < -117 || box[1] < -117 || box[0] + w > 117 || box[1] + h > 117) continue;
          let clear = true;
          for (const o of placed) {
            if (box[0] < o[0] + o[2] + LBL_GAP && o[0] < box[0] + w + LBL_GAP &&
                box[1] < o[1] + o[3] + LBL_GAP && o[1] < box[1] + h + LBL_GAP) { clear = false; break; }
          }
          if (clear) spot = box;
        }
      }
      if (!spot) continue;
      placed.push(spot);
      out += '<text class="lbl" x="' + f1(spot[0]) + '" y="' + f1(spot[1] + 9) + '">' + text + "</text>";
    }
    return out;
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
  // The snippets read the pattern between pips as the page does: the kit's player (smooth by default)
  // in Python, and in C++ the same cubic through the four rows around.
  function snippetPython(p) {
    const b = String(bpm()), name = JSON.stringify(p.name);
    if (p.collection === "library") {
      return "from velmora_kit import Player\n\nBPM = " + b + "\n\n\ndef player_for(library):\n" +
        '    \x22\x22\x22A player of ' + p.name + " at BPM beats per minute (library: the velmora.PatternLibrary\n" +
        "    holding it); player.offset(seconds) is its (x, y, z) at `seconds` after beat zero, read\n" +
        '    between pips.\x22\x22\x22\n    player = Player(BPM)\n    player.play(' + name + ", library=library)\n    return player\n";
    }
    return "from velmora_kit import Player\n\nBPM = " + b + "\nplayer = Player(BPM)          # beat 0 at clock time 0; start_seconds= moves it\n" +
      "player.play(" + name + ")\n\n\ndef offset(seconds):\n" +
      '    \x22\x22\x22(x, y, z) of ' + p.name + " at `seconds` after beat zero at BPM beats per minute, read\n" +
      "    between pips (as velmora_kit.sample_at(" + name + ", pips, smooth=True) reads them).\x22\x22\x22\n" +
      "    return player.offset(seconds)\n";
  }
  function snippetCpp(p) {
    const b = bpm(), lit = Number.isInteger(b) ? b + ".0" : String(b), name = JSON.stringify(p.name);
    const own = p.collection === "library", from = own ? "library.sample(" : "velmora::sample(";
    const axis = function (a) { return "cubic(p0." + a + ", p1." + a + ", p2." + a + ", p3." + a + ")"; };
    return "#include <algorithm>\n#include <cmath>\n#include <velmora/catalogue.hpp>\n" + (own ? "#include <velmora/patterns.hpp>\n" : "") + "\n" +
      "// (x, y, z) of " + p.name + " at `seconds` after beat zero at `bpm` beats per minute, read between\n" +
      "// whole pips along the periodic Catmull-Rom cubic through the four rows around them" +
      (own ? "\n// (library: the velmora::PatternLibrary holding it).\n" : ".\n") +
      "velmora::Offset3 offset(" + (own ? "const velmora::PatternLibrary& library, " : "") + "double seconds, double bpm = " + lit + ") {\n" +
      "    const double pip = seconds * bpm * velmora::PIPS_PER_BEAT / 60.0;\n" +
      "    const double whole = std::floor(pip), t = pip - whole;\n" +
      "    const int i = static_cast<int>(whole);\n" +
      "    const velmora::Offset3 p0 = " + from + name + ", i - 1), p1 = " + from + name + ", i);\n" +
      "    const velmora::Offset3 p2 = " + from + name + ", i + 1), p3 = " + from + name + ", i + 2);\n" +
      "    const auto cubic = [t](double a, double b, double c, double d) {\n" +
      "        const double v = 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t +\n" +
      "                                (3 * b - a - 3 * c + d) * t * t * t);\n" +
      "        return std::clamp(v, -1.0, 1.0);\n    };\n" +
      "    return {" + axis("x") + ",\n            " + axis("y") + ",\n            " + axis("z") + "};\n}\n";
  }
  // The rows as the page holds them (to 1/127, four decimals), one row per line.
  function rowsJson(p, r) {
    const rows = [];
    for (let k = 0; k < p.period; k++) {
      rows.push("    [" + [0, 1, 2].map(function (a) { return String(Number((r[3 * k + a] / 127).toFixed(4))); }).join(", ") + "]");
    }
    return "{\n  \"name\": " + JSON.stringify(p.name) + ",\n  \"period_pips\": " + p.period + ",\n  \"pips_per_beat\": " + PPB +
      ",\n  \"dimensions\": " + p.dims + ",\n  \"precision\": \"rows rounded to multiples of 1/127 and to 4 decimals" +
      " (velmora_kit.batch.sample_period gives them exactly)\",\n  \"rows\": [\n" + rows.join(",\n") + "\n  ]\n}\n";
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
    $("d-family").textContent = data.families[p.family] ? p.family + ": " + data.families[p.family] : "";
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
      ball.setAttribute("cx", f2(v[0] * S * f));
      ball.setAttribute("cy", f2(-v[1] * S * f));
      ball.setAttribute("r", f2(14 * f));
      void pt;
    };
    const p = current.p, v = position(current.r, p.period, pip);
    place(stageParts.main, null, v, p.dims);
    const side = function (dot, w) { if (dot) { dot.setAttribute("cx", f2(w[2] * 50 / 127)); dot.setAttribute("cy", f2(-w[1] * S)); } };
    side(current.sideDots[0], v);
    if (other) side(current.sideDots[1], position(other.r, other.p.period, pip));
    const a = pathPoint(p, current.r, pip);
    current.pathDots[0].setAttribute("cx", f2(a[0]));
    current.pathDots[0].setAttribute("cy", f2(a[1]));
    if (other) {
      const w = position(other.r, other.p.period, pip);
      place(stageParts.cmp, null, w, other.p.dims);
      const b = pathPoint(other.p, other.r, pip);
      current.pathDots[1].setAttribute("cx", f2(b[0]));
      current.pathDots[1].setAttribute("cy", f2(b[1]));
    }
    const t = ((pip % current.span) + current.span) % current.span, x = f2(t * 600 / current.span);
    current.cursors[0].setAttribute("d", "M" + x + " -110V110");
    current.cursors[1].setAttribute("d", "M" + x + " -4V104");
  }
  // Opening and closing. The view opened by a click or a key is a new page address, so that Back closes
  // it; the focus moves into the view, stays inside it while it is open (Tab and Shift+Tab cycle through
  // its controls) and returns to what opened it when it closes.
  let opener = null;
  function openDetail(name, cmpName, push) {
    const p = byName.get(name);
    if (!p) return;
    const wasOpen = current !== null;
    current = { p: p, r: decode(p) };
    other = null;
    const c = cmpName && byName.get(cmpName);
    if (c) other = { p: c, r: decode(c) };
    state.view = p.name; state.cmp = other ? c.name : "";
    $("d-compare").value = state.cmp;
    closeNames();
    $("d-compare-msg").textContent = "";
    $("copy-status").textContent = "";
    $("detail").hidden = false;
    $("detail").scrollTop = 0;
    renderDetail();
    saveAddress(push === true && !wasOpen);
    if (!wasOpen) {
      if (!opener) opener = document.activeElement && document.activeElement !== document.body ? document.activeElement : cards[p.i];
      $("d-close").focus({ preventScroll: true });
    }
    if (detailRun) startClock();
  }
  // Closes the view (the address was already changed: Back, a link, a reload).
  function closeDetail() {
    if (current === null) return;
    const i = current.p.i;
    current = null; other = null; stageParts = null;
    closeNames();
    $("detail").hidden = true;
    $("d-stage").textContent = ""; $("d-path").textContent = ""; $("d-side").textContent = ""; $("d-axes").textContent = ""; $("d-speed").textContent = "";
    state.view = ""; state.cmp = "";
    const back = opener && document.contains(opener) && !opener.closest("[hidden]") ? opener : cards[i].hidden ? null : cards[i];
    opener = null;
    if (back) back.focus({ preventScroll: true });
  }
  // Closes the view as Close, Escape or a click beside it do: the address it added is left with Back.
  function closeByUser() {
    if (current === null) return;
    const pushed = history.state && history.state.detail;
    closeDetail();
    if (pushed) history.back(); else saveAddress(false);
  }
  function focusables() {
    return Array.prototype.filter.call($("detail").querySelectorAll("button, input, select, textarea, [href], [tabindex]"),
      function (e) { return e.tabIndex >= 0 && !e.disabled && e.getClientRects().length > 0; });
  }
  $("detail").addEventListener("keydown", function (e) {
    if (e.key !== "Tab") return;
    const f = focusables();
    if (!f.length) return;
    const first = f[0], last = f[f.length - 1], at = document.activeElement;
    if (e.shiftKey && (at === first || !$("detail").contains(at))) { e.preventDefault(); last.focus(); }
    else if (!e.shiftKey && (at === last || !$("detail").contains(at))) { e.preventDefault(); first.focus(); }
  });
  document.addEventListener("focusin", function (e) {
    if (current !== null && !$("detail").contains(e.target) && !copying) $("d-close").focus({ preventScroll: true });
  });
  main.addEventListener("click", function (e) {
    const card = e.target.closest(".card");
    if (card) { opener = card; openDetail(list[+card.dataset.i].name, "", true); }
  });
  main.addEventListener("keydown", function (e) {
    const card = e.target.closest(".card");
    if (card && (e.key === "Enter" || e.key === " ")) { e.preventDefault(); opener = card; openDetail(list[+card.dataset.i].name, "", true); }
  });
  $("d-close").addEventListener("click", closeByUser);
  $("detail").addEventListener("click", function (e) { if (e.target === $("detail")) closeByUser(); });
  document.addEventListener("keydown", function (e) { if (e.key === "Escape" && !e.defaultPrevented) closeByUser(); });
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
    saveAddress(false);
  }

  // The compare box's name list: up to 12 names holding what is typed (those starting with it first);
  // arrows move through it, Enter or a click takes a name, Escape closes the list (not the view).
  const box = $("d-compare"), names = $("d-compare-list");
  let choices = [], active = -1;
  function closeNames() {
    names.hidden = true; names.textContent = ""; choices = []; active = -1;
    box.setAttribute("aria-expanded", "false"); box.removeAttribute("aria-activedescendant");
  }
  function openNames() {
    const t = box.value.trim().toLowerCase();
    if (!t) { closeNames(); return; }
    const starts = [], holds = [];
    for (const e of list) {
      const k = e.name.toLowerCase().indexOf(t);
      if (k === 0) starts.push(e.name); else if (k > 0) holds.push(e.name);
      if (starts.length >= 12) break;
    }
    choices = starts.concat(holds).slice(0, 12);
    if (!choices.length || (choices.length === 1 && choices[0] === box.value.trim())) { closeNames(); return; }
    active = -1;
    let o = "";
    choices.forEach(function (n, k) { o += '<li role="option" id="d-opt-' + k + '" aria-selected="false" data-name="' + esc(n) + '">' + nameHtml(n) + "</li>"; });
    names.innerHTML = o;
    names.hidden = false;
    box.setAttribute("aria-expanded", "true");
  }
  function markActive(k) {
    active = k;
    Array.prototype.forEach.call(names.children, function (li, j) { li.setAttribute("aria-selected", String(j === k)); });
    if (k >= 0) { box.setAttribute("aria-activedescendant", "d-opt-" + k); names.children[k].scrollIntoView({ block: "nearest" }); }
    else box.removeAttribute("aria-activedescendant");
  }
  function take(name) { box.value = name; closeNames(); setCompare(name); }
  box.addEventListener("input", function () {
    openNames();
    if (byName.has(box.value.trim())) setCompare(box.value);
  });
  box.addEventListener("keydown", function (e) {
    const open = !names.hidden;
    if (e.key === "Escape" && open) { e.preventDefault(); e.stopPropagation(); closeNames(); return; }
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      if (!open) { openNames(); if (names.hidden) return; }
      const n = choices.length, step = e.key === "ArrowDown" ? 1 : -1;
      markActive(active < 0 ? (step > 0 ? 0 : n - 1) : (active + step + n) % n);
      return;
    }
    if (e.key === "Enter") {
      e.preventDefault();
      if (open && active >= 0) take(choices[active]); else { closeNames(); setCompare(box.value); }
    }
  });
  box.addEventListener("change", function () { if (names.hidden) setCompare(box.value); });
  box.addEventListener("blur", function () { setTimeout(function () { if (document.activeElement !== box) closeNames(); }, 150); });
  names.addEventListener("mousedown", function (e) { e.preventDefault(); });
  names.addEventListener("click", function (e) { const li = e.target.closest("li"); if (li) take(li.dataset.name); });
  $("d-compare-clear").addEventListener("click", function () { box.value = ""; closeNames(); setCompare(""); });

  // Copying: the asynchronous clipboard where the page may use it, a selected
  // text area and the copy command otherwise.
  let lastCopied = "", copying = false;
  function copy(text, what) {
    lastCopied = text;
    const done = function () { $("copy-status").textContent = "Copied " + what; };
    const fallback = function () {
      const t = document.createElement("textarea"), back = document.activeElement;
      t.value = text; t.setAttribute("readonly", ""); t.style.position = "fixed"; t.style.opacity = "0";
      copying = true;
      document.body.appendChild(t); t.select();
      let ok = false;
      try { ok = document.execCommand("copy"); } catch (err) { ok = false; }
      t.remove();
      if (back && back.focus) back.focus({ preventScroll: true });
      copying = false;
      $("copy-status").textContent = ok ? "Copied " + what : "Select the text below to copy it";
    };
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).then(done, fallback);
    else fallback();
  }
  $("copy-name").addEventListener("click", function () { copy(current.p.name, "the name"); });
  $("copy-python").addEventListener("click", function () { copy(snippetPython(current.p), "the Python snippet"); });
  $("copy-cpp").addEventListener("click", function () { copy(snippetCpp(current.p), "the C++ snippet"); });
  $("copy-rows").addEventListener("click", function () { copy(rowsJson(current.p, current.r), "the rows as JSON (to 1/127)"); });

  window.addEventListener("popstate", loadAddress);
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
    current: function () { return current ? current.p : null; },
    lastCopied: function () { return lastCopied; }
  };
  document.body.dataset.ready = "1";
})();
