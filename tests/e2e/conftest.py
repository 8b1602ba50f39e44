"""Options and collection rules of the end-to-end tests (see desktop.py for how to write one).

    /usr/bin/python3 -m pytest tests/e2e/test_qt_window.py --shots build/dev/screenshots
    /usr/bin/python3 -m pytest tests/e2e/test_win32_window.py -k about

--shots DIR: where the screenshots go (each driver has its default under build/).
A test marked @pytest.mark.applies(lambda run: ...) runs only for the parameters `run` of its
class for which the function is true; the others are left out (deselected), not skipped.
"""

import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))


def pytest_addoption(parser):
    parser.addoption("--shots", default=None, help="the folder the screenshots go to")


def pytest_sessionstart(session):
    import desktop

    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    capture = session.config.pluginmanager.get_plugin("capturemanager")

    def write(line: str) -> None:
        # Past the capture of the test's output, on a line of its own.
        with capture.global_and_fixture_disabled():
            reporter.ensure_newline()
            reporter.write_line(line)

    desktop.terminal = write


def pytest_configure(config):
    config.addinivalue_line("markers", "applies(condition): the parameters a test applies to")


@pytest.fixture(scope="session")
def shots_option(request):
    value = request.config.getoption("--shots")
    return Path(value).resolve() if value else None


def pytest_collection_modifyitems(config, items):
    kept, left_out = [], []
    for item in items:
        mark = item.get_closest_marker("applies")
        callspec = getattr(item, "callspec", None)
        if mark and callspec and "run" in callspec.params:
            (kept if mark.args[0](callspec.params["run"]) else left_out).append(item)
        else:
            kept.append(item)
    if left_out:
        config.hook.pytest_deselected(items=left_out)
        items[:] = kept


@pytest.fixture(scope="session")
def work_folders():
    """new(name): a fresh folder for a run. The folders lie in one /tmp/mc-e2e-XXXXXXXX of the
    session, removed at its end: a path of the same length in every run, as the windows show
    it in the screenshots."""
    import shutil
    import tempfile

    base = Path(tempfile.mkdtemp(prefix="mc-e2e-", dir="/tmp"))
    count = [0]

    def new(name: str) -> Path:
        count[0] += 1
        folder = base / f"{count[0]:02d}-{name}"
        folder.mkdir()
        return folder

    yield new
    shutil.rmtree(base, ignore_errors=True)
