"""The packages as users get them.

The Debian packages: the source package and both binary packages checked with lintian
(-I --pedantic: nothing but initial-upload-closes-no-bugs), desktop-file-validate and
appstreamcli; the command line's package holds no Qt, the programs are hardened as
dpkg-buildflags hardens them; both installed with apt-get, used as users and file managers
use them (the MIME type by name and by the file's signature, the thumbnailer entry run as
file managers run it and through tumbler over D-Bus, pcmanfm showing tracks as pictures, the
desktop entry opening a track with its preview) and purged again, so that the machine is as
it was (also when a check fails).

The Windows zip and setup under wine, with wine's menu builder off and a home folder of its
own that holds nothing afterwards but the prefixes: the zip's files in one folder, with
version resources, circuiteer.exe converting a track; the setup installed silently in a
fresh prefix, its registry keys read back (the association, "Default apps", the thumbnail
handler and the uninstaller), the window opened through the association, installed again
over itself in German, and uninstalled, leaving another program's keys alone.

And the packages reproducible: built again from a copy of the tree in another folder, the
.debs, the zip and the setup are the same bytes.

    /usr/bin/python3 -m pytest tests/e2e/test_packages.py [--shots DIR] [-k NAME]

scripts/package-test.sh runs it (as root, or with sudo at hand) after scripts/package.sh;
with PACKAGES_BUILT=1 it takes the packages already in build/.
"""

from __future__ import annotations

import filecmp
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
import urllib.parse
from pathlib import Path

import pytest

import desktop
from desktop import Display, EnvironmentFailure, Wine, colours, wait_for

ROOT = desktop.ROOT
BUILD = desktop.BUILD
MAKE_CIRCUIT = BUILD / "dev/tests/make_circuit"
TRACK_TYPE = "application/x-generally-track"
APP_ID = re.search(r"set\(MC_APP_ID ([^)\s]+)\)", (ROOT / "cmake/Identity.cmake").read_text())[1]
# A seed track of the fuzz corpus (format 0x102), and a track of format 0x100 (no header).
SEED_TRACK = ROOT / "fuzz/corpus/load_track/v102.trk"
HEADERLESS_TRACK = ROOT / "tests/data/golden/source/v100.trk"


def run(*argv, check=True, **kwargs) -> subprocess.CompletedProcess:
    result = subprocess.run([str(a) for a in argv], capture_output=True, text=True,
                            timeout=kwargs.pop("timeout", desktop.LIMIT * 5), **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, argv))}: status {result.returncode}\n"
                             f"{result.stdout[-2000:]}{result.stderr[-2000:]}")
    return result


def as_root(*argv) -> list[str]:
    return [str(a) for a in argv] if os.geteuid() == 0 else ["sudo", "-n", *map(str, argv)]


def make_circuit(path: Path, *options: str) -> Path:
    run(MAKE_CIRCUIT, path, *options)
    return path


def file_uri(path: Path) -> str:
    """The file:// address of a path as a file manager writes it: every byte but letters,
    digits and "-._~/" escaped."""
    return "file://" + urllib.parse.quote(str(path), safe="/-._~")


def png_size(path: Path) -> tuple[int, int] | None:
    data = path.read_bytes() if path.is_file() else b""
    if not data.startswith(b"\x89PNG\r\n\x1a\n") or len(data) < 24:
        return None
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


def png_within(path: Path, size: int) -> bool:
    got = png_size(path)
    return got is not None and 1 <= got[0] <= size and 1 <= got[1] <= size


# --- the packages ------------------------------------------------------------------------


class Packages:
    def __init__(self, folder: Path):
        self.folder = folder
        debs = sorted(folder.glob("*.deb"))
        self.deb = {run("dpkg-deb", "-f", d, "Package").stdout.strip(): d for d in debs}
        changes = sorted((BUILD / "debian-build").glob("*.changes"))
        self.changes = changes[-1] if changes else None
        self.zip = next(iter(sorted(folder.glob("MarrowgateCircuiteer-*-win64.zip"))), None)
        self.setup = next(iter(sorted(folder.glob("MarrowgateCircuiteer-*-setup.exe"))), None)
        self.version = run("dpkg-parsechangelog", "-l", ROOT / "debian/changelog", "-S",
                           "Version").stdout.strip()


@pytest.fixture(scope="module")
def packages() -> Packages:
    if os.environ.get("PACKAGES_BUILT") != "1":
        run(ROOT / "scripts/package.sh", "--no-setup", timeout=3600)
    found = Packages(BUILD)
    assert set(found.deb) >= {"circuiteer", "marrowgate-circuiteer"}, found.deb
    assert found.changes and found.zip and found.setup
    return found


@pytest.fixture(scope="module")
def unpacked(packages, tmp_path_factory) -> dict[str, Path]:
    out = {}
    for name, deb in packages.deb.items():
        folder = tmp_path_factory.mktemp(f"deb-{name}")
        run("dpkg-deb", "-x", deb, folder)
        out[name] = folder
    return out


def test_lintian_pedantic_says_nothing_but_the_first_upload(packages):
    result = run("lintian", "-I", "--pedantic", packages.changes, check=False)
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
    print("\n".join(tags))
    others = [t for t in tags if not t.endswith(" initial-upload-closes-no-bugs")]
    assert not others, "\n".join(others)


def test_desktop_entry_valid(unpacked):
    entry = unpacked["marrowgate-circuiteer"] / f"usr/share/applications/{APP_ID}.desktop"
    run("desktop-file-validate", entry)
    text = entry.read_text()
    assert re.search(r"^Keywords=.*GeneRally", text, re.M)
    assert f"\nIcon={APP_ID}\n" in text
    assert re.search(rf"^MimeType=.*{TRACK_TYPE};.*inode/directory;", text, re.M)


def test_appstream_metadata_valid(unpacked):
    metainfo = unpacked["marrowgate-circuiteer"] / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
    run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
    text = metainfo.read_text()
    assert f"<id>{APP_ID}</id>" in text and "example.org" not in text
    assert f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>' in text


def test_command_line_package_needs_no_qt(packages, unpacked):
    depends = run("dpkg-deb", "-f", packages.deb["circuiteer"], "Depends").stdout
    assert "qt" not in depends.lower(), depends
    files = {str(p.relative_to(unpacked["circuiteer"])) for p in unpacked["circuiteer"].rglob("*")}
    for name in ["usr/bin/circuiteer", "usr/share/man/man1/circuiteer.1.gz",
                 "usr/share/thumbnailers/marrowgate-circuiteer.thumbnailer",
                 "usr/share/bash-completion/completions/circuiteer"]:
        assert name in files, name
    assert not [f for f in files if "applications" in f or "icons" in f]
    window_depends = run("dpkg-deb", "-f", packages.deb["marrowgate-circuiteer"], "Depends").stdout
    assert f"circuiteer (= {packages.version})" in window_depends, window_depends


def test_icons_at_every_size(unpacked):
    icons = unpacked["marrowgate-circuiteer"] / "usr/share/icons/hicolor"
    for size in (16, 32, 48, 64, 128, 256):
        for place in (f"apps/{APP_ID}.png", f"mimetypes/{TRACK_TYPE.replace('/', '-')}.png"):
            path = icons / f"{size}x{size}" / place
            assert png_size(path) == (size, size), path
    assert (icons / f"scalable/apps/{APP_ID}.svg").is_file()
    assert (icons / f"scalable/mimetypes/{TRACK_TYPE.replace('/', '-')}.svg").is_file()


@pytest.mark.parametrize("program,package", [("usr/bin/circuiteer", "circuiteer"),
                                             ("usr/bin/marrowgate-circuiteer",
                                              "marrowgate-circuiteer")])
def test_programs_hardened(unpacked, program, package):
    binary = unpacked[package] / program
    header = run("readelf", "-h", binary).stdout
    dynamic = run("readelf", "-d", binary).stdout
    symbols = run("readelf", "--dyn-syms", "-W", binary).stdout
    sections = run("readelf", "-S", "-W", binary).stdout
    assert "DYN (Position-Independent Executable file)" in header or "Type:                              DYN" in header
    assert re.search(r"\(FLAGS\)\s+BIND_NOW|\(FLAGS_1\)\s+Flags: NOW", dynamic), dynamic
    assert "__stack_chk_fail" in symbols
    assert re.search(r"__\w+_chk@", symbols), "no fortified function"
    assert "GNU_RELRO" in run("readelf", "-l", "-W", binary).stdout
    assert ".comment" not in sections
    # The C++ runtime is the system's.
    assert "libstdc++.so.6" in dynamic


# --- installed -----------------------------------------------------------------------------


def installed_packages() -> list[str]:
    out = run("dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package}\n").stdout
    return sorted(line.split()[1] for line in out.splitlines() if re.match(r"^[ih]i", line))


class Installation:
    """Both packages installed with apt-get; purge() takes them away again with whatever
    apt-get brought along."""

    def __init__(self, packages: Packages):
        self.before = installed_packages()
        for name in ("circuiteer", "marrowgate-circuiteer"):
            if name in self.before:
                pytest.exit(f"{name} is installed here already; remove it first so that the "
                            "test can leave the machine as it was", 1)
        self.added: list[str] = ["circuiteer", "marrowgate-circuiteer"]
        # Slim images tell dpkg to leave manual pages and documents out; these packages
        # bring them back.
        result = subprocess.run(
            as_root("apt-get", "-o", "DPkg::Lock::Timeout=900", "install", "-y", "-qq",
                    "-o", "Dpkg::Options::=--path-include=/usr/share/man/man1/*circuiteer*",
                    "-o", "Dpkg::Options::=--path-include=/usr/share/doc/*circuiteer*",
                    f"./{packages.deb['circuiteer'].relative_to(ROOT)}",
                    f"./{packages.deb['marrowgate-circuiteer'].relative_to(ROOT)}"),
            cwd=ROOT, capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.added += [p for p in installed_packages() if p not in self.before and p not in self.added]
        self.log = result.stdout + result.stderr

    def purge(self) -> None:
        if self.added:
            subprocess.run(as_root("apt-get", "-o", "DPkg::Lock::Timeout=900", "purge", "-y",
                                   "-qq", *self.added),
                           capture_output=True, stdin=subprocess.DEVNULL)
            self.added = []


@pytest.fixture(scope="module")
def installation(packages):
    installed = Installation(packages)
    yield installed
    installed.purge()


@pytest.fixture(scope="module")
def work(tmp_path_factory) -> Path:
    return tmp_path_factory.mktemp("packages")


@pytest.fixture(scope="module")
def shots(shots_option) -> Path:
    folder = shots_option or BUILD / "screenshots"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def test_apt_get_installs_both(installation):
    status = run("dpkg-query", "-W", "-f=${Status}\n", "circuiteer", "marrowgate-circuiteer",
                 check=False).stdout
    assert status.count("install ok installed") == 2, installation.log


def test_versions(installation, packages):
    assert run("/usr/bin/circuiteer", "--version").stdout.strip() == f"circuiteer {packages.version}"
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    got = run("/usr/bin/marrowgate-circuiteer", "--version", env=env).stdout.strip()
    assert got == f"marrowgate-circuiteer {packages.version}"


def test_installed_circuiteer_converts(installation, work):
    tracks, out = work / "convert", work / "convert-out"
    tracks.mkdir()
    out.mkdir()
    shutil.copy(SEED_TRACK, tracks / "Oval.trk")
    run("/usr/bin/circuiteer", "--quiet", "--mirror", "--reverse", "-o", out, tracks / "Oval.trk")
    assert "Version format 0x0105" in run("/usr/bin/circuiteer", "--info", out / "Oval MRU.trk").stdout


def test_installed_window_refuses_an_unknown_option(installation, work):
    runtime = work / "runtime"
    runtime.mkdir(mode=0o700)  # Qt warns without a runtime folder of the user's
    result = run("/usr/bin/marrowgate-circuiteer", "--bogus", "-x", check=False,
                 env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C",
                          XDG_RUNTIME_DIR=str(runtime)))
    assert result.returncode == 2
    assert result.stderr == "marrowgate-circuiteer: unknown option --bogus\n"


def man(page: str) -> str:
    """The manual page as man shows it, its words joined by single blanks (man fills lines
    with more)."""
    shown = run("man", "-P", "cat", page, env=dict(os.environ, MANPAGER="cat", MANWIDTH="80",
                                                   LC_ALL="C")).stdout
    return " ".join(shown.split())


def test_manual_pages(installation):
    cli = man("circuiteer")
    assert "--output-dir" in cli and "EXIT STATUS" in cli and "Excludes" not in cli
    window = man("marrowgate-circuiteer")
    assert "MarrowgateCircuiteer.ini" in window and "EXIT STATUS" in window
    # Its description said once.
    assert window.count("The window converts one or several GeneRally tracks") == 1
    assert "Mirrors and reverses GeneRally tracks (.trk) in a window" not in window


def test_mime_type_by_name_and_by_signature(installation, work):
    assert "*.trk" in Path("/usr/share/mime/application/x-generally-track.xml").read_text()
    assert 'value="GR"' in Path("/usr/share/mime/packages/marrowgate-circuiteer.xml").read_text()
    folder = work / "mime"
    folder.mkdir()
    shutil.copy(SEED_TRACK, folder / "saved without a name")
    shutil.copy(HEADERLESS_TRACK, folder / "headerless")
    shutil.copy(HEADERLESS_TRACK, folder / "Headerless.trk")
    (folder / "other").write_bytes(b"\x05\x01XX" + bytes(200))

    def filetype(name: str) -> str:
        return run("xdg-mime", "query", "filetype", folder / name).stdout.strip()

    assert filetype("saved without a name") == TRACK_TYPE
    assert filetype("Headerless.trk") == TRACK_TYPE
    assert filetype("headerless") != TRACK_TYPE  # no header: known by its name alone
    assert filetype("other") != TRACK_TYPE
    print(f"xdg-mime query filetype 'saved without a name': {filetype('saved without a name')}")


def test_xdg_mime_names_the_window_for_tracks(installation):
    assert run("xdg-mime", "query", "default", TRACK_TYPE).stdout.strip() == f"{APP_ID}.desktop"


def complete(words: str, folder: Path) -> list[str]:
    script = r'''
        source /usr/share/bash-completion/bash_completion
        source /usr/share/bash-completion/completions/circuiteer
        COMP_LINE=$1; COMP_POINT=${#COMP_LINE}
        read -ra COMP_WORDS <<<"$COMP_LINE"; [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _circuiteer circuiteer "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"'''
    return run("bash", "-c", script, "_", words, cwd=folder).stdout.split()


@pytest.mark.parametrize("line,expected", [("circuiteer --dr", ["--dry-run"]),
                                           ("circuiteer -m ", ["Oval.trk"]),
                                           ("circuiteer --thumbnail 1", ["128", "1024"])])
def test_bash_completion(installation, work, line, expected):
    folder = work / "complete"
    folder.mkdir(exist_ok=True)
    shutil.copy(SEED_TRACK, folder / "Oval.trk")
    (folder / "notes.txt").write_text("")
    assert complete(line, folder) == expected


# --- tracks as pictures in the file manager ------------------------------------------------

THUMBNAILER = Path("/usr/share/thumbnailers/marrowgate-circuiteer.thumbnailer")


@pytest.fixture(scope="module")
def thumbs(work) -> Path:
    folder = work / "thumbs"
    folder.mkdir()
    circuit = make_circuit(folder / "Hill side Grüße.trk")
    make_circuit(folder / "Dense.trk", "--dense")
    (folder / "Damaged.trk").write_bytes(circuit.read_bytes()[:3000])
    return folder


def test_thumbnailer_entry(installation):
    lines = THUMBNAILER.read_text().splitlines()
    assert lines[0] == "[Thumbnailer Entry]"
    assert "TryExec=circuiteer" in lines and f"MimeType={TRACK_TYPE};" in lines
    assert any(line.startswith("Exec=circuiteer ") for line in lines)


def run_entry(track: Path, size: int, output: Path) -> subprocess.CompletedProcess:
    """The entry's Exec line as a file manager runs it: split into words, %s the size, %u the
    track's address, %i its name, %o the output, %% a "%"."""
    exec_line = next(line[5:] for line in THUMBNAILER.read_text().splitlines()
                     if line.startswith("Exec="))
    args = []
    for word in exec_line.split():
        for code, value in (("%%", "\x01"), ("%s", str(size)), ("%u", file_uri(track)),
                            ("%i", str(track)), ("%o", str(output))):
            word = word.replace(code, value)
        args.append(word.replace("\x01", "%"))
    return subprocess.run(args, cwd="/", capture_output=True, timeout=desktop.LIMIT)


@pytest.mark.parametrize("track,size", [("Hill side Grüße.trk", 128), ("Hill side Grüße.trk", 256),
                                        ("Dense.trk", 128)])
def test_thumbnailer_entry_draws(installation, thumbs, track, size):
    # tumbler hands over a fresh empty file; GNOME a name in a fresh folder: both.
    empty = Path(tempfile.mkstemp(dir=thumbs, prefix="tumbler-", suffix=".png")[1])
    assert run_entry(thumbs / track, size, empty).returncode == 0
    assert png_within(empty, size)
    fresh = Path(tempfile.mkdtemp(dir=thumbs, prefix="gnome-")) / "out.png"
    assert run_entry(thumbs / track, size, fresh).returncode == 0
    assert png_within(fresh, size)


def test_thumbnailer_entry_writes_nothing_for_a_damaged_track(installation, thumbs):
    empty = Path(tempfile.mkstemp(dir=thumbs, prefix="tumbler-", suffix=".png")[1])
    assert run_entry(thumbs / "Damaged.trk", 128, empty).returncode != 0
    assert empty.stat().st_size == 0
    fresh = Path(tempfile.mkdtemp(dir=thumbs, prefix="gnome-"))
    assert run_entry(thumbs / "Damaged.trk", 128, fresh / "out.png").returncode != 0
    assert not list(fresh.iterdir())


TUMBLER_SESSION = r'''
cache=$1 good=$2 damaged=$3
/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd >"$cache/tumblerd.log" 2>&1 &
tumblerd=$!
dbus-monitor --session --monitor \
  "type='signal',interface='org.freedesktop.thumbnails.Thumbnailer1',member='Finished'" \
  >"$cache/monitor.log" 2>&1 &
monitor=$!
for _ in $(seq 1200); do
  gdbus introspect --session --dest org.freedesktop.thumbnails.Thumbnailer1 \
    --object-path /org/freedesktop/thumbnails/Thumbnailer1 >/dev/null 2>&1 && break
  sleep 0.1
done
handle=$(gdbus call --session --dest org.freedesktop.thumbnails.Thumbnailer1 \
  --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
  --method org.freedesktop.thumbnails.Thumbnailer1.Queue \
  "['$good', '$damaged']" "['application/x-generally-track', 'application/x-generally-track']" \
  normal default 0 | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
finished() {
  awk -v handle="$handle" '$0 ~ "^ *uint32 " handle "$" && last ~ /member=Finished/ { found = 1 }
    { last = $0 } END { exit !found }' "$cache/monitor.log"
}
for _ in $(seq 1200); do finished && break; sleep 0.1; done
kill "$monitor" "$tumblerd" 2>/dev/null; wait "$monitor" "$tumblerd" 2>/dev/null
finished
'''


def test_tumbler_puts_thumbnails_in_its_cache(installation, thumbs, work):
    """tumbler, asked over D-Bus as a file manager asks it, in a session bus of its own: the
    thumbnail lands in the cache under the MD5 of the track's address; a damaged track gets
    none. Done when tumbler says it finished the request."""
    cache, data = work / "tumbler-cache", work / "tumbler-data"
    cache.mkdir()
    data.mkdir()
    good = file_uri(thumbs / "Hill side Grüße.trk")
    damaged = file_uri(thumbs / "Damaged.trk")
    env = dict(os.environ, XDG_CACHE_HOME=str(cache), XDG_DATA_HOME=str(data), GIO_USE_VFS="local")
    result = subprocess.run(["dbus-run-session", "--", "bash", "-c", TUMBLER_SESSION, "_",
                             str(cache), good, damaged], env=env, capture_output=True,
                            timeout=desktop.LIMIT * 3)
    assert result.returncode == 0, (cache / "tumblerd.log").read_text()[-2000:]
    normal = cache / "thumbnails/normal"
    assert png_within(normal / (hashlib.md5(good.encode()).hexdigest() + ".png"), 128)
    assert not (normal / (hashlib.md5(damaged.encode()).hexdigest() + ".png")).exists()


def test_pcmanfm_shows_tracks_as_pictures(installation, thumbs, work, shots):
    """pcmanfm opened on a folder of tracks in a virtual display draws each through the
    installed thumbnailer entry into its cache (the damaged one keeps the file manager's own
    icon); the screenshot is the user guide's (docs/file-manager-thumbnails.png)."""
    folder, home = work / "fm/Tracks", work / "fm/home"
    folder.mkdir(parents=True)
    (home / ".config/pcmanfm/default").mkdir(parents=True)
    (home / ".config/libfm").mkdir(parents=True)
    shutil.copy(thumbs / "Hill side Grüße.trk", folder / "Hillside.trk")
    run("circuiteer", "--quiet", "--mirror", "-o", folder, folder / "Hillside.trk")
    run("circuiteer", "--quiet", "--mirror", "--reverse", "-o", folder, folder / "Hillside.trk")
    shutil.copy(thumbs / "Damaged.trk", folder / "Damaged.trk")
    (home / ".config/libfm/libfm.conf").write_text(
        "[config]\nshow_thumbnail=1\nthumbnail_local=1\nthumbnail_max=16384\n")
    (home / ".config/pcmanfm/default/pcmanfm.conf").write_text(
        "[ui]\nwin_width=860\nwin_height=270\nview_mode=thumbnail\nside_pane_mode=hidden\n")
    with Display(work / "fm-display", 1024, 700) as display:
        env = dict(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_CACHE_HOME=str(home / ".cache"), GIO_USE_VFS="local")
        display.start_program(["dbus-run-session", "--", "pcmanfm", str(folder)], cwd=work, env=env)
        window = display.find_window("Tracks")
        cache = home / ".cache/thumbnails"
        wait_for("three thumbnails in pcmanfm's cache",
                 lambda: len(list(cache.rglob("*.png"))) >= 3 if cache.exists() else False)
        last = [None]

        def settled():
            picture = display.image(window)
            same = last[0] is not None and desktop.differing(last[0], picture) == 0
            last[0] = picture
            desktop.time.sleep(0.5)
            return same

        wait_for("pcmanfm shows what its cache got", settled)
        display.screenshot(window, shots / "file-manager-thumbnails.png")


def preview_drawn(display: Display):
    """The window "Preview" shows a track's pictures: thousands of colours, not a text's few."""
    preview = display.find_window("Preview")
    wait_for("the preview shows a track", lambda: colours(display.image(preview)) > 1000)


def test_installed_window_opens(installation, work):
    folder = work / "window"
    folder.mkdir()
    (folder / "MarrowgateCircuiteer.ini").write_text(f"[DIR]\nPath={folder}/\n")
    with Display(work / "window-display", 1024, 768) as display:
        display.start_program(["/usr/bin/marrowgate-circuiteer"], cwd=folder,
                              env={"QT_QPA_PLATFORM": "xcb"})
        display.find_window("MarrowgateCircuiteer")


def test_desktop_entry_opens_a_track_with_its_preview(installation, work, shots):
    """The desktop entry's Exec line run as a file manager runs it for a track (%F: the
    file's name). Started with a name, the program reads the settings file of the home
    folder, where the desktop menu starts it: with one there, no locate step."""
    entry = Path(f"/usr/share/applications/{APP_ID}.desktop").read_text()
    exec_line = next(line[5:] for line in entry.splitlines() if line.startswith("Exec="))
    assert exec_line == "marrowgate-circuiteer %F"
    home, folder = work / "home", work / "file-manager"
    home.mkdir()
    folder.mkdir()
    make_circuit(folder / "Hillside.trk")
    (home / "MarrowgateCircuiteer.ini").write_text(f"[DIR]\nPath={home}/\n")
    with Display(work / "entry-display", 1600, 900) as display:
        display.start_program(["marrowgate-circuiteer", str(folder / "Hillside.trk")], cwd=Path("/"),
                              env={"HOME": str(home), "QT_QPA_PLATFORM": "xcb"})
        display.find_window("MarrowgateCircuiteer")
        preview_drawn(display)
        picture = display.image()
        box = picture.getbbox()
        picture.crop(box).save(shots / "opened-from-track.png")


def test_purge_leaves_the_machine_as_it_was(installation):
    installation.purge()
    assert not Path("/usr/bin/circuiteer").exists()
    assert not Path("/usr/share/mime/application/x-generally-track.xml").exists()
    assert not THUMBNAILER.exists()
    assert installed_packages() == installation.before


# --- the Windows zip and setup under wine ---------------------------------------------------


class QuietWine(Wine):
    """Wine in a prefix under a home folder of its own, with the menu builder off (it would
    write menu entries and file types into the home folder)."""

    def __init__(self, prefix: Path, home: Path):
        super().__init__(prefix)
        self.home = home

    def env(self, display=None, debug="-all"):
        env = super().env(display, debug)
        env["WINEDLLOVERRIDES"] = env["WINEDLLOVERRIDES"] + ";winemenubuilder.exe=d"
        env["HOME"] = str(self.home)
        env["XDG_DATA_HOME"] = str(self.home / ".local/share")
        env["XDG_CONFIG_HOME"] = str(self.home / ".config")
        env["XDG_CACHE_HOME"] = str(self.home / ".cache")
        return env

    def reg_value(self, key: str, name: str | None = None) -> str | None:
        """The string value NAME of KEY (its default value without NAME); None when the key
        or the value is not there."""
        argv = ["reg", "query", key] + (["/v", name] if name is not None else ["/ve"])
        result = self.run(*argv)
        if result.returncode != 0:
            return None
        for line in result.stdout.decode("utf-8", "replace").replace("\r", "").splitlines():
            match = re.match(r"^ +.+? +REG_[A-Z_]+ +(.*)$", line)
            if match:
                return match[1]
        return None

    def key_exists(self, key: str) -> bool:
        return self.run("reg", "query", key).returncode == 0


@pytest.fixture(scope="module")
def wine_home(work):
    """The home folder wine runs with; afterwards it holds the prefixes and nothing else."""
    home = work / "wine-home"
    home.mkdir()
    return home


@pytest.fixture(scope="module")
def zip_folder(packages, work) -> Path:
    out = work / "zip"
    shutil.unpack_archive(packages.zip, out)
    return out


def test_zip_holds_one_folder_with_the_programs(zip_folder, packages):
    tops = list(zip_folder.iterdir())
    assert [t.name for t in tops] == [packages.zip.name[:-4]], tops
    names = sorted(p.name for p in tops[0].iterdir())
    assert names == sorted(["circuiteer.exe", "marrowgate-circuiteer.exe",
                            "circuiteer-thumbnails.dll", "README.txt", "USER-GUIDE.txt",
                            "LICENSE.txt"]), names


def version_strings(path: Path) -> dict[str, str]:
    """The StringFileInfo values of a PE file's version resource (UTF-16 key, value)."""
    data = path.read_bytes()
    out = {}
    for key in ("CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion"):
        marker = key.encode("utf-16-le") + b"\0\0"
        at = data.find(marker)
        if at < 0:
            continue
        start = at + len(marker)
        start += (4 - start % 4) % 4  # values are aligned to 32 bits
        end = data.find(b"\0\0", start)
        while end >= 0 and (end - start) % 2:
            end = data.find(b"\0\0", end + 1)
        out[key] = data[start:end].decode("utf-16-le")
    return out


@pytest.mark.parametrize("name", ["circuiteer.exe", "marrowgate-circuiteer.exe",
                                  "circuiteer-thumbnails.dll"])
def test_version_resources(zip_folder, packages, name):
    values = version_strings(next(zip_folder.glob(f"*/{name}")))
    assert values.get("ProductName") == "MarrowgateCircuiteer", values
    assert values.get("ProductVersion") == packages.version
    assert values.get("FileVersion") == packages.version
    assert values.get("CompanyName") == "the MarrowgateCircuiteer contributors"
    assert values.get("FileDescription")


@pytest.fixture(scope="module")
def zip_wine(work, wine_home):
    wine = QuietWine(work / "zip-prefix", wine_home)
    wine.ready()
    yield wine
    wine.stopped()


def test_zip_circuiteer_under_wine(zip_wine, zip_folder, packages, work):
    program = next(zip_folder.glob("*/circuiteer.exe"))
    assert zip_wine.run(program, "--version").stdout.decode().strip() == f"circuiteer {packages.version}"
    folder = work / "wine-convert"
    folder.mkdir()
    shutil.copy(SEED_TRACK, folder / "Oval.trk")
    assert zip_wine.run(program, "--mirror", folder / "Oval.trk").returncode == 0
    info = zip_wine.run(program, "--info", folder / "Oval MU.trk").stdout.decode()
    assert "Version format 0x0105" in info


# What the setup registers, for the current user.
PROGID = "MarrowgateCircuiteer.Track"
CLASSES = r"HKCU\Software\Classes"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\MarrowgateCircuiteer"
CAPABILITIES = r"HKCU\Software\MarrowgateCircuiteer\Capabilities"
REGISTERED_APPS = r"HKCU\Software\RegisteredApplications"
THUMBNAIL_CLSID = re.search(r'kThumbnailClsid\[\] = L"(\{[0-9A-F-]+\})"',
                            (ROOT / "src/win32/thumbnail/thumbnail_clsid.h").read_text())[1]
THUMBNAIL_CLASS = rf"{CLASSES}\CLSID\{THUMBNAIL_CLSID}"
# Explorer's key of a type's thumbnail handler: ShellEx\{IID_IThumbnailProvider}.
THUMBNAIL_KEY = rf"{CLASSES}\.trk\ShellEx\{{e357fccd-a995-4576-b01f-234630154e96}}"
OTHER_CLSID = "{0E1D2C3B-4A59-6877-8695-A4B3C2D1E0F0}"  # another program's handler


class Setup:
    """The setup in a fresh prefix on a display of its own."""

    def __init__(self, packages: Packages, work: Path, home: Path):
        self.packages = packages
        self.display = Display(work / "setup-display", 1280, 800)
        self.display.start()
        self.wine = QuietWine(work / "setup-prefix", home)
        self.wine.ready(self.display)
        # No window manager: wine draws the frames itself, so the screenshots show title bars.
        self.wine.reg_add(r"HKCU\Software\Wine\X11 Driver", "Decorated", "REG_SZ", "N")
        self.wine.stopped()
        self.local_app_data = self.echo("%LOCALAPPDATA%")
        self.install_dir = self.linux(self.local_app_data + r"\Programs\MarrowgateCircuiteer")
        self.start_menu = self.linux(self.echo("%APPDATA%") + r"\Microsoft\Windows\Start Menu\Programs")
        self.settings = self.install_dir / "MarrowgateCircuiteer.ini"

    def echo(self, variable: str) -> str:
        return self.wine.run("cmd", "/c", f"echo {variable}").stdout.decode().strip()

    def linux(self, windows_name: str) -> Path:
        return Path(self.wine.run("winepath", "-u", windows_name).stdout.decode().strip())

    def install(self, locale: str) -> None:
        # Wine takes the language as its server starts: the running one ends first (a
        # server that ends by itself writes its registry to disk).
        self.wine.stopped()
        env = dict(self.wine.env(), LC_ALL=locale)
        subprocess.run(["wine", str(self.packages.setup), "/S"], env=env, capture_output=True,
                       timeout=desktop.LIMIT * 3)
        self.wine.stopped()

    def uninstall(self) -> None:
        command = self.wine.reg_value(UNINSTALL_KEY, "QuietUninstallString")
        match = re.match(r'^"([^"]+)" /S$', command or "")
        assert match, command
        self.wine.run(self.linux(match[1]), "/S")
        self.wine.stopped()  # the uninstaller runs on from a copy of itself

    def close(self) -> None:
        try:
            self.wine.stopped()
        finally:
            self.display.stop()


@pytest.fixture(scope="module")
def setup(packages, work, wine_home):
    installed = desktop.Steps()
    s = Setup(packages, work, wine_home)
    s.steps = installed
    yield s
    s.close()


def installed_files(s: Setup) -> None:
    for name in ["marrowgate-circuiteer.exe", "circuiteer.exe", "circuiteer-thumbnails.dll",
                 "README.txt", "USER-GUIDE.txt", "LICENSE.txt", "Uninstall.exe"]:
        assert (s.install_dir / name).is_file(), f"{s.install_dir / name} is missing"
    assert (s.start_menu / "MarrowgateCircuiteer.lnk").is_file()


def first_install(s: Setup):
    s.steps.once("the silent setup", lambda: s.install("en_GB.UTF-8"))


def test_setup_installs_silently(setup):
    first_install(setup)
    installed_files(setup)


def test_setup_registers_association_default_apps_and_uninstaller(setup):
    first_install(setup)
    w, program = setup.wine, f'"{setup.local_app_data}\\Programs\\MarrowgateCircuiteer\\marrowgate-circuiteer.exe"'
    assert w.run("reg", "query", rf"{CLASSES}\.trk\OpenWithProgids", "/v", PROGID).returncode == 0
    assert w.reg_value(rf"{CLASSES}\{PROGID}\shell\open\command") == f'{program} "%1"'
    assert w.reg_value(rf"{CLASSES}\{PROGID}\DefaultIcon") == f"{program},0"
    assert w.reg_value(rf"{CLASSES}\.trk") == PROGID  # nothing else owned .trk here
    assert w.reg_value(rf"{CLASSES}\{PROGID}") == "GeneRally track"
    # "Default apps".
    assert w.reg_value(CAPABILITIES, "ApplicationName") == "MarrowgateCircuiteer"
    assert w.reg_value(CAPABILITIES, "ApplicationDescription")
    assert w.reg_value(rf"{CAPABILITIES}\FileAssociations", ".trk") == PROGID
    assert w.reg_value(REGISTERED_APPS, "MarrowgateCircuiteer") == CAPABILITIES[5:]
    # Apps & features.
    assert w.reg_value(UNINSTALL_KEY, "DisplayName") == "MarrowgateCircuiteer"
    assert w.reg_value(UNINSTALL_KEY, "DisplayVersion") == setup.packages.version
    assert w.reg_value(UNINSTALL_KEY, "QuietUninstallString") == \
        f'"{setup.local_app_data}\\Programs\\MarrowgateCircuiteer\\Uninstall.exe" /S'
    for name in ["Publisher", "DisplayIcon", "UninstallString", "EstimatedSize", "NoModify",
                 "NoRepair"]:
        assert w.run("reg", "query", UNINSTALL_KEY, "/v", name).returncode == 0, name


def test_setup_registers_the_thumbnail_handler_and_its_dll_draws(setup, work):
    first_install(setup)
    w = setup.wine
    dll_name = f"{setup.local_app_data}\\Programs\\MarrowgateCircuiteer\\circuiteer-thumbnails.dll"
    assert w.reg_value(THUMBNAIL_CLASS) == "MarrowgateCircuiteer track thumbnails"
    assert w.reg_value(rf"{THUMBNAIL_CLASS}\InprocServer32") == dll_name
    assert w.reg_value(rf"{THUMBNAIL_CLASS}\InprocServer32", "ThreadingModel") == "Apartment"
    assert w.reg_value(THUMBNAIL_KEY) == THUMBNAIL_CLSID
    circuit = make_circuit(work / "thumbnail-circuit.trk")
    out = work / "thumbnail.png"
    w.run(BUILD / "windows/tests/win32/thumbnail_harness.exe", setup.linux(dll_name), circuit,
          "256", out)
    assert out.is_file() and out.stat().st_size > 0


def test_association_opens_the_window_with_the_preview(setup, work, shots):
    """The open command as the registry holds it, started the way the shell starts it: "%1"
    replaced by the track's full name, in the track's folder. Started with a name, the
    program reads the settings file of its own folder, which knows the game's folder."""
    first_install(setup)
    command = setup.wine.reg_value(rf"{CLASSES}\{PROGID}\shell\open\command")
    match = re.match(r'^"([^"]+)" "%1"$', command or "")
    assert match, command
    tracks = work / "Tracks"
    tracks.mkdir()
    make_circuit(tracks / "Forest.trk")
    setup.settings.write_bytes(f"[DIR]\r\nPath={desktop.winpath(tracks)}\\\r\n".encode())
    display = setup.display
    child = subprocess.Popen(["wine", str(setup.linux(match[1])), desktop.winpath(tracks / "Forest.trk")],
                             cwd=tracks, env=setup.wine.env(display), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        display.find_window("MarrowgateCircuiteer")
        preview_drawn(display)
        picture = display.image()
        picture.crop(picture.getbbox()).save(shots / "windows-opened-from-track.png")
    finally:
        setup.wine.stopped()
        desktop.stop_process(child)


def test_reinstall_in_german_keeps_settings_and_another_programs_type(setup, work):
    first_install(setup)
    w = setup.wine
    setup.settings.parent.mkdir(parents=True, exist_ok=True)
    with open(setup.settings, "ab") as f:
        f.write(b"written by the user\r\n")
    before = setup.settings.read_bytes()
    # Another program owns .trk before the second install: it keeps it.
    w.run("reg", "add", rf"{CLASSES}\.trk", "/ve", "/d", "Other.Track", "/f")
    setup.install("de_DE.UTF-8")
    installed_files(setup)
    assert setup.settings.read_bytes() == before
    assert w.reg_value(rf"{CLASSES}\{PROGID}") == "GeneRally-Strecke"  # the setup speaks German
    assert w.reg_value(rf"{CLASSES}\.trk") == "Other.Track"
    assert w.run("reg", "query", rf"{CLASSES}\.trk\OpenWithProgids", "/v", PROGID).returncode == 0
    assert w.reg_value(THUMBNAIL_KEY) == THUMBNAIL_CLSID  # still ours: renewed
    setup.steps.done["reinstalled"] = (True, before)


def test_silent_uninstall_leaves_only_the_settings_file(setup):
    first_install(setup)
    before = setup.steps.done.get("reinstalled", (True, None))[1]
    setup.uninstall()
    left = sorted(str(p.relative_to(setup.install_dir)) for p in setup.install_dir.rglob("*"))
    assert left == ["MarrowgateCircuiteer.ini"], left
    if before is not None:
        assert setup.settings.read_bytes() == before
    assert not (setup.start_menu / "MarrowgateCircuiteer.lnk").exists()
    w = setup.wine
    assert not w.key_exists(rf"{CLASSES}\{PROGID}") and not w.key_exists(UNINSTALL_KEY)
    assert w.run("reg", "query", rf"{CLASSES}\.trk\OpenWithProgids", "/v", PROGID).returncode != 0
    assert not w.key_exists(CAPABILITIES)
    assert w.reg_value(REGISTERED_APPS, "MarrowgateCircuiteer") is None
    assert not w.key_exists(THUMBNAIL_CLASS) and not w.key_exists(rf"{CLASSES}\.trk\ShellEx")
    setup.steps.done["uninstalled"] = (True, None)


def test_setup_keeps_another_programs_thumbnail_handler(setup):
    """Another program's thumbnail handler for .trk: the setup leaves it, registers its own
    class all the same, and its uninstaller takes only that class away."""
    first_install(setup)
    w = setup.wine
    if "uninstalled" not in setup.steps.done:
        setup.uninstall()
        setup.steps.done["uninstalled"] = (True, None)
    w.run("reg", "add", THUMBNAIL_KEY, "/ve", "/d", OTHER_CLSID, "/f")
    setup.install("en_GB.UTF-8")
    assert w.reg_value(THUMBNAIL_KEY) == OTHER_CLSID
    assert w.reg_value(rf"{THUMBNAIL_CLASS}\InprocServer32", "ThreadingModel") == "Apartment"
    setup.uninstall()
    assert w.reg_value(THUMBNAIL_KEY) == OTHER_CLSID
    assert not w.key_exists(THUMBNAIL_CLASS)


def test_zip_dll_registers_itself_for_the_user(zip_wine, zip_folder, work):
    """regsvr32 /n /i:user registers the zip's thumbnail handler for the current user (the
    keys the setup writes), regsvr32 /u /n /i:user takes them away again; another program's
    handler for .trk stays as it is."""
    dll = next(zip_folder.glob("*/circuiteer-thumbnails.dll"))
    w = zip_wine
    assert w.run("regsvr32", "/s", "/n", "/i:user", dll).returncode == 0
    assert w.reg_value(THUMBNAIL_CLASS) == "MarrowgateCircuiteer track thumbnails"
    assert w.reg_value(rf"{THUMBNAIL_CLASS}\InprocServer32") == desktop.winpath(dll)
    assert w.reg_value(rf"{THUMBNAIL_CLASS}\InprocServer32", "ThreadingModel") == "Apartment"
    assert w.reg_value(THUMBNAIL_KEY) == THUMBNAIL_CLSID
    assert w.run("regsvr32", "/s", "/u", "/n", "/i:user", dll).returncode == 0
    assert not w.key_exists(THUMBNAIL_CLASS) and not w.key_exists(rf"{CLASSES}\.trk\ShellEx")
    # Another program's handler: left alone, by both.
    w.run("reg", "add", THUMBNAIL_KEY, "/ve", "/d", OTHER_CLSID, "/f")
    assert w.run("regsvr32", "/s", "/n", "/i:user", dll).returncode == 0
    assert w.reg_value(THUMBNAIL_KEY) == OTHER_CLSID
    assert w.reg_value(rf"{THUMBNAIL_CLASS}\InprocServer32") == desktop.winpath(dll)
    assert w.run("regsvr32", "/s", "/u", "/n", "/i:user", dll).returncode == 0
    assert w.reg_value(THUMBNAIL_KEY) == OTHER_CLSID and not w.key_exists(THUMBNAIL_CLASS)


def test_wine_leaves_nothing_outside_its_prefixes(zip_wine, setup, wine_home):
    """Last of the wine checks: with the menu builder off, the home folder wine ran with holds
    nothing but what wine keeps in it (its caches), no menu entries, icons or file types."""
    zip_wine.stopped()
    setup.wine.stopped()
    made = sorted(str(p.relative_to(wine_home)) for p in wine_home.rglob("*"))
    assert not [m for m in made if not m.startswith(".cache")], made


# --- reproducible -------------------------------------------------------------------------


def tree_files() -> list[str]:
    out = run("git", "ls-files", "-z", "--cached", "--others", "--exclude-standard", cwd=ROOT).stdout
    return [name for name in out.split("\0") if name and (ROOT / name).exists()]


def test_two_builds_in_two_folders_give_the_same_bytes(packages, work):
    """scripts/package.sh again, in a copy of the tree at another path (with the same
    SOURCE_DATE_EPOCH, the last commit's): every .deb, the zip and the setup as before."""
    if os.environ.get("PACKAGES_REPRODUCED") == "0":
        pytest.skip("PACKAGES_REPRODUCED=0")
    # (A path without blanks: Debian's build flags map no path that holds one.)
    copy = work / "another-folder/marrowgate-circuiteer"
    for name in tree_files():
        target = copy / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(ROOT / name, target, follow_symlinks=False)
    epoch = run("git", "log", "-1", "--format=%ct", cwd=ROOT).stdout.strip()
    env = dict(os.environ, SOURCE_DATE_EPOCH=os.environ.get("SOURCE_DATE_EPOCH", epoch))
    run(copy / "scripts/package.sh", "--no-setup", cwd=copy, env=env, timeout=3600)
    built = [*packages.deb.values(), packages.zip, packages.setup]
    differing = [p.name for p in built if not filecmp.cmp(p, copy / "build" / p.name, shallow=False)]
    print("compared: " + ", ".join(p.name for p in built))
    assert not differing, differing
