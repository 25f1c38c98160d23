#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Release
# build and once in a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps

jobs=$(nproc)
# Most tests wait (for a drive's late reply, a peer, a program they start)
# far more than they compute: three run on each core, up to sixteen at once.
test_jobs=$((jobs * 3 < 16 ? jobs * 3 : 16))
# Unity builds (sources compiled in batches) keep a clean build fast; names in
# anonymous namespaces must therefore be unique within a target.
unity="-DTVSIM_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD=OFF"
export QT_QPA_PLATFORM=offscreen

# The tests alone: the benchmarks and the preview programs are built (and each
# benchmark run once) by CI after this script.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVSIM_BUILD_BENCH=OFF -DTVSIM_BUILD_PREVIEWS=OFF \
  $unity >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest -j "$test_jobs" --output-on-failure --timeout 300)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVSIM_SANITIZE=ON -DTVSIM_BUILD_BENCH=OFF \
  -DTVSIM_BUILD_PREVIEWS=OFF $unity >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest -j "$test_jobs" --output-on-failure --timeout 600)
echo "test.sh: all tests passed"
