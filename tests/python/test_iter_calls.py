"""iter_calls: chunks of at most chunk_rows calls that together are read_calls; an iterator given
up, or Ctrl-C, stops the run and leaves no thread behind; the GIL is free while it decodes."""

import gc
import os
import signal
import threading
import time

import pandas as pd
import pytest

import kavu


def thread_count():
    return len(os.listdir("/proc/self/task"))


def as_plain(frame):
    """The frame with its categoricals as objects, so that frames of other chunks compare."""
    return frame.astype({c: object for c in frame.columns if frame[c].dtype == "category"})


@pytest.mark.parametrize("names, chunk_rows", [(["sample"], 1), (["sample", "folder"], 97),
                                               (["sample", "folder", "generated"], 1000),
                                               (["generated"], 10**7)])
def test_the_chunks_together_are_read_calls(files, names, chunk_rows):
    paths = [files[n] for n in names]
    whole = kavu.read_calls(paths, fields="all", recursive=True)
    chunks = list(kavu.iter_calls(paths, chunk_rows=chunk_rows, fields="all", recursive=True))
    assert all(1 <= len(c) <= chunk_rows for c in chunks)
    assert sum(map(len, chunks)) == len(whole)
    joined = pd.concat([as_plain(c) for c in chunks], ignore_index=True)
    pd.testing.assert_frame_equal(joined, as_plain(whole))


def test_no_call_gives_no_chunk(files):
    assert list(kavu.iter_calls(files["sample"], called="FFFF")) == []


def test_chunk_rows_below_one_is_refused(files):
    with pytest.raises(ValueError):
        kavu.iter_calls(files["sample"], chunk_rows=0)


def test_an_iterator_given_up_stops_its_run(files):
    before = thread_count()
    chunks = kavu.iter_calls([files["large"]] * 50, chunk_rows=10)
    first = next(chunks)
    assert len(first) == 10 and thread_count() > before
    chunks.close()
    assert thread_count() == before


def interrupt_once_a_run_starts(baseline, done, after):
    """Sends SIGINT to the process `after` seconds after a thread more than baseline runs."""
    while not done.is_set():
        if thread_count() > baseline:
            done.wait(after)
            signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)
            return
        time.sleep(0.001)


@pytest.mark.parametrize("fields, after", [("none", 0), (None, 0.2)],
                         ids=["serial numbers, at once", "default fields, a while after"])
def test_ctrl_c_stops_the_run_and_raises_keyboard_interrupt(files, fields, after):
    # A long run (the 4 MiB file 1000 times over), stopped as it starts or a while after: the
    # helper only runs meanwhile because the decoding leaves the GIL free. With the default
    # fields the frame given up holds the cells of many dates and times, whose references it
    # drops as it took them.
    before = thread_count()
    done = threading.Event()
    helper = threading.Thread(target=interrupt_once_a_run_starts, args=(before + 1, done, after))
    helper.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            kavu.read_calls([files["large"]] * 1000, fields=fields)
    finally:
        done.set()
        helper.join()
    assert thread_count() == before
    gc.collect()
    assert kavu.read_calls(files["generated"], fields=fields).equals(
        kavu.read_calls(files["generated"], fields=fields))
