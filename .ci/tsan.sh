#!/usr/bin/env bash
# ThreadSanitizer job for the image bank: builds only the unit-test program (no plug-in modules,
# no benchmarks) with -fsanitize=thread and runs the tests in which the bank's thread, a
# constructing processor and the message thread meet.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TSAN_JOBS:-$(nproc)}
build=build/tsan
flags="-fsanitize=thread -O1 -g -fno-omit-frame-pointer"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNWELL_BUILD_TESTS=ON -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_BUILD_PLUGIN_FORMATS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target TarnwellTests -j "$jobs"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/tests/TarnwellTests" \
    --gtest_filter='ImageBankSharing.*:SharedData.Synchronous*:SharedData.Background*:SharedData.Request*:SharedData.Window*:SharedData.Destroying*'
