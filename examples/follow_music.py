"""Plays velmora patterns in time with a MIDI file or a recording, printing bar and beat.

The tempo map comes from the file: a MIDI file's tempo and time-signature events (its conductor
track's; needs ``pip install "velmora[midi]"``), or the beats and bar lines found in an audio file
(needs ``pip install "velmora[audio]"``; --downbeat sets the beat that starts a bar by hand where
the one found is wrong, --latency the delay taken off each beat). A `velmora_kit.Player` on that map plays the pattern: each frame's clock time
becomes a fractional pip through the map, so the motion speeds up and slows down with the music,
and with --then the player changes to a second pattern on the bar line where bar --switch-bar
starts, wherever the music's meter puts it, crossfading over --blend beats. Bars and beats print
counted from 1, as musicians count them (`TempoMap.bar_beat` counts from 0). Run:

    python examples/follow_music.py song.mid [--pattern helix] [--then circle --switch-bar 4]
    python examples/follow_music.py take.wav [--downbeat 1] [--latency 0.02]
"""
import argparse
import math
import sys
import time
from typing import Optional, Sequence, Union

import velmora
from velmora_kit import Change, Player, TempoMap
from velmora_kit.audio import AudioFileError
from velmora_kit.midi import MidiFileError


def load_map(path: str, downbeat: Union[int, str], latency: Optional[float], beats_per_bar: float) -> TempoMap:
    """The tempo map of a MIDI file (it starts with "MThd") or else of an audio file."""
    with open(path, "rb") as f:
        is_midi = f.read(4) == b"MThd"
    if is_midi:
        return TempoMap.from_midi(path)
    return TempoMap.from_audio(path, latency=latency, downbeat=downbeat, beats_per_bar=beats_per_bar)


def downbeat_arg(text: str) -> Union[int, str]:
    """--downbeat: "auto" or the index of a beat."""
    if text == "auto":
        return text
    try:
        return int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f'expected "auto" or a beat index, not {text!r}') from None


def counted(beat: float) -> float:
    """A beat within its bar (from 0) as musicians count it (from 1), cut to hundredths: a beat
    just short of the next bar shows as the bar's last hundredth, never as the next bar's count
    (a beat within 1e-9 of a line is on it)."""
    return math.floor(beat * 100 + 1e-7) / 100 + 1


def frame_line(m: TempoMap, seconds: float, offset: "tuple[float, float, float]", playing: str) -> str:
    """One frame: where the music is, and where the player puts the object."""
    bar, beat = m.bar_beat(seconds)        # a time within 1e-9 beat of a bar line is on it
    x, y, z = offset
    return (f"{seconds:7.2f} s  bar {bar + 1:3d} beat {counted(beat):5.2f}  {m.bpm(seconds):6.1f} bpm  "
            f"pip {m.pips(seconds):8.2f}  {playing}  ({x:+.3f}, {y:+.3f}, {z:+.3f})")


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python examples/follow_music.py",
        description="Play a velmora pattern in time with a MIDI or audio file, printing bar and beat.")
    parser.add_argument("file", help="a standard MIDI file, or an audio file librosa can read")
    parser.add_argument("--pattern", default="helix", help="built-in pattern name (default helix)")
    parser.add_argument("--then", metavar="NAME", help="a second pattern to change to on a bar line")
    parser.add_argument("--switch-bar", type=int, default=4,
                        help="the bar (counted from 1) on whose line --then starts (default 4)")
    parser.add_argument("--blend", type=float, default=1.0, help="crossfade of --then, in beats (default 1)")
    parser.add_argument("--fps", type=float, default=12.0, help="frames per second (default 12)")
    parser.add_argument("--seconds", type=float, default=16.0, help="how long to play (default 16)")
    parser.add_argument("--downbeat", type=downbeat_arg, default="auto",
                        help='audio: index of the found beat that starts a bar, or "auto" (default: found '
                             "from the audio)")
    parser.add_argument("--beats-per-bar", type=float, default=4.0, help="audio: beats a bar (default 4)")
    parser.add_argument("--latency", type=float, default=None,
                        help="audio: seconds to take off each beat (default: the calibrated "
                             "velmora_kit.audio.DEFAULT_LATENCY)")
    parser.add_argument("--no-wait", action="store_true", help="print every frame at once, without waiting")
    args = parser.parse_args(argv)
    if not (args.fps > 0 and args.seconds >= 0 and args.beats_per_bar > 0 and args.blend >= 0):
        parser.error("--fps and --beats-per-bar must be positive, --seconds and --blend not negative")
    names = {e["name"] for e in velmora.catalogue()}
    unknown = [n for n in (args.pattern, args.then) if n is not None and n not in names]
    if unknown:
        parser.error("no built-in pattern named " + ", ".join(unknown))
    try:
        m = load_map(args.file, args.downbeat, args.latency, args.beats_per_bar)
    except (OSError, ImportError, MidiFileError, AudioFileError, ValueError) as e:
        parser.exit(1, f"follow_music: {e}\n")

    print(f"{args.file}: {m!r}")
    player = Player(m)
    player.play(args.pattern)
    change: Optional[Change] = None
    frames = int(args.seconds * args.fps)
    start = time.monotonic()
    for frame in range(frames + 1):
        seconds = frame / args.fps
        offset = player.offset(seconds)              # this frame's time becomes the player's now
        playing = args.pattern
        if change is not None and seconds >= change.start_seconds:
            playing = args.then if seconds >= change.end_seconds else f"{args.pattern}>{args.then}"
        print(frame_line(m, seconds, offset, playing), flush=True)
        # Ask one frame ahead, so that "the next bar line" is the line the next frame crosses.
        if args.then and change is None and m.bar_beat((frame + 1) / args.fps)[0] >= args.switch_bar - 1:
            change = player.play(args.then, at="bar", blend_beats=args.blend)
        if not args.no_wait:
            delay = start + (frame + 1) / args.fps - time.monotonic()
            if delay > 0:
                time.sleep(delay)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
