#!/usr/bin/env bash
# Runs a test program on a desktop of its own: a fresh Xvfb display with the
# openbox window manager, both started here and ended when the program ends.
# The program starts only once the display answers and the window manager
# manages it; a desktop that does not come is started afresh, a few times,
# and the reasons are told when none comes. Listing the tests needs no
# display.
set -uo pipefail
for arg in "$@"; do
  [[ $arg == --gtest_list_tests ]] && exec "$@"
done

attempts=3
# Seconds each of the X server and the window manager may take to answer; a
# busy machine takes its time.
patience=30

work=$(mktemp -d)
pids=()
stop_desktop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}
cleanup() {
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $patience seconds for a condition while process $1 lives.
# Fails at once when that process ends, setting $ended to its exit status.
ended=
await() {
  local pid=$1 deadline=$((SECONDS + patience))
  shift
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      ended=$?
      return 1
    fi
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

display_answers() { [[ -s $work/display ]] && xdpyinfo -display ":$(head -n1 "$work/display")" >/dev/null 2>&1; }

# The window manager has named its check window on the root window, and that
# window exists: it is managing the display.
wm_answers() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*$') || return 1
  xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1
}

# Why program $1 is not there: it ended, or it did not do $2.
why() {
  if [[ -n $ended ]]; then echo "$1 ended with status $ended"; else echo "$1 did not $2"; fi
}

# Tells why attempt $1 failed: $2 the reason, $3 the log to show.
reasons=()
failed() {
  reasons+=("attempt $1: $2")
  {
    echo "on-desktop.sh: attempt $1: $2"
    sed 's/^/  | /' "$3"
  } >&2
}

# Starts the display and its window manager; attempt $1.
start_desktop() {
  local attempt=$1 xvfb wm
  ended=
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  pids+=("$xvfb")
  if ! await "$xvfb" display_answers; then
    failed "$attempt" "$(why Xvfb "answer within ${patience}s")" "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  if ! await "$wm" wm_answers; then
    failed "$attempt" "$(why openbox "manage $DISPLAY within ${patience}s")" "$work/openbox.log"
    return 1
  fi
}

for ((attempt = 1; attempt <= attempts; attempt++)); do
  start_desktop "$attempt" && break
  stop_desktop
done
if ((attempt > attempts)); then
  echo "on-desktop.sh: gave up: no desktop came in $attempts attempts:" >&2
  printf '  %s\n' "${reasons[@]}" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
"$@"
