#!/usr/bin/env bash
# Builds the fuzz targets of the stats-file reader and the journal reader with CMake and clang
# (libFuzzer, AddressSanitizer, UBSan) and runs each for a bounded time from its seed corpus
# (fuzz/corpus/NAME), the targets side by side. Exit status 0 when nothing was found.
#   fuzz/run-fuzz.sh [SECONDS] [WORK_DIR]      (defaults: 60 a target, a fresh temporary folder)
# A fresh temporary folder is removed at the end unless something was found. A finding is left in
# WORK_DIR/artifacts/NAME; it becomes a regression case in the reader's tests
# (tests/unit/persistence_fuzz_regressions_test.cpp, tests/unit/persistence_journal_csv_test.cpp).
set -euo pipefail

readonly SECONDS_TO_RUN="${1:-60}"
readonly SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${2:-}" ]; then
    readonly WORK_DIR="$2" OWN_WORK_DIR=""
else
    readonly WORK_DIR="$(mktemp -d -t halvaren-fuzz.XXXXXX)" OWN_WORK_DIR=yes
fi
readonly BUILD_DIR="${WORK_DIR}/build"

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

# shellcheck source=scripts/compiler-cache.sh
root=$SOURCE_DIR source "${SOURCE_DIR}/scripts/compiler-cache.sh"

mkdir -p "${WORK_DIR}"
# A compile error is the code's, and is shown as it is.
if ! { cmake -S "${SOURCE_DIR}/fuzz" -B "${BUILD_DIR}" -DCMAKE_CXX_COMPILER=clang++ \
        "${compiler_cache_options[@]}" &&
    cmake --build "${BUILD_DIR}" -j "$(nproc 2>/dev/null || echo 2)"; } >"${WORK_DIR}/build.log" 2>&1; then
    cat "${WORK_DIR}/build.log"
    echo "run-fuzz: the fuzz targets did not build"
    remove_work_dir
    exit 1
fi

# Runs target NAME_fuzz on its corpus; false when it found something.
fuzz_target() {
    local name=$1 corpus="${WORK_DIR}/corpus/$1" artifacts="${WORK_DIR}/artifacts/$1"
    mkdir -p "$corpus" "$artifacts"
    cp -n "${SOURCE_DIR}/fuzz/corpus/${name}/"* "$corpus/"
    echo "run-fuzz: ${name} for ${SECONDS_TO_RUN} s in ${WORK_DIR}"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
        "${BUILD_DIR}/${name}_fuzz" -max_total_time="${SECONDS_TO_RUN}" -max_len=4096 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="${artifacts}/" \
        "$corpus" 2>"${WORK_DIR}/${name}.log" || {
        tail -n 60 "${WORK_DIR}/${name}.log"
        echo "run-fuzz: ${name} FOUND a failing input in ${artifacts}/"
        return 1
    }
    grep -E '^stat::number_of_executed_units' "${WORK_DIR}/${name}.log" || true
}

# The targets run side by side, each on a core of its own where there are two, and their reports
# are shown one after the other once both have ended.
found="" pids=()
for name in stats_text journal; do
    fuzz_target "$name" >"${WORK_DIR}/${name}.report" 2>&1 &
    pids+=("$!")
done
for pid in "${pids[@]}"; do wait "$pid" || found=yes; done
for name in stats_text journal; do cat "${WORK_DIR}/${name}.report"; done
if [ -n "$found" ]; then exit 1; fi
echo "run-fuzz: no finding"
remove_work_dir
