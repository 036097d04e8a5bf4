"""The README's Python examples run as written, from the root of a clone."""

import re
import subprocess
import sys

from conftest import ROOT


def python_blocks():
    text = (ROOT / "README.md").read_text(encoding="utf-8")
    return re.findall(r"^```python\n(.*?)^```$", text, flags=re.S | re.M)


def test_the_readme_has_python_examples():
    assert len(python_blocks()) >= 2


def test_every_python_example_of_the_readme_runs_as_written():
    for block in python_blocks():
        run = subprocess.run([sys.executable, "-W", "error::UserWarning", "-c", block], cwd=ROOT,
                             capture_output=True, text=True, check=False, timeout=None)
        assert run.returncode == 0, block + "\n" + run.stderr
