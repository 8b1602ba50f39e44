#!/usr/bin/env bash
# Drives the real marrowgate-circuiteer.exe under wine in a virtual X display, as a user would:
# the locate step on a first start, a mirrored track written by Execute (byte for byte what
# circuiteer.exe --mirror writes) and the status line that follows, the overwrite question
# answered with Escape, the About box with its keys, the error box, the preview window
# following the check boxes (how soon a click is answered while a dense track draws, measured
# and printed; the pictures faded meanwhile), its keys and quick clicks while paging, and
# circuiteer.exe with its input at NUL; wine's heap checks find nothing freed twice, and a crash
# is reported with its backtrace. Takes screenshots of the windows and boxes.
# Usage: scripts/win32-e2e.sh [SCREENSHOT_FOLDER]   (default: build/windows/screenshots)
# Expects the "windows" preset to be built. Prints "N tests passed, M tests failed out of T".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib.sh

# Never hangs: the whole run is limited, and the cleanup below still runs on the timeout.
if [ -z "${MC_E2E_INNER:-}" ]; then
  MC_E2E_INNER=1 timeout --kill-after=15 "${MC_E2E_TIMEOUT:-900}" "$0" "$@"
  status=$?
  [ "$status" -eq 124 ] && echo "win32-e2e: timed out" >&2
  exit "$status"
fi

build=$root/build/windows
program=$build/src/win32/marrowgate-circuiteer.exe
circuiteer=$build/src/cli/circuiteer.exe
shots=$(realpath -m "${1:-$build/screenshots}")
track=$root/fuzz/corpus/load_track/v105.trk
make_circuit=$build/tests/make_circuit.exe # a generated circuit, to be seen in the preview
print_form_layout=$build/tests/print_form_layout.exe # where the controls are
for file in "$program" "$circuiteer" "$track" "$make_circuit" "$print_form_layout"; do
  [ -f "$file" ] || { echo "win32-e2e: $file is missing (build the windows preset)" >&2; exit 2; }
done
mkdir -p "$shots"

wine_env "$build/wineprefix"

work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'crash_report; exit 124' TERM INT

# What the window printed (a crash's backtrace among it), one file each start: app-N.log.
# Wine's heap checks run in it: a block freed twice, or a pointer freed that was never
# allocated, shows there as a warning (heap_clean below).
app_logs=0
start_program() { # start_program FOLDER: the window started there, in the background
  app_logs=$((app_logs + 1))
  (cd "$1" && WINEDEBUG=-all,warn+heap exec wine "$program") >"$work/app-$app_logs.log" 2>&1 &
}
heap_clean() {
  local log
  for log in "$work"/app-*.log; do
    if grep -q ':heap:' "$log"; then
      grep ':heap:' "$log" | sort | uniq -c | head -n 5
      return 1
    fi
  done
}
# Wine's and its debugger's first lines of a crash ("wine: Unhandled page fault ...",
# "Unhandled exception: ..."); wine's own notes begin with a thread number.
crash_line='^(wine: )?Unhandled '
# A crash of the window, reported with its backtrace rather than as checks that wait for a
# window that never comes.
crash_report() {
  local log address
  for log in "$work"/app-*.log; do
    [ -f "$log" ] && grep -Eq "$crash_line" "$log" || continue
    echo "win32-e2e: marrowgate-circuiteer.exe crashed ($(basename "$log")):" >&2
    grep -E "$crash_line" "$log" | head -n 2 >&2
    # The backtrace, the program's own frames named by its debug information.
    sed -n '/^Backtrace:/,/^Modules:/p' "$log" | head -n 40 | while IFS= read -r line; do
      echo "$line"
      address=$(sed -n 's/.* in marrowgate-circuiteer (+\(0x[0-9a-f]*\)).*/\1/p' <<<"$line")
      [ -n "$address" ] && x86_64-w64-mingw32-addr2line -f -C -i -p -e "$program" \
        "$(printf '0x%x' $((0x140000000 + address)))" 2>/dev/null | sed 's/^/      /'
    done >&2
    mkdir -p "$shots" && cp "$log" "$shots/crash-$(basename "$log")"
  done
}
# After a crash, the checks that need the window fail at once instead of each waiting its
# minute for it.
crashed() { [ "$app_logs" -gt 0 ] && grep -Eq "$crash_line" "$work/app-$app_logs.log"; }
eval "lib_$(declare -f check)"
check() {
  if crashed; then
    echo "FAIL: $1 (the window had crashed)"
    failed=$((failed + 1))
  else
    lib_check "$@"
  fi
}
finish() {
  crash_report
  tests_summary win32-e2e
  exit $?
}

start_xvfb "$work" 1280x800x24 || exit 2

# With no window manager, wine draws the frames itself, so screenshots show title bars and the
# windows' X geometry is their outer size.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
# A crash prints its backtrace (start_program keeps it) instead of showing wine's box.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -w
# Where the controls are: the layout table, as the Windows build prints it.
read_form_layout wine "$print_form_layout" 2>/dev/null ||
  { echo "win32-e2e: print_form_layout.exe printed nothing" >&2; exit 2; }

# Offsets of the client areas inside wine's frames (default theme, 96 pixels per inch): a
# sizeable frame of 4 pixels and a caption of 19; the About box's dialog frame is 3 and 22.
# The preview's frame is the main window's.
main_dx=4 main_dy=23
about_dx=3 about_dy=22

# Windows by title: find_window TITLE [TENTHS] and window_gone TITLE (scripts/lib.sh).
wait_for_file() {
  wait_until test -f "$1"
}
# click_main WINDOW NAME, click_about WINDOW NAME, click_preview NAME: a click in the middle
# of a control, where the layout table puts it (lib.sh: click_control).
click_main() { click_control "$1" MarrowgateCircuiteer "$2" 1 "$main_dx" "$main_dy"; }
click_about() { click_control "$1" AboutBox "$2" 1 "$about_dx" "$about_dy"; }
click_preview() { click_control "$preview" Preview "$1" 1 "$main_dx" "$main_dy"; }
press() { xdotool windowfocus --sync "$1" && xdotool key "$2"; }
# colours WINDOW X Y WIDTH HEIGHT: how many colours a part of the window shows (window pixels).
colours() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage -format %k info:- 2>/dev/null
}
# The status line: one colour while empty, more with text in it.
status_colours() {
  local left top width height
  read -r left top width height < <(place_of MarrowgateCircuiteer LbStatus) || return 1
  colours "$1" $((main_dx + left)) $((main_dy + top)) "$width" "$height"
}
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# The game, a track beside it, and the folder the program is started from.
mkdir -p "$work/game/Tracks" "$work/start" "$work/reference"
printf 'not a real game\n' >"$work/game/GeneRally.exe"
cp "$track" "$work/game/Tracks/Oval.trk"
cp "$track" "$work/reference/Oval.trk"
wine "$make_circuit" "$(winpath "$work/game/Tracks/Circuit.trk")" >/dev/null 2>&1
# And a track of 65535 random lines, slow to draw.
wine "$make_circuit" "$(winpath "$work/game/Tracks/Dense.trk")" --dense >/dev/null 2>&1
cp "$work/game/Tracks/Circuit.trk" "$work/reference/Circuit.trk"
# And a third track for paging: the circuit mirrored, made beside the references.
mkdir -p "$work/third"
cp "$work/game/Tracks/Circuit.trk" "$work/third/Circuit.trk"
(cd "$work/third" && wine "$circuiteer" --mirror Circuit.trk >/dev/null 2>&1)
cp "$work/third/Circuit M.trk" "$work/game/Tracks/Third.trk"
output="$work/game/Tracks/Oval M.trk"

start_program "$work/start"

# 1. First start: "Warnung", OK (Enter), then the file dialog: the game's path and Enter.
ini_written() {
  local warning dialog
  warning=$(find_window Warnung) || return 1
  press "$warning" Return
  dialog=$(find_window Open) || return 1
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$(winpath "$work/game/GeneRally.exe")"
  xdotool key Return
  window_gone Open || return 1
  wait_for_file "$work/start/MarrowgateCircuiteer.ini" || return 1
  grep -qxF "Path=$(winpath "$work/game/")" <(tr -d '\r' <"$work/start/MarrowgateCircuiteer.ini")
}
check "the locate step writes MarrowgateCircuiteer.ini where the program was started" ini_written

main=$(find_window MarrowgateCircuiteer) || finish
sleep 0.5
import -window "$main" "$shots/windows-main-window.png"
check "the status line is empty before the first Execute" [ "$(status_colours "$main")" = 1 ]

# 2. Mirroring ticked, the track's full name typed into the edit box, Execute.
(cd "$work/reference" && wine "$circuiteer" --mirror Oval.trk >/dev/null 2>&1)
mirrored() {
  click_main "$main" ChkBxReflect
  click_main "$main" EdPath
  xdotool type --delay 5 "$(winpath "$work/game/Tracks/Oval.trk")"
  click_main "$main" BtExecute
  # Written through a temporary file and renamed: complete once it has its name.
  wait_for_file "$output" || return 1
  cmp "$output" "$work/reference/Oval M.trk"
}
check "Execute with Mirroring writes what circuiteer.exe --mirror writes" mirrored
status_written() {
  for _ in $(seq 600); do
    if [ "$(status_colours "$main")" -gt 1 ]; then
      import -window "$main" "$shots/windows-status-line.png"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
check "the status line shows a text after Execute" status_written

# 3. Execute again: the overwrite question; Escape keeps the file as it is.
kept() {
  local before question=""
  before=$(stat -c '%Y.%y %s' "$output") || return 1
  cp "$output" "$work/before.trk"
  # Execute is enabled again only after the write: a click in between finds it disabled.
  for _ in $(seq 12); do
    click_main "$main" BtExecute
    question=$(find_window Warnung 50 2>/dev/null) && break
  done
  [ -n "$question" ] || return 1
  import -window "$question" "$shots/windows-overwrite-question.png"
  press "$question" Escape
  window_gone Warnung || return 1
  [ "$(stat -c '%Y.%y %s' "$output")" = "$before" ] && cmp -s "$output" "$work/before.trk"
}
check "a second Execute asks \"Warnung\" and Escape keeps the file" kept

# 4. "?" opens "About"; "Okay" closes it.
about_round() {
  local about
  click_main "$main" BtAbout
  about=$(find_window About) || return 1
  sleep 0.5
  import -window "$about" "$shots/windows-about-box.png"
  click_about "$about" BtOkay
  window_gone About
}
check "\"?\" opens \"About\" and \"Okay\" closes it" about_round

# 5. The same box again: Escape leaves it open, Enter on "Okay" (which has the focus) closes it.
about_keys() {
  local about
  click_main "$main" BtAbout
  about=$(find_window About) || return 1
  press "$about" Escape
  sleep 1
  xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || return 1
  press "$about" Return
  window_gone About
}
check "Escape leaves the About box open, Enter on \"Okay\" closes it" about_keys

# 6. A file that is no track: the error box (the program's title), and Execute is usable again
# at once: a second click shows the box again.
error_box() { # the visible window titled like the main window that is not the main window
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name '^MarrowgateCircuiteer$' 2>/dev/null | grep -vx "$main" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
error_twice() {
  local box
  click_main "$main" EdPath
  xdotool key End shift+Home
  xdotool type --delay 5 "$(winpath "$work/game/GeneRally.exe")"
  for round in 1 2; do
    click_main "$main" BtExecute
    box=$(error_box) || return 1
    [ "$round" = 1 ] && import -window "$box" "$shots/windows-error-box.png"
    press "$box" Return
    for _ in $(seq 600); do
      xdotool search --onlyvisible --name '^MarrowgateCircuiteer$' 2>/dev/null | grep -vx "$main" >/dev/null || break
      sleep 0.1
    done
  done
  ! xdotool search --onlyvisible --name '^MarrowgateCircuiteer$' 2>/dev/null | grep -vx "$main" >/dev/null
}
check "a file that is no track shows the error box, and Execute works again at once" error_twice

# 7. "Preview" with Mirroring and Reversing ticked opens the preview window; unticking
# Reversing redraws the after picture only; Execute still converts with the window open;
# Escape closes it.
preview=""
# type_path FILE: the edit box's text replaced by FILE's Windows name.
type_path() {
  click_main "$main" EdPath
  xdotool key End shift+Home
  xdotool type --delay 5 "$(winpath "$1")"
}
# read_preview_layout: the layout table with the preview laid out at its client size now
# (its frame is the main window's), at 96 dpi.
read_preview_layout() {
  local x y width height
  read -r x y width height < <(geometry "$preview") || return 1
  read_form_layout wine "$print_form_layout" $((width - 2 * main_dx)) \
    $((height - main_dy - main_dx)) 96 2>/dev/null
}
# preview_part NAME PICTURE: a shot of the middle 240 x 240 of one picture's place (Before
# or After).
preview_part() {
  local left top width height
  read -r left top width height < <(place_of Preview "$2") || return 1
  import -window "$preview" -crop \
    "240x240+$((main_dx + left + width / 2 - 120))+$((main_dy + top + height / 2 - 120))" \
    +repage "$work/$1.png" 2>/dev/null
}
preview_opens() {
  type_path "$work/game/Tracks/Circuit.trk"
  click_main "$main" ChkBxReverse # Mirroring is still ticked
  click_main "$main" BtPreview
  preview=$(find_window Preview) || return 1
  wait_until both_drawn || return 1
  import -window "$preview" "$shots/windows-preview-window.png"
}
# both_drawn: the pictures' places, from the layout table at the preview's size now: a drawn
# track has many colours, an empty place one.
both_drawn() {
  read_preview_layout || return 1
  preview_part before1 Before && preview_part after1 After || return 1
  [ "$(identify -format %k "$work/before1.png")" -gt 20 ] &&
    [ "$(identify -format %k "$work/after1.png")" -gt 20 ]
}
check "\"Preview\" opens the preview window with the track's pictures" preview_opens
check "at 96 dpi on 1280 x 800 the preview opens inside the screen, beside the main window" \
  placed_well "$main" "$preview" 1280 800 \
    "$(control_on_screen "$main" MarrowgateCircuiteer BtExecute 1 "$main_dx" "$main_dy")"
preview_follows() {
  [ -n "$preview" ] || return 1
  click_main "$main" ChkBxReverse # off
  wait_until after_redrawn
}
after_redrawn() {
  preview_part before2 Before && preview_part after2 After || return 1
  [ "$(differing "$work/before1.png" "$work/before2.png")" = 0 ] &&
    [ "$(differing "$work/after1.png" "$work/after2.png")" -gt 100 ] &&
    [ "$(identify -format %k "$work/after2.png")" -gt 20 ]
}
check "unticking Reversing redraws the after picture and leaves the before picture" preview_follows
# mirroring_box WINDOW FILE DX DY SCALE: a shot of the Mirroring box.
mirroring_box() { crop_control "$1" MarrowgateCircuiteer ChkBxReflect "$2" "$5" "$3" "$4"; }
# A click on Mirroring while the preview draws the dense track changes the box at once; a
# second click ticks it again.
dense_click() {
  [ -n "$preview" ] || return 1
  type_path "$work/game/Tracks/Dense.trk"
  sleep 0.2
  mirroring_box "$main" "$work/box1.png" "$main_dx" "$main_dy" 1
  click_main "$main" ChkBxReflect
  wait_until box_changed || return 1
  click_main "$main" ChkBxReflect
}
box_changed() {
  mirroring_box "$main" "$work/box2.png" "$main_dx" "$main_dy" 1 &&
    ! cmp -s "$work/box1.png" "$work/box2.png"
}
check "a click on a check box while a dense track's preview draws changes the box" dense_click
# How soon a click on Mirroring shows in the box while the dense track draws, measured from
# the screen: a click sent straight to the X server (XTEST), then the box's pixels read again
# and again (XGetImage) until they change. Each click changes the options, so the preview
# starts drawing the dense track anew, and the next click comes while it draws. Prints each
# try, whether the preview's before picture was drawn (at full contrast) or not (faded, or
# not there yet: drawing) as the click came, and the worst; then "WORST_MS N".
# click_latency MAIN BOX_X BOX_Y BOX_W BOX_H PREVIEW PART_X PART_Y TRIES: the box's and a
# part of the before picture's rectangles in their windows' pixels; the click goes to the
# box's middle. PREVIEW 0: nothing said of the preview.
click_latency() {
  python3 - "$@" <<'EOF'
import ctypes, sys, time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
vp, ul, i, u = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
x11.XOpenDisplay.restype = vp
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ul
x11.XDefaultRootWindow.argtypes = [vp]
x11.XGetImage.restype = vp
x11.XGetImage.argtypes = [vp, ul, i, i, u, u, ul, i]
x11.XDestroyImage.argtypes = [vp]
x11.XTranslateCoordinates.argtypes = [vp, ul, ul, i, i, ctypes.POINTER(i), ctypes.POINTER(i),
                                      ctypes.POINTER(ul)]
x11.XSync.argtypes = [vp, i]
xtst.XTestFakeMotionEvent.argtypes = [vp, i, i, i, ul]
xtst.XTestFakeButtonEvent.argtypes = [vp, u, i, ul]


class XImage(ctypes.Structure):
    _fields_ = [("width", i), ("height", i), ("xoffset", i), ("format", i), ("data", vp),
                ("byte_order", i), ("bitmap_unit", i), ("bitmap_bit_order", i),
                ("bitmap_pad", i), ("depth", i), ("bytes_per_line", i)]


main, bx, by, bw, bh, preview, px, py, tries = (int(a, 0) for a in sys.argv[1:10])
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)


def on_screen(window, x, y):
    rx, ry, child = i(), i(), ul()
    x11.XTranslateCoordinates(display, window, root, x, y, ctypes.byref(rx), ctypes.byref(ry),
                              ctypes.byref(child))
    return rx.value, ry.value


def grab(window, x, y, w, h):
    # From the root window: a part of the screen, whatever window lies there.
    sx, sy = on_screen(window, x, y)
    p = x11.XGetImage(display, root, sx, sy, w, h, 0xFFFFFFFF, 2)  # ZPixmap
    image = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    x11.XDestroyImage(p)
    return data


def state():
    # A drawn dense track has black outlines; faded, nothing is darker than 65 % of the face,
    # and an empty place is the face.
    if not preview:
        return ""
    data = grab(preview, px, py, 60, 60)
    drawing = min(b for n, b in enumerate(data) if n % 4 != 3) > 100
    return " (the preview was drawing)" if drawing else " (the preview was idle)"


cx, cy = on_screen(main, bx + bw // 2, by + bh // 2)
worst = 0.0
for n in range(tries):
    preview_state = state()
    before = grab(main, bx, by, bw, bh)
    xtst.XTestFakeMotionEvent(display, -1, cx, cy, 0)
    x11.XSync(display, 0)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XSync(display, 0)
    start = time.monotonic()
    while grab(main, bx, by, bw, bh) == before and time.monotonic() - start < 60:
        time.sleep(0.002)
    ms = (time.monotonic() - start) * 1000
    worst = max(worst, ms)
    print(f"  click {n + 1}: the box changed after {ms:.0f} ms{preview_state}")
    time.sleep(0.15)
print(f"WORST_MS {worst:.0f}")
EOF
}
# part_shows FILE FADED: in a shot of the preview, a 60 x 60 part of the before picture near
# its top left shows a track (many colours), faded (FADED 1: nothing darker than 65 % of the
# face) or at full contrast (FADED 0: the dense track's black outlines).
part_shows() {
  local left top width height minimum
  read -r left top width height < <(place_of Preview Before) || return 1
  convert "$1" -crop "60x60+$((main_dx + left + 10))+$((main_dy + top + 10))" +repage \
    "$work/part.png" 2>/dev/null || return 1
  [ "$(identify -format %k "$work/part.png")" -gt 20 ] || return 1
  minimum=$(convert "$work/part.png" -colorspace Gray -format '%[fx:round(255*minima)]' info:)
  if [ "$2" = 1 ]; then [ "$minimum" -gt 100 ]; else [ "$minimum" -le 100 ]; fi
}
# dense_drawn: the preview shows the dense track drawn, at full contrast.
dense_drawn() {
  import -window "$preview" "$work/drawn.png" 2>/dev/null && part_shows "$work/drawn.png" 0
}
# The worst of several clicks on Mirroring while the dense track draws, printed. Answered
# within 100 ms on a quiet machine (a box that changed only once the window's thread had
# taken the page drawing anew took up to 0.5 s). The check fails only when a click is not
# answered at all within the minute click_latency waits: the time is a measurement printed,
# never a bound a busy machine could miss.
# clicks_answered OUT WHERE: prints click_latency's tries and the worst, WHERE ("at ... dpi on
# ..., " or nothing) before it; fails only for a click not answered within the minute.
clicks_answered() {
  local worst
  grep -v '^WORST_MS' <<<"$1"
  worst=$(sed -n 's/^WORST_MS //p' <<<"$1")
  echo "win32-e2e: $2a click on a check box while the dense track draws: worst ${worst} ms of 8"
  [ -n "$worst" ] && [ "$worst" -lt 60000 ]
}
click_answered() {
  local out bx by bw bh left top width height
  [ -n "$preview" ] || return 1
  wait_until dense_drawn || return 1 # the first click then starts a drawing
  read -r bx by bw bh < <(place_of MarrowgateCircuiteer ChkBxReflect) || return 1
  read -r left top width height < <(place_of Preview Before) || return 1
  out=$(click_latency "$main" $((main_dx + bx)) $((main_dy + by)) "$bw" "$bh" "$preview" \
    $((main_dx + left + 10)) $((main_dy + top + 10)) 8) || return 1
  clicks_answered "$out" ""
}
check "a click on a check box while the dense track draws is answered (worst printed)" \
  click_answered
# While a track draws anew, the pictures on show stay, faded (as the Qt window shows them);
# drawn, they are at full contrast again. Each try clicks Mirroring twice, which draws the
# dense track anew, with a shot of the preview in between.
faded_while_drawing() {
  [ -n "$preview" ] || return 1
  wait_until dense_drawn || return 1
  for _ in $(seq 5); do
    click_main "$main" ChkBxReflect
    import -window "$preview" "$work/drawing.png" 2>/dev/null
    click_main "$main" ChkBxReflect # ticked again, as it was
    if part_shows "$work/drawing.png" 1; then
      cp "$work/drawing.png" "$shots/windows-preview-drawing.png"
      wait_until dense_drawn
      return
    fi
    wait_until dense_drawn || return 1
  done
  return 1
}
check "while a track draws anew, the pictures on show are faded, and drawn at full contrast after" \
  faded_while_drawing
# A file that is no track shows its error in place of the pictures; the track again after.
preview_error() {
  [ -n "$preview" ] || return 1
  type_path "$work/game/GeneRally.exe"
  wait_until error_shown || return 1
  import -window "$preview" "$shots/windows-preview-error.png"
  type_path "$work/game/Tracks/Circuit.trk"
  wait_until track_again
}
error_shown() {
  preview_part before3 Before && [ "$(identify -format %k "$work/before3.png")" -lt 10 ]
}
track_again() {
  preview_part before4 Before && [ "$(differing "$work/before1.png" "$work/before4.png")" = 0 ]
}
check "a file that is no track shows its error in the preview instead of pictures" preview_error
preview_execute() {
  (cd "$work/reference" && wine "$circuiteer" --mirror Circuit.trk >/dev/null 2>&1)
  click_main "$main" BtExecute
  wait_for_file "$work/game/Tracks/Circuit M.trk" &&
    cmp "$work/game/Tracks/Circuit M.trk" "$work/reference/Circuit M.trk"
}
check "Execute with the preview open writes what circuiteer.exe --mirror writes" preview_execute
# A click on the preview's legend, which activates the window and does nothing else, then a
# key.
press_preview() {
  read_preview_layout && click_preview Legend && sleep 0.3 && xdotool key "$1"
}
preview_closes() {
  [ -n "$preview" ] || return 1
  press_preview Escape
  window_gone Preview || return 1
  click_main "$main" BtPreview # opens it again
  preview=$(find_window Preview) || return 1
  press_preview Escape
  window_gone Preview
}
check "Escape closes the preview window and \"Preview\" opens it again" preview_closes
# Two tracks chosen with "...": "Next >" shows the other one, "< Previous" the first again.
# part_drawn NAME: a shot of the after picture's place shows a drawn track.
part_drawn() {
  preview_part "$1" After && [ "$(identify -format %k "$work/$1.png")" -gt 20 ]
}
# part_differs NAME N: the after picture is drawn and differs from the first one's in more
# than N pixels; part_same NAME: it is the first one's again.
part_differs() { part_drawn "$1" && [ "$(differing "$work/first.png" "$work/$1.png")" -gt "$2" ]; }
part_same() { part_drawn "$1" && [ "$(differing "$work/first.png" "$work/$1.png")" = 0 ]; }
# choose_tracks NAMES: NAMES (as the dialog's name box takes them) chosen in the game's tracks
# with "...".
choose_tracks() {
  local dialog
  click_main "$main" BtPath
  dialog=$(find_window Open) || return 1
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$(winpath "$work/game/Tracks")"
  import -window "$dialog" "$work/dialog1.png" 2>/dev/null || return 1
  xdotool key Return
  # The dialog has gone into the folder once its name box is emptied (its list filled first).
  wait_until dialog_changed || return 1
  xdotool type --delay 5 "$1"
  xdotool key Return
  window_gone Open
}
dialog_changed() {
  import -window "$dialog" "$work/dialog2.png" 2>/dev/null && differ "$work/dialog1.png" "$work/dialog2.png"
}
preview_steps() {
  local width
  choose_tracks '"Circuit.trk" "Oval.trk"' || return 1
  click_main "$main" BtPreview
  preview=$(find_window Preview) || return 1
  wait_until read_preview_layout || return 1
  wait_until part_drawn first || return 1
  click_preview BtNext
  wait_until part_differs second 100 || return 1
  click_preview BtPrevious
  wait_until part_same again || return 1
  width=$(xdotool getwindowgeometry --shell "$preview" | sed -n 's/^WIDTH=//p')
  xdotool mousemove --window "$preview" $((width - 13)) 11 click 1 # wine's close box
  window_gone Preview
}
check "\"Next >\" and \"< Previous\" step through the tracks chosen with \"...\"" preview_steps
# Three tracks chosen with "...": paging by clicks, by the keyboard and by quick clicks.
# part_is NAME SHOT: the after picture is drawn and is the one of the shot SHOT.
part_is() { part_drawn "$1" && [ "$(differing "$work/$2.png" "$work/$1.png")" = 0 ]; }
# "Next >" up to the last track, where it is disabled while it had the focus: the keyboard
# still works, and Escape closes the window. The shots of the three pages are kept.
last_page_escape() {
  choose_tracks '"Circuit.trk" "Oval.trk" "Third.trk"' || return 1
  click_main "$main" BtPreview
  preview=$(find_window Preview) || return 1
  wait_until read_preview_layout || return 1
  wait_until part_drawn page1 || return 1
  # Each page differs from the one before (part_differs compares with first.png).
  cp "$work/page1.png" "$work/first.png"
  click_preview BtNext
  wait_until part_differs page2 100 || return 1
  cp "$work/page2.png" "$work/first.png"
  click_preview BtNext
  wait_until part_differs page3 100 || return 1
  # The last differs from the first too, so that one step does not pass for two below.
  [ "$(differing "$work/page1.png" "$work/page3.png")" -gt 100 ] || return 1
  sleep 0.3
  xdotool key Escape
  window_gone Preview
}
check "on the last track, reached with \"Next >\", Escape closes the preview" last_page_escape
# Two clicks on "Next >" 0.3 s apart, which the system takes as a double click, page twice.
quick_clicks() {
  local x y
  click_main "$main" BtPreview
  preview=$(find_window Preview) || return 1
  wait_until part_is again1 page1 || return 1
  read -r x y < <(control_centre Preview BtNext 1) || return 1
  # One xdotool: the 0.3 s between the clicks is not stretched by starting programs.
  xdotool mousemove --window "$preview" $((main_dx + x)) $((main_dy + y)) \
    click 1 sleep 0.3 click 1
  wait_until part_is again3 page3
}
check "two clicks on \"Next >\" 0.3 s apart page twice" quick_clicks
# On the last track the focus went to "< Previous": Space pages back, Tab reaches "Next >",
# Space pages on, and Escape closes the window.
last_page_keys() {
  [ -n "$preview" ] || return 1
  sleep 0.3
  xdotool key space
  wait_until part_is back2 page2 || return 1
  xdotool key Tab
  sleep 0.3
  xdotool key space
  wait_until part_is on3 page3 || return 1
  sleep 0.3
  xdotool key Escape
  window_gone Preview
}
check "on the last track Space, Tab and Escape work: back, to \"Next >\", on, closed" \
  last_page_keys

# 8. Another first start, elsewhere: the warning closed with its close box skips the locate
# step (no file dialog, no settings file) and the window opens all the same.
wineserver -k 2>/dev/null
wineserver -w
mkdir -p "$work/start2"
start_program "$work/start2"
closed_warning() {
  local warning width
  warning=$(find_window Warnung) || return 1
  width=$(xdotool getwindowgeometry --shell "$warning" | sed -n 's/^WIDTH=//p')
  xdotool mousemove --window "$warning" $((width - 13)) 11 click 1 # wine's close box
  find_window MarrowgateCircuiteer >/dev/null || return 1
  ! xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 &&
    [ ! -e "$work/start2/MarrowgateCircuiteer.ini" ]
}
check "the warning's close box skips the locate step and the window opens" closed_warning

# 9. circuiteer.exe with its input at the NUL device, which is a character device but no
# console: an existing output is kept without a question and the other file is converted.
wineserver -k 2>/dev/null
wineserver -w
nul_input() {
  local dir=$work/nul
  mkdir -p "$dir"
  cp "$circuiteer" "$dir/circuiteer.exe"
  cp "$track" "$dir/T.trk"
  cp "$track" "$dir/Other.trk"
  printf 'old' >"$dir/T M.trk"
  (cd "$dir" && wine cmd /c "circuiteer.exe --mirror T.trk Other.trk < NUL") >"$dir/out.txt" 2>&1 || return 1
  [ "$(cat "$dir/T M.trk")" = old ] && [ -s "$dir/Other M.trk" ] && grep -q 'written Other M.trk' "$dir/out.txt"
}
check "circuiteer.exe ... < NUL keeps the existing output and converts the rest" nul_input

# The prefix's resolution, set back to 96 dpi after each run at another and on any exit.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
trap 'set_dpi 96; cleanup' EXIT
# dpi_run DPI SCREEN COMMAND...: COMMAND with the window started at DPI on a SCREEN
# (WIDTHxHEIGHT) display of its own. However COMMAND ends, early on a failed step too, the
# window, wine and the display are stopped and the resolution is set back to 96 dpi (the
# EXIT trap above does the same when the script itself ends). With area="X Y WIDTH HEIGHT" set,
# the display announces that work area, as a desktop with panels does, and the preview must
# lie inside it.
dpi_run() {
  local dpi=$1 screen=$2 folder
  shift 2
  wineserver -k 2>/dev/null
  wineserver -w
  stop_xvfb
  folder=$(mktemp -d -p "$work")
  # -noreset: a work area set below stays when xprop leaves and until wine comes.
  if start_xvfb "$folder" "${screen}x24" -noreset; then
    if [ -n "${area:-}" ]; then
      announce_work_area "$area"
    fi
    set_dpi "$dpi"
    wineserver -w
    printf '[DIR]\r\nPath=%s\\\r\n' "$(winpath "$work/game")" >"$folder/MarrowgateCircuiteer.ini"
    start_program "$folder"
    "$@" || true
  else
    check "at $dpi dpi: Xvfb" false
  fi
  wineserver -k 2>/dev/null
  wineserver -w
  set_dpi 96
  stop_xvfb
}

# 10. The screens people have, at their usual resolutions: the preview opens inside the
# screen, off the main window and never over "Execute", and a check box clicked while the
# dense track draws changes at once. The frame and caption grow with the resolution: where
# the client area starts in wine's frame is measured from the main window's size.
at_dpi() { # at_dpi DPI SCREEN_WIDTH SCREEN_HEIGHT [SHOTS]
  local dpi=$1 sw=$2 sh=$3 shots=${4:-} name="at $1 dpi on $2 x $3"
  local scale main_at preview_at dx dy
  scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
  main_at=$(find_window MarrowgateCircuiteer) || { check "$name: main window" false; return 1; }
  sleep 0.5
  local client_width client_height
  read -r _ _ client_width client_height < <(scaled_place_of MarrowgateCircuiteer ClientArea "$scale")
  read -r dx dy < <(client_offset "$main_at" "$client_width" "$client_height")
  click_control "$main_at" MarrowgateCircuiteer EdPath "$scale" "$dx" "$dy"
  xdotool key End shift+Home
  xdotool type --delay 5 "$(winpath "$work/game/Tracks/Dense.trk")"
  mirroring_box "$main_at" "$work/box3.png" "$dx" "$dy" "$scale"
  click_control "$main_at" MarrowgateCircuiteer BtPreview "$scale" "$dx" "$dy"
  preview_at=$(find_window Preview) || { check "$name: preview opens" false; return 1; }
  click_control "$main_at" MarrowgateCircuiteer ChkBxReflect "$scale" "$dx" "$dy"
  box_at_changed() {
    mirroring_box "$main_at" "$work/box4.png" "$dx" "$dy" "$scale" &&
      differ "$work/box3.png" "$work/box4.png"
  }
  check "$name: a click on a check box while a dense track's preview draws changes the box" \
    wait_until box_at_changed
  wait_until shows_colours "$preview_at" 1000 || true # for the screenshot only
  [ -n "$shots" ] && import -window root "$shots_folder/windows-screen-$shots.png"
  check "$name: the preview opens inside the screen, off the main window and Execute" \
    placed_well "$main_at" "$preview_at" "$sw" "$sh" \
    "$(control_on_screen "$main_at" MarrowgateCircuiteer BtExecute "$scale" "$dx" "$dy")"
  # Larger screens draw larger pictures: the clicks measured again (see click_answered).
  click_answered_at() {
    local out bx by bw bh
    read -r bx by bw bh < <(scaled_place_of MarrowgateCircuiteer ChkBxReflect "$scale") ||
      return 1
    out=$(click_latency "$main_at" $((dx + bx)) $((dy + by)) "$bw" "$bh" 0 0 0 8) || return 1
    clicks_answered "$out" "$name, "
  }
  check "$name: a click on a check box while the dense track draws is answered (worst printed)" \
    click_answered_at
  if [ -n "${area:-}" ]; then
    check "$name: the preview lies inside the work area $area" \
      inside_area "$(geometry "$preview_at")" "$area"
  fi
}
shots_folder=$shots
dpi_run 96 1366x768 at_dpi 96 1366 768
dpi_run 120 1366x768 at_dpi 120 1366 768 1366x768-125
dpi_run 144 1280x800 at_dpi 144 1280 800 1280x800-150
dpi_run 192 1280x800 at_dpi 192 1280 800 1280x800-200
dpi_run 96 1920x1080 at_dpi 96 1920 1080
dpi_run 192 2560x1600 at_dpi 192 2560 1600
# A desktop with a panel of 32 pixels at the top and one of 48 at the bottom.
area="0 32 1366 688"
dpi_run 120 1366x768 at_dpi 120 1366 768
area=""

check "the window freed nothing twice in all the runs above (wine's heap checks)" heap_clean

echo "win32-e2e: screenshots in $shots"
finish
