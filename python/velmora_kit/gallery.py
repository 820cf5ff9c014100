"""A static HTML gallery of every built-in pattern (and of a library's own).

    python -m velmora_kit.gallery [OUT.html] [--title TITLE] [--library MODULE:NAME]

writes one self-contained page (no network, no external scripts or styles)
with a card per pattern and a detail view per pattern. ``--library`` adds the
patterns of a ``velmora.PatternLibrary``: NAME is looked up in MODULE (a module
importable from the current directory, or a ``.py`` file's path) and is either
the library or a function called without arguments that returns one; in
Python, ``write(path, library=lib)`` does the same.

The page itself is the package's data: ``gallery_page/page.html`` with its
``page.css`` and ``page.js`` put inline, and ``gallery_page/families.json``
(one line about each family). A card shows the pattern's path (x against y,
y up; for three axes thicker and darker where z is larger, beside a side view
of z against y; a one-axis pattern as the range it covers on x), x, y and z
over one period, and the name, description, collection, family, period and
dimensions. The detail view moves an object by the pattern and draws its path,
axes and speed, with a second pattern overlaid in its own colour for
comparison, and copies the name, the rows as JSON and ready Python and C++
snippets. A style x motion grid lists the beat patterns. Search, filters, the
bpm and the open view are kept in the page address.

The rows are embedded quantised to signed bytes (value * 127, rounded), which
is plenty for drawing; between rows the page reads them along the periodic
Catmull-Rom cubic that ``velmora_kit.sample_at(..., smooth=True)`` uses for
tables, so a playing dot moves on every frame. The search follows
``velmora_kit.find``: every word must occur in the name or the description,
ignoring case.
"""

import argparse
import base64
import html
import importlib
import importlib.util
import json
import os
import re
import sys
from typing import Any, Dict, List, Optional, Sequence

import velmora

from .patterns import LIBRARY, PatternInfo, find

__all__ = ["build_page", "write", "main", "load_library", "LibraryLoadError", "family_notes"]

DEFAULT_TITLE = "velmora pattern gallery"
PAGE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gallery_page")


def _entries(library: Optional[velmora.PatternLibrary]) -> List[PatternInfo]:
    """Every built-in and the library's own patterns, in catalogue order (find with no condition)."""
    return find(library=library)


def _read(name: str) -> str:
    with open(os.path.join(PAGE_DIR, name), encoding="utf-8") as f:
        return f.read()


def family_notes() -> Dict[str, str]:
    """One line about each family, by family name, as the page shows it."""
    notes = json.loads(_read("families.json"))
    if not isinstance(notes, dict):
        raise ValueError("gallery_page/families.json must hold one object")
    return {str(k): str(v) for k, v in notes.items()}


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
         base64.b64encode(_quantised_rows(p, library)).decode("ascii"), p.style, p.motion]
        for p in entries
    ]


def _inline(name: str, closing: str) -> str:
    """The page file `name`, checked to hold nothing that would end its inline element early."""
    text = _read(name)
    if closing in text.lower():
        raise ValueError(f"gallery_page/{name} must not contain {closing!r}")
    return text


def build_page(title: str = DEFAULT_TITLE, library: Optional[velmora.PatternLibrary] = None) -> str:
    """The gallery page as one HTML string (every built-in, and a library's own patterns if given)."""
    entries = _entries(library)
    notes = family_notes()
    notes.setdefault(LIBRARY, "Your own patterns, from the library the page was written with.")
    data = json.dumps({"pipsPerBeat": velmora.PIPS_PER_BEAT, "families": notes,
                       "patterns": _records(entries, library)},
                      separators=(",", ":"), ensure_ascii=True)
    parts = {
        "TITLE": html.escape(title),
        "COUNT": str(len(entries)),
        "STYLE": _inline("page.css", "</style"),
        "SCRIPT": _inline("page.js", "</script"),
        # "<\\/" is "</" in JSON: no text in the data can close its block.
        "DATA": data.replace("</", "<\\/"),
    }
    # One pass, so that nothing put in (a title, a description) is read as a place holder.
    return re.sub(r"@(TITLE|COUNT|STYLE|SCRIPT|DATA)@", lambda m: parts[m.group(1)], _read("page.html"))


def write(path: str, title: str = DEFAULT_TITLE,
          library: Optional[velmora.PatternLibrary] = None) -> int:
    """Writes the gallery to `path`; returns the number of cards. OSError when it cannot be written.

    `library`: a velmora.PatternLibrary whose own patterns get cards after the built-ins
    (collection and family "library").
    """
    page = build_page(title, library)
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return len(_entries(library))


class LibraryLoadError(Exception):
    """A --library argument that does not name a PatternLibrary; the message says why."""


def load_library(target: str) -> velmora.PatternLibrary:
    """The PatternLibrary that "MODULE:NAME" names (MODULE a module or a .py file, NAME the library
    or a function returning one). LibraryLoadError saying what is wrong otherwise."""
    where, sep, attr = target.rpartition(":")
    if not sep or not where or not attr:
        raise LibraryLoadError(f"--library wants MODULE:NAME (e.g. mymoves:LIBRARY), not {target!r}")
    try:
        if where.endswith(".py") or os.sep in where:
            if not os.path.isfile(where):
                raise LibraryLoadError(f"no file {where}")
            name = "_velmora_gallery_library"
            loader = importlib.util.spec_from_file_location(name, where)
            if loader is None or loader.loader is None:
                raise LibraryLoadError(f"cannot load {where} as Python")
            module = importlib.util.module_from_spec(loader)
            loader.loader.exec_module(module)
        else:
            if "" not in sys.path and os.getcwd() not in sys.path:
                sys.path.insert(0, os.getcwd())
            module = importlib.import_module(where)
    except LibraryLoadError:
        raise
    except Exception as e:  # noqa: BLE001 (whatever the caller's module raised, reported in one line)
        raise LibraryLoadError(f"cannot import {where}: {type(e).__name__}: {e}") from e
    if not hasattr(module, attr):
        raise LibraryLoadError(f"{where} has no {attr}")
    value: Any = getattr(module, attr)
    if callable(value) and not isinstance(value, velmora.PatternLibrary):
        try:
            value = value()
        except Exception as e:  # noqa: BLE001
            raise LibraryLoadError(f"{where}:{attr}() raised {type(e).__name__}: {e}") from e
    if not isinstance(value, velmora.PatternLibrary):
        raise LibraryLoadError(f"{where}:{attr} is a {type(value).__name__}, not a velmora.PatternLibrary")
    return value


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python -m velmora_kit.gallery",
        description="Write a self-contained HTML page (no network, no external scripts) showing every "
                    "built-in velmora pattern, with search, filters and a detail view per pattern.")
    parser.add_argument("out", nargs="?", default="velmora-gallery.html",
                        help="the page to write (default: velmora-gallery.html)")
    parser.add_argument("--title", default=DEFAULT_TITLE,
                        help=f"the page's title and heading (default: {DEFAULT_TITLE!r})")
    parser.add_argument("--library", metavar="MODULE:NAME",
                        help="also show the own patterns of a velmora.PatternLibrary: NAME in MODULE (a module "
                             "importable from the current directory, or a .py file's path), the library itself "
                             "or a function returning one")
    args = parser.parse_args(argv)
    library = None
    if args.library is not None:
        try:
            library = load_library(args.library)
        except LibraryLoadError as e:
            print(f"{parser.prog}: {e}", file=sys.stderr)
            return 2
    try:
        # Opened before the page is built, so that a path that cannot be written fails at once.
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(build_page(args.title, library))
    except OSError as e:
        reason = e.strerror or str(e)
        print(f"{parser.prog}: cannot write {args.out}: {reason}", file=sys.stderr)
        return 2
    print(f"wrote {args.out}: {len(_entries(library))} patterns", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
