"""analyse and traffic against kavu-cli analyse and kavu-cli traffic --format json."""

import json
import warnings

import pandas as pd
import pytest

import billing
import kavu
from conftest import run_cli

CAPTIONS = ["First Record Date", "First Record Time", "First Record Calling_Number",
            "First Record Called_number", "Last Record Date", "Last Record Time",
            "Last Record Calling_Number", "Last Record Called_number", "Total Records",
            "File Size"]


@pytest.mark.parametrize("name", ["sample", "generated", "large"])
def test_analyse_reports_what_kavu_cli_reports(files, name):
    cli = run_cli("analyse", files[name])
    assert cli.status == 0
    printed = dict(line.split(": ", 1) for line in cli.out.decode().splitlines())
    assert list(printed) == CAPTIONS
    report = kavu.analyse(files[name])
    keys = [c.lower().replace(" ", "_") for c in CAPTIONS]
    assert list(report) == keys
    for caption, key in zip(CAPTIONS, keys):
        assert str(report[key]) == printed[caption], caption


def test_analyse_of_a_file_without_a_record_gives_none_for_its_values(tmp_path):
    path = tmp_path / "fillers.ICAMA"
    path.write_bytes(b"\x80" * 300)
    report = kavu.analyse(path)
    assert report["first_record_date"] is None and report["last_record_called_number"] is None
    assert report["total_records"] == 0


GOOD = billing.record(billing.date_time(24, 5, 6, 7, 8, 9, 10))


@pytest.mark.parametrize("data, error, text", [
    (None, kavu.CannotOpenError, "Cannot open the input file {}"),
    (GOOD + billing.invalid_record(), kavu.InvalidDataError, "Invalid DataFile. Cann't Proceed"),
    (GOOD + b"\x81\x00\x00" + GOOD, kavu.InvalidDataError, "Invalid Data File"),
    (billing.not_enabled_record() + GOOD, kavu.InvalidDataError,
     "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed."),
], ids=["missing", "invalid last record", "block of length 0", "first record not enabled"])
def test_analyse_raises_the_fault_kavu_cli_names(tmp_path, data, error, text):
    path = tmp_path / "analysed.ICAMA"
    if data is not None:
        path.write_bytes(data)
        assert run_cli("analyse", path).err_lines[-1].endswith(text)
    with pytest.raises(error) as raised:
        kavu.analyse(path)
    assert str(raised.value) == text.format(path)


def cli_traffic(path, *args):
    cli = run_cli("traffic", path, "--format", "json", *args)
    return json.loads(cli.out), cli


@pytest.mark.parametrize("name, bucket", [("sample", None), ("generated", "1d"),
                                          ("large", "15m"), ("invalid", None)])
def test_traffic_reports_what_kavu_cli_reports(files, name, bucket):
    expected, cli = cli_traffic(files[name], *(["--bucket", bucket] if bucket else []))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        report = kavu.traffic(files[name], bucket=bucket)
    for key in ("ending", "stopped_at", "bucket", "bucket_seconds", "records", "calls",
                "records_without_time", "records_with_impossible_time"):
        assert report[key] == expected[key], key
    assert report["file"] == str(files[name])
    assert str(report["first_call"]) == expected["first_call"]
    counts = report["counts"]
    assert list(counts.columns) == ["start", "calls", "duration"]
    assert counts.start.dtype == "datetime64[ns]"
    assert [(c.start.strftime("%Y-%m-%d %H:%M"), c.calls, c.duration)
            for c in counts.itertuples()] == [
        (c["start"], c["calls"], c["duration"]) for c in expected["counts"]]
    assert [(g.start.strftime("%Y-%m-%d %H:%M"), g.empty_buckets, str(g.quiet_to))
            for g in report["gaps"].itertuples()] == [
        (g["start"], g["empty_buckets"], g["quiet_to"]) for g in expected["gaps"]]
    quiet = report["longest_quiet"]
    assert (quiet["seconds"], quiet["exact"]) == (expected["longest_quiet"]["seconds"],
                                                  expected["longest_quiet"]["exact"])
    said = [f"ERROR: {w.message}" for w in caught]
    assert said == cli.err_lines
    if name == "invalid":
        assert [type(w.message) for w in caught] == [kavu.InvalidDataWarning]


def test_traffic_of_a_file_without_a_call_has_empty_tables(tmp_path):
    path = tmp_path / "fillers.ICAMA"
    path.write_bytes(b"\x80" * 10)
    report = kavu.traffic(path)
    assert report["counts"].empty and report["gaps"].empty
    assert report["first_call"] is None and report["longest_quiet"] is None
    assert list(report["gaps"].columns) == ["start", "end", "empty_buckets", "quiet_from",
                                            "quiet_to"]


def test_traffic_refuses_what_kavu_cli_refuses(files):
    with pytest.raises(ValueError, match="bucket takes 1m, 5m, 15m, 1h or 1d"):
        kavu.traffic(files["sample"], bucket="2h")
    with pytest.raises(kavu.CannotOpenError, match="Cannot open the input file"):
        kavu.traffic(files["missing"])


def test_a_bucket_too_small_for_the_span_ends_the_scan_with_a_warning(files):
    with pytest.warns(kavu.KavuWarning, match="choose a larger --bucket"):
        report = kavu.traffic(files["generated"], bucket="1m")
    assert report["ending"] == "too many buckets"
    assert isinstance(report["counts"], pd.DataFrame)
