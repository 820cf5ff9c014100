"""Streams velmora patterns over OSC to a receiver started here, printing what arrives on each beat.

The sending side is `velmora_kit.osc.Streamer`, which ``python -m velmora_kit.osc`` runs; the
receiving side is a python-osc server on 127.0.0.1 standing in for the tool that reads the motion (a
media server, a game engine's OSC plug-in, a node-based video tool). On every beat it prints the bar
and beat, counted from 1, and the offsets x, y, z of every track in the frame at that beat. Needs
``pip install "velmora[osc]"``. Run:

    python examples/osc_stream.py --pattern helix --pattern bounce --bpm 128 --seconds 8
"""
import argparse
import os
import sys
import threading
import time
from typing import Any, Dict, List, Optional, Sequence, Set, Tuple

from pythonosc.dispatcher import Dispatcher
from pythonosc.osc_server import BlockingOSCUDPServer
from pythonosc.udp_client import SimpleUDPClient

from velmora_kit.osc import BEAT_ADDRESS, Streamer


class Printer:
    """Prints each beat with the first full frame after it (the frame sent at the beat)."""

    def __init__(self, addresses: Sequence[str]) -> None:
        self.addresses = list(addresses)
        self.latest: Dict[str, List[float]] = {}
        self.beat: Optional[Tuple[int, int]] = None
        self.seen: Set[str] = set()
        self.closed = False  # stdout's reader has gone (| head, say)

    def __call__(self, address: str, *args: Any) -> None:
        if address == BEAT_ADDRESS:
            self.beat = (int(args[0]), int(args[1]))
            self.seen = set()
            return
        self.latest[address] = [float(v) for v in args]
        if self.beat is None:
            return
        self.seen.add(address)
        if self.seen >= set(self.addresses):
            bar, beat = self.beat
            tracks = "  ".join(f"{a} ({x:+.3f}, {y:+.3f}, {z:+.3f})"
                               for a in self.addresses for x, y, z in [self.latest[a]])
            self.beat = None
            if self.closed:
                return
            try:
                print(f"bar {bar + 1} beat {beat + 1}: {tracks}", flush=True)
            except BrokenPipeError:
                # Stop quietly, and keep the interpreter from reporting the closed pipe at exit.
                os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
                self.closed = True


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(prog="python examples/osc_stream.py",
                                     description="Stream velmora patterns over OSC to a local receiver.")
    parser.add_argument("--pattern", action="append", metavar="NAME", help="a built-in pattern (repeatable)")
    parser.add_argument("--bpm", type=float, default=120.0, help="tempo (default 120)")
    parser.add_argument("--fps", type=float, default=60.0, help="frames per second (default 60)")
    parser.add_argument("--seconds", type=float, default=4.0, help="how long to stream (default 4)")
    args = parser.parse_args(argv)
    names: List[str] = args.pattern or ["helix"]

    dispatcher = Dispatcher()
    server = BlockingOSCUDPServer(("127.0.0.1", 0), dispatcher)
    port = int(server.server_address[1])
    client = SimpleUDPClient("127.0.0.1", port)
    printer: Optional[Printer] = None

    def send(address: str, arguments: List[Any]) -> None:
        if printer is not None and printer.closed:
            raise BrokenPipeError("nobody reads the output any more")
        client.send_message(address, arguments)

    try:
        streamer = Streamer(names, args.bpm, fps=args.fps, send=send)
    except ValueError as e:
        parser.error(str(e))
    printer = Printer(streamer.addresses)
    dispatcher.set_default_handler(printer)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
    thread.start()
    try:
        streamer.run(args.seconds)
        time.sleep(0.1)  # the last messages on their way
    except KeyboardInterrupt:
        return 130
    except BrokenPipeError:
        return 0
    finally:
        server.shutdown()
        server.server_close()
        closer = getattr(client, "close", None)   # python-osc 1.8 has none
        if closer is not None:
            closer()
    print(f"{streamer.frames} frames and {streamer.beats} beats sent to port {port}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
