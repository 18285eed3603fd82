#!/usr/bin/env bash
# The Windows x64 build (Halvaren.dll, halvaren-sandbox.exe), cross-compiled with Debian's
# MinGW-w64 and tested under Wine. Installs what is missing, then configures and builds.
#
#   scripts/build-windows.sh          build into build-win/
#   scripts/build-windows.sh test     build, then run the whole test suite under Wine
#   scripts/build-windows.sh demo     build, then play the sandbox's demo session under Wine
#   scripts/build-windows.sh setup    install the Debian packages, fetch Dear ImGui's and libxlsxwriter's sources
#
# HALVAREN_WIN_BUILD_DIR names another build folder. Nothing outside it is written but the
# Debian packages and, once, a deb-src entry for apt-get source. HALVAREN_WARNINGS_AS_ERRORS=ON
# fails the build on a warning in our code.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${HALVAREN_WIN_BUILD_DIR:-$root/build-win}
jobs=$(nproc 2>/dev/null || echo 2)
# shellcheck source=scripts/compiler-cache.sh
source "$root/scripts/compiler-cache.sh"

packages=(
  cmake make                               # the build
  g++-mingw-w64-x86-64-posix               # the cross compiler (posix threads for std::thread)
  libz-mingw-w64-dev                       # zlib for Windows, which libxlsxwriter needs
  binutils-mingw-w64-x86-64                # windres for the version resource, objdump
  googletest                               # GoogleTest's sources, compiled for Windows
  dpkg-dev                                 # apt-get source unpacks with dpkg-source
  wine wine64                              # runs the Windows programs
  ccache                                   # what was compiled once is not compiled again
)

say() { printf '%s\n' "$*" >&2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

apt_updated=""
apt_update() {
  [ -n "$apt_updated" ] || as_root apt-get update -qq
  apt_updated=yes
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  say "Installing: ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Dear ImGui's Debian source package, unpacked under the build folder, outside git.
fetch_imgui() {
  imgui_dir=$("$root/scripts/fetch-debian-source.sh" libimgui-dev imgui.cpp "$build_dir/_deps")
}

# libxlsxwriter's, for the journal's spreadsheet export, the same way.
fetch_xlsxwriter() {
  xlsxwriter_dir=$("$root/scripts/fetch-debian-source.sh" libxlsxwriter-dev src/workbook.c \
    "$build_dir/_deps")
}

setup() {
  install_packages
  fetch_imgui
  fetch_xlsxwriter
}

# Wine runs quietly, without a display, in a folder of its own under the build folder.
# HALVAREN_WINE_MANAGED tells cmake/wine-run.sh that this script has set the folder up and runs
# its server: the programs then run at once, and never set up the folder or wait on the server.
wine_env() {
  export WINEPREFIX=$build_dir/wineprefix WINEDEBUG=-all WINEARCH=win64 DISPLAY=
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export HALVAREN_WINE_MANAGED=1
  mkdir -p "$WINEPREFIX"
  # One Wine server and one set of Wine's own background processes for the whole run, instead of
  # one per program; they are started here so that none holds a test's output pipe open, and
  # stopped on exit. A server still running from an earlier run is waited out first.
  trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null || true' EXIT
  if ! wineserver -p </dev/null >/dev/null 2>&1; then
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1
  fi
  # The persistent server writes its registry (system.reg) to disk only when it gets to it, a
  # minute or more after wineboot has finished, so the folder's being set up is told by a mark of
  # our own, written once wineboot -i has returned.
  if [ ! -f "$WINEPREFIX/$wine_ready_mark" ]; then
    say "Setting up Wine in $WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/$wine_ready_mark"
  else
    wineboot </dev/null >/dev/null 2>&1
  fi
}
wine_ready_mark=.halvaren-wine-ready  # the same name as in cmake/wine-run.sh

build() {
  cmake -S "$root" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DHALVAREN_IMGUI_SOURCE_DIR="$imgui_dir" \
    -DHALVAREN_XLSXWRITER_SOURCE_DIR="$xlsxwriter_dir" \
    -DHALVAREN_BUILD_BENCH=OFF \
    -DHALVAREN_WARNINGS_AS_ERRORS="${HALVAREN_WARNINGS_AS_ERRORS:-OFF}" \
    "${compiler_cache_options[@]}" >/dev/null
  cmake --build "$build_dir" -j "$jobs"
}

case "${1:-build}" in
  setup) setup ;;
  build) setup; wine_env; build ;;
  test) setup; wine_env; build
        # The test programs run whole, in shards, since starting a program under Wine takes
        # longer than most tests. A whole shard takes well under a minute under Wine, so one
        # still running after ten is stuck and is stopped and named.
        HALVAREN_SHARD_TIMEOUT=${HALVAREN_SHARD_TIMEOUT:-600} \
        "$root/scripts/run-test-shards.sh" --runner "$root/cmake/wine-run.sh" \
          --dir "$build_dir/tests" "$build_dir/tests/halvaren_unit_tests.exe" \
          "$build_dir/tests/halvaren_e2e_tests.exe" ;;
  demo) setup; wine_env; build >/dev/null; wine "$build_dir/halvaren-sandbox.exe" --echo </dev/null ;;
  *) sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
