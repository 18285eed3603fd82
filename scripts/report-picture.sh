#!/usr/bin/env bash
# Remakes docs/report.png, the progress report as headless Chromium shows it after a fortnight of
# practice: three packs over nine evenings, each evening one run of the sandbox on a day of its
# own (libfaketime sets the journal's times; the timers and the writer keep the real monotonic
# clock), the player's goals growing more frequent from one evening to the next. Then the report
# is written on the last evening and photographed. The outcomes come from a fixed sequence, so the
# picture is the same on every run and `scripts/dev.sh pictures --check` can compare it.
# scripts/dev.sh pictures runs it; it needs chromium and faketime, which dev.sh installs.
#   scripts/report-picture.sh SANDBOX PICTURE.png
set -euo pipefail

sandbox=$1
picture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seed=7
# A number from 0 to 99, the next of a fixed sequence.
next_roll() {
  seed=$(((seed * 1103515245 + 12345) % 2147483648))
  roll=$(((seed / 65536) % 100))
}

# `runs` runs of five on each of the `shots` shots of `pack`, a goal `chance` times in 100.
practise_pack() {  # practise_pack PACK SHOTS RUNS CHANCE
  local pack=$1 shots=$2 runs=$3 chance=$4 shot run attempt
  printf 'sim_training "%s" %d\n' "$pack" "$shots"
  for ((shot = 0; shot < shots; shot++)); do
    for ((run = 0; run < runs; run++)); do
      for ((attempt = 0; attempt < 5; attempt++)); do
        next_roll
        if ((roll < chance)); then
          printf 'sim_attempt\nsim_boost 0.25\nsim_goal\nsim_wait 0.2\n'
        else
          printf 'sim_attempt\nsim_boost 0.25\nsim_explode\nsim_wait 0.2\n'
        fi
      done
    done
    printf 'sim_next\n'
  done
  printf 'sim_leave\nsim_wait 1\n'
}

# Evening `day` of nine: the packs played that evening, better each time.
evening() {  # evening DAY
  local day=$1
  printf 'hv_plugin_enabled 1\nhv_max_attempts 5\nhv_target_consistency 70\n'
  practise_pack "Aerial Basics" 3 2 $((30 + day * 6))
  if ((day % 2 == 0)); then practise_pack "Ceiling Shots" 2 3 $((20 + day * 5)); fi
  if ((day % 3 != 1)); then practise_pack "Redirects: Wall to Net" 2 2 $((45 + day * 4)); fi
}

home=$work/home
days=(2026-11-16 2026-11-18 2026-11-19 2026-11-21 2026-11-23 2026-11-24 2026-11-26 2026-11-29
      2026-12-01)
for ((day = 0; day < ${#days[@]}; day++)); do
  script=$(evening "$day")
  if ((day == ${#days[@]} - 1)); then script+=$'\nhalvaren_report'; fi
  printf '%s\n' "$script" |
    FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@${days[day]} 18:00:00" \
      "$sandbox" --home "$home" - >"$work/out.txt"
done
grep '^log Progress report' "$work/out.txt" >&2
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=1000,2400 \
  --screenshot="$picture" "file://$home/data/HalvarenReport.html" 2>/dev/null
echo "image $picture"
