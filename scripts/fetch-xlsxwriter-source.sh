#!/usr/bin/env bash
# Unpacks libxlsxwriter's Debian source package, of the release libxlsxwriter-dev is built from,
# into DEPS_DIR (a build folder's _deps, outside git) and prints the folder it unpacked. The
# Windows build compiles the library from it (cmake/XlsxWriter.cmake), since Debian ships it for
# Linux only.
#
#   scripts/fetch-xlsxwriter-source.sh DEPS_DIR
#
# Nothing outside DEPS_DIR is written but, once, a deb-src entry for apt-get source (as
# scripts/fetch-imgui-source.sh adds it).
set -euo pipefail

deps=${1:?usage: fetch-xlsxwriter-source.sh DEPS_DIR}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The source package and version, e.g. "libxlsxwriter 1.1.4-2".
xlsxwriter_source() {
  local v
  v=$(dpkg-query -W -f='${source:Package} ${source:Version}' libxlsxwriter-dev 2>/dev/null || true)
  if [ -z "$v" ]; then
    $sudo apt-get update -qq
    v="libxlsxwriter $(apt-cache policy libxlsxwriter-dev | sed -n 's/^ *Candidate: *//p' |
      sed 's/+b[0-9]*$//')"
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

read -r package version < <(xlsxwriter_source)
upstream=${version%-*}
xlsxwriter_dir=$deps/$package-${upstream#*:}
if [ ! -f "$xlsxwriter_dir/src/workbook.c" ]; then
  enable_source_entries
  mkdir -p "$deps"
  echo "Fetching the sources of $package $version" >&2
  if ! (cd "$deps" && apt-get source -qq --only-source "$package=$version" >/dev/null 2>&1); then
    $sudo apt-get update -qq  # the source lists may never have been fetched
    (cd "$deps" && apt-get source -qq --only-source "$package=$version" >/dev/null)
  fi
fi
printf '%s\n' "$xlsxwriter_dir"
