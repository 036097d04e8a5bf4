"""read_calls against kavu-cli's jsonl of the same files and options: the same calls in the same
order, every field selection and filter; the column types, source_file and call_time."""

import datetime
import gc
import math
import os
import re
import shutil
import sys
import warnings

import numpy as np
import pandas as pd
import pytest

import billing
import kavu
from conftest import ROOT, cli_calls

NUMBER_KEYS = {"serial_number", "duration", "units", "conn_id", "zone", "chb", "calling_cat",
               "traffic_cause", "service_indic"}
CATEGORY_KEYS = {"og_tgp", "ic_tgp"}


def is_missing(value):
    return value is None or value is pd.NA or (isinstance(value, float) and math.isnan(value))


def frame_calls(frame):
    """The frame's calls as jsonl would write them: the fields that are not empty."""
    keys = [c for c in frame.columns if c not in ("source_file", "call_time")]
    calls = []
    for row in frame[keys].itertuples(index=False):
        calls.append({k: int(v) if isinstance(v, (int, np.integer)) else v
                      for k, v in zip(keys, row) if not is_missing(v)})
    return calls


# (name, input files, read_calls options, kavu-cli options)
CASES = [
    ("sample, default fields", ["sample"], {}, []),
    ("sample, all fields", ["sample"], {"fields": "all"}, ["-f", "all"]),
    ("sample, no field", ["sample"], {"fields": "none"}, ["-f", "none"]),
    ("slots in any order", ["generated"], {"fields": [11, 1, 3]}, ["-f", "11,1,3"]),
    ("a list as text", ["generated"], {"fields": "0,5,19"}, ["-f", "0,5,19"]),
    ("one slot", ["generated"], {"fields": 17}, ["-f", "17"]),
    ("empty list of slots", ["generated"], {"fields": []}, ["-f", "none"]),
    ("since a day", ["generated"], {"since": "2024-06-01", "fields": "all"},
     ["--since", "2024-06-01", "-f", "all"]),
    ("until a moment", ["generated"], {"until": "2022-03-04 05:06:07"},
     ["--until", "2022-03-04 05:06:07"]),
    ("since and until as datetimes", ["generated"],
     {"since": datetime.date(2021, 1, 1), "until": datetime.datetime(2022, 7, 1, 12, 0, 0),
      "fields": "0,1,2"},
     ["--since", "2021-01-01", "--until", "2022-07-01 12:00:00", "-f", "0,1,2"]),
    ("calling prefix", ["generated"], {"calling": "19", "fields": "all"},
     ["--calling", "19", "-f", "all"]),
    ("called prefix in lower case", ["generated"], {"called": "0a", "fields": "0,4"},
     ["--called", "0a", "-f", "0,4"]),
    ("a filter that keeps nothing", ["generated"], {"called": "FFFF"}, ["--called", "FFFF"]),
    ("a folder", ["folder"], {"fields": "all"}, ["-f", "all"]),
    ("a folder and its sub-folders", ["folder"], {"recursive": True}, ["-r"]),
    ("several files", ["sample", "generated", "folder"], {"fields": "0,1,2,7"}, ["-f", "0,1,2,7"]),
    ("large file", ["large"], {"fields": "all"}, ["-f", "all"]),
    ("invalid data among files, continue", ["sample", "invalid", "generated"], {"fields": "all"},
     ["-f", "all"]),
    ("invalid data among files, stop", ["sample", "invalid", "generated"],
     {"on_invalid": "stop"}, ["--on-invalid", "stop"]),
    ("invalid data alone", ["invalid"], {"fields": "0,1,2"}, ["-f", "0,1,2"]),
    ("a package not enabled", ["not_enabled", "sample"], {}, []),
    ("a missing file among others", ["sample", "missing", "generated"], {"fields": "0"},
     ["-f", "0"]),
]


@pytest.mark.parametrize("names, options, cli_options", [c[1:] for c in CASES],
                         ids=[c[0] for c in CASES])
def test_the_calls_are_those_of_kavu_cli(files, names, options, cli_options):
    paths = [str(files[n]) for n in names]
    expected, _ = cli_calls(paths, *cli_options)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kavu.KavuWarning)
        frame = kavu.read_calls(paths, **options)
    assert frame_calls(frame) == expected
    assert frame.index.equals(pd.RangeIndex(len(expected)))


def test_a_trunk_group_of_any_bytes_reads_as_latin_1(tmp_path):
    path = tmp_path / "bytes.ICAMA"
    path.write_bytes(billing.record(billing.date_time(24, 3, 4, 10, 0, 0, 5),
                                    billing.trunk(105, b'\xe9"\\\x01x', 7),
                                    billing.trunk(106, b"\xff", 8)))
    expected, _ = cli_calls(path, "-f", "all")
    frame = kavu.read_calls(path, fields="all")
    assert frame_calls(frame) == expected
    assert frame.ic_tgp[0] == 'é"\\\x01x'


def expected_dtype(key):
    if key in NUMBER_KEYS:
        return pd.Int64Dtype()
    if key in CATEGORY_KEYS or key == "source_file":
        return "category"
    if key == "call_time":
        return np.dtype("datetime64[ns]")
    return np.dtype(object)


@pytest.mark.parametrize("options", [{"fields": "all"}, {"fields": "none"}, {},
                                     {"fields": "all", "called": "FFFF"}],
                         ids=["all", "none", "default", "no call"])
def test_columns_are_the_jsonl_keys_in_slot_order_typed_as_the_sqlite_columns(files, options):
    frame = kavu.read_calls(files["sample"], **options)
    fields = options.get("fields")
    keys = list(frame.columns)
    assert keys[-2:] == ["source_file", "call_time"]
    if fields == "all":
        assert keys[:3] == ["serial_number", "date", "time"] and len(keys) == 22
    if fields == "none":
        assert keys == ["serial_number", "source_file", "call_time"]
    for key in keys:
        assert frame[key].dtype == expected_dtype(key), key
    empty = kavu._empty_frame(fields)
    assert list(empty.columns) == keys
    assert [str(d) for d in empty.dtypes] == [str(d) for d in frame.dtypes]


def test_digit_texts_keep_their_leading_zeros_and_empty_fields_are_missing(files):
    frame = kavu.read_calls(files["generated"], fields="all")
    assert frame.called_id.str.startswith("0").any()
    assert frame.units.isna().any() and frame.ic_trunk.isna().any() and frame.og_tgp.isna().any()
    assert (frame.called_id.dropna().map(type) == str).all()


def test_source_file_names_each_calls_file_as_given(files):
    paths = [str(files["sample"]), str(files["folder"]), str(files["generated"])]
    frame = kavu.read_calls(paths, recursive=True)
    folder = [str(files["folder"] / n) for n in ("a.ICAMA", "b.ICAMA", "north/c.ICAMA")]
    expected = []
    for path in [paths[0], *folder, paths[2]]:
        expected += [path] * len(cli_calls(path)[0])
    assert frame.source_file.dtype == "category"
    assert list(frame.source_file) == expected


MOMENTS = [
    ("a real moment", (24, 2, 29, 23, 59, 58), pd.Timestamp("2024-02-29 23:59:58")),
    ("no 29 February", (23, 2, 29, 10, 0, 0), pd.NaT),
    ("month 13", (24, 13, 1, 10, 0, 0), pd.NaT),
    ("hour 24", (24, 1, 1, 24, 0, 0), pd.NaT),
    ("second 60", (24, 1, 1, 10, 0, 60), pd.NaT),
    ("day 0", (24, 1, 0, 10, 0, 0), pd.NaT),
]


def test_call_time_is_the_calls_moment_or_missing(tmp_path):
    path = tmp_path / "moments.ICAMA"
    path.write_bytes(b"".join(billing.record(billing.date_time(*m[1], duration=1))
                              for m in MOMENTS))
    frame = kavu.read_calls(path, fields="none")
    assert len(frame) == len(MOMENTS)
    for (name, _, expected), got in zip(MOMENTS, frame.call_time):
        assert (pd.isna(got) and pd.isna(expected)) or got == expected, name


def test_a_file_with_no_call_gives_the_exact_empty_frame(tmp_path):
    path = tmp_path / "untimed.ICAMA"
    path.write_bytes(billing.record(billing.called("123")) + billing.filler(5))
    frame = kavu.read_calls(path, fields="all")
    assert frame.empty
    pd.testing.assert_frame_equal(frame, kavu._empty_frame("all"))


BAD_OPTIONS = [
    ({"fields": "1,20"}, "bad field list '1,20'"),
    ({"fields": "date"}, "bad field list 'date'"),
    ({"since": "2024-02-30"}, "since takes YYYY-MM-DD"),
    ({"until": "yesterday"}, "until takes YYYY-MM-DD"),
    ({"since": "2024-02-02", "until": "2024-02-01"}, "until must be after since"),
    ({"calling": "12x"}, "calling takes the first digits of a number"),
    ({"on_invalid": "ignore"}, "on_invalid takes 'continue', 'stop' or 'raise'"),
]


@pytest.mark.parametrize("options, words", BAD_OPTIONS, ids=[str(o) for o, _ in BAD_OPTIONS])
def test_bad_options_are_refused_before_any_file_is_read(files, options, words):
    with pytest.raises(ValueError, match=words):
        kavu.read_calls(files["missing"], **options)


def test_a_field_list_of_other_things_than_slots_is_a_type_error(files):
    with pytest.raises(TypeError):
        kavu.read_calls(files["sample"], fields=[1, "date"])


def test_a_file_name_that_is_not_utf_8_comes_back_as_it_was_given(files, tmp_path):
    name = os.fsdecode(bytes(tmp_path) + b"/caf\xe9.ICAMA")
    shutil.copy(files["sample"], name)
    frame = kavu.read_calls(name)
    assert len(frame) == 35 and set(frame.source_file) == {name}
    assert set(kavu.read_calls(tmp_path).source_file) == {name}


def test_the_schema_page_names_every_field_in_slot_order():
    page = (ROOT / "docs" / "schema.md").read_text(encoding="utf-8")
    rows = re.findall(r"^\| (\d+) \| `(\w+)` \|", page, flags=re.M)
    assert [(int(s), k) for s, k in rows] == list(enumerate(k for k, _ in kavu._kavu.columns("all")))


def test_the_texts_of_a_frame_outlive_it_and_its_text_columns_can_be_written(files):
    frame = kavu.read_calls(files["large"], fields="all")
    expected = list(frame.called_id[:1000])
    kept = frame.called_id.to_numpy()[:1000]  # a view of the column's own memory
    frame.loc[0, "called_id"] = "written"
    frame.loc[1, "date"] = None
    copy = frame.copy()
    del frame
    gc.collect()
    assert list(kept[2:]) == expected[2:]
    assert copy.called_id[0] == "written" and copy.date[1] is None
    assert list(copy.called_id[2:1000]) == expected[2:]


def test_a_frame_drops_the_references_of_its_cells_with_it(files):
    # None stands in every empty text cell, and every cell of a date or a time holds a str
    # that the column's other cells of that text share: their counts of references go up with
    # the cells and come back down with the frame, neither lower nor higher. (A first read
    # and the same look at its frame let pandas make what it keeps for later.)
    def look(frame):
        some_time = frame.time[0]
        return some_time, int((frame.time == some_time).sum())

    look(kavu.read_calls(files["large"], fields="all"))
    gc.collect()
    none_before = sys.getrefcount(None)  # no assert before the last: they hold None a while
    frame = kavu.read_calls(files["large"], fields="all")
    some_time, times = look(frame)
    time_with_frame = sys.getrefcount(some_time)
    del frame
    gc.collect()
    none_after, time_after = sys.getrefcount(None), sys.getrefcount(some_time)
    assert (time_with_frame, time_after) == (times + 2, 2)  # the name, getrefcount's argument
    assert none_after == none_before


@pytest.mark.parametrize("workers", [1, 3])
def test_the_decoding_threads_change_no_call(files, workers):
    expected = kavu.read_calls(files["large"], fields="all")
    frame = kavu._read_calls(files["large"], fields="all", workers=workers)
    pd.testing.assert_frame_equal(frame, expected)


def test_a_negative_thread_count_is_refused(files):
    with pytest.raises(ValueError, match="workers must be"):
        kavu._read_calls(files["sample"], workers=-1)
