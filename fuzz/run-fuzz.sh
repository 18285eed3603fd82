#!/usr/bin/env bash
# Builds the stats-file reader's fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs it for a bounded time from the seed corpus. Exit status 0 when nothing was found.
#   fuzz/run-fuzz.sh [SECONDS] [WORK_DIR]      (defaults: 60, a fresh temporary folder)
# A finding is left in WORK_DIR/artifacts; it becomes a regression case in
# tests/unit/persistence_fuzz_regressions_test.cpp.
set -euo pipefail

readonly SECONDS_TO_RUN="${1:-60}"
readonly SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly WORK_DIR="${2:-$(mktemp -d -t halvaren-fuzz.XXXXXX)}"
readonly BINARY="${WORK_DIR}/stats_text_fuzz"
readonly SOURCES=(
    "${SOURCE_DIR}/fuzz/stats_text_fuzz.cpp"
    "${SOURCE_DIR}/persistence/StatsText.cpp"
    "${SOURCE_DIR}/persistence/StatsTextCache.cpp"
    "${SOURCE_DIR}/persistence/FieldNumbers.cpp"
    "${SOURCE_DIR}/stats/NumberText.cpp"
)

compile() {
    clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"${SOURCE_DIR}" -isystem /usr/include/imgui \
        "${SOURCES[@]}" -o "${BINARY}"
}

mkdir -p "${WORK_DIR}/corpus" "${WORK_DIR}/artifacts"
if ! command -v clang++ >/dev/null 2>&1 || ! compile 2>/dev/null; then
    echo "run-fuzz: installing clang and its libFuzzer runtime"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq clang libclang-rt-dev
    compile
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
