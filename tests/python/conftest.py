"""Fixtures of the Python tests: the build tree's kavu-cli and kavu-gen (KAVU_BUILD, by
default build/release), the package imported from it, and billing files made once per run."""

import json
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("KAVU_BUILD", ROOT / "build" / "release")).resolve()
KAVU_CLI = BUILD / "ui" / "console" / "kavu-cli"
KAVU_GEN = BUILD / "tools" / "kavu-gen"
SAMPLE = ROOT / "samples" / "IA.ICAMA"

# The package of the build tree, for this process and the worker processes it starts.
_package_root = str(BUILD / "python")
if _package_root not in sys.path:
    sys.path.insert(0, _package_root)
os.environ["PYTHONPATH"] = os.pathsep.join(
    [_package_root] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p])

sys.path.insert(0, str(pathlib.Path(__file__).parent))


class CliRun:
    """What kavu-cli did: its exit status, standard output and the lines of standard error."""

    def __init__(self, completed):
        self.status = completed.returncode
        self.out = completed.stdout
        self.err_lines = completed.stderr.decode("utf-8", "surrogateescape").splitlines()


def run_cli(*args):
    return CliRun(subprocess.run([str(KAVU_CLI), *map(str, args)], capture_output=True,
                                 stdin=subprocess.DEVNULL, check=False))


def cli_calls(paths, *args):
    """The calls kavu-cli extract --format jsonl writes for paths (one or a list), as dicts."""
    if not isinstance(paths, (list, tuple)):
        paths = [paths]
    run = run_cli("extract", "--format", "jsonl", "-j", "1", *args, *paths)
    return [json.loads(line) for line in run.out.decode("utf-8").splitlines()], run


def generate(path, *args):
    subprocess.run([str(KAVU_GEN), *map(str, args), "-o", str(path)], check=True)
    return path


@pytest.fixture(scope="session")
def files(tmp_path_factory):
    """Billing files made once: generated ones, a folder of them, and damaged ones."""
    import billing

    root = tmp_path_factory.mktemp("billing")
    made = {"sample": SAMPLE}
    made["generated"] = generate(root / "generated.ICAMA", "--records", "3000", "--seed", "7")
    made["large"] = generate(root / "large.ICAMA", "--bytes", "4M", "--seed", "3")
    folder = root / "exchange"
    (folder / "north").mkdir(parents=True)
    generate(folder / "b.ICAMA", "--records", "400", "--seed", "11")
    generate(folder / "a.ICAMA", "--records", "300", "--seed", "12")
    generate(folder / "north" / "c.ICAMA", "--records", "200", "--seed", "13")
    made["folder"] = folder
    good = made["generated"].read_bytes()
    made["invalid"] = root / "invalid.ICAMA"
    made["invalid"].write_bytes(good + billing.invalid_record() + good)
    made["not_enabled"] = root / "not_enabled.ICAMA"
    made["not_enabled"].write_bytes(billing.record(billing.date_time(24, 5, 6, 7, 8, 9, 10))
                                    + billing.not_enabled_record()
                                    + billing.record(billing.date_time(24, 5, 6, 7, 8, 10, 10)))
    made["empty_folder"] = root / "nothing"
    made["empty_folder"].mkdir()
    made["missing"] = root / "missing.ICAMA"
    return made
