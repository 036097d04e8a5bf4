"""The messages of a run reach the caller: every line kavu-cli prints on standard error, as a
warning (the faults) or a log record (the summary), or with on_invalid="raise" as the
exception of its kind."""

import logging
import warnings

import pytest

import kavu
from conftest import generate, run_cli


def said_by_read_calls(caplog, paths, **options):
    """The calls, and the messages as kavu-cli prints them ("TITLE: text"), in order."""
    caplog.set_level(logging.INFO, logger="kavu")
    caplog.clear()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frame = kavu.read_calls(paths, **options)
    said = [f"{w.message.title}: {w.message}" for w in caught]
    said += [r.getMessage() for r in caplog.records if r.name == "kavu"]
    return frame, said, [type(w.message) for w in caught]


# (name, input files, on_invalid, the warnings' kinds)
CASES = [
    ("a missing file among others", ["sample", "missing", "generated"], "continue",
     [kavu.CannotOpenWarning]),
    ("invalid data among files, continue", ["sample", "invalid", "generated"], "continue",
     [kavu.InvalidDataWarning]),
    ("invalid data among files, stop", ["sample", "invalid", "generated"], "stop",
     [kavu.InvalidDataWarning]),
    ("invalid data alone", ["invalid"], "continue", [kavu.InvalidDataWarning]),
    ("a package not enabled", ["not_enabled", "sample"], "continue", [kavu.InvalidDataWarning]),
    ("no file in a folder", ["empty_folder"], "continue", [kavu.KavuWarning]),
    ("all well", ["sample", "generated"], "continue", []),
]


@pytest.mark.parametrize("names, on_invalid, kinds", [c[1:] for c in CASES],
                         ids=[c[0] for c in CASES])
def test_every_message_of_kavu_cli_reaches_the_caller(caplog, files, names, on_invalid, kinds):
    paths = [str(files[n]) for n in names]
    cli = run_cli("extract", "-o", "/dev/null", "--on-invalid",
                  "stop" if on_invalid == "stop" else "continue", *paths)
    _, said, caught = said_by_read_calls(caplog, paths, on_invalid=on_invalid)
    assert said == cli.err_lines
    assert caught == kinds


def test_the_answer_to_the_question_is_in_its_text(caplog, files):
    paths = [str(files["invalid"]), str(files["sample"])]
    for on_invalid, answer in (("continue", "? yes"), ("stop", "? no")):
        frame, said, _ = said_by_read_calls(caplog, paths, on_invalid=on_invalid)
        assert said[0] == (f"Check Data File: {paths[0]} is not a valid Data File.  "
                           f"Do You want to continue with other selected Files{answer}")
        assert (str(files["sample"]) in set(frame.source_file)) == (on_invalid == "continue")


RAISED = [
    ("cannot open", ["sample", "missing"], kavu.CannotOpenError,
     "Cannot open the input file {missing}"),
    ("invalid data among files", ["sample", "invalid", "generated"], kavu.InvalidDataError,
     "{invalid} is not a valid Data File.  Do You want to continue with other selected Files? no"),
    ("invalid data alone", ["invalid"], kavu.InvalidDataError, "Invalid DataFile. Cann't Proceed"),
    ("package not enabled", ["not_enabled"], kavu.InvalidDataError,
     "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed."),
]


@pytest.mark.parametrize("names, error, text", [c[1:] for c in RAISED],
                         ids=[c[0] for c in RAISED])
def test_on_invalid_raise_raises_the_first_fault(files, names, error, text):
    paths = [str(files[n]) for n in names]
    with pytest.raises(error) as raised:
        kavu.read_calls(paths, on_invalid="raise")
    assert str(raised.value) == text.format(**{n: str(files[n]) for n in names})
    assert isinstance(raised.value, kavu.KavuError)


def test_the_errors_of_files_are_os_errors():
    assert issubclass(kavu.CannotOpenError, OSError) and issubclass(kavu.CannotReadError, OSError)


def test_iter_calls_yields_the_calls_before_the_fault_it_raises(files):
    chunks = kavu.iter_calls([files["sample"], files["missing"], files["generated"]],
                             chunk_rows=10, on_invalid="raise")
    taken = []
    with pytest.raises(kavu.CannotOpenError):
        for chunk in chunks:
            taken.append(len(chunk))
    assert taken == [10, 10, 10, 5]


@pytest.mark.parametrize("on_invalid", ["continue", "raise"])
def test_a_file_cut_while_it_is_read_is_a_read_fault(files, tmp_path, on_invalid):
    # The run waits while its first calls are not taken (two blocks of 1000 calls, about
    # 140 KiB of the file); its workers decode ahead of it at most a ring of two batches of
    # 256 KiB a worker (8 MiB with 16 workers), their framing a read window of 1 MiB more. The
    # file is cut meanwhile, well past the part read so far.
    path = generate(tmp_path / "cut.ICAMA", "--bytes", "24M", "--seed", "3")
    whole = len(kavu.read_calls(path, fields="none"))
    taken, raised = 0, None
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        chunks = kavu.iter_calls(path, chunk_rows=1000, fields="none", on_invalid=on_invalid)
        taken += len(next(chunks))
        with open(path, "r+b") as f:
            f.truncate(16 << 20)
        try:
            taken += sum(len(chunk) for chunk in chunks)
        except kavu.KavuError as error:
            raised = error
    assert 0 < taken < whole
    message = f"Cannot read the input file {path}"
    if on_invalid == "raise":
        assert type(raised) is kavu.CannotReadError and str(raised) == message
        assert caught == []
    else:
        assert raised is None
        assert [(type(w.message), str(w.message)) for w in caught] == [
            (kavu.CannotReadWarning, message)]
