#!/usr/bin/env python3
"""Reads what kavu-cli extract --format FORMAT wrote with Python's own reader of that format
(csv, json, sqlite3) and checks it call by call against the text lines of the same run.

    read_back.py FORMAT OUTPUT TEXT KEYS

KEYS are the selected fields' keys in order, separated by commas. Each call must have one
field per key, of the right type where the format has types, and the fields written back as
the text lines write them (joined by commas, each character one Latin-1 byte, CR LF after
each call) must give TEXT byte for byte. A database must also have a column per key (INTEGER
for a number, TEXT otherwise) and source_file, empty fields as NULL, and a files row for
each source file that counts its calls. Exit status 0 when they do; 1, with the first
difference on standard error, when they don't.
"""
import csv
import json
import sqlite3
import sys

NUMBER_KEYS = {"serial_number", "duration", "units", "conn_id", "zone", "chb", "calling_cat",
               "traffic_cause", "service_indic"}


class Mismatch(Exception):
    pass


def csv_calls(path, keys):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    if not rows:
        raise Mismatch("no header row")
    for number, row in enumerate(rows[1:], 1):
        if len(row) != len(keys):
            raise Mismatch(f"row {number}: {len(row)} fields, not {len(keys)}: {row!r}")
    return rows[1:]


def jsonl_calls(path, keys):
    calls = []
    with open(path, "rb") as f:
        data = f.read()
    if data and not data.endswith(b"\n"):
        raise Mismatch("the last line has no line feed")
    for number, line in enumerate(data.split(b"\n")[:-1], 1):
        if line.endswith(b"\r"):
            raise Mismatch(f"line {number} ends with CR LF")
        call = json.loads(line.decode("utf-8"))
        if list(call) != [key for key in keys if key in call]:
            raise Mismatch(f"line {number}: keys {list(call)} are not among {keys} in order")
        for key, value in call.items():
            wanted = int if key in NUMBER_KEYS else str
            if type(value) is not wanted or value == "":
                raise Mismatch(f"line {number}: {key} is {value!r}")
        calls.append([str(call.get(key, "")) for key in keys])
    return calls


def sqlite_calls(path, keys):
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
        columns = [(name, kind) for _, name, kind, *_ in db.execute("PRAGMA table_info(calls)")]
        wanted = [(key, "INTEGER" if key in NUMBER_KEYS else "TEXT") for key in keys]
        if columns != wanted + [("source_file", "TEXT")]:
            raise Mismatch(f"columns {columns}, not {wanted} and source_file")
        names = ", ".join(f'"{key}"' for key in keys)
        rows = db.execute(f"SELECT {names}, source_file FROM calls ORDER BY rowid").fetchall()
        files = dict(db.execute("SELECT path, records_written FROM files"))
    calls, per_file = [], {}
    for number, row in enumerate(rows, 1):
        for key, value in zip(keys, row):
            wanted = int if key in NUMBER_KEYS else str
            if value is not None and (type(value) is not wanted or value == ""):
                raise Mismatch(f"row {number}: {key} is {value!r}")
        per_file[row[-1]] = per_file.get(row[-1], 0) + 1
        calls.append(["" if value is None else str(value) for value in row[:-1]])
    if any(files.get(source) != count for source, count in per_file.items()):
        raise Mismatch(f"files counts {files}, the calls {per_file}")
    return calls


READERS = {"csv": csv_calls, "jsonl": jsonl_calls, "sqlite": sqlite_calls}


def main():
    fmt, output, text, keys = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].split(",")
    try:
        calls = READERS[fmt](output, keys)
        written_back = "".join(",".join(call) + "\r\n" for call in calls).encode("latin-1")
        with open(text, "rb") as f:
            lines = f.read()
        if written_back != lines:
            at = next((i for i, (a, b) in enumerate(zip(written_back, lines)) if a != b),
                      min(len(written_back), len(lines)))
            raise Mismatch(f"differs from the text lines at byte {at}: "
                           f"{written_back[at - 40:at + 40]!r} against {lines[at - 40:at + 40]!r}")
    except (Mismatch, ValueError, csv.Error, sqlite3.Error) as error:
        print(f"{fmt} {output}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
