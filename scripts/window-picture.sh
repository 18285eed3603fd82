#!/usr/bin/env bash
# Remakes the picture of the sandbox's window (--window) that docs/sandbox.md shows: two runs
# against a target, a third run under way and an attempt in progress, then the window with the
# settings page open (F2), photographed in an X server of its own (Xvfb) with a real key press
# (xdotool), as the window's tests play it. scripts/dev.sh pictures runs it; it needs xvfb, xdotool,
# x11-apps (xwd) and netpbm, which dev.sh installs. The picture is the same on every run, so that
# `scripts/dev.sh pictures --check` can compare it: the script's boost is counted in the sandbox's
# virtual time, no key is held while the window plays in real time, and the pointer stays off the
# window.
#   scripts/window-picture.sh SANDBOX PICTURE.png
set -euo pipefail

sandbox=$1
picture=$2
work=$(mktemp -d)
server="" player=""
finish() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  printf 'window-picture: %s\n' "$1" >&2
  [ -s "$work/err.txt" ] && sed 's/^/  /' "$work/err.txt" >&2
  exit 1
}

cat >"$work/practice.hvs" <<'EOF'
hv_plugin_enabled 1
hv_window_open 1
hv_show_boost 1
hv_max_attempts 3
hv_target_consistency 60
hv_text_x 1490
hv_text_y 110
hv_text_scale 1.2
sim_training "Aerial Basics" 3
sim_attempt
sim_boost 0.71
sim_goal
sim_wait 0.2
sim_attempt
sim_boost 0.3
sim_explode
sim_wait 0.2
sim_attempt
sim_boost 0.69
sim_goal
sim_wait 0.2
sim_attempt
sim_boost 0.52
sim_goal
sim_wait 0.2
sim_attempt
sim_explode
sim_wait 0.2
sim_attempt
sim_reset
sim_wait 0.2
sim_attempt
sim_boost 0.6
sim_goal
sim_wait 0.2
sim_attempt
sim_boost 0.45
EOF

# Xvfb writes its display number to -displayfd once it takes clients.
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
server=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "the X server did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

SDL_RENDER_DRIVER=software "$sandbox" --window --home "$work/home" "$work/practice.hvs" \
  >"$work/out.txt" 2>"$work/err.txt" &
player=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Halvaren sandbox$') ||
  fail "the window did not open"
xdotool mousemove 0 0  # no widget of the page under the pointer
xdotool windowfocus --sync "$window"
xdotool key F2
sleep 1  # the page drawn; nothing changes after that
# The screen, cut to the window: xwd of the window alone misreads the colours of SDL's visual.
eval "$(xdotool getwindowgeometry --shell "$window")"
xwd -silent -root | xwdtopnm 2>/dev/null |
  pamcut -left "$X" -top "$Y" -width "$WIDTH" -height "$HEIGHT" | pnmtopng >"$work/window.png"
xdotool key Escape
wait "$player" || fail "the sandbox failed"
player=""
mv "$work/window.png" "$picture"
printf 'image %s\n' "$picture"
