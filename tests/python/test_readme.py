"""The README's Python examples run as written, from the root of a clone."""

import re
import subprocess
import sys

from conftest import ROOT


# A LocalCluster whose usual dashboard port is taken (by another cluster on this machine) says
# so in a UserWarning and serves on another port: that is the machine's state, not the example's.
DASHBOARD_PORT_TAKEN = "ignore:Port 8787 is already in use:UserWarning"


def python_blocks():
    text = (ROOT / "README.md").read_text(encoding="utf-8")
    return re.findall(r"^```python\n(.*?)^```$", text, flags=re.S | re.M)


def test_the_readme_has_python_examples():
    assert len(python_blocks()) >= 2


def test_every_python_example_of_the_readme_runs_as_written():
    for block in python_blocks():
        run = subprocess.run([sys.executable, "-W", "error::UserWarning",
                              "-W", DASHBOARD_PORT_TAKEN, "-c", block], cwd=ROOT,
                             capture_output=True, text=True, check=False, timeout=None)
        assert run.returncode == 0, block + "\n" + run.stderr
