"""kavu.dask: the calls of many billing files as a Dask DataFrame, one partition per file.

    >>> from dask.distributed import Client, LocalCluster
    >>> import kavu.dask
    >>> client = Client(LocalCluster(n_workers=4, threads_per_worker=1))
    >>> calls = kavu.dask.read_calls("exchange/**/*.ICAMA", fields="all")
    >>> calls.groupby("source_file").duration.sum().compute()

Each partition is kavu.read_calls of one file, so its serial numbers count that file's calls
alone. On a cluster a partition's warnings show in its worker's log: on_invalid="raise" makes
every fault fail the computation instead. A partition decodes on its share of its machine's
cores: the cores divided among the cluster's worker threads on that machine, so that worker
processes side by side do not each start a thread per core.
"""

import glob
import os
from urllib.parse import urlsplit

import dask.dataframe as dd
from dask.dataframe.utils import clear_known_categories

import kavu

__all__ = ["read_calls"]

_GLOB_CHARACTERS = frozenset("*?[")


def _input_files(paths_or_glob, recursive):
    """The files: a glob pattern's matches (sorted), folders expanded as kavu-cli does."""
    patterns = paths_or_glob
    if isinstance(patterns, (str, bytes, os.PathLike)):
        patterns = [patterns]
    paths = []
    for pattern in patterns:
        text = os.fsdecode(pattern)
        if not os.path.exists(text) and _GLOB_CHARACTERS & set(text):
            paths.extend(sorted(glob.glob(text, recursive=True)))
        else:
            paths.append(text)
    files = kavu._kavu.expand_paths([os.fsencode(p) for p in paths], bool(recursive))
    if not files:
        raise FileNotFoundError(f"no input file in {paths_or_glob!r}")
    return files


def _cores():
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


def _host_threads():
    """The worker threads of the default client's cluster on each host; {} without a client."""
    try:
        from distributed import default_client
        workers = default_client().scheduler_info()["workers"].values()
    except (ImportError, ValueError):
        return {}
    threads = {}
    for info in workers:
        threads[info["host"]] = threads.get(info["host"], 0) + info["nthreads"]
    return threads


def _decode_threads(host_threads):
    """The decoding threads of a partition: on a cluster's worker, the cores of its machine
    divided among the worker threads there (at least 1); elsewhere 0, one per core."""
    try:
        from distributed import get_worker
        worker = get_worker()
    except (ImportError, ValueError):
        return 0
    own = getattr(getattr(worker, "state", worker), "nthreads", 1)  # .state since 2022.11
    sharing = host_threads.get(urlsplit(worker.address).hostname) or own
    return max(1, _cores() // max(1, sharing))


def _read_file(path, options, host_threads):
    return kavu._read_calls(path, workers=_decode_threads(host_threads), **options)


def read_calls(paths_or_glob, *, fields=None, since=None, until=None, calling=None,
               called=None, recursive=False, on_invalid="continue"):
    """kavu.read_calls over many files, lazily: a partition per input file, in order.

    paths_or_glob: a file, a folder, a glob pattern ("**" descends) or a list of them. The
    other options are those of kavu.read_calls; the frame's meta is exact for the fields
    (the categorical columns with their categories unknown until computed).
    """
    options = dict(fields=fields, since=since, until=until, calling=calling, called=called,
                   on_invalid=on_invalid)
    # A bad option fails here, not on a worker.
    kavu._check_options(fields, since, until, calling, called, on_invalid)
    meta = clear_known_categories(kavu._empty_frame(fields))
    files = _input_files(paths_or_glob, recursive)
    return dd.from_map(_read_file, files, args=[options, _host_threads()], meta=meta,
                       label="kavu-read-calls", enforce_metadata=False)
