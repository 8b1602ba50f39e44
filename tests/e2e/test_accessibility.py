"""The Qt window as a screen reader finds it: every control of the main window, the About box
(opened by F1) and the preview (opened on the track the program is started with), listed over AT-SPI (the accessibility bus that Orca reads) with its role and
name, in English and in German. A control that a screen reader would announce without a name,
or by signs alone ("...", "?"), fails; so does a value whose caption is not linked to it.

    /usr/bin/python3 -m pytest tests/e2e/test_accessibility.py [--shots DIR] [-k NAME]

Each language runs the program on a display of its own, with a session bus and the
accessibility bus started for it (environment steps, retried); the listings are written to
DIR/accessibility-LANG.txt. Expects the "dev" preset to be built (build/dev).
"""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

import pytest

import desktop
from desktop import Display, environment_step, wait_for
# The Qt window's programs and its session fixtures (the form table, the screenshots' folder).
from test_qt_window import MAKE_CIRCUIT, PROGRAM, shots, table  # noqa: F401

BUS_LAUNCHER = Path("/usr/libexec/at-spi-bus-launcher")

# The roles a screen reader announces by their name; a label is announced by its text.
NAMED_ROLES = {"push button", "check box", "text", "image", "link", "filler", "panel", "entry"}

LANGUAGES = {
    # language: (LANG, what "?" is called)
    "en": ("C.UTF-8", "About"),
    "de": ("de_DE.UTF-8", "Info"),
}


class Buses:
    """A session bus of the test's own and the accessibility bus on it."""

    def __init__(self, folder: Path):
        self.folder = folder
        self.children: list[subprocess.Popen] = []
        self.env: dict[str, str] = {}

    def start(self) -> None:
        environment_step("the session bus starts", self._start_session, undo=self.stop)
        environment_step("the accessibility bus starts", self._start_accessibility,
                         undo=self._stop_accessibility)

    def _start_session(self) -> None:
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
        self.children.append(daemon)
        address = daemon.stdout.readline().decode().strip()
        if not address:
            raise desktop.EnvironmentFailure("dbus-daemon printed no address")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address, "NO_AT_BRIDGE": "0",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}

    def _start_accessibility(self) -> None:
        env = dict(os.environ, **self.env)
        launcher = subprocess.Popen([str(BUS_LAUNCHER), "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    start_new_session=True)
        self.children.append(launcher)

        def answers():
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], env=env, capture_output=True)
            return result.returncode == 0

        wait_for("the accessibility bus answers", answers, failure=desktop.EnvironmentFailure)

    def _stop_accessibility(self) -> None:
        for child in self.children[1:]:
            desktop.stop_process(child)
        del self.children[1:]

    def stop(self) -> None:
        for child in reversed(self.children):
            desktop.stop_process(child)
        self.children.clear()


def listing(node, depth=0, lines=None, controls=None):
    """The tree below `node` as lines "role: name", and the showing controls as (role, name,
    labelled) tuples, where labelled says whether a caption names it."""
    import pyatspi

    lines = [] if lines is None else lines
    controls = [] if controls is None else controls
    try:
        role, name = node.getRoleName(), node.name or ""
        states = node.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
        labelled = any(r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                       for r in node.getRelationSet())
        text = ""
        if role == "label":
            try:
                text = node.queryText().getText(0, -1)
            except NotImplementedError:
                text = ""
    except Exception:  # a node that went away while listed
        return lines, controls
    lines.append("  " * depth + f"{role}: {name!r}" + (" (labelled)" if labelled else "")
                 + ("" if showing else " (hidden)"))
    if showing and depth > 0:
        controls.append((role, name, labelled, text))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            listing(child, depth + 1, lines, controls)
    return lines, controls


def has_word(text: str) -> bool:
    return any(c.isalpha() for c in text)


def unnamed(controls) -> list[str]:
    bad = []
    for role, name, labelled, text in controls:
        if role in NAMED_ROLES and not has_word(name) and not labelled:
            if role in ("filler", "panel") and not name:
                continue  # a container without a text of its own
            bad.append(f"{role} {name!r}")
        if role == "label" and not has_word(name or text) and (name or text) and not labelled:
            bad.append(f"label {name or text!r}")
    return bad


def application(pid: int):
    """The program of that process on the accessibility bus, or None."""
    import pyatspi

    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        app = desk.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # one that went away while listed
            continue
    return None


def frame(app, title: str):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == title:
            return child
    return None


def new_frame(app, known: set[str]):
    """A window of the program's on the screen that is none of `known` (by title), or None."""
    import pyatspi

    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if (child is not None and child.name and child.name not in known
                and child.getState().contains(pyatspi.STATE_SHOWING)):
            return child
    return None


@pytest.fixture(scope="module")
def buses(tmp_path_factory):
    """One pair of buses for every run: pyatspi keeps the first bus it is given."""
    if not BUS_LAUNCHER.exists():
        pytest.fail(f"{BUS_LAUNCHER} is missing: scripts/setup.sh installs at-spi2-core")
    started = Buses(tmp_path_factory.mktemp("buses"))
    started.start()
    os.environ.update(started.env)  # pyatspi reads the bus from this process's environment
    yield started
    started.stop()


@pytest.mark.parametrize("language", sorted(LANGUAGES))
def test_every_control_is_named(language, buses, table, shots, tmp_path):
    lang, about_name = LANGUAGES[language]

    track = tmp_path / "Oval.trk"
    result = subprocess.run([str(MAKE_CIRCUIT), str(track)], capture_output=True)
    assert result.returncode == 0, result.stderr
    (tmp_path / "MarrowgateCircuiteer.ini").write_text(f"[DIR]\nPath={tmp_path}/\n")
    with Display(tmp_path, 1600, 900) as display:
        # HOME: started with a track, the program reads the settings file of the home folder.
        env = dict(buses.env, QT_QPA_PLATFORM="xcb", LANG=lang, LANGUAGE="", LC_ALL="",
                   HOME=str(tmp_path))
        program = display.start_program([str(PROGRAM), str(track)], cwd=tmp_path, env=env,
                                        log_file=tmp_path / "app.log")
        main = display.find_window(table.caption("MarrowgateCircuiteer"))
        app = wait_for("the program is on the accessibility bus",
                       lambda: application(program.pid))
        window = wait_for("the main window is listed",
                          lambda: frame(app, table.caption("MarrowgateCircuiteer")))
        lines, controls = listing(window)
        names = {name for _, name, _, _ in controls}
        assert about_name in names, f"no control called {about_name!r}: {sorted(names)}"

        # Started with a track, the program opens the preview on it.
        preview = wait_for("the preview is listed",
                           lambda: new_frame(app, {window.name}))

        # The About box, opened by its key, closed by Enter on "Okay" (which has the focus).
        known = {window.name, preview.name}
        display.press(main, "F1")
        about = wait_for("the About box is listed", lambda: new_frame(app, known))
        about_window = display.find_window(about.name)
        about_lines, about_controls = listing(about)
        display.press(about_window, "Return")
        display.window_gone(about.name)

        def drawn():
            found = listing(preview)
            return found if any("Oval.trk" in name for _, name, _, _ in found[1]) else None

        preview_lines, preview_controls = wait_for("the preview names its pictures", drawn)
    (shots / f"accessibility-{language}.txt").write_text(
        "\n".join(["main window:", *lines, "", "About box:", *about_lines, "",
                   "preview:", *preview_lines]) + "\n")
    problems = unnamed(controls) + unnamed(about_controls) + unnamed(preview_controls)
    assert not problems, f"unnamed or named by signs only ({language}): {problems}"
    preview_names = {name for _, name, _, _ in preview_controls}
    if language == "en":
        assert "Oval.trk as it is" in preview_names, sorted(preview_names)
        assert "Track files" in names and "Choose track files" in names, sorted(names)
    else:
        assert "Oval.trk, wie sie ist" in preview_names, sorted(preview_names)
        assert "Streckendateien" in names, sorted(names)
    labelled = [name for role, name, linked, _ in preview_controls if linked]
    assert len(labelled) >= 3, f"the preview's values are not linked to their captions"
