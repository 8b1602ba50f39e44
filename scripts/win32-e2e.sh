#!/usr/bin/env bash
# Drives the real marrowgate-circuiteer.exe under wine in a virtual X display, as a user would:
# the locate step on a first start, a mirrored track written by Execute (byte for byte what
# circuiteer.exe --mirror writes) and the status line that follows, the overwrite question
# answered with Escape, the About box with its keys, the error box, the preview window
# following the check boxes, and circuiteer.exe with its input at NUL. Takes screenshots of
# the windows and boxes.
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
trap 'exit 124' TERM INT

finish() {
  tests_summary win32-e2e
  exit $?
}

start_xvfb "$work" 1280x800x24 || exit 2

# With no window manager, wine draws the frames itself, so screenshots show title bars and the
# windows' X geometry is their outer size.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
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
output="$work/game/Tracks/Oval M.trk"

(cd "$work/start" && exec wine "$program") >/dev/null 2>&1 &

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
preview_steps() {
  local dialog width
  click_main "$main" BtPath
  dialog=$(find_window Open) || return 1
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 5 "$(winpath "$work/game/Tracks")"
  xdotool key Return
  sleep 0.5
  xdotool type --delay 5 '"Circuit.trk" "Oval.trk"'
  xdotool key Return
  window_gone Open || return 1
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

# 8. Another first start, elsewhere: the warning closed with its close box skips the locate
# step (no file dialog, no settings file) and the window opens all the same.
wineserver -k 2>/dev/null
wineserver -w
mkdir -p "$work/start2"
(cd "$work/start2" && exec wine "$program") >/dev/null 2>&1 &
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
    (cd "$folder" && exec wine "$program") >/dev/null 2>&1 &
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
  if [ -n "${area:-}" ]; then
    check "$name: the preview lies inside the work area $area" \
      inside_area "$(geometry "$preview_at")" "$area"
  fi
}
shots_folder=$shots
dpi_run 96 1366x768 at_dpi 96 1366 768
dpi_run 120 1366x768 at_dpi 120 1366 768 1366x768-125
dpi_run 144 1280x800 at_dpi 144 1280 800
dpi_run 96 1920x1080 at_dpi 96 1920 1080
dpi_run 192 2560x1600 at_dpi 192 2560 1600
# A desktop with a panel of 32 pixels at the top and one of 48 at the bottom.
area="0 32 1366 688"
dpi_run 120 1366x768 at_dpi 120 1366 768
area=""

echo "win32-e2e: screenshots in $shots"
finish
