"""The Qt window's end-to-end test: the real program in a virtual X display, clicked where the
form table puts its controls.

First, on a 1600 x 900 screen: the main window opens, converts a generated track (mirrored and
reversed), the preview window shows that track and the About box opens; each is taken as a
screenshot (main-window.png, preview-window.png, about-box.png). Then the preview of a dense
track at several scales and screen sizes: the status line shows a long message in two lines,
a check box clicked while the preview draws changes at once, and the preview opens inside the
screen (inside the work area where the display announces one), off the main window and never
over "Execute"; two of the runs take the screenshots again at their scale ("-150",
"-1366x768-125" in their names) and one of the whole screen. The screenshots that docs/ holds
must match them (desktop.docs_picture_differences).

    /usr/bin/python3 -m pytest tests/e2e/test_qt_window.py [--shots DIR] [-k NAME]

Expects the "dev" preset to be built (build/dev); --shots defaults to build/dev/screenshots.
"""

from dataclasses import dataclass
from pathlib import Path

import pytest

import desktop
from desktop import Display, FormTable, Rect, Steps, colours, differing, wait_for

BUILD = Path(desktop.BUILD / "dev")
PROGRAM = BUILD / "src/qt/marrowgate-circuiteer"
MAKE_CIRCUIT = BUILD / "tests/make_circuit"
PRINT_FORM_LAYOUT = BUILD / "tests/print_form_layout"
MAIN = "MarrowgateCircuiteer"  # the main window's form
ABOUT = "AboutBox"


@pytest.fixture(scope="session")
def table():
    return FormTable.load(PRINT_FORM_LAYOUT)


@pytest.fixture(scope="session")
def shots(shots_option):
    folder = shots_option or BUILD / "screenshots"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def make_circuit(path: Path, *options: str) -> None:
    result = desktop.subprocess.run([str(MAKE_CIRCUIT), str(path), *options], capture_output=True)
    assert result.returncode == 0, f"make_circuit {path.name}: {result.stderr!r}"


def settled(display: Display, window, part: Rect | None = None):
    """Waits until the window (or that part of it) shows the same picture twice, half a second
    apart, and returns it: what it shows once it has stopped changing."""
    last = [None]

    def same():
        picture = display.image(window, part)
        if last[0] is not None and differing(last[0], picture) == 0:
            return picture
        last[0] = picture
        desktop.time.sleep(0.5)
        return None

    return wait_for(f"{window} settles", same)


class App:
    """The program running on a display in a folder of its own, with a settings file (so the
    first-start question does not come up), at a Qt scale factor."""

    def __init__(self, display: Display, folder: Path, table: FormTable, scale: float = 1.0):
        self.display, self.folder, self.table, self.scale = display, folder, table, scale
        (folder / "MarrowgateCircuiteer.ini").write_text(f"[DIR]\nPath={folder}/\n")
        env = {"QT_QPA_PLATFORM": "xcb"}
        if scale != 1.0:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.process = display.start_program([str(PROGRAM)], cwd=folder, env=env,
                                             log_file=folder / "app.log")
        self.steps = Steps()

    @property
    def main(self):
        return self.steps.once("the main window opens", lambda: self.display.find_window(
            self.table.caption(MAIN)))

    def place(self, name: str) -> Rect:
        return self.table.place(MAIN, name, self.scale)

    def click(self, name: str) -> None:
        self.display.click(self.main, self.place(name).centre)

    def type_into_path(self, text: str) -> None:
        """The edit box's text replaced by `text`."""
        self.click("EdPath")
        self.display.key("ctrl+a", "BackSpace")
        if text:
            self.display.type(text)

    def control_image(self, name: str):
        return self.display.image(self.main, self.place(name))

    def on_screen(self, name: str) -> Rect:
        at = self.display.geometry(self.main)
        return self.place(name).moved(at.left, at.top)

    def preview_drawn(self, preview):
        return wait_for("the preview shows a track",
                        lambda: colours(self.display.image(preview)) > 1000)


# --- on a 1600 x 900 screen, at 96 dpi ---------------------------------------------------


@pytest.fixture(scope="class")
def app(work_folders, table):
    folder = work_folders("qt")
    with Display(folder / "display", 1600, 900) as display:
        make_circuit(folder / "Hillside.trk")
        yield App(display, folder, table)


class TestMainWindow:
    def converted(self, app: App, shots: Path):
        def convert():
            app.main
            app.type_into_path("Hillside.trk")
            app.click("ChkBxReflect")
            app.click("ChkBxReverse")
            app.click("BtExecute")
            wait_for("Execute writes Hillside MR.trk", (app.folder / "Hillside MR.trk").exists)
            # The status line's text, once the batch has ended, then the whole window.
            wait_for("the status line shows text",
                     lambda: colours(app.control_image("LbStatus")) > 1)
            settled(app.display, app.main, app.place("LbStatus"))
            app.display.screenshot(app.main, shots / "main-window.png")

        return app.steps.once("Hillside.trk converted", convert)

    def preview(self, app: App, shots: Path):
        def open_preview():
            self.converted(app, shots)
            app.click("BtPreview")
            preview = app.display.find_window(app.table.caption("Preview"))
            app.preview_drawn(preview)
            settled(app.display, preview)
            app.display.screenshot(preview, shots / "preview-window.png")
            return preview

        return app.steps.once("the preview window opened", open_preview)

    def about(self, app: App, shots: Path):
        def open_about():
            self.preview(app, shots)
            app.click("BtAbout")
            about = app.display.find_window(app.table.caption(ABOUT))
            settled(app.display, about)
            app.display.screenshot(about, shots / "about-box.png")
            return about

        return app.steps.once("the About box opened", open_about)

    def test_the_main_window_opens(self, app):
        at = app.display.geometry(app.main)
        desktop.log(f"qt: main window opened at {at}")

    def test_execute_writes_the_mirrored_and_reversed_track(self, app, shots):
        self.converted(app, shots)

    def test_preview_shows_the_track(self, app, shots):
        self.preview(app, shots)

    def test_the_about_box_opens(self, app, shots):
        self.about(app, shots)

    @pytest.mark.parametrize("picture", ["main-window.png", "preview-window.png",
                                         "about-box.png"])
    def test_docs_picture_is_the_builds(self, app, shots, picture):
        self.about(app, shots)  # every picture of this run taken
        difference = desktop.docs_picture_differences(shots / picture)
        assert difference is None, difference


def test_the_example_picture_is_the_one_docs_shows(shots):
    # Not a window: the example picture of the README (a generated circuit as it is, mirrored
    # and reversed), drawn with the build's picture code beside the screenshots.
    picture = shots / "picture-example.png"
    result = desktop.subprocess.run([str(BUILD / "tests/draw_picture_example"), str(picture)],
                                    capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    difference = desktop.docs_picture_differences(picture)
    assert difference is None, difference


def test_the_dense_thumbnails_are_the_ones_docs_shows(shots):
    # Not a window: the three dense tracks' 128-pixel thumbnails side by side, as a file
    # manager shows them, drawn with the build's picture code.
    picture = shots / "dense-thumbnails-128.png"
    result = desktop.subprocess.run(
        [str(BUILD / "tests/thumbnail_sheet"), "dense", "128", str(picture)],
        capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    difference = desktop.docs_picture_differences(picture)
    assert difference is None, difference


# --- the preview of a dense track at several scales and screens ---------------------------


@dataclass(frozen=True)
class Run:
    scale: float
    width: int
    height: int
    shots: str = ""  # the screenshots' suffix, when this run takes them
    area: Rect | None = None  # the work area the display announces

    def __str__(self):
        text = f"{self.scale:g}x-{self.width}x{self.height}"
        return text + ("-with-panels" if self.area else "")


RUNS = [
    Run(1, 1366, 768),
    Run(1.25, 1366, 768, "1366x768-125"),
    Run(1.5, 1280, 800, "1280x800-150"),
    Run(2, 1280, 800, "1280x800-200"),
    Run(1, 1920, 1080),
    Run(1.5, 1920, 1200, "150"),
    Run(2, 2560, 1600),
    # A desktop with a panel of 32 pixels at the top and one of 48 at the bottom.
    Run(1.25, 1366, 768, "", Rect(0, 32, 1366, 688)),
]


@pytest.fixture(scope="class", params=RUNS, ids=str)
def run(request):
    return request.param


@pytest.fixture(scope="class")
def scaled(run, work_folders, table):
    folder = work_folders("qt-scaled")
    with Display(folder / "display", run.width, run.height, run.area) as display:
        make_circuit(folder / "Dense.trk", "--dense")
        make_circuit(folder / "Hillside.trk")
        yield App(display, folder, table, run.scale)


class TestScales:
    def status_half_colours(self, app: App, half: int) -> int:
        status = app.control_image("LbStatus")
        h = status.height // 2
        return colours(status.crop((0, half * h, status.width, half * h + h)))

    def dense_preview(self, app: App, run: Run, shots: Path):
        """The dense track typed, its preview opened, Mirroring clicked while it draws: the box
        before and after that click, and the preview."""

        def open_dense():
            if run.shots:
                self.screenshots(app, run, shots)
            app.main
            app.type_into_path("Dense.trk")
            before = app.control_image("ChkBxReflect")
            app.click("BtPreview")  # the dense track starts drawing
            preview = app.display.find_window(app.table.caption("Preview"))
            app.click("ChkBxReflect")  # while the pictures draw
            return before, preview

        return app.steps.once("the dense track's preview opened", open_dense)

    def screenshots(self, app: App, run: Run, shots: Path):
        def take():
            app.main
            app.type_into_path("Hillside.trk")
            app.click("ChkBxReflect")
            app.click("ChkBxReverse")
            app.click("BtExecute")
            wait_for("Execute writes Hillside MR.trk", (app.folder / "Hillside MR.trk").exists)
            wait_for("the status line shows text",
                     lambda: colours(app.control_image("LbStatus")) > 1)
            settled(app.display, app.main, app.place("LbStatus"))
            app.display.screenshot(app.main, shots / f"main-window-{run.shots}.png")
            app.click("BtPreview")
            preview = app.display.find_window(app.table.caption("Preview"))
            app.preview_drawn(preview)
            settled(app.display, preview)
            app.display.screenshot(preview, shots / f"preview-window-{run.shots}.png")
            app.display.screenshot(None, shots / f"screen-{run.shots}.png")
            app.display.press(preview, "Escape")
            app.display.window_gone(app.table.caption("Preview"))
            # Both boxes unticked again, as the runs without screenshots have them.
            app.click("ChkBxReflect")
            app.click("ChkBxReverse")

        return app.steps.once("the screenshots at this scale", take)

    def test_the_status_line_shows_a_long_message_in_two_lines(self, scaled, run):
        # "Nothing to do: the track is already version 0x105 and no option is ticked"
        scaled.type_into_path("Dense.trk")
        scaled.click("BtExecute")
        wait_for("text in both halves of the status line",
                 lambda: self.status_half_colours(scaled, 0) > 1
                 and self.status_half_colours(scaled, 1) > 1)
        scaled.type_into_path("")

    @pytest.mark.applies(lambda run: bool(run.shots))
    def test_screenshots_at_this_scale(self, scaled, run, shots):
        self.screenshots(scaled, run, shots)

    def test_a_check_box_clicked_while_the_preview_draws_changes_at_once(self, scaled, run,
                                                                         shots):
        before, _ = self.dense_preview(scaled, run, shots)
        wait_for("the Mirroring box changes",
                 lambda: differing(before, scaled.control_image("ChkBxReflect")) > 0)

    def test_the_preview_opens_inside_the_screen_off_the_main_window_and_execute(
            self, scaled, run, shots):
        _, preview = self.dense_preview(scaled, run, shots)
        main_at = scaled.display.geometry(scaled.main)
        preview_at = scaled.display.geometry(preview)
        execute = scaled.on_screen("BtExecute")
        desktop.log(f"qt {run}: main window at {main_at}, Execute at {execute}, "
                    f"preview at {preview_at}")
        assert preview_at.inside(Rect(0, 0, run.width, run.height))
        assert preview_at.apart(execute)
        assert preview_at.apart(main_at)

    @pytest.mark.applies(lambda run: run.area is not None)
    def test_the_preview_lies_inside_the_work_area(self, scaled, run, shots):
        _, preview = self.dense_preview(scaled, run, shots)
        preview_at = scaled.display.geometry(preview)
        assert preview_at.inside(run.area), f"preview at {preview_at}, work area {run.area}"

    @pytest.mark.applies(lambda run: bool(run.shots))
    @pytest.mark.parametrize("picture", ["main-window", "preview-window", "screen"])
    def test_docs_picture_is_the_builds(self, scaled, run, shots, picture):
        self.screenshots(scaled, run, shots)
        difference = desktop.docs_picture_differences(shots / f"{picture}-{run.shots}.png")
        assert difference is None, difference
