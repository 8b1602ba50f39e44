"""The desktop the end-to-end tests drive: a virtual X display, windows found by title, clicks
where the form table puts the controls, screenshots, wine, and waits for events.

Every end-to-end test file of tests/e2e/ imports this module (pytest puts tests/e2e/ on the
import path), and nothing else talks to the X server or to wine:

    import desktop
    from desktop import Display, FormTable, Wine, wait_for

    def test_the_window_opens(tmp_path):
        with Display(tmp_path, 1280, 800) as display:     # Xvfb, retried if it fails to start
            app = display.start_program([program], cwd=tmp_path)   # a subprocess.Popen
            main = display.find_window("MarrowgateCircuiteer")  # waits up to LIMIT seconds
            table = FormTable.load(desktop.BUILD / "dev/tests/print_form_layout")
            display.click(main, table.centre("MarrowgateCircuiteer", "BtExecute"))
            wait_for("the output is written", (tmp_path / "Oval M.trk").exists)
            display.screenshot(main, shots / "main-window.png")
            assert docs_picture_differences(shots / "main-window.png") is None

Sessions that several tests share go into module-scoped fixtures; a step that tests share
(the window opened, a file converted) is done once by Steps.once(), which keeps its outcome,
so that `pytest -k NAME` runs one check with just the steps it needs, and a step that failed
fails every check that needs it with its own message, without being tried again.

Two kinds of failure, told apart:

- An environment failure (EnvironmentFailure): the machine, not the program. Xvfb did not
  start, the display did not take connections, wine or its wineserver did not come up or did
  not stop. Such a step runs through environment_step(), which tries it up to three times and
  logs each retry ("e2e: environment: ... retry 2 of 3"); it belongs in a fixture, so that
  pytest reports it as an ERROR of the set-up rather than as a FAILED check.
- A product failure: everything a test asserts about the program. wait_for() raises
  AssertionError when the event does not come within LIMIT, and a check is never retried.

Waits are for events only, each with the one generous limit LIMIT (seconds), which a
sanitizer build on a machine loaded with other builds meets; no test asserts a duration.
Pictures are PIL images (python3-pil); windows are python3-xlib windows (their .id is what
xdotool takes). The package test, the Qt window's and the Windows window's tests use it the
same way.
"""

from __future__ import annotations

import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

from PIL import Image, ImageChops
from Xlib import X, Xatom, display as xdisplay, error as xerror

ROOT = Path(__file__).resolve().parents[2]
BUILD = ROOT / "build"

# The one limit of every wait, in seconds.
LIMIT = float(os.environ.get("MC_E2E_LIMIT", "120"))
POLL = 0.1  # how often a wait looks again


class EnvironmentFailure(Exception):
    """The machine failed a step (Xvfb, wine, the display), not the program under test."""


# A function that writes a line on pytest's terminal, set by conftest.py: log() writes
# through it.
terminal = None


def log(message: str) -> None:
    """A line on the terminal at once, also while pytest captures a test's output, and in the
    test's captured output."""
    for line in message.splitlines():
        if terminal is not None:
            terminal(f"e2e: {line}")
        else:
            print(f"e2e: {line}", file=sys.__stderr__, flush=True)
    print(f"e2e: {message}", flush=True)


def environment_step(what: str, action, attempts: int = 3, undo=None):
    """Runs action() (a step of the machine, not of the program) until it does not raise
    EnvironmentFailure, at most `attempts` times; logs each retry, runs undo() before it.
    Raises the last EnvironmentFailure when every attempt failed."""
    for attempt in range(1, attempts + 1):
        try:
            return action()
        except EnvironmentFailure as failure:
            if attempt == attempts:
                raise EnvironmentFailure(f"{what}: failed {attempts} times, last: {failure}")
            log(f"environment: {what} failed ({failure}); retry {attempt + 1} of {attempts}")
            if undo is not None:
                undo()


def wait_for(what: str, condition, limit: float = LIMIT, failure=AssertionError,
             poll: float = POLL):
    """Calls condition() every `poll` seconds until it returns something true, and returns that.
    Raises `failure` (AssertionError: a product check) naming `what` when it has not within
    `limit` seconds. An exception of condition() propagates."""
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise failure(f"{what}: not within {limit:.0f} s")
        time.sleep(poll)


# --- rectangles --------------------------------------------------------------------------


@dataclass(frozen=True)
class Rect:
    left: int
    top: int
    width: int
    height: int

    @property
    def right(self) -> int:
        return self.left + self.width

    @property
    def bottom(self) -> int:
        return self.top + self.height

    @property
    def centre(self) -> tuple[int, int]:
        return self.left + self.width // 2, self.top + self.height // 2

    def moved(self, dx: int, dy: int) -> "Rect":
        return Rect(self.left + dx, self.top + dy, self.width, self.height)

    def inside(self, other: "Rect") -> bool:
        return (self.left >= other.left and self.top >= other.top
                and self.right <= other.right and self.bottom <= other.bottom)

    def apart(self, other: "Rect") -> bool:
        return (self.right <= other.left or other.right <= self.left
                or self.bottom <= other.top or other.bottom <= self.top)

    def __str__(self) -> str:
        return f"{self.left},{self.top} {self.width}x{self.height}"


# --- the form table ----------------------------------------------------------------------


class FormTable:
    """The forms as the layout table describes them (src/window/form_layout.h), read from
    print_form_layout --json: captions, and each named control's kind, caption and place in
    its window's client area in layout pixels (96 dpi; the preview laid out for the size it
    was asked for)."""

    def __init__(self, data: dict):
        self.data = data

    @staticmethod
    def load(command: list[str] | str | Path, *preview_args, env=None) -> "FormTable":
        """Runs print_form_layout (COMMAND: its path, or e.g. ["wine", path]) with the preview's
        client width, height, dpi (and pixel ratio) when given."""
        if isinstance(command, (str, Path)):
            command = [str(command)]
        argv = list(command) + ["--json"] + [str(a) for a in preview_args]
        out = subprocess.run(argv, capture_output=True, text=True, env=env, timeout=LIMIT)
        if out.returncode != 0 or not out.stdout.strip():
            raise AssertionError(f"{' '.join(argv)} printed no form table: {out.stderr[-500:]}")
        return FormTable(json.loads(out.stdout))

    def caption(self, form: str) -> str:
        return self.data["forms"][form]["caption"]

    def text(self, form: str, name: str) -> str:
        return self.data["forms"][form]["controls"][name]["caption"]

    @property
    def warning_title(self) -> str:
        return self.data["warningTitle"]

    def place(self, form: str, name: str, scale: float = 1.0) -> Rect:
        """The control's place in its client area in screen pixels at `scale` screen pixels a
        layout pixel, each side rounded as the front ends round it."""
        left, top, width, height = self.data["forms"][form]["controls"][name]["rect"]

        def r(v):
            return int(v * scale + 0.5)

        return Rect(r(left), r(top), r(width), r(height))

    def centre(self, form: str, name: str, scale: float = 1.0) -> tuple[int, int]:
        return self.place(form, name, scale).centre


# --- pictures ------------------------------------------------------------------------------


def colours(picture: Image.Image) -> int:
    """How many colours a picture holds (a drawn track thousands, a text a few dozen, an
    empty place one)."""
    rgb = picture.convert("RGB")
    found = rgb.getcolors(maxcolors=rgb.width * rgb.height + 1)
    return len(found)


def differing(a: Image.Image, b: Image.Image, tolerance: int = 0) -> int:
    """How many pixels two pictures of one size differ in: pixels where a channel is more
    than `tolerance` (of 255) off. Pictures of different sizes differ in all their pixels."""
    if a.size != b.size:
        return max(a.width * a.height, b.width * b.height)
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB"))
    # The largest channel difference of each pixel, then the pixels above the tolerance.
    r, g, bl = diff.split()
    largest = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    histogram = largest.histogram()
    return sum(histogram[tolerance + 1:])


def darkest(picture: Image.Image) -> int:
    """The darkest grey level (0 to 255) of a picture."""
    return picture.convert("L").getextrema()[0]


def load_picture(path: Path) -> Image.Image:
    with Image.open(path) as picture:
        return picture.convert("RGB")


# --- the pictures of docs/ ------------------------------------------------------------------

DOCS = ROOT / "docs"
# A pixel of a docs/ picture differs from the build's when a channel is more than this off (of
# 255): the shades of anti-aliased text edges move by less with another hinting.
DOCS_TOLERANCE = 32
# A docs/ picture is out of date when more than this share of its pixels differ.
DOCS_SHARE = 0.02


def docs_picture_differences(built: Path) -> str | None:
    """None when docs/ holds no picture of that name or when the committed picture matches the
    build's `built` (at most DOCS_SHARE of its pixels off by more than DOCS_TOLERANCE); else
    what differs. scripts/update-docs-pictures.sh copies the build's pictures over docs/."""
    committed = DOCS / built.name
    if not committed.exists():
        return None
    new, old = load_picture(built), load_picture(committed)
    if new.size != old.size:
        return (f"docs/{built.name} is {old.width}x{old.height}, the build's picture "
                f"{new.width}x{new.height}")
    off = differing(new, old, DOCS_TOLERANCE)
    total = new.width * new.height
    if off > DOCS_SHARE * total:
        return (f"docs/{built.name}: {off} of {total} pixels ({100 * off / total:.1f} %) differ "
                f"from the build's {built}; scripts/update-docs-pictures.sh copies it over")
    return None


class Steps:
    """Steps that several tests need, each done at most once: once(name, action) runs
    action() the first time and returns its result then and afterwards; when it raised, every
    later call raises the same failure again (a product step is never retried)."""

    def __init__(self):
        self.done: dict[str, tuple[bool, object]] = {}

    def once(self, name: str, action):
        if name not in self.done:
            try:
                self.done[name] = (True, action())
            except BaseException as failure:  # noqa: B036 - kept and raised again
                self.done[name] = (False, failure)
                raise
        ok, value = self.done[name]
        if ok:
            return value
        if isinstance(value, EnvironmentFailure):
            raise EnvironmentFailure(f"{name}: {value}")
        raise AssertionError(f"{name} failed earlier: {value}")


# --- the virtual display -------------------------------------------------------------------


@dataclass
class Window:
    """A top-level X window: its id (as xdotool takes it) and its title when found."""

    id: int
    title: str = ""

    def __str__(self) -> str:
        return f"window {self.id:#x} \"{self.title}\""


class Display:
    """Xvfb on a free display, without a window manager: start it with `with Display(...)` or
    start()/stop(). Its display's number is drawn at random from 100 to 999 (another one where
    it is taken) rather than the lowest free one: where several runs share a machine, a display
    that one of them has just stopped is then not taken at once by another, whose socket the
    stopping server could still remove. With work_area (a Rect) it announces that work area on
    the root window, as a desktop with panels does (_NET_WORKAREA; Qt and wine take it)."""

    def __init__(self, folder: Path, width: int, height: int, work_area: Rect | None = None):
        self.folder = Path(folder)
        self.width, self.height = width, height
        self.work_area = work_area
        self.xvfb: subprocess.Popen | None = None
        self.name = ""
        self.x: xdisplay.Display | None = None
        self.children: list[subprocess.Popen] = []

    # starting and stopping

    def __enter__(self) -> "Display":
        self.start()
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def start(self) -> None:
        environment_step(f"start Xvfb {self.width}x{self.height}", self._start_once,
                         undo=self._stop_server)

    def _start_once(self) -> None:
        self.folder.mkdir(parents=True, exist_ok=True)
        number_file = self.folder / "xvfb-display"
        number = random.randrange(100, 1000)
        while Path(f"/tmp/.X11-unix/X{number}").exists() or Path(f"/tmp/.X{number}-lock").exists():
            number = random.randrange(100, 1000)  # taken
        read_end, write_end = os.pipe()
        # -noreset: what is set on the root window stays when the last client leaves.
        self.xvfb = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-noreset", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        shown = self._read_display_number(read_end)
        os.close(read_end)
        if not shown:
            # Taken meanwhile by another run, or the server failed.
            raise EnvironmentFailure(f"Xvfb :{number} ended or said nothing within "
                                     f"{LIMIT:.0f} s")
        self.name = f":{shown}"
        number_file.write_text(shown + "\n")
        try:
            self.x = wait_for(f"display {self.name} takes connections", self._connect,
                              failure=EnvironmentFailure)
        except EnvironmentFailure:
            self._stop_server()
            raise
        if self.work_area is not None:
            self._announce_work_area()

    def _read_display_number(self, fd: int) -> str:
        """What Xvfb writes to its -displayfd once it takes connections; "" when it ends."""
        text = b""
        deadline = time.monotonic() + LIMIT
        os.set_blocking(fd, False)
        while time.monotonic() < deadline:
            try:
                chunk = os.read(fd, 64)
            except BlockingIOError:
                chunk = None
            if chunk:
                text += chunk
                if b"\n" in text:
                    return text.decode().strip()
            elif chunk == b"" or self.xvfb.poll() is not None:
                return text.decode().strip() if text.endswith(b"\n") else ""
            time.sleep(POLL)
        return ""

    def _connect(self):
        try:
            return xdisplay.Display(self.name)
        except Exception:  # the server is not ready yet
            return None

    def _announce_work_area(self) -> None:
        a = self.work_area
        root = self.x.screen().root
        supported = self.x.intern_atom("_NET_SUPPORTED")
        area = self.x.intern_atom("_NET_WORKAREA")
        root.change_property(supported, Xatom.ATOM, 32, [area])
        root.change_property(area, Xatom.CARDINAL, 32, [a.left, a.top, a.width, a.height])
        self.x.sync()
        got = root.get_full_property(area, Xatom.CARDINAL)
        if got is None or list(got.value) != [a.left, a.top, a.width, a.height]:
            raise EnvironmentFailure(f"the display did not keep the work area {a}")

    def _stop_server(self) -> None:
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(LIMIT)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
            self.xvfb = None

    def stop(self) -> None:
        """Stops what start() started on this display, then the display."""
        for child in self.children:
            stop_process(child)
        self.children.clear()
        self._stop_server()

    @property
    def env(self) -> dict:
        """The environment for a program on this display."""
        return dict(os.environ, DISPLAY=self.name)

    def start_program(self, argv: list[str], cwd: Path, env: dict | None = None,
                      log_file: Path | None = None) -> subprocess.Popen:
        """Starts a program on this display (stopped with the display); its output goes to
        log_file when given."""
        environment = dict(self.env)
        environment.update(env or {})
        out = open(log_file, "wb") if log_file else subprocess.DEVNULL
        child = subprocess.Popen(argv, cwd=cwd, env=environment, stdout=out,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        if log_file:
            out.close()
        self.children.append(child)
        return child

    # windows by title

    def windows(self, title: str) -> list[Window]:
        """The visible (mapped and viewable) windows titled exactly `title`."""
        found = []
        root = self.x.screen().root
        net_name = self.x.intern_atom("_NET_WM_NAME")
        utf8 = self.x.intern_atom("UTF8_STRING")
        pending = [root]
        while pending:
            window = pending.pop()
            try:
                tree = window.query_tree()
                children = list(tree.children)
            except xerror.XError:
                continue
            pending.extend(children)
            if window == root:
                continue
            try:
                name = window.get_full_property(net_name, utf8)
                text = name.value.decode("utf-8", "replace") if name else None
                if text is None:
                    legacy = window.get_wm_name()
                    text = legacy.decode("latin-1") if isinstance(legacy, bytes) else legacy
                if text != title:
                    continue
                if window.get_attributes().map_state != X.IsViewable:
                    continue
            except xerror.XError:  # gone meanwhile
                continue
            found.append(Window(window.id, title))
        return sorted(found, key=lambda w: w.id)

    def find_window(self, title: str, exclude=(), limit: float = LIMIT) -> Window:
        """Waits for a visible window titled `title` (other than those in `exclude`)."""
        excluded = {w.id for w in exclude}

        def one():
            return next((w for w in self.windows(title) if w.id not in excluded), None)

        return wait_for(f"a window \"{title}\"", one, limit)

    def window_gone(self, title: str, exclude=(), limit: float = LIMIT) -> None:
        """Waits until no visible window is titled `title` (but those in `exclude`)."""
        excluded = {w.id for w in exclude}
        wait_for(f"no window \"{title}\"",
                 lambda: not [w for w in self.windows(title) if w.id not in excluded], limit)

    def shown(self, title: str, exclude=()) -> bool:
        excluded = {w.id for w in exclude}
        return bool([w for w in self.windows(title) if w.id not in excluded])

    def geometry(self, window: Window) -> Rect:
        """The window's place and size on the screen."""
        w = self.x.create_resource_object("window", window.id)
        g = w.get_geometry()
        origin = self.x.screen().root.translate_coords(w, 0, 0)
        return Rect(origin.x, origin.y, g.width, g.height)

    # pictures of the screen

    def image(self, window: Window | None = None, part: Rect | None = None) -> Image.Image:
        """What the screen shows of the window (the whole screen when None), or of `part` of
        it (window pixels), as the screen shows it, whatever lies over it."""
        base = self.geometry(window) if window else Rect(0, 0, self.width, self.height)
        area = part.moved(base.left, base.top) if part else base
        # Only what lies on the screen can be read.
        left, top = max(area.left, 0), max(area.top, 0)
        right, bottom = min(area.right, self.width), min(area.bottom, self.height)
        if right <= left or bottom <= top:
            raise AssertionError(f"{area} lies off the screen")
        root = self.x.screen().root
        raw = root.get_image(left, top, right - left, bottom - top, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (right - left, bottom - top), raw.data, "raw", "BGRX")

    def screenshot(self, window: Window | None, path: Path, part: Rect | None = None) -> Path:
        """Writes image(window, part) as a PNG."""
        path.parent.mkdir(parents=True, exist_ok=True)
        self.image(window, part).save(path)
        return path

    # the mouse and the keyboard (xdotool)

    def xdotool(self, *args) -> None:
        result = subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env,
                                capture_output=True, text=True, timeout=LIMIT)
        if result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")

    def click(self, window: Window, point: tuple[int, int], offset: tuple[int, int] = (0, 0)):
        """A click at `point` of the window (its pixels), moved by `offset` (where a client area
        starts in the X window, as wine draws its frames inside it)."""
        self.xdotool("mousemove", "--window", window.id, point[0] + offset[0],
                     point[1] + offset[1], "click", "1")

    def focus(self, window: Window) -> None:
        self.xdotool("windowfocus", "--sync", window.id)

    def type(self, text: str, delay_ms: int = 10) -> None:
        self.xdotool("type", "--delay", delay_ms, text)

    def key(self, *keys: str) -> None:
        self.xdotool("key", *keys)

    def press(self, window: Window, key: str) -> None:
        """The key pressed in that window, after giving it the focus."""
        self.focus(window)
        self.key(key)


def stop_process(child: subprocess.Popen) -> None:
    """Stops a program this module started (its process group), waiting for it."""
    if child.poll() is None:
        try:
            os.killpg(child.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            child.wait(LIMIT)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()


# --- wine ----------------------------------------------------------------------------------


class Wine:
    """Wine in a prefix of its own, quiet, without questions about Mono or Gecko."""

    def __init__(self, prefix: Path):
        self.prefix = Path(prefix)

    def env(self, display: Display | None = None, debug: str = "-all") -> dict:
        env = dict(display.env if display else os.environ)
        if display is None:
            env.pop("DISPLAY", None)
        env.update(WINEDEBUG=debug, WINEPREFIX=str(self.prefix),
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        return env

    def run(self, *argv, cwd: Path | None = None, display: Display | None = None,
            debug: str = "-all") -> subprocess.CompletedProcess:
        """wine ARGV... to its end (LIMIT at most); its output is kept."""
        try:
            return subprocess.run(["wine", *[str(a) for a in argv]], cwd=cwd,
                                  env=self.env(display, debug), capture_output=True,
                                  timeout=LIMIT)
        except subprocess.TimeoutExpired as timeout:
            raise AssertionError(f"wine {argv[0]} did not end within {LIMIT:.0f} s") from timeout

    def stop(self) -> None:
        """Stops every wine program of the prefix and waits until its wineserver has gone.
        A wineserver that does not go within LIMIT is an environment failure."""
        env = self.env()
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=LIMIT)
        try:
            subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=LIMIT)
        except subprocess.TimeoutExpired:
            subprocess.run(["wineserver", "-k9"], env=env, capture_output=True, timeout=LIMIT)
            raise EnvironmentFailure("the wineserver was still stopping after "
                                     f"{LIMIT:.0f} s") from None

    def ready(self, display: Display | None = None) -> None:
        """Brings the prefix up (created or updated as needed) and checks that wine runs a
        program to its end: an environment step, retried."""

        def once():
            try:
                result = subprocess.run(["wine", "cmd", "/c", "echo", "ready"],
                                        env=self.env(display), capture_output=True,
                                        timeout=LIMIT * 2)
            except subprocess.TimeoutExpired:
                raise EnvironmentFailure("wine did not run cmd /c echo within "
                                         f"{LIMIT * 2:.0f} s") from None
            if b"ready" not in result.stdout:
                raise EnvironmentFailure(f"wine cmd /c echo printed {result.stdout[-200:]!r} "
                                         f"{result.stderr[-300:]!r}")

        environment_step("wine starts in its prefix", once, undo=self._stop_quietly)

    def stopped(self) -> None:
        """stop() as an environment step, retried."""
        environment_step("the wineserver stops", self.stop)

    def _stop_quietly(self) -> None:
        try:
            self.stop()
        except EnvironmentFailure as failure:
            log(f"environment: {failure}")

    def reg_add(self, key: str, value: str, kind: str, data: str) -> None:
        """A registry value set in the prefix: an environment step, retried."""

        def once():
            try:
                result = subprocess.run(["wine", "reg", "add", key, "/v", value, "/t", kind,
                                         "/d", data, "/f"], env=self.env(),
                                        capture_output=True, timeout=LIMIT)
            except subprocess.TimeoutExpired:
                raise EnvironmentFailure(f"wine reg add {key} {value}: no end") from None
            if result.returncode != 0:
                raise EnvironmentFailure(f"wine reg add {key} {value}: "
                                         f"{result.stderr[-300:]!r}")

        environment_step(f"set {value} in the prefix", once, undo=self._stop_quietly)


def winpath(path: Path) -> str:
    """The Windows name wine gives a Linux path (drive Z:)."""
    return "Z:" + str(path).replace("/", "\\")


def tool(name: str) -> str:
    """The path of a program the tests need, failing the test when it is not installed."""
    found = shutil.which(name)
    if not found:
        raise EnvironmentFailure(f"{name} is not installed (scripts/setup.sh installs it)")
    return found
