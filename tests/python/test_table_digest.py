"""A fingerprint of every stored table, so that no value changes by accident.

The digest is SHA-256 over the rows of every registered table in registry
order, each row as three little-endian IEEE doubles (x, y, z). A compiler
flag, a maths library or a refactor of the generator that moves any stored
value by one bit changes it. When a change to the tables is deliberate,
update TABLES_SHA256 in the same commit and say why in its message.

PROCEDURAL_SHA256 is the same fingerprint over the fifteen procedural
rudiments, each over its whole period in catalogue order; their values are
recomputed independently in test_procedural_reference.py.
"""
import hashlib
import struct

import velmora

PROCEDURAL = 15
TABLES_SHA256 = "cb9bee61a89099800435f05170c2287317d45603672cb87d29ffabe6c5b4731b"
PROCEDURAL_SHA256 = "2d4edebbc2dd3ce3e9aeb59f95d88552f0fcb08bf0b788916067dc7f826c1653"
ROW = struct.Struct("<3d")


def table_digest():
    h = hashlib.sha256()
    for entry in velmora.catalogue()[PROCEDURAL:]:
        name = entry["name"]
        for pip in range(entry["period_pips"]):
            h.update(ROW.pack(*velmora.sample(name, pip).as_tuple()))
    return h.hexdigest()


def test_stored_tables_are_unchanged():
    assert table_digest() == TABLES_SHA256


def procedural_digest():
    h = hashlib.sha256()
    for entry in velmora.catalogue()[:PROCEDURAL]:
        function = getattr(velmora, entry["name"])
        for pip in range(entry["period_pips"]):
            h.update(ROW.pack(*function(pip).as_tuple()))
    return h.hexdigest()


def test_procedural_rudiments_are_unchanged():
    assert procedural_digest() == PROCEDURAL_SHA256
