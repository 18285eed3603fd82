#!/usr/bin/env bash
# Runs GoogleTest programs whole, each cut into shards that run side by side, instead of one
# process a test as ctest runs them. Under a sanitizer or Wine, starting a process costs more than
# most tests take, so the sanitizer and Windows legs run this way; the plain leg keeps ctest.
#
#   scripts/run-test-shards.sh [--runner CMD] [--filter PATTERN] [--dir DIR] PROGRAM...
#
#   --runner CMD      what runs each program (for instance cmake/wine-run.sh); none by default
#   --filter PATTERN  a --gtest_filter for every program
#   --dir DIR         the folder the programs run in (ctest's: the tests' build folder)
#
# A shard's whole output is shown when it fails, with the command that runs it alone and its exit
# status. A shard still running after HALVAREN_SHARD_TIMEOUT seconds (1800 by default) is stopped
# and fails.
# Exit status 0 when every shard passed.
set -euo pipefail

runner=() filter="*" dir=.
while (($#)); do
  case $1 in
    --runner) runner=("$2"); shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --) shift; break ;;
    -*) sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
    *) break ;;
  esac
done
(($#)) || { echo "run-test-shards: no program given" >&2; exit 2; }

jobs=$(nproc 2>/dev/null || echo 2)
shards=$jobs
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Every shard of every program, as "PROGRAM INDEX" lines, run at most $jobs at a time.
run_shard() {  # run_shard PROGRAM INDEX
  local program=$1 index=$2 log status=0
  log="$logs/$(basename "$program").$index.log"
  (cd "$dir" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index \
    timeout --kill-after=30 "$shard_timeout" "${runner[@]}" "$program" \
    --gtest_filter="$filter" --gtest_brief=1) >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    printf 'passed: %s, shard %d of %d\n' "$(basename "$program")" "$((index + 1))" "$shards"
  else
    printf '\nFAILED: %s, shard %d of %d. Alone: (cd %s && GTEST_TOTAL_SHARDS=%d GTEST_SHARD_INDEX=%d %s%s --gtest_filter=%q)\n' \
      "$(basename "$program")" "$((index + 1))" "$shards" "$dir" "$shards" "$index" \
      "${runner[*]:+${runner[*]} }" "$program" "$filter"
    cat "$log"
    if ((status == 124 || status == 137)); then
      printf 'Stopped: still running after %s s.\n' "$shard_timeout"
    else
      printf 'Exit status %d.\n' "$status"
    fi
    return 1
  fi
}
export -f run_shard
shard_timeout=${HALVAREN_SHARD_TIMEOUT:-1800}
export logs dir filter shards shard_timeout
export runner_text="${runner[*]}"

start=$SECONDS
status=0
for program in "$@"; do
  program=$(realpath "$program")
  for ((index = 0; index < shards; index++)); do printf '%s %d\n' "$program" "$index"; done
done | xargs -P "$jobs" -L 1 bash -c 'runner=(${runner_text}); run_shard "$@"' _ || status=1
printf 'run-test-shards: %d program(s) in %d shards each, %d s\n' "$#" "$shards" "$((SECONDS - start))"
exit "$status"
