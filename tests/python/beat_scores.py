"""The beat collections rebuilt from their written rules, for the tests.

A reader of the drum score format of tools/generate/beat/scores/README.md, the
drum signals a score gives (group signals, ghosts, swung notes, the hat tick,
the float between hits), the building blocks they stand on (the onset envelope,
the soft ceiling, the rhythm-weighted phase, side alternation of gestures) and
the sixteen motion archetypes, each as the comment at the top of its source
file states it. None of it calls the generator.
"""
import math
import os
from fractions import Fraction

SCORES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "generate", "beat", "scores")

BAR = 256
GROUPS = ("kick", "snare", "hat", "tom", "bass", "crash")
GHOST_LEVEL = 4  # a snare-group note of this level or below is a ghost note

TWO_PI = 2.0 * math.pi

# --- the score format -----------------------------------------------------------


class Note:
    __slots__ = ("time", "level", "swing")

    def __init__(self, time, level, swing=Fraction(0)):
        self.time = time    # exact pips from the start of the loop
        self.level = level  # tenths of full velocity, 1 to 10
        self.swing = swing  # the lane's swing delay already in time

    @property
    def velocity(self):
        return self.level / 10.0


class Score:
    def __init__(self, bars, lanes, tuplets):
        self.bars = bars
        self.tuplets = tuplets  # [(lane, start, span, cells)] as written
        self.period = bars * BAR
        self.lanes = lanes  # [(name, group, [Note] in ascending time)] in declaration order


def _time(token):
    """N, N/D or N+A/D pips."""
    whole, plus, frac = token.partition("+")
    if plus:
        return Fraction(int(whole)) + Fraction(frac)
    return Fraction(token)


def _level(cell):
    return 10 if cell == "X" else int(cell)


def parse_score(text):
    """The score of a text in the documented format (assumed well formed)."""
    bars = None
    order, group, placed, odd, swing, grid_bars, tuplets = [], {}, {}, {}, {}, {}, []
    for raw in text.splitlines():
        line = raw.split("#", 1)[0]
        words = line.split()
        if not words:
            continue
        key = words[0]
        if key == "bars":
            bars = int(words[1])
        elif key == "lane":
            order.append(words[1])
            group[words[1]] = words[2]
            placed[words[1]], odd[words[1]] = [], []
        elif key == "swing":
            swing[words[1]] = _time(words[2])
        elif key == "at":
            placed[words[1]].append([_time(words[2]), _level(words[3])])
        elif key == "tuplet":
            start, span, cells = _time(words[2]), _time(words[3]), "".join(words[4:])
            tuplets.append((words[1], start, span, cells))
            for k, c in enumerate(cells):
                if c != ".":
                    placed[words[1]].append([start + span * k / len(cells), _level(c)])
        else:
            # A grid line: bars closed by '|', blanks only for reading. Each bar
            # divides its 256 pips among its own cells, and the cells are
            # numbered from 0 again in every bar, so "odd" is odd within a bar.
            cells_text = line[line.index(key) + len(key):].replace(" ", "").replace("\t", "")
            for cells in cells_text.strip("|").split("|"):
                step = Fraction(BAR, len(cells))
                start = grid_bars.get(key, 0) * BAR
                for k, c in enumerate(cells):
                    if c == ".":
                        continue
                    placed[key].append([start + step * k, _level(c)])
                    if k % 2 == 1:
                        odd[key].append(len(placed[key]) - 1)
                grid_bars[key] = grid_bars.get(key, 0) + 1
    lanes = []
    for name in order:
        notes = [Note(t, lvl) for t, lvl in placed[name]]
        delay = swing.get(name, Fraction(0))
        if delay:
            for index in odd[name]:
                notes[index].time += delay
                notes[index].swing = delay
        notes.sort(key=lambda n: n.time)
        lanes.append((name, group[name], notes))
    return Score(bars, lanes, tuplets)


def read_score(style):
    with open(os.path.join(SCORES, style + ".txt"), encoding="ascii") as f:
        return parse_score(f.read())


# --- building blocks ------------------------------------------------------------

RISE = 6.4    # the envelope rises over a tenth of a beat before an onset
FALL = 29.44  # and falls over 0.46 of a beat after it


def circular_distance(i, c, n):
    d = math.fmod(i - c, n)
    if d > n / 2:
        d -= n
    elif d <= -n / 2:
        d += n
    return d


def envelope(i, t, n):
    """cos^2 rise over RISE pips up to the onset (1 on it), cos^2 fall over FALL pips after it."""
    d = circular_distance(i, t, n)
    if -RISE < d <= 0.0:
        return math.cos(math.pi * d / (2.0 * RISE)) ** 2
    if 0.0 < d < FALL:
        return math.cos(math.pi * d / (2.0 * FALL)) ** 2
    return 0.0


def reach(t, n):
    """The rows an onset at t can reach (every other row's envelope is 0)."""
    lo = math.floor(t - RISE)
    hi = math.ceil(t + FALL)
    return sorted({r % n for r in range(lo, hi + 1)})


def soft(u, knee, room):
    """L(u; knee, room): u up to the knee, then knee + room tanh((|u| - knee) / room), signed."""
    m = abs(u)
    if m <= knee:
        return u
    r = knee + room * math.tanh((m - knee) / room)
    return -r if u < 0.0 else r


def cap(u, top, room):
    """C(u; top, room): u up to top - room, top beyond top + room, a parabola of matching slope between."""
    m = abs(u)
    if m <= top - room:
        return u
    r = top
    if m < top + room:
        r = top - (top + room - m) ** 2 / (4.0 * room)
    return -r if u < 0.0 else r



def plain_sum(values):
    """The values added left to right, one rounding each, as the generator's loops add them
    (from Python 3.12 the built-in sum of floats compensates its roundings and can differ in the
    last place)."""
    total = 0.0
    for v in values:
        total += v
    return total

def weighted_phase(w):
    """phi(i) = 2 pi (w(0) + ... + w(i - 1)) / (w(0) + ... + w(N - 1))."""
    total = plain_sum(w)
    phi, run = [], 0.0
    for v in w:
        phi.append(TWO_PI * run / total)
        run += v
    return phi


def smoothstep(t):
    return t * t * (3.0 - 2.0 * t)


def raised_pulse(i, c, w, n):
    d = circular_distance(i, c, n)
    return 0.0 if abs(d) >= w else 0.5 + 0.5 * math.cos(math.pi * d / w)


# --- drum signals ---------------------------------------------------------------


class Onset:
    __slots__ = ("time", "velocity")

    def __init__(self, time, velocity):
        self.time = time
        self.velocity = velocity


def signal(onsets, n):
    """V(i) = sum over the onsets of velocity x envelope."""
    v = [0.0] * n
    for o in onsets:
        for i in reach(o.time, n):
            e = envelope(i, o.time, n)
            if e != 0.0:
                v[i] += o.velocity * e
    return v


def sides(times):
    """+1 or -1 for each time: the distinct times in ascending order alternate from +1."""
    side, last, k = {}, None, -1
    for t in sorted(times):
        if t != last:
            k += 1
            last = t
        side[t] = 1.0 if k % 2 == 0 else -1.0
    return side


class Drums:
    """What the archetypes see of a score."""

    def __init__(self, score):
        n = self.n = score.period
        self.bars = score.bars
        self.onsets = {g: [] for g in GROUPS}
        self.ghosts, self.swung = [], []
        for _, group, notes in score.lanes:
            for note in notes:
                o = Onset(float(note.time), note.velocity)
                if group == "snare" and note.level <= GHOST_LEVEL:
                    self.ghosts.append(o)
                else:
                    self.onsets[group].append(o)
                if note.swing:
                    self.swung.append(o)
        for lst in list(self.onsets.values()) + [self.ghosts, self.swung]:
            lst.sort(key=lambda o: o.time)
        self.V = {g: signal(self.onsets[g], n) for g in GROUPS}
        self.ghost = signal(self.ghosts, n)
        self.late = signal(self.swung, n)
        hat_side = sides(o.time for o in self.onsets["hat"])
        self.tick = signal([Onset(o.time, hat_side[o.time] * o.velocity) for o in self.onsets["hat"]], n)
        self.drift = self._float()

    def _float(self):
        """F: in each gap of G > 32 rows that no envelope reaches, sin^2(pi (j + 1) / (G + 1)) at its j-th row."""
        n = self.n
        sounding = [False] * n
        for o in [o for g in GROUPS for o in self.onsets[g]] + self.ghosts:
            for i in reach(o.time, n):
                if envelope(i, o.time, n) != 0.0:
                    sounding[i] = True
        f = [0.0] * n
        first = sounding.index(True)
        run = 0
        for k in range(1, n + 1):
            i = (first + k) % n
            if not sounding[i]:
                run += 1
                continue
            if run > 32:
                for j in range(run):
                    f[(i - run + j) % n] = math.sin(math.pi * (j + 1) / (run + 1)) ** 2
            run = 0
        return f

    def activity(self, i):
        V = self.V
        return V["kick"][i] + 0.6 * V["snare"][i] + 0.25 * V["hat"][i] + 0.5 * V["tom"][i] + \
            0.4 * (V["bass"][i] + V["crash"][i])

    def phase(self, base, k):
        """Rhythm-weighted phase of base + sum over groups of k[group] V[group]."""
        return weighted_phase([base + plain_sum(k.get(g, 0.0) * self.V[g][i] for g in GROUPS) for i in range(self.n)])

    def activity_phase(self, base):
        return weighted_phase([base + self.activity(i) for i in range(self.n)])


# --- gestures: an onset's envelope times a vector ----------------------------------


def gestures(d, group, per_velocity, fixed=(0.0, 0.0, 0.0)):
    return [(o.time, o.velocity, [f + p * o.velocity for p, f in zip(per_velocity, fixed)]) for o in d.onsets[group]]


def sided(gs):
    """x of each gesture times the side of its time among the list's distinct times."""
    side = sides(t for t, _, _ in gs)
    return [(t, v, [side[t] * vec[0], vec[1], vec[2]]) for t, v, vec in gs]


def lay(n, *lists):
    """Rows summing every gesture's vector times its envelope."""
    rows = [[0.0, 0.0, 0.0] for _ in range(n)]
    for gs in lists:
        for t, _, vec in sorted(gs, key=lambda g: g[0]):
            for i in reach(t, n):
                e = envelope(i, t, n)
                if e != 0.0:
                    r = rows[i]
                    r[0] += vec[0] * e
                    r[1] += vec[1] * e
                    r[2] += vec[2] * e
    return rows


# --- the archetypes, each by the rule its file states ------------------------------


def bounce(d):
    n, V = d.n, d.V
    side = lay(n, sided(gestures(d, "snare", (0.27, 0.0, 0.0))))
    lift = lay(n, gestures(d, "kick", (0.0, 0.144, 0.0), (0.0, 0.406, 0.0)))
    rows = []
    for i in range(n):
        y = soft(lift[i][1], 0.55, 0.11) - 0.22 * V["snare"][i] - 0.0248 * V["hat"][i] + 0.16 * V["tom"][i] \
            + 0.07 * d.ghost[i] - 0.09 * d.late[i] + 0.05 * d.drift[i]
        rows.append((soft(side[i][0], 0.26, 0.04), soft(y, 0.60, 0.08),
                     soft(0.05 * (V["bass"][i] + V["crash"][i]), 0.05, 0.02)))
    return rows


def step(d):
    n, V = d.n, d.V
    raw = lay(n, sided(gestures(d, "kick", (0.42, -0.22, 0.0)) + gestures(d, "snare", (0.34, -0.12, 0.0))))
    rows = []
    for i in range(n):
        x = raw[i][0] + 0.10 * d.tick[i] + 0.12 * d.late[i]
        y = raw[i][1] - 0.08 * V["tom"][i] - 0.06 * d.ghost[i] - 0.05 * d.drift[i]
        rows.append((soft(x, 0.66, 0.09), soft(y, 0.30, 0.06), soft(0.13 * (V["bass"][i] + V["crash"][i]), 0.14, 0.04)))
    return rows


def orbit(d):
    V = d.V
    phi = d.activity_phase(0.3)
    rows = []
    for i in range(d.n):
        rho = 0.43 + 0.15 * soft(d.activity(i), 1.0, 0.19)
        z = 0.12 * V["snare"][i] + 0.05 * V["hat"][i] + 0.10 * V["tom"][i] + 0.08 * (V["bass"][i] + V["crash"][i]) \
            + 0.16 * d.tick[i] + 0.12 * d.late[i] + 0.06 * d.ghost[i]
        rows.append((rho * math.cos(phi[i]), rho * math.sin(phi[i]), soft(z, 0.18, 0.04)))
    return rows


def glide(d):
    n = d.n
    theta = d.phase(1.0, {"kick": 0.6, "snare": 0.4, "hat": 0.2, "tom": 0.3, "bass": 0.8})
    exc = lay(n, sided(gestures(d, "bass", (0.16, 0.12, 0.10))), gestures(d, "crash", (0.0, 0.08, 0.08)),
              sided(gestures(d, "snare", (0.10, 0.12, 0.0))))
    rows = []
    for i in range(n):
        t = theta[i]
        x = 0.13 * math.cos(t) + 0.38 * math.sin(t) + exc[i][0] + 0.12 * d.late[i]
        y = 0.29 * math.sin(2.0 * t) + exc[i][1] + 0.05 * d.ghost[i]
        z = 0.14 * math.cos(3.0 * t) + 0.25 * math.sin(t) + exc[i][2] + 0.16 * d.tick[i]
        rows.append((soft(x, 0.64, 0.06), soft(y, 0.44, 0.05), soft(z, 0.44, 0.05)))
    return rows


def surge(d):
    n, V = d.n, d.V
    kicks = lay(n, sided(gestures(d, "kick", (0.15, 0.0, 0.26), (0.0, 0.0, 0.34))))
    rows = []
    for i in range(n):
        y = 0.28 * V["snare"][i] + 0.14 * V["kick"][i] + 0.10 * V["hat"][i] + 0.08 * V["tom"][i] + 0.06 * d.ghost[i]
        z = kicks[i][2] + 0.12 * V["bass"][i] + 0.06 * V["tom"][i] - 0.10 * d.late[i] + 0.06 * d.drift[i]
        rows.append((soft(kicks[i][0] + 0.09 * d.tick[i], 0.17, 0.03), soft(y, 0.30, 0.05), soft(z, 0.56, 0.10)))
    return rows


def recoil(d):
    n, V = d.n, d.V
    strokes = sided(gestures(d, "snare", (0.50, 0.08, 0.0))) + sided(gestures(d, "kick", (0.12, -0.26, 0.0))) \
        + sided(gestures(d, "tom", (0.10, -0.10, 0.06)))
    echoes = [(math.fmod(t + 24.0, n), v, [-0.45 * vec[0], 0.0, -0.20 * v]) for t, v, vec in strokes]
    raw = lay(n, strokes, echoes)
    rows = []
    for i in range(n):
        x = raw[i][0] + 0.08 * d.tick[i]
        y = raw[i][1] - 0.03 * V["hat"][i] + 0.05 * d.ghost[i] - 0.05 * d.drift[i]
        z = raw[i][2] - 0.06 * V["bass"][i] + 0.08 * d.late[i]
        rows.append((soft(x, 0.56, 0.08), soft(y, 0.27, 0.04), soft(z, 0.22, 0.04)))
    return rows


def flutter(d):
    n = d.n
    arc = sided(gestures(d, "kick", (0.40, 0.16, 0.18)) + gestures(d, "snare", (0.36, 0.20, 0.08)))
    hat_side = sides(o.time for o in d.onsets["hat"])
    tremor = [(o.time, o.velocity, [hat_side[o.time] * c * o.velocity for c in (0.04, 0.08, 0.10)])
              for o in d.onsets["hat"]]
    low = gestures(d, "tom", (0.0, 0.10, 0.10)) + gestures(d, "bass", (0.0, -0.06, 0.08))
    raw = lay(n, arc, tremor, low)
    return [(soft(raw[i][0] + 0.10 * d.late[i], 0.48, 0.06), soft(raw[i][1] + 0.05 * d.drift[i], 0.30, 0.05),
             soft(raw[i][2] + 0.06 * d.ghost[i], 0.25, 0.04)) for i in range(n)]


def dive_depth(d):
    """The dive's depth before its ceiling C."""
    V = d.V
    out = []
    for i in range(d.n):
        plunge = plain_sum(o.velocity * raised_pulse(i, o.time + 16.0, 16.0, d.n) for o in d.onsets["bass"])
        out.append(0.57 * (plunge + 0.5 * V["kick"][i] + 0.4 * V["snare"][i] + 0.2 * V["hat"][i]) + 0.08 * d.drift[i])
    return out


def dive(d):
    n, V = d.n, d.V
    raw = lay(n, sided(gestures(d, "kick", (0.34, -0.10, 0.0)) + gestures(d, "snare", (0.26, 0.08, 0.0))))
    depth = dive_depth(d)
    rows = []
    for i in range(n):
        z = depth[i]
        y = raw[i][1] + 0.06 * V["bass"][i] + 0.04 * V["tom"][i] - 0.03 * V["hat"][i] + 0.05 * d.ghost[i]
        rows.append((soft(raw[i][0] + 0.12 * d.late[i], 0.44, 0.05), soft(y, 0.16, 0.03), cap(z, 0.92, 0.02)))
    return rows


def pendulum(d):
    V = d.V
    theta = d.activity_phase(0.5)
    rows = []
    for i in range(d.n):
        t = d.bars * theta[i]
        alpha = (0.90 + 0.12 * soft(d.activity(i), 1.0, 0.2)) * math.sin(t)
        z = 0.16 * math.cos(t) * (1.0 + 0.25 * soft(V["snare"][i] + V["tom"][i], 1.0, 0.2)) + 0.14 * d.tick[i] \
            + 0.06 * d.late[i] + 0.05 * d.ghost[i] + 0.06 * V["bass"][i]
        rows.append((0.60 * math.sin(alpha), 0.60 * (1.0 - math.cos(alpha)) - 0.195, soft(z, 0.22, 0.03)))
    return rows


def figure8(d):
    V = d.V
    theta = d.phase(0.5, {"kick": 1.0, "snare": 0.5, "hat": 0.2, "tom": 0.3, "bass": 0.4})
    rows = []
    for i in range(d.n):
        phi = d.bars * theta[i]
        s = 1.0 + 0.10 * soft(V["kick"][i], 1.0, 0.2)
        z = 0.12 * math.cos(phi) + 0.06 * soft(V["snare"][i], 1.0, 0.2) + 0.10 * d.tick[i] + 0.08 * d.late[i] \
            + 0.05 * d.ghost[i] + 0.06 * V["bass"][i]
        rows.append((0.56 * s * math.sin(phi), 0.38 * s * math.sin(2.0 * phi) + 0.04 * V["snare"][i],
                     soft(z, 0.17, 0.03)))
    return rows


def box(d):
    V = d.V
    theta = d.activity_phase(0.4)

    def g(c):
        return math.tanh(2.5 * c) / math.tanh(2.5)

    rows = []
    for i in range(d.n):
        phi = d.bars * theta[i]
        s = 1.0 + 0.03 * soft(V["kick"][i], 1.0, 0.2)
        z = 0.10 * math.sin(2.0 * phi) + 0.10 * V["snare"][i] + 0.05 * V["hat"][i] + 0.08 * V["tom"][i] \
            + 0.10 * d.tick[i] - 0.06 * d.late[i] + 0.05 * d.ghost[i] + 0.06 * V["bass"][i]
        rows.append((0.49 * s * g(math.cos(phi)), 0.47 * s * g(math.sin(phi)), soft(z, 0.24, 0.04)))
    return rows


def corkscrew(d):
    V = d.V
    theta = d.activity_phase(0.4)
    rows = []
    for i in range(d.n):
        t = theta[i]
        r = 0.50 + 0.08 * soft(d.activity(i), 1.0, 0.2)
        z = 0.44 * math.sin(t) + 0.08 * V["snare"][i] + 0.06 * V["tom"][i] + 0.12 * d.tick[i] + 0.06 * d.late[i] \
            + 0.05 * d.ghost[i]
        rows.append((r * math.cos(2.0 * t), 0.88 * r * math.sin(2.0 * t), soft(z, 0.54, 0.05)))
    return rows


def spiral(d):
    V = d.V
    theta = d.activity_phase(0.4)
    rows = []
    for i in range(d.n):
        t = theta[i]
        r = 0.36 + 0.125 * (1.0 - math.cos(t)) + 0.05 * soft(d.activity(i), 1.0, 0.2)
        z = 0.20 * math.sin(t) + 0.08 * V["snare"][i] + 0.05 * V["hat"][i] + 0.06 * V["tom"][i] + 0.14 * d.tick[i] \
            + 0.06 * d.late[i] + 0.05 * d.ghost[i]
        rows.append((r * math.cos(2.0 * t), r * math.sin(2.0 * t), soft(z, 0.30, 0.04)))
    return rows


def slalom(d):
    n, V = d.n, d.V
    theta = d.phase(0.5, {"kick": 1.0, "snare": 0.6, "hat": 0.2, "tom": 0.3, "bass": 0.4})
    cut = lay(n, sided(gestures(d, "snare", (-0.03, 0.0, 0.04))))
    lift = lay(n, gestures(d, "kick", (0.0, 0.10, 0.0), (0.0, 0.24, 0.0)))
    rows = []
    for i in range(n):
        t = theta[i]
        z = -0.30 * math.sin(t) - 0.06 * V["kick"][i] + cut[i][2] + 0.10 * d.tick[i] + 0.06 * d.late[i] \
            + 0.05 * d.ghost[i] + 0.06 * V["bass"][i]
        rows.append((0.61 * math.sin(2.0 * t) + cut[i][0], soft(lift[i][1] + 0.05 * math.cos(2.0 * t), 0.34, 0.05),
                     soft(z, 0.36, 0.04)))
    return rows


def ring(i, t, n):
    """The response of a stroke at t seen from row i: h over its first four periodic images."""
    tau = math.fmod(i - t, n)
    if tau < 0.0:
        tau += n
    total = 0.0
    for image in range(4):
        s = tau + image * n
        rise = smoothstep(s / 8.0) if s < 8.0 else 1.0
        total += rise * math.exp(-s / 18.0) * math.sin(TWO_PI * s / 32.0)
    return total


def spring(d):
    n = d.n
    per_v = [(o.time, o.velocity, [c * o.velocity for c in vec]) for lst, vec in
             ((d.ghosts, (0.0, 0.06, 0.06)), (d.swung, (0.10, -0.04, 0.0))) for o in lst]
    strokes = sided(gestures(d, "kick", (0.26, 0.12, 0.34)) + gestures(d, "snare", (0.42, 0.24, 0.10))) \
        + gestures(d, "tom", (0.0, 0.16, 0.14), (0.10, 0.0, 0.0)) + gestures(d, "bass", (0.0, -0.06, 0.30)) \
        + sided(gestures(d, "hat", (0.08, 0.05, 0.04))) + per_v
    rows = []
    for i in range(n):
        r = [0.0, 0.0, 0.0]
        for t, _, vec in strokes:
            h = ring(i, t, n)
            r[0] += vec[0] * h
            r[1] += vec[1] * h
            r[2] += vec[2] * h
        rows.append((soft(r[0], 0.60, 0.06), soft(r[1] + 0.05 * d.drift[i], 0.32, 0.05), soft(r[2], 0.54, 0.06)))
    return rows


RICOCHET_TARGETS = ((0.62, 0.48, 0.22), (-0.85586587211, 0.30, -0.18), (0.20, -0.92, 0.40),
                    (-0.40, 0.62, -0.30), (0.70, -0.40, 0.46))


def ricochet(d):
    n, V = d.n, d.V
    at = {}
    for g in ("kick", "snare", "tom", "bass"):
        for o in d.onsets[g]:
            at.setdefault(o.time, []).append(o.velocity)
    strokes = [(t, plain_sum(vs) / len(vs)) for t, vs in sorted(at.items())]
    rows = [[0.0, 0.0, 0.0, 0.0] for _ in range(n)]  # x, y, z sums and the envelope weight
    for k, (t, v) in enumerate(strokes):
        target = RICOCHET_TARGETS[k % 5]
        for i in reach(t, n):
            e = envelope(i, t, n)
            if e != 0.0:
                r = rows[i]
                r[3] += e
                for a in range(3):
                    r[a] += e * v * target[a]
    out = []
    for i, (x, y, z, w) in enumerate(rows):
        scale = max(1.0, w)
        depth = z / scale + 0.06 * soft(V["hat"][i] + V["bass"][i], 1.0, 0.2) + 0.06 * d.ghost[i] \
            + 0.05 * d.late[i] + 0.06 * d.drift[i]
        out.append((x / scale, y / scale, soft(depth, 0.44, 0.035)))
    return out


ARCHETYPES = {f.__name__: f for f in (bounce, step, orbit, glide, surge, recoil, flutter, dive, pendulum, figure8,
                                       box, corkscrew, spiral, slalom, spring, ricochet)}
