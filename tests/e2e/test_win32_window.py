"""The Windows window's end-to-end test: the real marrowgate-circuiteer.exe under wine in a
virtual X display, driven as a user would, clicked where the form table puts its controls.

The locate step on a first start; a mirrored track written by Execute (byte for byte what
circuiteer.exe --mirror writes) and the status line that follows; the overwrite question
answered with Escape; the About box with its keys; the error box; the preview window following
the check boxes (how soon a click is answered while a dense track draws, measured and printed,
never asserted; the pictures faded meanwhile), its keys and quick clicks while paging; another
first start whose warning is closed with its close box; circuiteer.exe with its input at NUL;
the preview at the screens people have, at their usual resolutions (inside the work area where
the display announces one); and wine's heap checks, which must find nothing freed twice in any
start of the window. A crash of the window is reported with its backtrace (the program's own
frames named by its debug information), and the checks after it fail at once. Screenshots of
the windows and boxes go to --shots; the pictures of docs/ must match them.

    /usr/bin/python3 -m pytest tests/e2e/test_win32_window.py [--shots DIR] [-k NAME]

Expects the "windows" preset to be built (build/windows); --shots defaults to
build/windows/screenshots. Every check starts from the state it needs (the check boxes, the
edit box's text), so that -k runs one by itself, with the steps before it that it needs.
"""

import re
import shutil
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

import pytest
from Xlib import X
from Xlib.ext import xtest

import desktop
from desktop import (Display, EnvironmentFailure, FormTable, Rect, Steps, Wine, colours,
                     darkest, differing, log, wait_for, winpath)

BUILD = desktop.BUILD / "windows"
PROGRAM = BUILD / "src/win32/marrowgate-circuiteer.exe"
CIRCUITEER = BUILD / "src/cli/circuiteer.exe"
TRACK = desktop.ROOT / "fuzz/corpus/load_track/v105.trk"
MAKE_CIRCUIT = BUILD / "tests/make_circuit.exe"  # a generated circuit, to be seen in the preview
PRINT_FORM_LAYOUT = BUILD / "tests/print_form_layout.exe"  # where the controls are
MAIN, ABOUT, PREVIEW = "MarrowgateCircuiteer", "AboutBox", "Preview"
# Wine opens a web address with the first program of its "Browsers" setting: this one, which
# writes down the addresses it is given, one a line, and opens nothing.
def homepage() -> str:
    """The web address the build gives the About box's link (MC_HOMEPAGE, a build setting)."""
    for line in (BUILD / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("MC_HOMEPAGE:"):
            return line.split("=", 1)[1]
    raise AssertionError(f"no MC_HOMEPAGE in {BUILD / 'CMakeCache.txt'}")


BROWSER = BUILD / "record-browser.sh"
BROWSER_CALLS = BUILD / "browser-calls.txt"

# Offsets of the client areas inside wine's frames (default theme, 96 pixels per inch): a
# sizeable frame of 4 pixels and a caption of 19; the About box's dialog frame is 3 and 22.
# The preview's frame is the main window's.
MAIN_OFFSET = (4, 23)
ABOUT_OFFSET = (3, 22)
# Wine's and its debugger's first lines of a crash ("wine: Unhandled page fault ...",
# "Unhandled exception: ..."); wine's own notes begin with a thread number.
CRASH_LINE = re.compile(r"^(wine: )?Unhandled ", re.M)


@pytest.fixture(scope="session")
def shots(shots_option):
    folder = shots_option or BUILD / "screenshots"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


@pytest.fixture(scope="session")
def wine():
    for file in (PROGRAM, CIRCUITEER, TRACK, MAKE_CIRCUIT, PRINT_FORM_LAYOUT):
        if not file.exists():
            pytest.exit(f"{file} is missing (build the windows preset)", returncode=2)
    prefix = Wine(BUILD / "wineprefix")
    prefix.stopped()  # a wineserver of an earlier run may still be stopping
    prefix.ready()
    # With no window manager, wine draws the frames itself, so screenshots show title bars and
    # the windows' X geometry is their outer size.
    prefix.reg_add(r"HKCU\Software\Wine\X11 Driver", "Decorated", "REG_SZ", "N")
    # A crash prints its backtrace (the window's log keeps it) instead of showing wine's box.
    prefix.reg_add(r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog", "REG_DWORD", "0")
    BROWSER.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{BROWSER_CALLS}"\n')
    BROWSER.chmod(0o755)
    prefix.reg_add(r"HKCU\Software\Wine\WineBrowser", "Browsers", "REG_SZ", str(BROWSER))
    set_dpi(prefix, 96)
    prefix.stopped()
    yield prefix
    set_dpi(prefix, 96)
    prefix.stopped()


def set_dpi(wine: Wine, dpi: int) -> None:
    """The prefix's resolution."""
    wine.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi))
    wine.reg_add(r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts",
                 "LogPixels", "REG_DWORD", str(dpi))


@pytest.fixture(scope="session")
def table(wine):
    return FormTable.load(["wine", str(PRINT_FORM_LAYOUT)], env=wine.env())


class Logs:
    """What the window printed, one file each start (app-N.log): a crash's backtrace among it,
    and wine's heap warnings (a block freed twice, a pointer freed that was never allocated)."""

    def __init__(self, folder: Path, shots: Path):
        self.folder, self.shots = folder, shots
        self.count = 0
        self.reported: set[Path] = set()

    def new(self) -> Path:
        self.count += 1
        return self.folder / f"app-{self.count}.log"

    def all(self) -> list[Path]:
        return sorted(self.folder.glob("app-*.log"))

    def crash(self) -> str | None:
        """The report of a crash of any start so far: its first lines and its backtrace, the
        program's own frames named by addr2line; None while nothing crashed. The log is kept
        beside the screenshots as crash-app-N.log."""
        for path in self.all():
            text = path.read_text(errors="replace")
            if not CRASH_LINE.search(text):
                continue
            report = [f"marrowgate-circuiteer.exe crashed ({path.name}):"]
            report += [line for line in text.splitlines() if CRASH_LINE.match(line)][:2]
            backtrace = re.search(r"^Backtrace:.*?(?=^Modules:|\Z)", text, re.M | re.S)
            for line in (backtrace.group(0).splitlines() if backtrace else [])[:40]:
                report.append(line)
                at = re.search(r" in marrowgate-circuiteer \(\+(0x[0-9a-f]+)\)", line)
                if at:
                    named = subprocess.run(
                        ["x86_64-w64-mingw32-addr2line", "-f", "-C", "-i", "-p", "-e",
                         str(PROGRAM), hex(0x140000000 + int(at.group(1), 16))],
                        capture_output=True, text=True)
                    report += ["      " + l for l in named.stdout.splitlines()]
            if path not in self.reported:
                self.reported.add(path)
                shutil.copy(path, self.shots / f"crash-{path.name}")
                log("\n".join(report))
            return "\n".join(report)
        return None

    def heap_warnings(self) -> list[str]:
        lines = []
        for path in self.all():
            lines += [l for l in path.read_text(errors="replace").splitlines() if ":heap:" in l]
        return lines


@pytest.fixture(scope="session")
def logs(work_folders, shots):
    return Logs(work_folders("logs"), shots)


@pytest.fixture(autouse=True)
def not_after_a_crash(request, logs):
    """After a crash, the checks that need the window fail at once instead of each waiting its
    limit for it."""
    if "heap" not in request.node.name:
        report = logs.crash()
        if report:
            pytest.fail(f"the window had crashed:\n{report}")


@pytest.fixture(scope="session")
def game(work_folders, wine):
    """The game, its tracks (a track of 65535 random lines, slow to draw; a third track for
    paging: the circuit mirrored) and the references written by circuiteer.exe."""
    work = work_folders("game")
    tracks = work / "game/Tracks"
    tracks.mkdir(parents=True)
    (work / "reference").mkdir()
    (work / "third").mkdir()
    (work / "game/GeneRally.exe").write_text("not a real game\n")
    shutil.copy(TRACK, tracks / "Oval.trk")
    shutil.copy(TRACK, work / "reference/Oval.trk")
    for name, options in (("Circuit.trk", []), ("Dense.trk", ["--dense"])):
        made = wine.run(MAKE_CIRCUIT, winpath(tracks / name), *options)
        assert made.returncode == 0, f"make_circuit.exe {name}: {made.stdout[-300:]!r}"
    shutil.copy(tracks / "Circuit.trk", work / "reference/Circuit.trk")
    shutil.copy(tracks / "Circuit.trk", work / "third/Circuit.trk")
    for folder, name in (("reference", "Oval.trk"), ("reference", "Circuit.trk"),
                         ("third", "Circuit.trk")):
        mirrored = wine.run(CIRCUITEER, "--mirror", name, cwd=work / folder)
        assert mirrored.returncode == 0, f"circuiteer.exe --mirror {name}: {mirrored.stdout!r}"
    shutil.copy(work / "third/Circuit M.trk", tracks / "Third.trk")
    return work


class Session:
    """The window under wine on a display, started in a folder, with the state the checks set
    (which check boxes are ticked) kept, and the steps that checks share."""

    def __init__(self, display: Display, wine: Wine, table: FormTable, logs: Logs,
                 folder: Path, dpi: int = 96):
        self.display, self.wine, self.table, self.logs = display, wine, table, logs
        self.folder, self.dpi = folder, dpi
        self.scale = dpi / 96
        self.steps = Steps()
        self.ticked = {"ChkBxReflect": False, "ChkBxReverse": False}
        self.offset = MAIN_OFFSET
        self.preview = None
        self.preview_table: FormTable | None = None
        self.written: set[str] = set()  # the screenshots this session took
        self.start()

    def start(self) -> None:
        env = self.wine.env(self.display, debug="-all,warn+heap")
        self.display.start_program(["wine", str(PROGRAM)], cwd=self.folder, env=env,
                                   log_file=self.logs.new())

    # waiting, with a crash reported at once

    def wait(self, what: str, condition):
        def unless_crashed():
            report = self.logs.crash()
            if report:
                raise AssertionError(f"{what}: the window crashed:\n{report}")
            return condition()

        return wait_for(what, unless_crashed)

    def find(self, title: str, exclude=()):
        excluded = {w.id for w in exclude}
        return self.wait(f"a window \"{title}\"", lambda: next(
            (w for w in self.display.windows(title) if w.id not in excluded), None))

    def gone(self, title: str, exclude=()):
        self.wait(f"no window \"{title}\"", lambda: not self.display.shown(title, exclude))

    def shot(self, window, folder: Path, name: str, picture=None) -> Path:
        """A screenshot of the window (the screen when None), or `picture` as it was taken."""
        path = folder / name
        if picture is not None:
            picture.save(path)
        else:
            self.display.screenshot(window, path)
        self.written.add(name)
        return path

    # the main window

    @property
    def main(self):
        def find_main():
            main = self.find(self.table.caption(MAIN))
            settled(self, main)
            if self.dpi != 96:
                # The frame and caption grow with the resolution: where the client area starts
                # in wine's frame, measured from the main window's size.
                client = self.table.place(MAIN, "ClientArea", self.scale)
                at = self.display.geometry(main)
                dx = (at.width - client.width) // 2
                self.offset = (dx, at.height - client.height - dx)
            return main

        return self.steps.once("the main window opens", find_main)

    def place(self, name: str) -> Rect:
        return self.table.place(MAIN, name, self.scale)

    def click(self, name: str) -> None:
        self.display.click(self.main, self.place(name).centre, self.offset)
        if name in self.ticked:
            self.ticked[name] = not self.ticked[name]

    def tick(self, name: str, on: bool) -> None:
        """The check box ticked or not, as asked."""
        if self.ticked[name] != on:
            self.click(name)

    def type_path(self, path) -> None:
        """The edit box's text replaced by `path` (a Windows name for a Path)."""
        self.click("EdPath")
        self.display.key("End", "shift+Home")
        self.display.type(winpath(path) if isinstance(path, Path) else path, 5)

    def image(self, name: str):
        return self.display.image(self.main, self.place(name).moved(*self.offset))

    def on_screen(self, name: str) -> Rect:
        at = self.display.geometry(self.main)
        return self.place(name).moved(at.left + self.offset[0], at.top + self.offset[1])

    def execute_enabled(self) -> bool:
        """Execute takes clicks: its caption is drawn black (grey while a batch runs); the
        middle of the button, inside its frame and its focus rectangle."""
        place = self.place("BtExecute").moved(*self.offset)
        inset = max(5, round(5 * self.scale))
        middle = Rect(place.left + inset, place.top + inset, place.width - 2 * inset,
                      place.height - 2 * inset)
        return darkest(self.display.image(self.main, middle)) < 80

    def status_colours(self) -> int:
        """The status line: one colour while empty, more with text in it."""
        return colours(self.image("LbStatus"))

    # the preview

    def open_preview(self):
        self.click("BtPreview")
        self.preview = self.find(self.table.caption(PREVIEW))
        return self.preview

    def read_preview_layout(self) -> FormTable:
        """The layout table with the preview laid out at its client size now (its frame is
        the main window's), at the session's dpi."""
        at = self.display.geometry(self.preview)
        self.preview_table = FormTable.load(
            ["wine", str(PRINT_FORM_LAYOUT)], at.width - 2 * MAIN_OFFSET[0],
            at.height - MAIN_OFFSET[1] - MAIN_OFFSET[0], 96, env=self.wine.env())
        return self.preview_table

    def preview_place(self, name: str) -> Rect:
        return self.preview_table.place(PREVIEW, name).moved(*MAIN_OFFSET)

    def preview_part(self, picture: str):
        """The middle 240 x 240 of one picture's place (Before or After)."""
        cx, cy = self.preview_place(picture).centre
        return self.display.image(self.preview, Rect(cx - 120, cy - 120, 240, 240))

    def part_drawn(self, picture: str = "After"):
        """The picture's place shows a drawn track (many colours; an empty place one)."""
        part = self.preview_part(picture)
        return part if colours(part) > 20 else None

    def click_preview(self, name: str) -> None:
        self.display.click(self.preview, self.preview_table.centre(PREVIEW, name), MAIN_OFFSET)

    def press_preview(self, key: str) -> None:
        """A click on the preview's legend, which activates the window and does nothing else,
        then a key."""
        self.read_preview_layout()
        self.click_preview("Legend")
        self.wait_focus(self.preview)
        self.display.key(key)

    def close_preview(self) -> None:
        """The preview closed with Escape, if it is open."""
        if self.display.shown(self.table.caption(PREVIEW)):
            self.preview = self.find(self.table.caption(PREVIEW))
            self.press_preview("Escape")
            self.gone(self.table.caption(PREVIEW))

    def wait_focus(self, window) -> None:
        """Waits until the window is the active one, which takes the keys: wine draws its
        caption in the active colour (the keys go to the window under the mouse, as the display
        has no window manager to give the focus)."""
        self.wait(f"{window} is active", lambda: self.active(window))

    def active(self, window) -> bool:
        """Wine's caption of the window is drawn in the active caption's colour (blue; grey
        while inactive), along the middle of the caption, over more than a third of its width."""
        at = self.display.geometry(window)
        row = self.display.image(window, Rect(0, MAIN_OFFSET[1] // 2, at.width, 1))
        blue = sum(1 for r, g, b in row.getdata() if b > 200 and r < 120)
        return blue > at.width // 3

    def close_box(self, window) -> None:
        """A click on wine's close box of the window."""
        width = self.display.geometry(window).width
        self.display.click(window, (width - 13, 11))

    def part_shows(self, shot, faded: bool) -> bool:
        """A 60 x 60 part of the before picture near its top left shows a track (many colours),
        faded (nothing darker than 65 % of the face) or at full contrast (the dense track's
        black outlines)."""
        place = self.preview_place("Before")
        part = shot.crop((place.left + 10, place.top + 10, place.left + 70, place.top + 70))
        if colours(part) <= 20:
            return False
        return darkest(part) > 100 if faded else darkest(part) <= 100

    def dense_drawn(self):
        shot = self.display.image(self.preview)
        return shot if self.part_shows(shot, False) else None

    # files

    def choose_tracks(self, names: str) -> None:
        """NAMES (as the dialog's name box takes them) chosen in the game's tracks with "..."."""
        self.click("BtPath")
        dialog = self.find("Open")
        self.display.focus(dialog)
        self.display.type(winpath(self.tracks), 5)
        before = self.display.image(dialog)
        self.display.key("Return")
        # The dialog has gone into the folder once its name box is emptied (its list filled).
        self.wait("the Open dialog goes into the folder",
                  lambda: differing(before, self.display.image(dialog)) > 0)
        self.display.type(names, 5)
        self.display.key("Return")
        self.gone("Open")


def settled(session: Session, window, part: Rect | None = None):
    """Waits until the window (or that part of it) shows the same picture twice, half a second
    apart, and returns it."""
    last = [None]

    def same():
        picture = session.display.image(window, part)
        if last[0] is not None and differing(last[0], picture) == 0:
            return picture
        last[0] = picture
        time.sleep(0.5)
        return None

    return session.wait(f"{window} settles", same)


def same_file(a: Path, b: Path) -> bool:
    return a.read_bytes() == b.read_bytes()


def click_latency(session: Session, box: Rect, part: Rect | None, tries: int = 8) -> float:
    """How soon a click on the check box at `box` (the main window's pixels) shows in the box
    while the dense track draws, measured from the screen: a click sent straight to the X
    server (XTEST), then the box's pixels read again and again until they change. Each click
    changes the options, so the preview starts drawing the dense track anew, and the next click
    comes while it draws. Prints each try, whether the preview's before picture (`part`, in the
    preview's pixels) was drawn (at full contrast) or not (faded, or not there yet) as the
    click came, and returns the worst in milliseconds; a click not answered within the limit
    fails the check. The times are printed, never a bound."""
    d = session.display
    x = d.x
    centre = box.centre
    at = d.geometry(session.main)
    cx, cy = at.left + centre[0], at.top + centre[1]
    worst = 0.0
    for n in range(tries):
        state = ""
        if part is not None:
            drawn = darkest(d.image(session.preview, part)) <= 100
            state = " (the preview was idle)" if drawn else " (the preview was drawing)"
        before = d.image(session.main, box)
        xtest.fake_input(x, X.MotionNotify, x=cx, y=cy)
        x.sync()
        time.sleep(0.05)
        xtest.fake_input(x, X.ButtonPress, 1)
        xtest.fake_input(x, X.ButtonRelease, 1)
        x.sync()
        start = time.monotonic()
        wait_for(f"click {n + 1} on the check box changes it",
                 lambda: differing(before, d.image(session.main, box)) > 0, poll=0.002)
        ms = (time.monotonic() - start) * 1000
        worst = max(worst, ms)
        log(f"win32:   click {n + 1}: the box changed after {ms:.0f} ms{state}")
        time.sleep(0.15)
    if tries % 2:
        session.ticked["ChkBxReflect"] = not session.ticked["ChkBxReflect"]
    return worst


# --- the first start, at 96 dpi on a 1280 x 800 screen -------------------------------------


@pytest.fixture(scope="class")
def s(work_folders, wine, table, logs, game):
    folder = work_folders("start")
    with Display(folder / "display", 1280, 800) as display:
        wine.ready(display)  # wine runs a program now: a window that does not come is ours
        session = Session(display, wine, table, logs, folder)
        session.tracks = game / "game/Tracks"
        session.game = game
        yield session
        wine.stopped()


class TestFirstStart:
    def located(self, s: Session):
        """First start: "Warnung", OK (Enter), then the file dialog: the game's path and Enter;
        the settings file is then written where the program was started."""

        def locate():
            warning = s.find(s.table.warning_title)
            s.display.press(warning, "Return")
            dialog = s.find("Open")
            s.display.focus(dialog)
            s.display.type(winpath(s.game / "game/GeneRally.exe"), 5)
            s.display.key("Return")
            s.gone("Open")
            ini = s.folder / "MarrowgateCircuiteer.ini"
            s.wait("MarrowgateCircuiteer.ini is written", ini.exists)
            lines = ini.read_bytes().decode("latin-1").replace("\r", "").splitlines()
            assert f"Path={winpath(s.game / 'game')}\\" in lines, lines

        return s.steps.once("the locate step", locate)

    def main(self, s: Session, shots: Path):
        def open_main():
            self.located(s)
            main = s.main
            s.shot(main, shots, "windows-main-window.png")
            return main

        return s.steps.once("the main window after the locate step", open_main)

    def mirrored(self, s: Session, shots: Path):
        """Mirroring ticked, the track's full name typed into the edit box, Execute."""

        def execute():
            self.main(s, shots)
            output = s.tracks / "Oval M.trk"
            s.tick("ChkBxReflect", True)
            s.tick("ChkBxReverse", False)
            s.type_path(s.tracks / "Oval.trk")
            s.click("BtExecute")
            # Written through a temporary file and renamed: complete once it has its name.
            s.wait("Execute writes Oval M.trk", output.exists)
            assert same_file(output, s.game / "reference/Oval M.trk"), \
                "Oval M.trk differs from what circuiteer.exe --mirror writes"
            return output

        return s.steps.once("Oval.trk mirrored", execute)

    def status_written(self, s: Session, shots: Path):
        def status():
            self.mirrored(s, shots)
            s.wait("the status line shows a text", lambda: s.status_colours() > 1)
            settled(s, s.main, s.place("LbStatus").moved(*s.offset))
            s.shot(s.main, shots, "windows-status-line.png")

        return s.steps.once("the status line after Execute", status)

    def test_the_locate_step_writes_the_settings_file_where_the_program_was_started(self, s):
        self.located(s)

    def test_the_status_line_is_empty_before_the_first_execute(self, s, shots):
        self.main(s, shots)
        if "Oval.trk mirrored" in s.steps.done:
            pytest.fail("run before Execute only (the status line shows the last batch)")
        assert s.status_colours() == 1

    def test_execute_with_mirroring_writes_what_circuiteer_mirror_writes(self, s, shots):
        self.mirrored(s, shots)

    def test_the_status_line_shows_a_text_after_execute(self, s, shots):
        self.status_written(s, shots)

    def kept(self, s: Session, shots: Path):
        """Execute again: the overwrite question; Escape keeps the file as it is."""

        def ask():
            self.status_written(s, shots)
            # Execute is enabled again only after the write: a click in between would find it
            # disabled.
            s.wait("Execute is enabled again", s.execute_enabled)
            output = s.tracks / "Oval M.trk"
            before_stat = output.stat()
            before = output.read_bytes()
            s.click("BtExecute")
            question = s.find(s.table.warning_title)
            settled(s, question)
            s.shot(question, shots, "windows-overwrite-question.png")
            s.display.press(question, "Escape")
            s.gone(s.table.warning_title)
            after_stat = output.stat()
            assert (after_stat.st_mtime_ns, after_stat.st_size) == \
                (before_stat.st_mtime_ns, before_stat.st_size), "Oval M.trk was written again"
            assert output.read_bytes() == before, "Oval M.trk changed"

        return s.steps.once("the overwrite question answered with Escape", ask)

    def test_a_second_execute_asks_warnung_and_escape_keeps_the_file(self, s, shots):
        self.kept(s, shots)

    def about_round(self, s: Session, shots: Path):
        def round_trip():
            self.main(s, shots)
            s.click("BtAbout")
            about = s.find(s.table.caption(ABOUT))
            settled(s, about)
            s.shot(about, shots, "windows-about-box.png")
            s.display.click(about, s.table.centre(ABOUT, "BtOkay"), ABOUT_OFFSET)
            s.gone(s.table.caption(ABOUT))

        return s.steps.once("the About box opened and closed", round_trip)

    def test_about_opens_the_about_box_and_okay_closes_it(self, s, shots):
        self.about_round(s, shots)

    def test_escape_leaves_the_about_box_open_and_enter_on_okay_closes_it(self, s, shots):
        self.main(s, shots)
        s.click("BtAbout")
        about = s.find(s.table.caption(ABOUT))
        s.display.press(about, "Escape")
        # Nothing to wait for: Escape does nothing. A second later the box is still there.
        time.sleep(1)
        assert s.display.shown(s.table.caption(ABOUT)), "Escape closed the About box"
        s.display.press(about, "Return")
        s.gone(s.table.caption(ABOUT))

    def test_f1_opens_the_about_box_and_tab_then_enter_or_space_on_the_link_opens_the_site(
            self, s, shots):
        main = self.main(s, shots)
        BROWSER_CALLS.unlink(missing_ok=True)
        site = homepage()
        assert s.table.text(ABOUT, "LbURL") in site, "the link shows another site's host"

        def calls():
            return BROWSER_CALLS.read_text().split() if BROWSER_CALLS.exists() else []

        s.display.press(main, "F1")
        about = s.find(s.table.caption(ABOUT))
        settled(s, about)
        s.display.press(about, "Tab")  # from "Okay" to the link
        time.sleep(1)
        s.shot(about, shots, "windows-about-link-focused.png")
        s.display.press(about, "Return")
        s.wait("Enter on the link opens the site", lambda: calls() == [site])
        assert s.display.shown(s.table.caption(ABOUT)), "the link closed the About box"
        s.display.press(about, "space")
        s.wait("Space on the link opens the site again", lambda: calls() == [site, site])
        s.display.press(about, "Escape")
        time.sleep(1)  # Escape does nothing: a second later the box is still there
        assert s.display.shown(s.table.caption(ABOUT)), "Escape closed the About box"
        assert calls() == [site, site], "Escape on the link opened the site"
        s.display.press(about, "Tab")  # back to "Okay", which Enter clicks
        s.display.press(about, "Return")
        s.gone(s.table.caption(ABOUT))

    def error_box(self, s: Session, shots: Path):
        def twice():
            main = self.main(s, shots)
            title = s.table.caption(MAIN)
            s.type_path(s.game / "game/GeneRally.exe")
            for round in (1, 2):
                s.click("BtExecute")
                box = s.find(title, exclude=[main])
                if round == 1:
                    settled(s, box)
                    s.shot(box, shots, "windows-error-box.png")
                s.display.press(box, "Return")
                s.gone(title, exclude=[main])
            assert not s.display.shown(title, exclude=[main])

        return s.steps.once("the error box twice", twice)

    def test_a_file_that_is_no_track_shows_the_error_box_and_execute_works_again(self, s,
                                                                                 shots):
        self.error_box(s, shots)

    # "Preview" with Mirroring and Reversing ticked opens the preview window; unticking
    # Reversing redraws the after picture only; Execute still converts with the window open;
    # Escape closes it.

    def preview_opened(self, s: Session, shots: Path):
        def open_it():
            self.main(s, shots)
            s.type_path(s.tracks / "Circuit.trk")
            s.tick("ChkBxReflect", True)
            s.tick("ChkBxReverse", True)
            s.open_preview()

            def both_drawn():
                s.read_preview_layout()
                before, after = s.part_drawn("Before"), s.part_drawn("After")
                return (before, after) if before and after else None

            before, after = s.wait("the preview shows both pictures", both_drawn)
            settled(s, s.preview)
            s.shot(s.preview, shots, "windows-preview-window.png")
            return before, after

        return s.steps.once("the preview opened on Circuit.trk", open_it)

    def test_preview_opens_the_preview_window_with_the_tracks_pictures(self, s, shots):
        self.preview_opened(s, shots)

    def test_at_96_dpi_on_1280x800_the_preview_opens_inside_the_screen_beside_the_main_window(
            self, s, shots):
        self.preview_opened(s, shots)
        assert_placed_well(s, 1280, 800)

    def unticked_reversing(self, s: Session, shots: Path):
        def untick():
            before1, after1 = self.preview_opened(s, shots)
            s.type_path(s.tracks / "Circuit.trk")
            s.tick("ChkBxReflect", True)
            s.tick("ChkBxReverse", False)

            def redrawn():
                before2, after2 = s.preview_part("Before"), s.preview_part("After")
                return (differing(before1, before2) == 0 and differing(after1, after2) > 100
                        and colours(after2) > 20)

            s.wait("the after picture is redrawn, the before picture left", redrawn)

        return s.steps.once("Reversing unticked", untick)

    def test_unticking_reversing_redraws_the_after_picture_and_leaves_the_before_picture(
            self, s, shots):
        self.unticked_reversing(s, shots)

    def test_a_check_box_clicked_while_a_dense_tracks_preview_draws_changes_the_box(self, s,
                                                                                     shots):
        self.preview_opened(s, shots)
        s.type_path(s.tracks / "Dense.trk")
        box = s.place("ChkBxReflect").moved(*s.offset)
        before = s.display.image(s.main, box)
        s.click("ChkBxReflect")
        s.wait("the Mirroring box changes",
               lambda: differing(before, s.display.image(s.main, box)) > 0)
        s.click("ChkBxReflect")

    def test_a_click_on_a_check_box_while_the_dense_track_draws_is_answered_worst_printed(
            self, s, shots):
        self.preview_opened(s, shots)
        s.type_path(s.tracks / "Dense.trk")
        s.read_preview_layout()
        s.wait("the dense track drawn", s.dense_drawn)  # the first click then starts a drawing
        before = s.preview_place("Before")
        worst = click_latency(s, s.place("ChkBxReflect").moved(*s.offset),
                              Rect(before.left + 10, before.top + 10, 60, 60))
        log(f"win32: a click on a check box while the dense track draws: worst {worst:.0f} ms "
            "of 8")

    def faded(self, s: Session, shots: Path):
        """While a track draws anew, the pictures on show stay, faded (as the Qt window shows
        them); drawn, they are at full contrast again. Each try clicks Mirroring twice, which
        draws the dense track anew, with a shot of the preview in between; five tries to catch
        it drawing."""

        def catch():
            self.preview_opened(s, shots)
            s.type_path(s.tracks / "Dense.trk")
            s.read_preview_layout()
            s.wait("the dense track drawn", s.dense_drawn)
            for _ in range(5):
                s.click("ChkBxReflect")
                drawing = s.display.image(s.preview)
                s.click("ChkBxReflect")  # ticked again, as it was
                if s.part_shows(drawing, True):
                    s.shot(None, shots, "windows-preview-drawing.png", drawing)
                    s.wait("the dense track drawn at full contrast again", s.dense_drawn)
                    return
                s.wait("the dense track drawn", s.dense_drawn)
            raise AssertionError("five drawings anew never showed the pictures faded")

        return s.steps.once("the pictures faded while drawing", catch)

    def test_while_a_track_draws_anew_the_pictures_on_show_are_faded_and_drawn_after(self, s,
                                                                                    shots):
        self.faded(s, shots)

    def test_a_file_that_is_no_track_shows_its_error_in_the_preview_instead_of_pictures(
            self, s, shots):
        before1, _ = self.preview_opened(s, shots)
        s.read_preview_layout()
        s.type_path(s.game / "game/GeneRally.exe")
        s.wait("the error in place of the pictures",
               lambda: colours(s.preview_part("Before")) < 10)
        s.shot(s.preview, shots, "windows-preview-error.png")
        s.type_path(s.tracks / "Circuit.trk")
        s.wait("the track again", lambda: differing(before1, s.preview_part("Before")) == 0)

    def test_execute_with_the_preview_open_writes_what_circuiteer_mirror_writes(self, s,
                                                                               shots):
        self.preview_opened(s, shots)
        s.type_path(s.tracks / "Circuit.trk")
        s.tick("ChkBxReflect", True)
        s.tick("ChkBxReverse", False)
        s.click("BtExecute")
        output = s.tracks / "Circuit M.trk"
        s.wait("Execute writes Circuit M.trk", output.exists)
        assert same_file(output, s.game / "reference/Circuit M.trk")

    def test_escape_closes_the_preview_window_and_preview_opens_it_again(self, s, shots):
        self.preview_opened(s, shots)
        s.press_preview("Escape")
        s.gone(s.table.caption(PREVIEW))
        s.open_preview()
        s.press_preview("Escape")
        s.gone(s.table.caption(PREVIEW))

    def test_next_and_previous_step_through_the_tracks_chosen_with_the_dialog(self, s, shots):
        self.main(s, shots)
        s.close_preview()
        s.choose_tracks('"Circuit.trk" "Oval.trk"')
        s.open_preview()
        s.wait("the preview's layout", s.read_preview_layout)
        first = s.wait("the first track drawn", s.part_drawn)
        s.click_preview("BtNext")
        s.wait("the second track", lambda: (p := s.part_drawn()) and differing(first, p) > 100)
        s.click_preview("BtPrevious")
        s.wait("the first track again", lambda: (p := s.part_drawn()) and differing(first, p) == 0)
        s.close_box(s.preview)
        s.gone(s.table.caption(PREVIEW))

    # Three tracks chosen with "...": paging by clicks, by the keyboard and by quick clicks.

    def last_page(self, s: Session, shots: Path):
        """"Next >" up to the last track, where it is disabled while it had the focus: the
        keyboard still works, and Escape closes the window. The three pages' pictures kept."""

        def page_on():
            self.main(s, shots)
            s.close_preview()
            s.choose_tracks('"Circuit.trk" "Oval.trk" "Third.trk"')
            s.open_preview()
            s.wait("the preview's layout", s.read_preview_layout)
            page1 = s.wait("the first track drawn", s.part_drawn)
            s.click_preview("BtNext")
            page2 = s.wait("the second track", lambda: (p := s.part_drawn())
                           and differing(page1, p) > 100 and p)
            s.click_preview("BtNext")
            page3 = s.wait("the third track", lambda: (p := s.part_drawn())
                           and differing(page2, p) > 100 and p)
            # The last differs from the first too, so that one step does not pass for two.
            assert differing(page1, page3) > 100
            s.wait_focus(s.preview)
            s.display.key("Escape")
            s.gone(s.table.caption(PREVIEW))
            return page1, page2, page3

        return s.steps.once("the last page reached", page_on)

    def test_on_the_last_track_reached_with_next_escape_closes_the_preview(self, s, shots):
        self.last_page(s, shots)

    def quick_clicks(self, s: Session, shots: Path):
        """Two clicks on "Next >" 0.3 s apart, which the system takes as a double click, page
        twice."""

        def twice():
            page1, _, page3 = self.last_page(s, shots)
            s.open_preview()
            s.wait("the first track", lambda: (p := s.part_drawn())
                   and differing(page1, p) == 0)
            x, y = s.preview_table.centre(PREVIEW, "BtNext")
            # One xdotool: the 0.3 s between the clicks is not stretched by starting programs.
            s.display.xdotool("mousemove", "--window", s.preview.id, MAIN_OFFSET[0] + x,
                              MAIN_OFFSET[1] + y, "click", "1", "sleep", "0.3", "click", "1")
            s.wait("the third track", lambda: (p := s.part_drawn())
                   and differing(page3, p) == 0)

        return s.steps.once("two quick clicks on Next", twice)

    def test_two_clicks_on_next_03_s_apart_page_twice(self, s, shots):
        self.quick_clicks(s, shots)

    def test_on_the_last_track_space_tab_and_escape_work(self, s, shots):
        # On the last track the focus went to "< Previous": Space pages back, Tab reaches
        # "Next >", Space pages on, and Escape closes the window.
        _, page2, page3 = self.last_page(s, shots)
        self.quick_clicks(s, shots)
        s.wait_focus(s.preview)
        s.display.key("space")
        s.wait("the second track", lambda: (p := s.part_drawn()) and differing(page2, p) == 0)
        s.display.key("Tab")
        s.display.key("space")
        s.wait("the third track", lambda: (p := s.part_drawn()) and differing(page3, p) == 0)
        s.display.key("Escape")
        s.gone(s.table.caption(PREVIEW))

    @pytest.mark.parametrize("picture", [
        "windows-main-window.png", "windows-status-line.png", "windows-overwrite-question.png",
        "windows-about-box.png", "windows-error-box.png", "windows-preview-window.png",
        "windows-preview-drawing.png"])
    def test_docs_picture_is_the_builds(self, s, shots, picture):
        step = {"windows-main-window.png": self.main,
                "windows-status-line.png": self.status_written,
                "windows-overwrite-question.png": self.kept,
                "windows-about-box.png": self.about_round,
                "windows-error-box.png": self.error_box,
                "windows-preview-window.png": self.preview_opened,
                "windows-preview-drawing.png": self.faded}[picture]
        step(s, shots)
        assert picture in s.written
        difference = desktop.docs_picture_differences(shots / picture)
        assert difference is None, difference


def assert_placed_well(s: Session, width: int, height: int, area: Rect | None = None):
    """The preview lies inside the screen, never over "Execute" and off the main window."""
    main_at = s.display.geometry(s.main)
    preview_at = s.display.geometry(s.preview)
    execute = s.on_screen("BtExecute")
    log(f"win32 at {s.dpi} dpi on {width} x {height}: main window at {main_at}, Execute at "
        f"{execute}, preview at {preview_at}")
    assert preview_at.inside(Rect(0, 0, width, height))
    assert preview_at.apart(execute)
    assert preview_at.apart(main_at)


# --- other starts -----------------------------------------------------------------------------


@pytest.fixture(scope="class")
def other(work_folders, wine, table, logs, game):
    folder = work_folders("other")
    wine.stopped()
    with Display(folder / "display", 1280, 800) as display:
        wine.ready(display)
        yield display, folder
        wine.stopped()


class TestOtherStarts:
    def test_the_warnings_close_box_skips_the_locate_step_and_the_window_opens(
            self, other, wine, table, logs):
        # Another first start, elsewhere: the warning closed with its close box skips the
        # locate step (no file dialog, no settings file), and the window opens all the same.
        display, folder = other
        start = folder / "start2"
        start.mkdir()
        session = Session(display, wine, table, logs, start)
        warning = session.find(table.warning_title)
        session.close_box(warning)
        session.find(table.caption(MAIN))
        assert not display.shown("Open")
        assert not (start / "MarrowgateCircuiteer.ini").exists()
        wine.stopped()

    def test_circuiteer_with_its_input_at_nul_keeps_the_existing_output_and_converts_the_rest(
            self, other, wine):
        # NUL is a character device but no console: an existing output is kept without a
        # question and the other file is converted.
        _, folder = other
        wine.stopped()
        nul = folder / "nul"
        nul.mkdir()
        shutil.copy(CIRCUITEER, nul / "circuiteer.exe")
        shutil.copy(TRACK, nul / "T.trk")
        shutil.copy(TRACK, nul / "Other.trk")
        (nul / "T M.trk").write_text("old")
        result = wine.run("cmd", "/c", "circuiteer.exe --mirror T.trk Other.trk < NUL", cwd=nul)
        out = (result.stdout + result.stderr).decode(errors="replace")
        assert result.returncode == 0, out
        assert (nul / "T M.trk").read_text() == "old"
        assert (nul / "Other M.trk").stat().st_size > 0
        assert "written Other M.trk" in out


# --- the screens people have, at their usual resolutions ------------------------------------


@dataclass(frozen=True)
class Run:
    dpi: int
    width: int
    height: int
    shots: str = ""
    area: Rect | None = None

    def __str__(self):
        return f"{self.dpi}dpi-{self.width}x{self.height}" + ("-with-panels" if self.area else "")


RUNS = [
    Run(96, 1366, 768),
    Run(120, 1366, 768, "1366x768-125"),
    Run(144, 1280, 800, "1280x800-150"),
    Run(192, 1280, 800, "1280x800-200"),
    Run(96, 1920, 1080),
    Run(192, 2560, 1600),
    # A desktop with a panel of 32 pixels at the top and one of 48 at the bottom.
    Run(120, 1366, 768, "", Rect(0, 32, 1366, 688)),
]


@pytest.fixture(scope="class", params=RUNS, ids=str)
def run(request):
    return request.param


@pytest.fixture(scope="class")
def at(run, work_folders, wine, table, logs, game):
    """The window started at the run's dpi on a display of its own; however the run ends, the
    window, wine and the display are stopped and the resolution set back to 96 dpi."""
    folder = work_folders("dpi")
    wine.stopped()
    with Display(folder / "display", run.width, run.height, run.area) as display:
        set_dpi(wine, run.dpi)
        wine.stopped()
        wine.ready(display)
        ini = f"[DIR]\r\nPath={winpath(game / 'game')}\\\r\n"
        (folder / "MarrowgateCircuiteer.ini").write_bytes(ini.encode())
        session = Session(display, wine, table, logs, folder, run.dpi)
        session.tracks = game / "game/Tracks"
        session.game = game
        try:
            yield session
        finally:
            wine.stopped()
            set_dpi(wine, 96)
            wine.stopped()


class TestResolutions:
    def dense_preview(self, s: Session, run: Run, shots: Path):
        """The dense track's preview opened and Mirroring clicked while it draws: the box
        before the click."""

        def open_it():
            s.main
            s.type_path(s.tracks / "Dense.trk")
            box = s.place("ChkBxReflect").moved(*s.offset)
            before = s.display.image(s.main, box)
            s.open_preview()
            s.click("ChkBxReflect")
            return box, before

        return s.steps.once("the dense track's preview", open_it)

    def screen_shot(self, s: Session, run: Run, shots: Path):
        def take():
            self.dense_preview(s, run, shots)
            # A small preview (1280 x 800 at 150 %) shows a few hundred colours.
            s.wait("the preview shows a track", lambda: colours(s.display.image(s.preview)) > 200)
            settled(s, s.preview)
            return s.shot(None, shots, f"windows-screen-{run.shots}.png")

        return s.steps.once("the screenshot", take)

    def test_a_click_on_a_check_box_while_a_dense_tracks_preview_draws_changes_the_box(
            self, at, run, shots):
        box, before = self.dense_preview(at, run, shots)
        at.wait("the Mirroring box changes",
                lambda: differing(before, at.display.image(at.main, box)) > 0)
        if run.shots:
            self.screen_shot(at, run, shots)

    def test_the_preview_opens_inside_the_screen_off_the_main_window_and_execute(self, at, run,
                                                                                 shots):
        self.dense_preview(at, run, shots)
        assert_placed_well(at, run.width, run.height)

    def test_a_click_on_a_check_box_while_the_dense_track_draws_is_answered_worst_printed(
            self, at, run, shots):
        # Larger screens draw larger pictures: the clicks measured again.
        self.dense_preview(at, run, shots)
        worst = click_latency(at, at.place("ChkBxReflect").moved(*at.offset), None)
        log(f"win32: at {run.dpi} dpi on {run.width} x {run.height}, a click on a check box "
            f"while the dense track draws: worst {worst:.0f} ms of 8")

    @pytest.mark.applies(lambda run: run.area is not None)
    def test_the_preview_lies_inside_the_work_area(self, at, run, shots):
        self.dense_preview(at, run, shots)
        preview_at = at.display.geometry(at.preview)
        assert preview_at.inside(run.area), f"preview at {preview_at}, work area {run.area}"

    @pytest.mark.applies(lambda run: bool(run.shots))
    def test_docs_picture_is_the_builds(self, at, run, shots):
        path = self.screen_shot(at, run, shots)
        difference = desktop.docs_picture_differences(path)
        assert difference is None, difference


# --- wine's heap checks ------------------------------------------------------------------------


def test_the_window_freed_nothing_twice_in_all_the_runs_above(logs, work_folders, wine, table,
                                                              game):
    if not logs.all():
        # Run by itself: one start of the window to check.
        folder = work_folders("heap")
        (folder / "MarrowgateCircuiteer.ini").write_bytes(
            f"[DIR]\r\nPath={winpath(game / 'game')}\\\r\n".encode())
        with Display(folder / "display", 1280, 800) as display:
            session = Session(display, wine, table, logs, folder)
            session.main
            wine.stopped()
    warnings = logs.heap_warnings()
    assert not warnings, "wine's heap checks warned:\n" + "\n".join(warnings[:5])
