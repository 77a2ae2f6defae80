#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour sanitizers, no
# plug-in module) and runs each for a bounded time, starting from the seeds in tests/fuzz/seeds.
# TARNWELL_FUZZ_SECONDS sets the time per harness (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages

seconds="${TARNWELL_FUZZ_SECONDS:-30}"
build=build/fuzz
flags="-O1 -gline-tables-only"

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DTARNWELL_BUILD_FUZZERS=ON -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_BENCH=OFF \
    -DTARNWELL_BUILD_PLUGIN_FORMATS=OFF
cmake --build "$build" -j "$(nproc)" --target TarnwellFuzzState TarnwellFuzzPreset TarnwellFuzzSettings

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

for input in State Preset Settings; do
    corpus="$build/corpus/$input"
    mkdir -p "$corpus"
    echo "Fuzzing the ${input,,} reader for $seconds s"
    "$build/tests/fuzz/TarnwellFuzz$input" "$corpus" "tests/fuzz/seeds/$input" \
        -dict=tests/fuzz/documents.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crash-$input-"
done
