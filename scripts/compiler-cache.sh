# Sourced by the build scripts: compiles through ccache when it is installed (the set-up installs
# it), so a build folder made afresh, another checkout or another sanitizer leg of the same
# sources recompiles only what changed. Paths are taken relative to the checkout, so a fresh clone
# elsewhere (CI's) finds what an earlier one compiled.
#   compiler_cache_options   the CMake options to pass at configure time (none without ccache)
compiler_cache_options=()
if command -v ccache >/dev/null 2>&1 && [ -z "${HALVAREN_NO_COMPILER_CACHE:-}" ]; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
  # The test programs' precompiled headers (tests/CMakeLists.txt): without these, ccache would
  # compile every file that uses one afresh. No file of ours reads __DATE__ or __TIME__.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  compiler_cache_options=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
