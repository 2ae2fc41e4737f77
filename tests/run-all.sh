#!/usr/bin/env bash
# The whole test suite, as CI runs it: every test under a g++ Release build,
# then again under clang with AddressSanitizer and UndefinedBehaviorSanitizer,
# where the fuzz targets also run for a short fixed count.
set -euo pipefail
cd "$(dirname "$0")/.."
./deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DNINESUM_WERROR=ON
cmake --build build
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNINESUM_WERROR=ON \
  -DNINESUM_SANITIZE=ON -DNINESUM_FUZZ=ON
cmake --build build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 ctest --output-on-failure -j "$jobs")
