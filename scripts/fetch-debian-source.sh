#!/usr/bin/env bash
# Unpacks the Debian source package of the release a binary package is built from into DEPS_DIR
# (a build folder's _deps, outside git) and prints the folder it unpacked; a folder already
# holding FILE is taken as it is.
#
#   scripts/fetch-debian-source.sh PACKAGE FILE DEPS_DIR
#   scripts/fetch-debian-source.sh libimgui-dev imgui.cpp build/_deps
#
# Dear ImGui's: the Windows build compiles the whole library from it, the Linux build only the
# SDL_Renderer backend, which the binary package does not ship. libxlsxwriter's: the Windows
# build compiles it (cmake/XlsxWriter.cmake), since Debian ships it for Linux only. Nothing
# outside DEPS_DIR is written but, once, a deb-src entry for apt-get source.
set -euo pipefail

usage="usage: fetch-debian-source.sh PACKAGE FILE DEPS_DIR"
binary=${1:?$usage} marker=${2:?$usage} deps=${3:?$usage}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The source package and version, e.g. "imgui 1.86+ds-1" for libimgui-dev.
source_of() {
  local v
  v=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$binary" 2>/dev/null || true)
  if [ -z "$v" ]; then
    $sudo apt-get update -qq
    v="$(apt-cache show "$binary" 2>/dev/null | sed -n 's/^Source: *\([^ ]*\).*/\1/p' | head -1)"
    [ -n "$v" ] || v=$binary
    v="$v $(apt-cache policy "$binary" | sed -n 's/^ *Candidate: *//p' | sed 's/+b[0-9]*$//')"
  fi
  printf '%s\n' "$v"
}

# apt-get source needs deb-src entries; Debian's images ship binary entries only. The same
# archives are added as sources, in a file of their own.
enable_source_entries() {
  local dir=/etc/apt/sources.list.d
  grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list $dir/ && return 0
  echo "Adding deb-src entries to $dir" >&2
  if [ -f $dir/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' $dir/debian.sources |
      $sudo tee $dir/halvaren-deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      $sudo tee $dir/halvaren-deb-src.list >/dev/null
  fi
}

read -r package version < <(source_of)
upstream=${version%-*}
source_dir=$deps/$package-${upstream#*:}
if [ ! -f "$source_dir/$marker" ]; then
  enable_source_entries
  mkdir -p "$deps"
  echo "Fetching the sources of $package $version" >&2
  if ! (cd "$deps" && apt-get source -qq --only-source "$package=$version" >/dev/null 2>&1); then
    $sudo apt-get update -qq  # the source lists may never have been fetched
    (cd "$deps" && apt-get source -qq --only-source "$package=$version" >/dev/null)
  fi
fi
printf '%s\n' "$source_dir"
