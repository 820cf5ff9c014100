"""The installed package and its wheel carry the pattern tables once.

The module velmora and the kit's native part share one runtime library that
holds the library and its tables, so the installed package is little more than
the raw rows (24 bytes a row), and the wheel little more than those deflated.
Run by tests/run_package.sh in a fresh environment where the repaired wheel is
installed, with VELMORA_WHEEL naming it.
"""
import importlib.metadata
import os
import struct

import pytest

import velmora

WHEEL = os.environ.get("VELMORA_WHEEL", "")

pytestmark = pytest.mark.skipif(not WHEEL, reason="needs VELMORA_WHEEL")

PROCEDURAL = 15
MAX_PACKAGE_RATIO = 1.1
MAX_WHEEL_BYTES = 15_000_000
RUNTIME = "velmora_kit/libvelmora_runtime.so"


def table_bytes():
    return sum(24 * e["period_pips"] for e in velmora.catalogue()[PROCEDURAL:])


def installed_files():
    files = importlib.metadata.files("velmora")
    assert files, "the installed distribution lists no files"
    return {str(f): str(f.locate()) for f in files if os.path.isfile(f.locate())}


def rows(name, period):
    """A pattern's table as the library stores it: three native doubles a row."""
    out = bytearray()
    for pip in range(period):
        o = velmora.sample(name, pip)
        out += struct.pack("=3d", o.x, o.y, o.z)
    return bytes(out)


def test_the_raw_tables_are_the_rows_of_every_tabulated_pattern():
    assert table_bytes() == 24_549_888, f"raw table bytes {table_bytes()}, expected 24549888"


def test_installed_package_is_at_most_1_1_times_the_raw_table_bytes():
    files = installed_files()
    total = sum(os.path.getsize(p) for p in files.values())
    ratio = total / table_bytes()
    largest = sorted(files, key=lambda f: -os.path.getsize(files[f]))[:3]
    assert ratio <= MAX_PACKAGE_RATIO, (
        f"installed package {total} bytes in {len(files)} files is {ratio:.3f} times the raw tables "
        f"({table_bytes()} bytes), more than {MAX_PACKAGE_RATIO}; largest: "
        + ", ".join(f"{f} {os.path.getsize(files[f])}" for f in largest))


def test_wheel_is_at_most_15_mb():
    size = os.path.getsize(WHEEL)
    assert size <= MAX_WHEEL_BYTES, f"wheel {os.path.basename(WHEEL)} is {size} bytes, more than {MAX_WHEEL_BYTES}"


@pytest.mark.parametrize("position", [0, 700, 1715])
def test_one_installed_file_holds_a_table_and_it_is_the_shared_runtime(position):
    entry = velmora.catalogue()[PROCEDURAL + position]
    table = rows(entry["name"], entry["period_pips"])
    holders = []
    for rel, path in sorted(installed_files().items()):
        with open(path, "rb") as f:
            if table in f.read():
                holders.append(rel)
    assert holders == [RUNTIME], f"table_{entry['name']} ({len(table)} bytes) is stored in {holders}, expected [{RUNTIME}]"


def test_both_extension_modules_load_the_one_runtime():
    import velmora_kit._native  # noqa: F401

    with open("/proc/self/maps") as f:
        mapped = {line.split()[-1] for line in f if line.rstrip().endswith(".so") or ".so." in line}
    runtimes = sorted(p for p in mapped if os.path.basename(p) == os.path.basename(RUNTIME))
    assert len(runtimes) == 1, f"runtime libraries mapped: {runtimes}, expected one"
    assert os.path.samefile(runtimes[0], installed_files()[RUNTIME]), runtimes[0]
