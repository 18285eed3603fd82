#!/usr/bin/env bash
# One entry point for people and CI: installs what is missing, configures, builds, runs.
#
#   scripts/dev.sh demo        the sandbox on its bundled demo session
#   scripts/dev.sh test        the whole test suite (plain build)
#   scripts/dev.sh test-asan   the whole test suite under AddressSanitizer and UBSan
#   scripts/dev.sh test-tsan   the tests that run the plugin's background writer, under ThreadSanitizer
#   scripts/dev.sh build       configure and build only (build/)
#   scripts/dev.sh pictures    remake docs/overlay.png and docs/settings-page.png from the demo,
#                              docs/window.png under Xvfb, docs/report.png in headless Chromium
#                              after nine evenings of practice
#   scripts/dev.sh pictures --check
#                              fail when a picture in docs/ differs from what the code draws now
#   scripts/dev.sh bench-smoke every benchmark once, briefly, so none can rot (no figure checked)
#   scripts/dev.sh format      check that every C++ file is as clang-format writes it
#   scripts/dev.sh setup       install the Debian packages the project needs
#   scripts/dev.sh windows [build|test|demo]
#                              the Windows module and sandbox, cross-built and run under Wine
#                              (scripts/build-windows.sh; test by default)
#   scripts/dev.sh fuzz [SECONDS]
#                              the stats-file and journal readers fuzzed, SECONDS each (60 by
#                              default; fuzz/run-fuzz.sh)
#
# HALVAREN_WARNINGS_AS_ERRORS=ON makes a warning in our code fail the build (CI sets it).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=scripts/compiler-cache.sh
source "$root/scripts/compiler-cache.sh"

packages=(
  cmake g++ make pkg-config      # the build
  libimgui-dev libstb-dev        # Dear ImGui, for the settings page
  libsdl2-dev libsdl2-ttf-dev    # the sandbox's pictures: software renderer, TrueType text
  fonts-dejavu-core dpkg-dev     # their font; apt-get source of Dear ImGui's SDL backend
  libgtest-dev libgmock-dev      # tests
  libbenchmark-dev               # bench/
  libedit-dev                    # the sandbox's interactive prompt
  libxlsxwriter-dev              # the journal's spreadsheet export
  libreoffice-calc-nogui         # the export's tests: a real spreadsheet, headless
  xvfb xdotool                   # the window's tests: an X server of their own, real keys
  x11-apps netpbm                # the window's picture: xwd, then xwdtopnm, pamcut, pnmtopng
  locales                        # tests that run under a decimal-comma locale
  clang libclang-rt-dev          # the stats-file fuzzer
  clang-format git               # the format check
  chromium                       # the progress report's tests and picture: a real browser, headless
  faketime                       # the pictures: the journal and report on a fixed day
  ccache                         # every build: what was compiled once is not compiled again
)

say() { printf '%s\n' "$*" >&2; }

setup() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    say "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  fi
  if [ -x "$root/scripts/setup-locale.sh" ]; then "$root/scripts/setup-locale.sh" >&2; fi
}

configure() {  # configure DIR [cmake options...]
  local dir=$1 imgui_dir; shift
  imgui_dir=$("$root/scripts/fetch-debian-source.sh" libimgui-dev imgui.cpp "$dir/_deps")
  cmake -S "$root" -B "$dir" -DHALVAREN_IMGUI_SOURCE_DIR="$imgui_dir" \
    -DHALVAREN_WARNINGS_AS_ERRORS="${HALVAREN_WARNINGS_AS_ERRORS:-OFF}" \
    "${compiler_cache_options[@]}" "$@" >/dev/null
}

build() {  # build DIR [cmake options...]: everything, the tests and benchmarks included
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

# The sandbox and the plugin module alone, the build's progress on standard error, so that what
# the sandbox then prints stays apart from it.
build_sandbox() {  # build_sandbox [MORE TARGETS...]
  say "Building the sandbox and the plugin module in build/ (the first time takes a few minutes)"
  configure "$root/build"
  cmake --build "$root/build" -j "$jobs" --target halvaren-sandbox Halvaren "$@" >&2
}

build_targets() {  # build_targets DIR "CMAKE OPTIONS" TARGET...
  local dir=$1 options=$2; shift 2
  # shellcheck disable=SC2086
  configure "$dir" $options
  cmake --build "$dir" -j "$jobs" --target "$@"
}

# Every suite but the window's, whose SDL and D-Bus threads are not built for ThreadSanitizer:
# the unit suites (the writer, the plugin on the sandbox host) and the sandbox program's.
test_tsan() {  # test_tsan DIR
  local dir=$1
  build_targets "$dir" "-DHALVAREN_SANITIZE_THREAD=ON -DHALVAREN_BUILD_BENCH=OFF" \
    halvaren_unit_tests halvaren_e2e_tests Halvaren halvaren-sandbox
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    run_test_shards "$dir" --filter '-SandboxWindow.*'
}

run_tests() {  # run_tests DIR
  ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

# The test programs run whole, in shards side by side, rather than a process a test: under a
# sanitizer, a process's start-up takes longer than most tests.
run_test_shards() {  # run_test_shards DIR [run-test-shards.sh OPTIONS...]
  local dir=$1; shift
  "$root/scripts/run-test-shards.sh" --dir "$dir/tests" "$@" \
    "$dir/tests/halvaren_unit_tests" "$dir/tests/halvaren_e2e_tests"
}

# Each benchmark program, each case a moment, as many programs side by side as there are cores
# (no figure is read, so they may share the machine). The export's case on the full journal of a
# million lines is left out: it runs the code of its case on a quarter of them, and alone took
# more than a minute and a half of a smoke run on two cores.
bench_smoke() {  # bench_smoke DIR
  local program failed=0
  for program in "$1"/bench/*_bench; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || failed=1; done
    say "bench-smoke: ${program##*/}"
    bench_smoke_one "$program" &
  done
  while (($(jobs -rp | wc -l))); do wait -n || failed=1; done
  return "$failed"
}

bench_smoke_one() {  # bench_smoke_one PROGRAM
  local status=0
  "$1" --benchmark_min_time=0.001 --benchmark_filter='-^BM_ExportSpreadsheet/1000000/' \
    >/dev/null || status=$?
  ((status == 0)) || say "bench-smoke: ${1##*/} FAILED, exit status $status"
  return "$status"
}

# Names each C++ file git tracks that clang-format would change, and fails if there is one.
format_check() {
  local files
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h')
  (cd "$root" && clang-format --dry-run --Werror "${files[@]}")
}

# The demo session with its one frame and its settings page also written as pictures, into docs/
# or the folder given.
pictures() {  # pictures [DIR]
  local docs=${1:-$root/docs}
  pictures_home=$(mktemp -d)
  trap 'rm -rf "$pictures_home" ${drawn:+"$drawn"}' EXIT
  mkdir -p "$docs"
  sed -e "s|^sim_frame\$|sim_frame \"$docs/overlay.png\"|" \
      -e "s|^sim_panel\$|sim_panel \"$docs/settings-page.png\"|" "$root/scripts/demo.hvs" |
    picture_clock "$root/build/halvaren-sandbox" --home "$pictures_home" - | grep '^image '
  "$root/scripts/window-picture.sh" "$root/build/halvaren-sandbox" "$docs/window.png"
  "$root/scripts/report-picture.sh" "$root/build/halvaren-sandbox" "$docs/report.png"
}

# The journal and the report carry the wall clock's time, which would make the report's picture
# a new one every minute: the sandbox plays them on a fixed day (libfaketime; the timers and the
# writer keep the real monotonic clock).
picture_clock() {  # picture_clock COMMAND...
  FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@2026-12-01 18:00:00' "$@"
}

# Draws every picture afresh and fails when a committed one differs from it beyond the small
# tolerance for font rendering (sandbox/view/PictureComparison.h), naming the command that
# remakes them.
check_pictures() {
  local picture stale=0 count=0 start=$SECONDS
  drawn=$(mktemp -d)
  pictures "$drawn" >/dev/null
  for picture in "$drawn"/*.png; do
    count=$((count + 1))
    "$root/build/halvaren-picture-check" "$root/docs/${picture##*/}" "$picture" \
      "scripts/dev.sh pictures" || stale=1
  done
  say "pictures --check: $count pictures drawn and compared in $((SECONDS - start)) s"
  return "$stale"
}

case "${1:-}" in
  setup) setup ;;
  build) setup; build "$root/build" ;;
  demo) setup; build_sandbox; exec "$root/build/halvaren-sandbox" --echo </dev/null ;;
  pictures) setup
            if [ "${2:-}" = --check ]; then build_sandbox halvaren-picture-check; check_pictures
            else build_sandbox; pictures; fi ;;
  test) setup; build "$root/build"; run_tests "$root/build" ;;
  format) setup; format_check ;;
  bench-smoke) setup; build "$root/build"; bench_smoke "$root/build" ;;
  test-asan) setup; build "$root/build-asan" -DHALVAREN_SANITIZE=ON -DHALVAREN_BUILD_BENCH=OFF
             run_test_shards "$root/build-asan" ;;
  test-tsan) setup; test_tsan "$root/build-tsan" ;;
  windows) exec "$root/scripts/build-windows.sh" "${2:-test}" ;;
  fuzz) setup; exec bash "$root/fuzz/run-fuzz.sh" "${2:-60}" ;;
  *) sed -n '3,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
