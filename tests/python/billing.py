"""Byte-level builders of billing files for the Python tests, after tests/fixtures: packages by
their fields, records of packages, and files of records, fillers and blocks.

    data = record(date_time(24, 3, 4, 10, 5, 7, duration=60), called("0123"))
"""

import struct


def packed_digits(digits):
    """A count byte, then two digits to a byte, high nibble first; an odd count pads F."""
    nibbles = [int(d, 16) for d in digits]
    if len(nibbles) % 2:
        nibbles.append(0xF)
    count = len(digits)
    head = (count & 0x0F) | (0x10 if count >= 16 else 0)
    return bytes([head]) + bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def date_time(year, month, day, hour, minute, second, duration=0):
    """Package 100: date, time (each part printed as its last two digits) and duration."""
    return bytes([100, year, month, day, hour, minute, second, 0]) + duration.to_bytes(3, "little")


def called(digits):
    """Package 101: the called number."""
    return bytes([101]) + packed_digits(digits)


def trunk(number, group, trunk_number):
    """Package 105 (incoming) or 106 (outgoing): a six-byte trunk group and the trunk."""
    return bytes([number]) + group.ljust(6, b" ") + struct.pack("<H", trunk_number)


def connection_id(value):
    """Package 110."""
    return bytes([110, 0]) + struct.pack("<I", value)


def record(*packages, first=0x84):
    """A call record without an owner number: [first][length][0][0x80][0 0 0][0][packages]."""
    body = b"".join(packages)
    return bytes([first, 8 + len(body), 0, 0x80, 0, 0, 0, 0]) + body


def invalid_record():
    """A record whose package number (50) makes the file invalid data."""
    return record(date_time(24, 1, 1, 0, 0, 0), bytes([50, 0, 0]))


def not_enabled_record():
    """A record with a package this version does not support (104)."""
    return record(date_time(24, 1, 1, 0, 0, 0), bytes([104, 0, 0, 0]))


def filler(count=1):
    return b"\x80" * count
