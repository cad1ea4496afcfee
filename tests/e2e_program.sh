#!/usr/bin/env bash
# Starts the program on an X display, closes it the way a user does and checks that
# the process ends with exit code 0. Run under xvfb-run.
#   e2e_program.sh PROGRAM menu              Меню, then Выход
#   e2e_program.sh PROGRAM close CLOSEWINDOW the window's close button, through CLOSEWINDOW
#   e2e_program.sh PROGRAM qt-arguments      Qt's own -platform argument, with no display at all
set -u

program=$1
how=$2
export QT_QPA_PLATFORM=xcb

if [ "$how" = qt-arguments ]; then
    # Without a display the program only starts when Qt takes "-platform offscreen" for itself.
    env -u DISPLAY -u QT_QPA_PLATFORM "$program" -platform offscreen &
    pid=$!
    sleep 2
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "FAIL: with -platform offscreen the program ended at once (exit code $?)"
        exit 1
    fi
    kill "$pid"
    echo "PASS: -platform offscreen taken by Qt"
    exit 0
fi

# Arguments the program does not know are ignored.
"$program" --no-such-option extra &
pid=$!

window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^MainWindowImpl$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "FAIL: the main window did not appear"
    kill "$pid" 2>/dev/null
    exit 1
fi
sleep 0.5

case "$how" in
menu)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # "Меню" is the first entry of the menu bar; its last item is "Выход".
    xdotool mousemove $((X + 25)) $((Y + 12)) click 1
    sleep 0.5
    xdotool key Up
    sleep 0.2
    xdotool key Return
    ;;
close)
    "$3" "$window"
    ;;
esac

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program is still running after closing its window ($how)"
    kill "$pid"
    exit 1
fi

wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
    echo "FAIL: exit code $code ($how)"
    exit 1
fi
echo "PASS: closed ($how) with exit code 0"
