"""Prints the requirements of one of the package's extras, one a line.

    python3 tests/requirements.py test

The test command installs them before the package itself, which it then
installs from the wheel it builds out of the sdist.
"""
import os
import sys

try:
    import tomllib
except ImportError:  # Python before 3.11
    import tomli as tomllib  # type: ignore[no-redef]

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(argv):
    if len(argv) != 1:
        print("usage: python3 tests/requirements.py EXTRA", file=sys.stderr)
        return 2
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        extras = tomllib.load(f)["project"]["optional-dependencies"]
    if argv[0] not in extras:
        print(f"no extra named {argv[0]}; the extras are {', '.join(sorted(extras))}", file=sys.stderr)
        return 2
    print("\n".join(extras[argv[0]]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
