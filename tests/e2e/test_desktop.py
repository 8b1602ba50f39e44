"""The rules of the end-to-end tests' support (desktop.py) and of the test counting in
scripts/lib.sh, without a display: environment steps tried three times, product steps never
again, the docs/ pictures' threshold at its boundaries, pytest's summary line counted."""

import subprocess
from pathlib import Path

import pytest
from PIL import Image

import desktop
from desktop import EnvironmentFailure, Steps, environment_step


def failing(times: int):
    """An action that raises EnvironmentFailure `times` times, then returns "up"."""
    calls = []

    def action():
        calls.append(1)
        if len(calls) <= times:
            raise EnvironmentFailure(f"try {len(calls)}")
        return "up"

    return action, calls


@pytest.mark.parametrize("failures, tries, ok", [(0, 1, True), (2, 3, True), (3, 3, False)])
def test_an_environment_step_is_tried_up_to_three_times_each_retry_logged(failures, tries, ok,
                                                                           capsys):
    action, calls = failing(failures)
    undone = []
    if ok:
        assert environment_step("(a pretended step of this test)", action, undo=lambda: undone.append(1)) == "up"
    else:
        with pytest.raises(EnvironmentFailure, match="failed 3 times"):
            environment_step("(a pretended step of this test)", action, undo=lambda: undone.append(1))
    assert len(calls) == tries
    assert len(undone) == min(failures, 2)  # undone before each retry
    logged = capsys.readouterr().out
    assert logged.count("retry") == min(failures, 2)
    if failures >= 2:
        assert "retry 2 of 3" in logged and "retry 3 of 3" in logged


def test_a_product_failure_is_not_retried_as_an_environment_failure():
    calls = []

    def action():
        calls.append(1)
        raise AssertionError("the window did not open")

    with pytest.raises(AssertionError):
        environment_step("(a pretended step of this test)", action)
    assert len(calls) == 1


def test_a_step_is_done_once_and_a_failed_step_fails_again_without_a_second_try():
    steps, calls = Steps(), []

    def ok():
        calls.append("ok")
        return 7

    def broken():
        calls.append("broken")
        raise AssertionError("no window")

    assert steps.once("ok", ok) == 7 and steps.once("ok", ok) == 7
    with pytest.raises(AssertionError, match="no window"):
        steps.once("broken", broken)
    with pytest.raises(AssertionError, match="broken failed earlier: no window"):
        steps.once("broken", broken)
    assert calls == ["ok", "broken"]


def test_wait_for_returns_the_value_and_fails_naming_the_event():
    assert desktop.wait_for("at once", lambda: 5, limit=1) == 5
    with pytest.raises(AssertionError, match="the event: not within"):
        desktop.wait_for("the event", lambda: None, limit=0.2)
    with pytest.raises(EnvironmentFailure):
        desktop.wait_for("the display", lambda: None, limit=0.2, failure=EnvironmentFailure)


def picture_with(off_pixels: int, shift: int, size=(100, 100)) -> Image.Image:
    """A grey picture whose first `off_pixels` pixels are `shift` lighter in one channel."""
    picture = Image.new("RGB", size, (100, 100, 100))
    for n in range(off_pixels):
        picture.putpixel((n % size[0], n // size[0]), (100, 100 + shift, 100))
    return picture


@pytest.mark.parametrize("off, shift, fails", [
    (199, 200, False),  # under 2 % of 10,000 pixels
    (200, 200, False),  # 2 % exactly
    (201, 200, True),   # over
    (10_000, 32, False),  # every pixel a little off (hinting): not noticeable
    (10_000, 33, True),   # every pixel noticeably off
])
def test_a_docs_picture_is_out_of_date_over_2_percent_of_noticeably_different_pixels(
        tmp_path, monkeypatch, off, shift, fails):
    docs = tmp_path / "docs"
    docs.mkdir()
    monkeypatch.setattr(desktop, "DOCS", docs)
    picture_with(0, 0).save(docs / "window.png")
    built = tmp_path / "window.png"
    picture_with(off, shift).save(built)
    difference = desktop.docs_picture_differences(built)
    assert (difference is not None) == fails, difference


def test_a_docs_picture_of_another_size_is_out_of_date_and_one_not_in_docs_is_no_matter(
        tmp_path, monkeypatch):
    docs = tmp_path / "docs"
    docs.mkdir()
    monkeypatch.setattr(desktop, "DOCS", docs)
    picture_with(0, 0, (100, 100)).save(docs / "window.png")
    picture_with(0, 0, (100, 101)).save(tmp_path / "window.png")
    assert "100x100" in desktop.docs_picture_differences(tmp_path / "window.png")
    picture_with(0, 0).save(tmp_path / "other.png")
    assert desktop.docs_picture_differences(tmp_path / "other.png") is None


def test_the_form_table_scales_and_rounds_as_the_front_ends_do():
    table = desktop.FormTable({"forms": {"F": {"caption": "Form", "controls": {
        "B": {"kind": "Button", "caption": "Go", "rect": [87, 86, 75, 25]}}}},
        "warningTitle": "Warnung"})
    assert table.place("F", "B") == desktop.Rect(87, 86, 75, 25)
    # 87 * 1.25 = 108.75, 86 * 1.25 = 107.5, 75 * 1.25 = 93.75, 25 * 1.25 = 31.25
    assert table.place("F", "B", 1.25) == desktop.Rect(109, 108, 94, 31)
    assert table.centre("F", "B") == (124, 98)
    assert table.caption("F") == "Form" and table.text("F", "B") == "Go"
    assert table.warning_title == "Warnung"


@pytest.mark.parametrize("lines, numbers", [
    (["100% tests passed, 0 tests failed out of 602"], "602 0"),
    (["win32-e2e: 40 tests passed, 3 tests failed out of 43"], "40 3"),
    (["============ 37 passed, 26 deselected in 21.06s ============"], "37 0"),
    (["== 1 failed, 36 passed, 26 deselected, 2 errors in 310.2s (0:05:10) =="], "36 3"),
    (["======= 2 errors in 3.0s ======="], "0 2"),
    (["== 5 passed in 1.0s ==", "== 4 passed, 1 failed in 2.0s =="], "4 1"),  # the last
    (["no summary here"], ""),
])
def test_count_tests_reads_ctests_and_pytests_summary_lines(tmp_path, lines, numbers):
    log = tmp_path / "log.txt"
    log.write_text("\n".join(["some output"] + lines) + "\n")
    lib = desktop.ROOT / "scripts/lib.sh"
    result = subprocess.run(["bash", "-c", f'source "{lib}"; summary_numbers "{log}"'],
                            capture_output=True, text=True)
    assert result.stdout.strip() == numbers
