"""KAVU for Python: the calls of telephone-exchange billing files straight into pandas.

    >>> import kavu
    >>> calls = kavu.read_calls("samples/IA.ICAMA", fields="all")
    >>> for chunk in kavu.iter_calls("exchange/", recursive=True, chunk_rows=100_000): ...
    >>> kavu.analyse("samples/IA.ICAMA")["total_records"]
    >>> kavu.traffic("samples/IA.ICAMA", bucket="1h")["counts"]

The calls are those that ``kavu-cli extract`` writes, in the same order, with the same
fields, filters and folder expansion. Each selected field is a column named by its jsonl key,
in slot order: number fields as nullable Int64, the trunk groups as categoricals, every other
field as str (leading zeros kept), empty fields as missing; then ``source_file`` (categorical)
and ``call_time`` (datetime64, NaT where the date or time is not a real moment). See
docs/schema.md.

Every message that kavu-cli would print reaches the caller: the faults as warnings
(KavuWarning and its kinds) or, with ``on_invalid="raise"``, as exceptions (KavuError and its
kinds); the summary of a run goes to the logger "kavu" at INFO. Ctrl-C stops a run after its
current call and raises KeyboardInterrupt. The decoding runs with the GIL released.
"""

import datetime
import logging
import os
import warnings

import numpy as np
import pandas as pd

from . import _kavu

__version__ = _kavu.version

__all__ = [
    "read_calls", "iter_calls", "analyse", "traffic",
    "KavuError", "CannotOpenError", "CannotReadError", "InvalidDataError",
    "KavuWarning", "CannotOpenWarning", "CannotReadWarning", "InvalidDataWarning",
]

_log = logging.getLogger("kavu")


class KavuError(Exception):
    """A failure of KAVU; str() is kavu-cli's message text, .title its title."""

    def __init__(self, text, title="ERROR"):
        super().__init__(text)
        self.title = title


class CannotOpenError(KavuError, OSError):
    """An input file (or a folder entry) that cannot be opened."""


class CannotReadError(KavuError, OSError):
    """An input file that was opened but could not be read to its end (cut meanwhile)."""


class InvalidDataError(KavuError):
    """A record, or its framing, that does not decode."""


class KavuWarning(UserWarning):
    """A fault that the run went on after; str() is kavu-cli's message text, .title its
    title."""

    title = "ERROR"


class CannotOpenWarning(KavuWarning):
    """An input file that cannot be opened; the run went on with the next one."""


class CannotReadWarning(KavuWarning):
    """An input file that could not be read to its end; its calls before the fault are kept."""


class InvalidDataWarning(KavuWarning):
    """A file with a record that does not decode; its calls before the record are kept."""


_ERRORS = {
    "cannot_open": CannotOpenError,
    "cannot_read": CannotReadError,
    "invalid_data": InvalidDataError,
}
_WARNINGS = {
    "cannot_open": CannotOpenWarning,
    "cannot_read": CannotReadWarning,
    "invalid_data": InvalidDataWarning,
    "other": KavuWarning,
}

_READ_ALL = 1 << 62  # calls per block for a whole run in one frame


def _path_list(paths):
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    return [os.fsencode(p) for p in paths]


def _field_list(fields):
    """The field selection as kavu-cli's -f list; "" for the default nine."""
    if fields is None:
        return ""
    if isinstance(fields, str):
        return fields
    if isinstance(fields, (int, np.integer)) and not isinstance(fields, bool):
        return str(int(fields))
    slots = list(fields)
    if not slots:
        return "none"
    for s in slots:
        if isinstance(s, bool) or not isinstance(s, (int, np.integer)):
            raise TypeError(f"fields takes slot numbers, 'all', 'none' or None, not {s!r}")
    return ",".join(str(int(s)) for s in slots)


def _time_bound(value):
    if value is None:
        return ""
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.isoformat()
    return str(value)


def _prefix(value):
    return "" if value is None else str(value)


def _frame(arrays):
    data = {}
    for key, kind, first, second in arrays["columns"]:
        if kind == "number":
            data[key] = pd.arrays.IntegerArray(first, second)
        elif kind == "texts":
            data[key] = first
        else:
            data[key] = pd.Categorical.from_codes(first, categories=pd.Index(second, dtype=object))
    codes, files = arrays["source_file"]
    data["source_file"] = pd.Categorical.from_codes(codes, categories=pd.Index(files, dtype=object))
    data["call_time"] = arrays["call_time"]
    return pd.DataFrame(data, copy=False)


def _joined(frames):
    """The frames one after another, a categorical column keeping its union of categories."""
    joined = pd.concat(frames, ignore_index=True)
    for column in frames[0].columns:
        if isinstance(frames[0][column].dtype, pd.CategoricalDtype):
            joined[column] = pd.api.types.union_categoricals([f[column] for f in frames])
    return joined


def _empty_frame(fields=None):
    """The frame of no call for the field selection: its exact columns and dtypes."""
    data = {}
    for key, kind in _kavu.columns(_field_list(fields)):
        if kind == "number":
            data[key] = pd.array([], dtype="Int64")
        elif kind == "texts":
            data[key] = np.array([], dtype=object)
        else:
            data[key] = pd.Categorical([], categories=pd.Index([], dtype=object))
    data["source_file"] = pd.Categorical([], categories=pd.Index([], dtype=object))
    data["call_time"] = np.array([], dtype="datetime64[ns]")
    return pd.DataFrame(data)


def _tell(message, on_invalid):
    """Passes a message of the run on: logged, warned, or raised with on_invalid="raise"."""
    kind, title, text = message
    if kind == "information":
        _log.info("%s: %s", title, text)
        return
    if on_invalid == "raise" and kind in _ERRORS:
        raise _ERRORS[kind](text, title)
    warning = _WARNINGS[kind](text)
    warning.title = title
    warnings.warn(warning, stacklevel=4)


def _check_options(fields, since, until, calling, called, on_invalid):
    """Raises ValueError for an option that kavu-cli would refuse."""
    _kavu.check_options(_field_list(fields), _time_bound(since), _time_bound(until),
                        _prefix(calling), _prefix(called), on_invalid)


def _frames(paths, fields, since, until, calling, called, recursive, on_invalid, block_calls,
            workers=0):
    stream = _kavu.open_stream(
        _path_list(paths), _field_list(fields), _time_bound(since), _time_bound(until),
        _prefix(calling), _prefix(called), bool(recursive), on_invalid, block_calls, workers)
    try:
        for event in stream:
            if event[0] == "calls":
                yield _frame(event[1])
            else:
                _tell(event[1], on_invalid)
    finally:
        stream.close()


def read_calls(paths, *, fields=None, since=None, until=None, calling=None, called=None,
               recursive=False, on_invalid="continue"):
    """The calls of the billing files as one DataFrame, as ``kavu-cli extract`` writes them.

    paths: a file, a folder (its regular files, sorted by name; recursive=True takes in its
    sub-folders) or a list of them. fields: slot numbers (a list, or "1,4,11"), "all", "none"
    (the serial number alone) or None for the default nine. since/until: "YYYY-MM-DD",
    "YYYY-MM-DD HH:MM:SS" or a datetime: the calls from since on and before until.
    calling/called: the first digits of the calling/called number. on_invalid: what a file
    that does not decode does: "continue" with the next file, "stop" the run, or "raise" the
    error (every fault then raises: cannot open, cannot read, invalid data).
    """
    return _read_calls(paths, fields=fields, since=since, until=until, calling=calling,
                       called=called, recursive=recursive, on_invalid=on_invalid)


def _read_calls(paths, *, fields=None, since=None, until=None, calling=None, called=None,
                recursive=False, on_invalid="continue", workers=0):
    """read_calls decoding on `workers` threads (0: one per core)."""
    frames = list(_frames(paths, fields, since, until, calling, called, recursive, on_invalid,
                          _READ_ALL, workers))
    if not frames:
        return _empty_frame(fields)
    return frames[0] if len(frames) == 1 else _joined(frames)


def iter_calls(paths, *, chunk_rows=1_000_000, fields=None, since=None, until=None,
               calling=None, called=None, recursive=False, on_invalid="continue"):
    """read_calls as DataFrames of at most chunk_rows calls each, in order; the memory the run
    takes stays flat however long the input. Giving the iterator up stops the run."""
    if chunk_rows < 1:
        raise ValueError("chunk_rows must be at least 1")
    return _frames(paths, fields, since, until, calling, called, recursive, on_invalid,
                   int(chunk_rows))


def _text_or_none(cell):
    return None if cell in ("", "--") else cell


def analyse(path):
    """The analysis of one file, as ``kavu-cli analyse`` reports it: the first and the last
    record's date, time, calling and called number (None where the record has none), the
    number of records and the file size ("0.12 MB"). Raises CannotOpenError when the file
    cannot be opened and InvalidDataError when it does not decode."""
    if not os.path.isfile(path):
        raise CannotOpenError(f"Cannot open the input file {os.fsdecode(path)}")
    cells, messages = _kavu.analyse(os.fsencode(path))
    for kind, title, text in messages:
        raise _ERRORS.get(kind, KavuError)(text, title)
    names = [f"{row}_record_{value}" for row in ("first", "last")
             for value in ("date", "time", "calling_number", "called_number")]
    report = {name: _text_or_none(cell) for name, cell in zip(names, cells)}
    report["total_records"] = int(cells[8])
    report["file_size"] = cells[9]
    return report


def _moment(second):
    return None if second is None else pd.Timestamp(second, unit="s")


_TRAFFIC_WARNINGS = {
    "damaged framing": InvalidDataWarning,
    "rejected record": InvalidDataWarning,
    "read failed": CannotReadWarning,
    "too many buckets": KavuWarning,
}


def traffic(path, bucket=None):
    """How the calls of one file spread over time, as ``kavu-cli traffic --format json``
    reports it: "counts" (a DataFrame of start, calls and duration per bucket), "gaps" (a
    DataFrame of the runs of empty buckets), "longest_quiet", the counts of records, and the
    bucket ("1m", "5m", "15m", "1h" or "1d"; chosen from the span of the calls when None).
    A scan that ended early says why in "ending" and in a warning; a file that cannot be
    opened raises CannotOpenError."""
    report = _kavu.traffic(os.fsencode(path), bucket)
    if report["ending"] == "cannot open":
        raise CannotOpenError(report["ending_text"])
    if report["ending"] != "complete":
        warnings.warn(_TRAFFIC_WARNINGS[report["ending"]](report.pop("ending_text")),
                      stacklevel=2)
    else:
        report.pop("ending_text")
    starts, calls, durations = report["counts"]
    report["counts"] = pd.DataFrame({
        "start": pd.to_datetime(starts, unit="s"),
        "calls": calls,
        "duration": durations,
    })
    gaps = report["gaps"]
    columns = ["start", "end", "empty_buckets", "quiet_from", "quiet_to"]
    gap_frame = pd.DataFrame(gaps, columns=columns).astype("int64")
    for column in ("start", "end", "quiet_from", "quiet_to"):
        gap_frame[column] = pd.to_datetime(gap_frame[column], unit="s")
    report["gaps"] = gap_frame
    report["first_call"] = _moment(report["first_call"])
    report["last_call"] = _moment(report["last_call"])
    if report["longest_quiet"] is not None:
        quiet_from, quiet_to, exact = report["longest_quiet"]
        report["longest_quiet"] = {"from": _moment(quiet_from), "to": _moment(quiet_to),
                                   "seconds": quiet_to - quiet_from, "exact": exact}
    report["file"] = os.fsdecode(path)
    return report
