#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# The whole test suite, as CI runs it: the layout of every source first,
# then every test under a g++ Release build, then again under clang with
# AddressSanitizer and UndefinedBehaviorSanitizer and maker information other
# than the defaults, where the fuzz targets also run for a short fixed count;
# in CI, also the Debian package, installed and removed again.
#
# It builds in build-ci/ and build-asan/, directories of its own, so that it
# never reconfigures the Quick start's build/.
#
# First it has deps.sh install whatever test packages are missing.
# NINESUM_SKIP_DEPS=1 leaves that out, for a developer whose tools are in
# place by other means (another distribution, other package versions, a
# compiler built by hand), where deps.sh would stop or call apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ${NINESUM_SKIP_DEPS:-} != 1 ]]; then
  ./deps.sh --tests
fi
jobs=$(nproc)

# Every C and C++ source in the tree, tests included, must be laid out as
# .clang-format says. The tree is every top-level folder but the dot-folders
# (which the glob leaves out) and build directories, told by their
# CMakeCache.txt as Build.Layers tells them, plus any source at the top.
# clang-format 14, Debian 12's, by name: other versions lay some constructs
# out differently.
check_formatting() {
  local sources=() dir f
  for dir in */; do
    [[ -e $dir/CMakeCache.txt ]] && continue
    while IFS= read -r -d '' f; do sources+=("$f"); done < <(
      find "$dir" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' \
        -o -name '*.cpp' -o -name '*.cxx' \) -print0 | sort -z)
  done
  for f in *.h *.hh *.hpp *.c *.cc *.cpp *.cxx; do
    if [[ -f $f ]]; then sources+=("$f"); fi
  done
  if ! clang-format-14 --dry-run -Werror "${sources[@]}"; then
    echo "run-all.sh: the sources above are not formatted; clang-format-14 -i on them lays them out" >&2
    return 1
  fi
}

# Before any build: it takes seconds, the builds minutes.
check_formatting

cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DNINESUM_WERROR=ON -DNINESUM_TESTS=ON
cmake --build build-ci
(cd build-ci && ctest --output-on-failure -j "$jobs")

# This build also sets maker information other than the defaults, so that
# no test can come to depend on the default -author block.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNINESUM_WERROR=ON -DNINESUM_TESTS=ON \
  -DNINESUM_SANITIZE=ON -DNINESUM_FUZZ=ON \
  -DWebsiteAddress=https://example.net/ninesum -DContactNumber=42 -DEmailAddress=sums@example.net
cmake --build build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 ctest --output-on-failure -j "$jobs")

# The package test installs and removes a package on this machine: always
# in CI, elsewhere only when asked with NINESUM_PACKAGE_TEST=1.
if [[ ${CI:-} == true || ${NINESUM_PACKAGE_TEST:-} == 1 ]]; then
  if [[ $(id -u) == 0 ]]; then
    tests/package/package_test.sh build-ci
  elif command -v sudo >/dev/null; then
    sudo tests/package/package_test.sh build-ci
  else
    echo "run-all.sh: the package test needs root (or sudo) to install the package" >&2
    exit 1
  fi
else
  echo "run-all.sh: package test skipped; NINESUM_PACKAGE_TEST=1 runs it (as root: it installs and removes the package)"
fi
