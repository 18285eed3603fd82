#!/usr/bin/env bash
# Builds the stats-file reader's fuzz target with CMake and clang (libFuzzer, AddressSanitizer,
# UBSan) and runs it for a bounded time from the seed corpus. Exit status 0 when nothing was found.
#   fuzz/run-fuzz.sh [SECONDS] [WORK_DIR]      (defaults: 60, a fresh temporary folder)
# A fresh temporary folder is removed at the end unless something was found. A finding is left in
# WORK_DIR/artifacts; it becomes a regression case in
# tests/unit/persistence_fuzz_regressions_test.cpp.
set -euo pipefail

readonly SECONDS_TO_RUN="${1:-60}"
readonly SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${2:-}" ]; then
    readonly WORK_DIR="$2" OWN_WORK_DIR=""
else
    readonly WORK_DIR="$(mktemp -d -t halvaren-fuzz.XXXXXX)" OWN_WORK_DIR=yes
fi
readonly BUILD_DIR="${WORK_DIR}/build"
readonly BINARY="${BUILD_DIR}/stats_text_fuzz"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
remove_work_dir() { if [ -n "$OWN_WORK_DIR" ]; then rm -rf "$WORK_DIR"; fi; }

# clang and its libFuzzer runtime: the one thing this script installs when it is missing.
have_fuzzer_toolchain() {
    command -v clang++ >/dev/null 2>&1 &&
        [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]
}
if ! have_fuzzer_toolchain; then
    echo "run-fuzz: installing clang and its libFuzzer runtime"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-dev
fi

mkdir -p "${WORK_DIR}/corpus" "${WORK_DIR}/artifacts"
# A compile error is the code's, and is shown as it is.
if ! { cmake -S "${SOURCE_DIR}/fuzz" -B "${BUILD_DIR}" -DCMAKE_CXX_COMPILER=clang++ &&
    cmake --build "${BUILD_DIR}" -j "$(nproc 2>/dev/null || echo 2)"; } >"${WORK_DIR}/build.log" 2>&1; then
    cat "${WORK_DIR}/build.log"
    echo "run-fuzz: the fuzz target did not build"
    remove_work_dir
    exit 1
fi

cp -n "${SOURCE_DIR}/fuzz/corpus/stats_text/"* "${WORK_DIR}/corpus/"
echo "run-fuzz: running for ${SECONDS_TO_RUN} s in ${WORK_DIR}"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "${BINARY}" -max_total_time="${SECONDS_TO_RUN}" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="${WORK_DIR}/artifacts/" \
    "${WORK_DIR}/corpus" 2>"${WORK_DIR}/fuzz.log" || {
    tail -n 60 "${WORK_DIR}/fuzz.log"
    echo "run-fuzz: FOUND a failing input in ${WORK_DIR}/artifacts/"
    exit 1
}
grep -E '^stat::number_of_executed_units' "${WORK_DIR}/fuzz.log" || true
echo "run-fuzz: no finding"
remove_work_dir
