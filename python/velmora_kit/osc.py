"""Live motion over OSC: every track's offset each frame, and every beat, sent as it happens.

    python -m velmora_kit.osc --pattern helix --pattern circle --bpm 128 --fps 60 --port 9000
    python -m velmora_kit.osc --pattern helix --midi song.mid --host 192.168.1.20

sends, at the frame rate, one message per track per frame to ``/velmora/<track name>`` with the
three floats x, y and z of the track's offset, and on every beat a message ``/velmora/beat`` with
the 0-based bar and the 0-based beat within it (two ints). The music starts when the stream does:
beat 0 (bar 0, beat 0) is sent at once, at a bpm (4 beats a bar) or through a MIDI file's tempo
map (``velmora_kit.TempoMap.from_midi``, with its tempo changes and meters), and it plays until
--seconds have gone by or Ctrl-C, which ends it quietly (status 130). Each track is the pattern
played by a `velmora_kit.Player` (smooth between rows) at the stream's clock time; a pattern given
twice is refused, the track names being the addresses. Sending needs python-osc, the optional
extra ``velmora[osc]``; the streamer itself does not.

Timing. Frame n is due at ``start + n / fps`` on a monotonic clock (``time.monotonic``), and the
stream sleeps until each message is due rather than for a fixed time, so sleeping late does not
add up: after a minute the message of frame n still leaves within a millisecond or so of its time.
A frame that is late is sent late, with the offsets of its own time n / fps, not shifted; a frame
still unsent when the next one is due is dropped (counted in ``skipped``), so that a stalled
stream catches up with the present instead of sending a burst of stale frames. Beat messages are
due at the beat's own clock time (the tempo's ``seconds`` of its pip), not at a frame, and are
never dropped; a beat that falls on a frame goes first.

`Streamer` takes its clock, sleep and sender as arguments, so a program can stream to anything
(``send(address, arguments)``) and a test can run a minute of stream on a simulated clock.
"""
from __future__ import annotations

import argparse
import math
import socket
import sys
import time
from typing import Any, Callable, Iterator, List, Optional, Sequence, Tuple, Union

import velmora

from .player import Player, TempoLike
from .timing import PIPS_PER_BEAT

__all__ = ["Streamer", "main"]

Send = Callable[[str, List[Any]], None]
Track = Union[str, Tuple[str, Union[str, velmora.SampledPattern]]]

PREFIX = "/velmora"
BEAT_ADDRESS = PREFIX + "/beat"
DEFAULT_PORT = 9000
_FORBIDDEN = set(" #*,/?[]{}")  # characters OSC keeps out of an address's parts


def _positive_finite(name: str, value: object) -> float:
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    v = float(value)
    if not (math.isfinite(v) and v > 0.0):
        raise ValueError(f"{name} must be positive and finite, not {v!r}")
    return v


def beats(tempo: TempoLike, first_pip: float) -> Iterator[Tuple[float, int, int]]:
    """Every beat at or after `first_pip`: its pip, its bar and its beat within the bar (from 0).

    Beats count from each bar line, so a bar the meter makes fractional (7/8 is 3.5 beats) has a
    beat on its half beat too, and a bar cut short ends at the next bar line.
    """
    line = float(tempo.next_bar_pip(first_pip))
    if line > first_pip:
        # Starting inside a bar: its line and number from the time halfway to the next one.
        bar, beat = tempo.bar_beat(float(tempo.seconds((first_pip + line) / 2)))
        start = (first_pip + line) / 2 - beat * PIPS_PER_BEAT
        j = max(0, math.ceil((first_pip - start) / PIPS_PER_BEAT - 1e-9))
        while start + j * PIPS_PER_BEAT < line - 1e-9:
            yield start + j * PIPS_PER_BEAT, int(bar), j
            j += 1
        bar = int(bar) + 1
    else:
        bar = int(tempo.bar_beat(float(tempo.seconds(line + 1.0)))[0])  # a pip into the bar
    while True:
        following = float(tempo.next_bar_pip(line + 1.0))  # bars are longer than a pip
        if not following > line:
            raise ValueError(f"the tempo's next bar line after pip {line} is not after it")
        j = 0
        while line + j * PIPS_PER_BEAT < following - 1e-9:
            yield line + j * PIPS_PER_BEAT, bar, j
            j += 1
        bar += 1
        line = following


class Streamer:
    """Sends tracks' offsets at a frame rate and the beats of a tempo; see the module's documentation.

    `tracks`: pattern names (each track named after its pattern) or (track name, pattern) pairs,
    a pattern being a built-in name, a name of `library` or a ``velmora.SampledPattern``. `tempo`:
    a bpm or a tempo map (``velmora_kit.TempoMap``), its clock time 0 being the stream's start.
    `send(address, arguments)` sends one message; `clock()` gives monotonic seconds and
    `sleep(seconds)` waits.
    """

    def __init__(self, tracks: Sequence[Track], tempo: Union[float, int, TempoLike] = 120.0, *,
                 fps: float = 60.0, send: Send, clock: Callable[[], float] = time.monotonic,
                 sleep: Callable[[float], None] = time.sleep, smooth: bool = True,
                 library: Optional[velmora.PatternLibrary] = None) -> None:
        self.fps = _positive_finite("fps", fps)
        if isinstance(tracks, (str, bytes)) or not len(tracks):
            raise ValueError("tracks must be a non-empty sequence of patterns")
        self.names: List[str] = []
        self.players: List[Player] = []
        for track in tracks:
            name, pattern = (track, track) if isinstance(track, str) else track
            if not isinstance(name, str) or not name or _FORBIDDEN & set(name) or \
                    not (name.isascii() and name.isprintable()):
                raise ValueError(f"track name {name!r} cannot be part of an OSC address")
            if name in self.names or name == "beat":
                raise ValueError(f"track name {name!r} is given twice or taken by the beat messages")
            player = Player(tempo, smooth=smooth)
            player.play(pattern, library=library)
            self.names.append(name)
            self.players.append(player)
        self.addresses = [f"{PREFIX}/{n}" for n in self.names]
        self.tempo: TempoLike = self.players[0].clock
        self._send = send
        self._clock = clock
        self._sleep = sleep
        self.frames = 0       # frames sent
        self.skipped = 0      # frames dropped because the next one was already due
        self.beats = 0        # beat messages sent

    def offsets(self, n: int) -> List[Tuple[float, float, float]]:
        """Every track's offset at frame n (clock time n / fps)."""
        t = n / self.fps
        return [p.offset(t) for p in self.players]

    def _wait(self, due: float) -> float:
        """Sleeps until the clock reaches `due`; returns the clock then."""
        now = self._clock()
        while now < due:
            self._sleep(due - now)
            now = self._clock()
        return now

    def run(self, seconds: Optional[float] = None) -> None:
        """Streams frames n / fps < `seconds` (for ever without it), each with the beats due by its time."""
        limit = math.inf if seconds is None else _positive_finite("seconds", seconds)
        start = self._clock()
        first = float(self.tempo.pips(0.0))
        beat_iter = beats(self.tempo, first)
        beat_pip, bar, beat = next(beat_iter)
        beat_time = float(self.tempo.seconds(beat_pip))
        n = 0
        while n / self.fps < limit:
            t = n / self.fps
            while beat_time <= t:
                self._wait(start + beat_time)
                self._send(BEAT_ADDRESS, [bar, beat])
                self.beats += 1
                beat_pip, bar, beat = next(beat_iter)
                beat_time = float(self.tempo.seconds(beat_pip))
            now = self._wait(start + t)
            if now >= start + (n + 1) / self.fps and (n + 1) / self.fps < limit:
                self.skipped += 1
            else:
                for address, (x, y, z) in zip(self.addresses, self.offsets(n)):
                    self._send(address, [x, y, z])
                self.frames += 1
            n += 1


# -- the command line ---------------------------------------------------------------------------------

def _parser() -> argparse.ArgumentParser:
    p = argparse.ArgumentParser(
        prog="python -m velmora_kit.osc",
        description="Send velmora patterns' motion over OSC as it plays: /velmora/<pattern> with x, y, z "
                    "every frame and /velmora/beat with bar and beat on every beat.")
    p.add_argument("--pattern", action="append", required=True, metavar="NAME",
                   help="a built-in pattern, one track each (repeatable)")
    music = p.add_mutually_exclusive_group()
    music.add_argument("--bpm", type=float, help="a constant tempo, 4 beats a bar (default 120)")
    music.add_argument("--midi", metavar="FILE", help="follow a MIDI file's tempo map from the start")
    p.add_argument("--fps", type=float, default=60.0, help="frames per second (default 60)")
    p.add_argument("--host", default="127.0.0.1", help="where to send (default 127.0.0.1)")
    p.add_argument("--port", type=int, default=DEFAULT_PORT, help=f"UDP port (default {DEFAULT_PORT})")
    p.add_argument("--seconds", type=float, help="stop after this long (default: until Ctrl-C)")
    return p


def _client(host: str, port: int) -> Any:
    try:
        from pythonosc.udp_client import SimpleUDPClient
    except ImportError as e:
        raise ImportError('sending over OSC needs python-osc: pip install "velmora[osc]"', name="pythonosc") from e
    # Resolved once here, so that sending does not look the name up for every message.
    address = socket.getaddrinfo(host, port, type=socket.SOCK_DGRAM)[0][4]
    return SimpleUDPClient(str(address[0]), port)



def _close(client: Any) -> None:
    """Closes a python-osc client's socket; python-osc 1.8 has no close() and keeps it in _sock."""
    close = getattr(client, "close", None)
    if close is not None:
        close()
    else:
        sock = getattr(client, "_sock", None)
        if sock is not None:
            sock.close()

def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    from .patterns import UnknownPatternError, lookup

    for name in args.pattern:
        try:
            lookup(name)
        except UnknownPatternError as e:
            parser.error(str(e))
    if len(set(args.pattern)) != len(args.pattern):
        twice = sorted({n for n in args.pattern if args.pattern.count(n) > 1})
        parser.error(f"--pattern {', '.join(twice)} given more than once (each is a track and an address)")
    if not (math.isfinite(args.fps) and args.fps > 0):
        parser.error(f"--fps must be positive and finite, not {args.fps!r}")
    if args.bpm is not None and not (math.isfinite(args.bpm) and args.bpm > 0):
        parser.error(f"--bpm must be positive and finite, not {args.bpm!r}")
    if args.seconds is not None and not (math.isfinite(args.seconds) and args.seconds > 0):
        parser.error(f"--seconds must be positive and finite, not {args.seconds!r}")
    if not 1 <= args.port <= 65535:
        parser.error(f"--port must be from 1 to 65535, not {args.port}")
    tempo: Union[float, TempoLike] = 120.0 if args.bpm is None else args.bpm
    if args.midi is not None:
        from .tempo import TempoMap
        try:
            tempo = TempoMap.from_midi(args.midi)
        except (OSError, ValueError) as e:
            parser.error(f"--midi {args.midi}: {e}")
    try:
        client = _client(args.host, args.port)
    except socket.gaierror as e:
        parser.error(f"--host {args.host}: {e.strerror}")

    def send(address: str, arguments: List[Any]) -> None:
        try:
            client.send_message(address, arguments)
        except BlockingIOError:  # the socket's buffer is full: this message is dropped
            pass

    streamer = Streamer(args.pattern, tempo, fps=args.fps, send=send)
    music = f"{args.midi}'s tempo map" if args.midi is not None else f"{tempo:g} bpm"
    print(f"sending {', '.join(streamer.addresses)} and {BEAT_ADDRESS} to {args.host}:{args.port} "
          f"at {args.fps:g} fps, {music}; Ctrl-C stops", file=sys.stderr, flush=True)
    try:
        streamer.run(args.seconds)
    except KeyboardInterrupt:
        return 130
    except OSError as e:
        print(f"python -m velmora_kit.osc: sending to {args.host}:{args.port} failed: {e}", file=sys.stderr)
        return 1
    finally:
        _close(client)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:  # Ctrl-C before the stream began
        sys.exit(130)
