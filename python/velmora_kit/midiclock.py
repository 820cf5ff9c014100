"""Following a MIDI clock: clock, start, stop, continue and song position messages as a player's clock.

A master (a sequencer, a drum machine, a DAW) sends 24 clock messages a beat while it plays, start
when it starts from the top, stop and continue to pause and resume, and a song position (in
sixteenth notes, 6 clocks each) to move. `MidiClock` takes each message with the time it arrived
and answers as a tempo map does, so a `velmora_kit.Player` plays along:

    import time, mido                                    # mido with python-rtmidi reads a port
    from velmora_kit import Player
    from velmora_kit.midiclock import MidiClock

    clock = MidiClock()
    port = mido.open_input("Drum machine", callback=lambda m: clock.feed(m, time.monotonic()))
    player = Player(clock)                              # its clock time is time.monotonic()
    player.play("helix")
    ...
    x, y, z = player.offset(time.monotonic())           # every frame

The arrival times and the times asked for must come from the same clock; take the time in the
port's callback (mido calls it on rtmidi's thread as each message arrives) rather than when a loop
gets round to ``iter_pending``, which adds the loop's own delay to every tick. The follower may be
fed on one thread and read on another: each message replaces the clock's state in one assignment.

How the ticks become pips. Clock n after a start is tick n (song position 0 is beat 0, pip 0, a bar
line) and a tick is 64 / 24 pips. Arrival times jitter (a USB MIDI interface delivers within a
millisecond or so), so the follower fits a straight line, tick time against tick number, by least
squares through the last `window` ticks (one beat by default) and reads the pips between and after
ticks off that line: after two beats at a steady tempo and a millisecond of jitter the beat phase
is within a fraction of a millisecond. A tempo change is followed within `window` ticks, when the
window holds only ticks of the new tempo, and a jump in tempo sooner: once three ticks in a row land
off the line, all on one side and each by more than four times the window's spread and a
millisecond, the fit starts again from the tick before them. Clocks that arrive while stopped (most masters keep
sending them) go on refining the tempo without moving the position. A gap of more than
`gap_ticks` tick lengths (the master paused its clock too) keeps the tempo and takes the phase
from the first tick after the gap.

Each tick moves the line a little. So that the motion neither jumps nor runs back, the clock goes
from the old line to the new one over one tick along a quadratic that starts on the old line with
its slope and ends on the new one; a correction back by more than that can absorb (the tempo
dropped) holds the clock until the new line comes up to it. The clock is continuous and never
decreasing while it runs, except that a correction forward by more than about a tick (the tempo
jumped up) is a step forward.

Transport. Before the first start the position is pip 0 and holds; start sets it to 0 and the
first clock after it is tick 0; stop holds the position where it stopped (never past the next
tick, which did not come); song position moves it to a sixteenth; continue plays on from the held
position with the next clock. While the position holds, ``pips`` answers the held pip at every
time, and ``seconds`` the time the pip would be reached had the music gone on at the last tempo.
The first line of a run starts at the held pip: a time before that run's first clock gives the
held pip, so the clock never runs back.

Bars are `beats_per_bar` beats from song position 0 (MIDI clock carries no meter). ``pips`` of a
number is plain arithmetic on a few floats, cheap enough for every frame; of an array it needs
numpy. Other messages (notes, control changes) are ignored, so the whole input may be fed.
"""
from __future__ import annotations

import math
from collections import deque
from typing import Any, Deque, NamedTuple, Optional, Tuple

from .timing import PIPS_PER_BEAT

__all__ = ["MidiClock"]

TICKS_PER_BEAT = 24
PIPS_PER_TICK = PIPS_PER_BEAT / TICKS_PER_BEAT
TICKS_PER_SIXTEENTH = 6
_DEFAULT_BPM = 120.0
# A tempo change: this many ticks in a row, all on one side of the line, each further off it than
# this many times the window's spread and than this many seconds.
_TURN_TICKS = 3
_TURN_SPREAD = 4.0
_TURN_FLOOR = 1e-3


class _Line(NamedTuple):
    """The clock's pips at a time: `held` at every time when not None; otherwise not below `lo`,
    the line p0 + k * (t - t0) from ta + tau on, before ta the line po + ko * (t - ta) it replaced,
    and between them the blend po + qb * u + qa * u**2, u = t - ta (tau 0: the line alone)."""
    t0: float
    p0: float
    k: float
    lo: float
    held: Optional[float]
    ta: float = -math.inf
    tau: float = 0.0
    po: float = 0.0
    ko: float = 0.0
    qb: float = 0.0
    qa: float = 0.0


def _at(line: _Line, s: float) -> Tuple[float, float]:
    """The unclamped pips and pips a second of a running line at time s."""
    u = s - line.ta
    if u >= line.tau:
        return line.p0 + line.k * (s - line.t0), line.k
    if u <= 0.0:
        return line.po + line.ko * u, line.ko
    return line.po + (line.qb + line.qa * u) * u, line.qb + 2.0 * line.qa * u


def _time(seconds: object) -> float:
    if isinstance(seconds, bool) or not isinstance(seconds, (int, float)) and not hasattr(seconds, "__float__"):
        raise TypeError(f"the arrival time must be a real number, not {type(seconds).__name__}")
    t = float(seconds)
    if not math.isfinite(t):
        raise ValueError(f"the arrival time must be finite, not {t!r}")
    return t


class MidiClock:
    """A player's clock that follows MIDI clock messages; see the module's documentation.

    `bpm` is the tempo assumed until two ticks have come; `window` the number of latest ticks the
    tempo and phase are fitted to (at least 2); `gap_ticks` how many tick lengths of silence
    count as a break in the clock; `beats_per_bar` the bar length for ``bar_beat`` and
    ``next_bar_pip``.
    """

    def __init__(self, *, bpm: float = _DEFAULT_BPM, window: int = TICKS_PER_BEAT, gap_ticks: float = 4.0,
                 beats_per_bar: float = 4.0) -> None:
        if isinstance(window, bool) or not isinstance(window, int):
            raise TypeError("window must be an int")
        if window < 2:
            raise ValueError(f"window must be at least 2 ticks, not {window}")
        for name, v in (("bpm", bpm), ("gap_ticks", gap_ticks), ("beats_per_bar", beats_per_bar)):
            if isinstance(v, bool) or not isinstance(v, (int, float)):
                raise TypeError(f"{name} must be a real number")
            if not (math.isfinite(v) and v > 0):
                raise ValueError(f"{name} must be finite and positive, not {v!r}")
        if gap_ticks <= 1:
            raise ValueError(f"gap_ticks must be more than 1, not {gap_ticks!r}")
        self._tick = 60.0 / (float(bpm) * TICKS_PER_BEAT)  # seconds a tick, the fitted slope
        self._gap = float(gap_ticks)
        self._bar = float(beats_per_bar) * PIPS_PER_BEAT
        self._ticks: Deque[Tuple[int, float]] = deque(maxlen=window)
        self._n = 0                    # index of the next clock, counting every clock received
        self._fit_n = 0                # the latest tick's index and its time on the fitted line
        self._fit_t = 0.0
        self._spread = 0.0             # root mean square of the window's ticks off the line
        self._turns = 0                # ticks in a row off the line on one side, and that side
        self._side = 0
        self._running = False
        self._count = 0                # the song tick the next clock gets while running
        self._offset: Optional[int] = None  # song tick minus clock index in this run, from its first clock
        self._last = -math.inf         # the latest arrival time
        self._line = _Line(0.0, 0.0, PIPS_PER_TICK / self._tick, 0.0, 0.0)

    def __repr__(self) -> str:
        state = "running" if self._running else "stopped"
        return f"MIDI clock follower: {state}, {self.bpm:.2f} bpm, next tick {self._count}"

    # -- input ---------------------------------------------------------------------------------------

    def feed(self, message: Any, seconds: float) -> None:
        """Takes one message (a mido.Message or anything with its `type`, and `pos` for songpos)
        that arrived at clock time `seconds`; times must not go back."""
        t = _time(seconds)
        if t < self._last:
            raise ValueError(f"arrival times must not go back: {t!r} after {self._last!r}")
        kind = getattr(message, "type", None)
        if kind == "clock":
            self._last = t
            self._clock(t)
        elif kind == "start":
            self._last = t
            self._hold(0, t)
            self._running = True
        elif kind == "stop":
            self._last = t
            if self._running:
                self._running = False
                line = self._line
                now = line.held if line.held is not None else max(line.lo, _at(line, t)[0])
                self._line = self._hold_line(min(now, self._count * PIPS_PER_TICK), t)
        elif kind == "continue":
            self._last = t
            if not self._running:
                self._running = True
                self._offset = None
        elif kind == "songpos":
            self._last = t
            pos = getattr(message, "pos")
            if isinstance(pos, bool) or not isinstance(pos, int) or pos < 0:
                raise ValueError(f"song position must be a non-negative int, not {pos!r}")
            # Also while playing: the position holds there until the next clock plays on from it.
            self._hold(pos * TICKS_PER_SIXTEENTH, t)

    def _hold_line(self, pip: float, t: float) -> _Line:
        return _Line(t, pip, PIPS_PER_TICK / self._tick, pip, pip)

    def _hold(self, tick: int, t: float) -> None:
        self._count = tick
        self._offset = None
        self._line = self._hold_line(tick * PIPS_PER_TICK, t)

    def _clock(self, t: float) -> None:
        ticks = self._ticks
        if len(ticks) >= 2 and t - ticks[-1][1] > self._gap * self._tick:
            # The clock broke off: keep the fitted tempo, moving the old ticks onto this one's phase.
            shift = t - self._fitted_time(self._n)
            old = list(ticks)
            ticks.clear()
            ticks.extend((n, s + shift) for n, s in old)
            self._fit_t += shift
            gap = True
        else:
            gap = False
        n = self._n
        self._n += 1
        self._watch(n, t)
        ticks.append((n, t))
        if self._turns >= _TURN_TICKS:
            # The tempo changed: fit only the ticks since (and the one the change started from).
            for _ in range(len(ticks) - _TURN_TICKS - 1):
                ticks.popleft()
            self._turns = 0
        tc = self._fit(n, t)
        if not self._running:
            self._line = self._line._replace(k=PIPS_PER_TICK / self._tick)
            return
        old = self._line
        new = _Line(tc, 0.0, PIPS_PER_TICK / self._tick, old.lo, None)
        if self._offset is None:
            self._offset = self._count - n
            new = new._replace(lo=old.p0 if old.held is not None else -math.inf)
        self._count = n + self._offset + 1
        new = new._replace(p0=(n + self._offset) * PIPS_PER_TICK)
        if old.held is None and not gap:
            new = self._blend(old, new, t)
        self._line = new

    def _blend(self, old: _Line, new: _Line, t: float) -> _Line:
        """The new line reached from the old one's tangent at `t` over one tick, so that the clock
        stays continuous and moves forward; a correction back by more than that allows holds the
        clock until the new line comes up to it."""
        po, ko = _at(old, t)
        tau = self._tick
        jump = new.p0 + new.k * (t - new.t0) - po
        qb = ko + jump / tau
        qa = (new.k - ko) / tau
        if not (qb > 0.0 and qb + 2.0 * qa * tau > 0.0):
            return new._replace(lo=max(new.lo, po)) if jump < 0.0 else new
        return new._replace(ta=t, tau=tau, po=po, ko=ko, qb=qb, qa=qa)

    def _watch(self, n: int, t: float) -> None:
        """Counts the ticks in a row that land off the fitted line, all on the same side."""
        if len(self._ticks) < _TURN_TICKS:
            self._turns = 0
            return
        r = t - self._fitted_time(n)
        if abs(r) > max(_TURN_SPREAD * self._spread, _TURN_FLOOR):
            side = 1 if r > 0 else -1
            self._turns = self._turns + 1 if side == self._side else 1
            self._side = side
        else:
            self._turns = 0

    def _fitted_time(self, n: int) -> float:
        """The fitted line's time of clock index `n`."""
        return self._fit_t + self._tick * (n - self._fit_n)

    def _fit(self, n: int, t: float) -> float:
        """Refits tempo and phase to the window; returns the fitted time of clock `n` (the latest)."""
        ticks = self._ticks
        m = len(ticks)
        if m >= 2:
            # Least squares of time against index, both taken relative to the latest tick.
            sx = sy = 0.0
            for i, s in ticks:
                sx += i - n
                sy += s - t
            mx, my = sx / m, sy / m
            sxx = sxy = 0.0
            for i, s in ticks:
                dx = i - n - mx
                sxx += dx * dx
                sxy += dx * (s - t - my)
            slope = sxy / sxx
            if slope > 0.0 and math.isfinite(slope):
                self._tick = slope
            fitted = t + my - self._tick * mx
            ss = 0.0
            for i, s in ticks:
                e = s - fitted - self._tick * (i - n)
                ss += e * e
            self._spread = math.sqrt(ss / m)
        else:
            fitted = t
        self._fit_n = n
        self._fit_t = fitted
        return fitted

    # -- state ---------------------------------------------------------------------------------------

    @property
    def bpm(self) -> float:
        """The tempo: fitted from the ticks, or the starting bpm before two have come."""
        return 60.0 / (self._tick * TICKS_PER_BEAT)

    @property
    def running(self) -> bool:
        """Whether the master plays (after start or continue, until stop)."""
        return self._running

    @property
    def song_tick(self) -> int:
        """The song position, in clocks from the top, that the next clock moves past."""
        return self._count

    # -- the player's clock --------------------------------------------------------------------------

    def pips(self, seconds: Any) -> Any:
        """Fractional pips at clock time `seconds`: a float, or a float64 array for an array."""
        line = self._line
        if isinstance(seconds, (int, float)) and not isinstance(seconds, bool):
            if line.held is not None:
                return line.held
            s = float(seconds)
            u = s - line.ta
            if u >= line.tau:
                p = line.p0 + line.k * (s - line.t0)
            elif u <= 0.0:
                p = line.po + line.ko * u
            else:
                p = line.po + (line.qb + line.qa * u) * u
            return p if p > line.lo else line.lo
        from .batch import _numpy
        np = _numpy()
        a = np.asarray(seconds, dtype=np.float64)
        if line.held is not None:
            return np.full(a.shape, line.held, dtype=np.float64)
        u = a - line.ta
        p = np.where(u >= line.tau, line.p0 + line.k * (a - line.t0),
                     np.where(u <= 0.0, line.po + line.ko * u, line.po + (line.qb + line.qa * u) * u))
        return np.maximum(p, line.lo)

    def seconds(self, pips: Any) -> Any:
        """The clock time of `pips` on the current line (a prediction for pips still to come)."""
        line = self._line
        if isinstance(pips, (int, float)) and not isinstance(pips, bool):
            return self._seconds(line, float(pips))
        from .batch import _numpy
        np = _numpy()
        p = np.asarray(pips, dtype=np.float64)
        return np.vectorize(lambda q: self._seconds(line, float(q)), otypes=[np.float64])(p)

    @staticmethod
    def _seconds(line: _Line, p: float) -> float:
        if line.tau > 0.0:
            if p < line.po:
                return line.ta + (p - line.po) / line.ko if line.ko > 0.0 else line.ta
            if p < line.p0 + line.k * (line.ta + line.tau - line.t0):
                # po + qb u + qa u^2 = p, solved without cancellation (qb > 0, c <= 0)
                c = line.po - p
                return line.ta + -2.0 * c / (line.qb + math.sqrt(max(line.qb * line.qb - 4.0 * line.qa * c, 0.0)))
        return line.t0 + (p - line.p0) / line.k

    def next_bar_pip(self, pip: float) -> float:
        """The first bar line at or after `pip`; bars are `beats_per_bar` beats from song position 0."""
        return float(math.ceil(float(pip) / self._bar) * self._bar)

    def bar_beat(self, seconds: float) -> Tuple[int, float]:
        """The 0-based bar at clock time `seconds` and the fractional beat within it."""
        p = float(self.pips(float(seconds)))
        bar = math.floor(p / self._bar)
        return bar, (p - bar * self._bar) / PIPS_PER_BEAT
