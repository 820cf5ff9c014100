"""The stack level of the first caller outside velmora_kit, for a warning raised inside it, so that
the warning names the caller's line whichever of the package's functions led to it."""
import os
import sys

_PACKAGE = os.path.dirname(os.path.abspath(__file__))


def caller_level() -> int:
    """The stacklevel, for warnings.warn called in the function that calls this, of the first frame
    outside this package."""
    frame = sys._getframe(1)
    level = 1
    while frame is not None and os.path.dirname(os.path.abspath(frame.f_code.co_filename)) == _PACKAGE:
        frame = frame.f_back  # type: ignore[assignment]
        level += 1
    return level
