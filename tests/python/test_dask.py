"""kavu.dask.read_calls on a LocalCluster of two worker processes: one partition per file, each
equal to read_calls of that file, and a meta that the computed frame matches exactly."""

import logging

import pandas as pd
import pytest

import kavu
import kavu.dask

distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    # Its scheduler's web server on a free port (with None, on 8787 all the same), so that it
    # takes no port another cluster on the machine has.
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=":0", silence_logs=logging.ERROR)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


def folder_files(files):
    folder = files["folder"]
    return [str(folder / n) for n in ("a.ICAMA", "b.ICAMA", "north/c.ICAMA")]


@pytest.mark.parametrize("options", [{}, {"fields": "all"}, {"fields": "0,3", "called": "1"}],
                         ids=["default fields", "all fields", "a filter"])
def test_a_folder_on_worker_processes_is_read_calls_file_by_file(client, files, options):
    calls = kavu.dask.read_calls(files["folder"], recursive=True, **options)
    paths = folder_files(files)
    assert calls.npartitions == len(paths)
    parts = client.compute([calls.get_partition(i) for i in range(calls.npartitions)],
                           sync=True)
    for path, part in zip(paths, parts):
        pd.testing.assert_frame_equal(part, kavu.read_calls(path, **options))
        assert list(part.columns) == list(calls.columns)
        assert [str(d) for d in part.dtypes] == [str(d) for d in calls.dtypes]
    whole = calls.compute()
    assert len(whole) == sum(map(len, parts))
    assert list(whole.source_file.astype(str).unique()) == paths


def test_a_glob_pattern_names_its_files_in_order(client, files):
    calls = kavu.dask.read_calls(str(files["folder"] / "**" / "*.ICAMA"), fields="none")
    assert calls.npartitions == 3
    per_file = calls.groupby("source_file", observed=True).size().compute()
    assert per_file.to_dict() == {p: len(kavu.read_calls(p, fields="none"))
                                  for p in folder_files(files)}


def test_bad_options_and_no_file_fail_before_any_work(files):
    with pytest.raises(ValueError, match="bad field list"):
        kavu.dask.read_calls(files["folder"], fields="1,99")
    with pytest.raises(ValueError, match="since takes"):
        kavu.dask.read_calls(files["folder"], since="soon")
    with pytest.raises(FileNotFoundError):
        kavu.dask.read_calls(str(files["empty_folder"] / "*.ICAMA"))


def test_on_invalid_raise_fails_the_computation(client, files):
    calls = kavu.dask.read_calls([files["sample"], files["invalid"]], on_invalid="raise")
    with pytest.raises(kavu.InvalidDataError):
        calls.compute()


def test_a_partition_decodes_on_its_share_of_the_cores(client):
    # Two worker processes of one thread each, on one machine: each takes half the cores.
    threads = kavu.dask._host_threads()
    assert sum(threads.values()) == 2
    shares = client.run(kavu.dask._decode_threads, threads)
    assert set(shares.values()) == {max(1, kavu.dask._cores() // 2)}
    assert kavu.dask._decode_threads(threads) == 0  # not on a worker: one thread per core
