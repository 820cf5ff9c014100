"""Writing output files whole or not at all, and checking a path can be written before any work.

``check_writable(path)`` raises an OSError with a plain message (the folder is missing, is not a
folder, cannot be written, or the path is a folder) so that callers can refuse a bad path before
they compute anything. ``write_whole(path, data)`` writes the bytes to a temporary file in the same
folder and renames it over `path` with ``os.replace``: a reader sees the old file or the new one,
never a part, and a failure part way leaves no temporary file behind. The new file gets the mode a
plain ``open(path, "w")`` would give it (0666 less the umask).
"""
from __future__ import annotations

import errno
import os
import tempfile
from typing import Union

__all__ = ["check_writable", "write_whole"]

PathLike = Union[str, "os.PathLike[str]"]


def _umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask


def check_writable(path: PathLike) -> str:
    """`path` as a string, after checking that a file can be created or replaced there."""
    try:
        p = os.fspath(path)
    except TypeError:
        raise TypeError(f"path must be a str or os.PathLike, not {type(path).__name__}") from None
    if isinstance(p, bytes):
        p = os.fsdecode(p)
    if not p:
        raise FileNotFoundError(errno.ENOENT, "cannot write an empty path", p)
    if os.path.isdir(p):
        raise IsADirectoryError(errno.EISDIR, "cannot write the output file: the path is a folder", p)
    folder = os.path.dirname(os.path.abspath(p))
    if not os.path.exists(folder):
        raise FileNotFoundError(errno.ENOENT, "cannot write the output file: its folder does not exist", p)
    if not os.path.isdir(folder):
        raise NotADirectoryError(errno.ENOTDIR, "cannot write the output file: its folder is not a folder", p)
    if not os.access(folder, os.W_OK | os.X_OK):
        raise PermissionError(errno.EACCES, "cannot write the output file: its folder is not writable", p)
    if os.path.exists(p) and not os.access(p, os.W_OK):
        raise PermissionError(errno.EACCES, "cannot write the output file: it exists and is read-only", p)
    return p


def write_whole(path: PathLike, data: bytes) -> None:
    """Write `data` to `path` through a temporary file in the same folder renamed over it."""
    p = check_writable(path)
    folder = os.path.dirname(os.path.abspath(p))
    fd, temp = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(p) + ".", suffix=".part")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(temp, 0o666 & ~_umask())
        os.replace(temp, p)
    except BaseException:
        try:
            os.unlink(temp)
        except FileNotFoundError:
            pass
        raise
