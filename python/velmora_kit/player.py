"""A player for render loops: the offset of one or more patterns at any clock time.

    player = velmora_kit.Player(128)                # 128 bpm, beat 0 at clock time 0
    player.play("helix")
    ...
    x, y, z = player.offset(clock_seconds)          # every frame
    player.play("circle", at="bar", blend_beats=2)  # from the next bar line, crossfading over 2 beats

The clock. `tempo` is a bpm (a positive real number) or a tempo map: any object with the methods
``pips(seconds)`` and ``seconds(pips)`` (float for a float, float64 array for an array;
fractional pips, monotone), ``next_bar_pip(pip)`` (the pip of the first bar line at or after
`pip`) and ``bar_beat(seconds)`` (such as ``velmora_kit.TempoMap``). Given a bpm, the player
keeps a constant clock of 4 beats a bar with beat 0 (pip 0, a bar line) at clock time
`start_seconds`, so music that starts late or on an upbeat lines up; its pips at clock time s are
``(s - start_seconds) * bpm * 64 / 60``. Given a map, the map carries its own anchor and
`start_seconds` is only the initial "now". A ``velmora_kit.TempoMap`` is followed natively: every
frame's pips come from the map's native arithmetic without a call into Python, the same doubles as
its ``pips``; any other map object is asked through its methods.

"Now" is the latest clock time the player was asked for (by ``offset``, or the last element given
to ``offsets``), `start_seconds` before the first. ``play(..., at=...)`` starts the change:

- ``"now"``: at now's pip;
- ``"beat"``: at the first multiple of 64 pips at or after now's pip;
- ``"bar"``: at the first bar line at or after now's pip (the map's ``next_bar_pip``).

A change asked for on a beat or bar line starts on that line, not on the next one; so does one
asked for within 1e-9 beat after it (a clock time that floating point put just past the line). A
layer's first pattern, played ``at="now"`` without a blend or restart, plays at every clock time,
earlier ones included (there is nothing before it to change from); otherwise a layer is silent,
(0, 0, 0), before its first change starts.

Layers. The player holds layers by name (``layer="main"`` unless given); each plays one pattern
at a time with its gain. A change crossfades over `blend_beats` beats from the change's pip: the
new pattern's weight rises from 0 to 1 as smoothstep, ``(3 - 2x) x^2`` of the fraction x of the
blend gone by, and the patterns it replaces take the rest; 0 beats is a cut at the change's pip.
During the crossfade both patterns are read at the same clock. A pattern follows the global pip
count (a loop lands where it would have been had it played all along) unless ``restart=True``,
which reads it from its row 0 at the change's pip. Layers are summed and every axis of the sum is
then clamped to [-1, 1] (a single layer of gain at most 1 never needs it).

Between rows patterns are read as ``velmora_kit.sample_at`` reads them: smooth by default (a
procedural rudiment by its own rule at the fractional pip, a table by the Catmull-Rom cubic through
its rows), the monotone cubic with ``smooth="monotone"``, linear with ``smooth=False``; at a whole
pip every single pattern of gain 1 gives its own row bit for bit. Times before now are answered too, except that a change forgets the
patterns that a completed crossfade had fully replaced by now (a render loop only moves on).

Errors (each leaves the player as it was): a bpm that is not finite and positive, a NaN or
infinite time, a blend that is negative or not finite, a gain that is not finite, an `at` that is
not one of the three: ValueError; text or booleans where numbers go, a restart that is not a
bool: TypeError; an unknown name: ValueError "Unknown dance rudiment: <name>" (then "; did you
mean ...?" when a known name is close); a time whose pip
falls outside the signed 32-bit range: OverflowError. numpy is needed for ``offsets`` and for
``play`` (the kit's batch sampling reads the pattern's cycle).
"""

import math
import numbers
from typing import TYPE_CHECKING, Any, Dict, Literal, NamedTuple, Optional, Tuple, Union

import velmora

from . import _native, batch, timing

if TYPE_CHECKING:
    import numpy as np
    import numpy.typing as npt

    FloatArray = npt.NDArray[np.float64]
    from typing import Protocol

    class TempoLike(Protocol):
        def pips(self, seconds: Any) -> Any: ...
        def seconds(self, pips: Any) -> Any: ...
        def next_bar_pip(self, pip: float) -> float: ...
        def bar_beat(self, seconds: float) -> Tuple[int, float]: ...
else:
    FloatArray = Any
    TempoLike = Any

__all__ = ["Player", "Change"]

Pattern = Union[str, bytes, velmora.SampledPattern]
At = Literal["now", "beat", "bar"]
"""Where a change starts: now, on the next beat, on the next bar line."""
_METHODS = ("pips", "seconds", "next_bar_pip", "bar_beat")
BEATS_PER_BAR = 4


class Change(NamedTuple):
    """When a change asked for with ``play`` or ``stop`` starts and when its crossfade ends."""
    start_pip: float
    end_pip: float
    start_seconds: float
    end_seconds: float


# A beat line within this many pips before now's pip is the line a change "at beat" starts on.
_SNAP_PIPS = 1e-9 * timing.PIPS_PER_BEAT


class _ConstantClock:
    """A constant tempo with beat 0 at clock time `start_seconds`, 4 beats a bar; its bars are those
    of the kit's native tempo arithmetic (bar lines snap as a TempoMap's do)."""

    def __init__(self, bpm: float, start_seconds: float) -> None:
        self.bpm = bpm
        self.start_seconds = start_seconds
        self._bars = _native.TempoCore.constant(bpm, start_seconds, BEATS_PER_BAR)

    def __repr__(self) -> str:
        return f"constant clock: {self.bpm:g} bpm, beat 0 at {self.start_seconds:g} s"

    def pips(self, seconds: Any) -> Any:
        """(seconds - start_seconds) * bpm * 64 / 60: a float, or an array for an array."""
        if isinstance(seconds, (int, float)) and not isinstance(seconds, bool):
            return (float(seconds) - self.start_seconds) * self.bpm * timing.PIPS_PER_BEAT / 60.0
        np = batch._numpy()
        return (np.asarray(seconds, dtype=np.float64) - self.start_seconds) * self.bpm * timing.PIPS_PER_BEAT / 60.0

    def seconds(self, pips: Any) -> Any:
        """pips * 60 / (bpm * 64) + start_seconds: the inverse of ``pips``."""
        if isinstance(pips, (int, float)):
            return float(pips) * 60.0 / (self.bpm * timing.PIPS_PER_BEAT) + self.start_seconds
        np = batch._numpy()
        return np.asarray(pips, dtype=np.float64) * 60.0 / (self.bpm * timing.PIPS_PER_BEAT) + self.start_seconds

    def next_bar_pip(self, pip: float) -> float:
        return self._bars.next_bar_pip(float(pip))

    def bar_beat(self, seconds: float) -> Tuple[int, float]:
        return self._bars.bar_beat_of_pip(self.pips(float(seconds)))


def _real(name: str, value: object) -> float:
    if type(value) is float:
        return value
    if timing._is_bool(value) or isinstance(value, (str, bytes, bytearray)) or \
            not isinstance(value, (numbers.Real, numbers.Integral)) and not hasattr(value, "__float__"):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    try:
        return float(value)
    except OverflowError:
        raise OverflowError(f"{name} is too large") from None


def _finite(name: str, value: object) -> float:
    v = _real(name, value)
    if not math.isfinite(v):
        raise ValueError(f"{name} must be finite, not {v!r}")
    return v


class Player:
    """Plays patterns against a clock for a render loop; see the module's documentation.

    `tempo` is a bpm or a tempo map; `start_seconds` is beat 0's clock time for a bpm (and the
    initial now in both cases); `smooth` chooses how patterns are read between rows: True (rules
    and the Catmull-Rom cubic), "monotone" (the monotone cubic) or False (straight lines).
    """

    def __init__(self, tempo: Union[float, int, "TempoLike"], *, start_seconds: float = 0.0,
                 smooth: Union[bool, str] = True) -> None:
        from .sampling import mode_of
        mode = mode_of(smooth)
        self._smooth = smooth
        start = _finite("start_seconds", start_seconds)
        self._shown: Dict[str, Tuple[str, float]] = {}   # what each layer was last asked to play, for the repr
        if all(callable(getattr(tempo, m, None)) for m in _METHODS):
            self._clock: Any = tempo
            self._mix = _native.Mixer(mode, False, 1.0, start)
            core = getattr(tempo, "_core", None)
            # A TempoMap: the mixer follows its native arithmetic, and Python stays out of each frame.
            self._own_clock = isinstance(core, _native.TempoCore)
            if self._own_clock:
                self._mix.follow(core)
        else:
            bpm = _real("tempo", tempo)
            if not (math.isfinite(bpm) and bpm > 0.0):
                raise ValueError(f"the tempo must be a finite positive bpm, not {bpm!r}")
            self._clock = _ConstantClock(bpm, start)
            self._mix = _native.Mixer(mode, True, bpm, start)
            self._own_clock = True

    @property
    def clock(self) -> "TempoLike":
        """The clock: the tempo map given, or the constant clock made from the bpm."""
        clock: "TempoLike" = self._clock
        return clock

    @property
    def now(self) -> float:
        """The latest clock time asked for (start_seconds before the first)."""
        return self._mix.now

    @property
    def smooth(self) -> Union[bool, str]:
        """How patterns are read between rows: True, "monotone" or False, as given."""
        return self._smooth

    def _now_pip(self) -> float:
        p = float(self._clock.pips(self._mix.now))
        if math.isnan(p):
            raise ValueError("the clock gave NaN pips")
        return p

    def _change(self, layer: str, cycle: Any, at: At, blend_beats: float, gain: float, restart: bool) -> Change:
        if not isinstance(layer, str):
            raise TypeError("layer must be a str")
        if not isinstance(at, str):
            raise TypeError('at must be "now", "beat" or "bar"')
        if at not in ("now", "beat", "bar"):
            raise ValueError(f'at must be "now", "beat" or "bar", not {at!r}')
        blend = _finite("blend_beats", blend_beats)
        if blend < 0.0:
            raise ValueError(f"blend_beats must not be negative, not {blend!r}")
        g = _finite("gain", gain)
        if not isinstance(restart, bool):
            raise TypeError("restart must be True or False")
        now_pip = self._now_pip()
        if at == "now":
            start = now_pip
        elif at == "beat":
            start = float(math.ceil((now_pip - _SNAP_PIPS) / timing.PIPS_PER_BEAT) * timing.PIPS_PER_BEAT)
        else:
            start = float(self._clock.next_bar_pip(now_pip))
        end = start + blend * timing.PIPS_PER_BEAT
        # Into an empty layer, a cut at once has nothing to change from: it plays at every time.
        first = at == "now" and blend == 0.0 and not restart and self._mix.voices(layer) == 0
        self._mix.add(layer, cycle, g, -math.inf if first else start, end - start, restart, now_pip)
        return Change(start, end, float(self._clock.seconds(start)), float(self._clock.seconds(end)))

    def play(self, pattern: Pattern, *, at: At = "now", blend_beats: float = 0.0, gain: float = 1.0,
             restart: bool = False, library: Optional[velmora.PatternLibrary] = None,
             layer: str = "main") -> Change:
        """Changes `layer` to `pattern` (a built-in name, a SampledPattern, or a name of `library`).

        The change starts `at` "now", the next "beat" or the next "bar" and crossfades over
        `blend_beats` beats; the pattern is scaled by `gain` and, with `restart`, read from its row 0
        at the change. A change asked for before an earlier one of the same layer has started
        replaces it. Returns the change's start and end as pips and clock seconds.
        """
        from .sampling import kept_cycle
        change = self._change(layer, kept_cycle(pattern, library), at, blend_beats, gain, restart)
        self._shown[layer] = (pattern if isinstance(pattern, str) else
                              pattern.decode("utf-8", "replace") if isinstance(pattern, bytes) else
                              f"SampledPattern {pattern.name!r}", change.start_pip)
        return change

    def stop(self, *, at: At = "now", blend_beats: float = 0.0, layer: str = "main") -> Change:
        """Fades `layer` out to silence (0, 0, 0), with the timing of ``play``."""
        change = self._change(layer, None, at, blend_beats, 1.0, False)
        self._shown[layer] = ("stop", change.start_pip)
        return change

    def __repr__(self) -> str:
        clock = repr(self._clock)
        clock = clock if len(clock) <= 100 else clock[:97] + "..."
        layers = "; ".join(f"{layer}: {what} from pip {start:g}" for layer, (what, start) in self._shown.items())
        return (f"<velmora_kit.Player on {clock}; {'monotone' if self._smooth == 'monotone' else 'smooth' if self._smooth else 'linear'}; now {self.now:g} s"
                f"{'; ' + layers if layers else '; nothing played'}>")

    def offset(self, seconds: float) -> Tuple[float, float, float]:
        """The summed offset (x, y, z) at clock time `seconds`, which becomes now."""
        if self._own_clock:
            return self._mix.offset(seconds)
        s = _finite("seconds", seconds)
        return self._mix.offset_at(s, float(self._clock.pips(s)))

    def offsets(self, seconds: "npt.ArrayLike") -> "FloatArray":
        """The offsets at every time of a one-dimensional array, as (n, 3) float64; its last time becomes now."""
        np = batch._numpy()
        s = np.ascontiguousarray(batch._real_vector(seconds, "seconds"), dtype=np.float64)
        out: "FloatArray" = np.empty((s.shape[0], 3), dtype=np.float64)
        if self._own_clock:
            self._mix.offsets(s, out)
        else:
            if s.size and not np.all(np.isfinite(s)):
                raise ValueError("seconds must be finite")
            p = np.ascontiguousarray(self._clock.pips(s), dtype=np.float64)
            if p.shape != s.shape:
                raise ValueError("the tempo map gave pips of another shape")
            self._mix.offsets_at(float(s[-1]) if s.size else self._mix.now, p, out)
        return out
