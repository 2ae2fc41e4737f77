#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# Builds the Debian package from a configured build tree, checks it with
# lintian, installs it with dpkg on this machine, runs each of the nine
# tools from the installed layout on real files against coreutils and
# openssl (or Python's hashlib), then purges the package and checks that
# every file it had installed is gone.
#
# It changes the system, so it needs root and refuses to touch an
# installation of ninesum it did not make itself.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ $(id -u) == 0 ]] || fail "the package test installs a package: run it as root"
if dpkg-query -W -f '${Status}' ninesum 2>/dev/null | grep -q installed; then
  fail "ninesum is already installed; the test would remove it. Remove it first (dpkg -r ninesum)."
fi
for program in cpack dpkg-deb lintian openssl; do
  command -v "$program" >/dev/null || fail "$program is missing (./deps.sh installs it)"
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ninesum-package-XXXXXX")
installed=false
cleanup() {
  if $installed; then dpkg --purge ninesum >/dev/null 2>&1 || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "== cpack"
(cd "$build" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"
  fail "cpack failed"
}
debs=("$tmp"/out/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

echo "== lintian $(basename "$deb")"
# Warnings are shown; errors fail the test.
status=0
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$tmp/lintian.log" || true
((status == 0)) || fail "lintian reports errors"

echo "== dpkg -i"
# Nothing in the package may belong to another package already installed.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's/^\.//')
owned=$(dpkg -S "${paths[@]}" 2>/dev/null || true)
[[ -z $owned ]] || fail "files of the package already belong to others: $owned"
installed=true
dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log"
  fail "dpkg -i failed"
}
dpkg -L ninesum >"$tmp/files"
exe=/usr/bin/ninesum
[[ -x $exe ]] || fail "$exe is not installed"
[[ -x /usr/bin/ninesum-check ]] || fail "/usr/bin/ninesum-check is not installed"
for page in ninesum ninesum-check sha3sum256; do
  man -w "$page" >/dev/null 2>&1 || fail "man $page finds no page"
done
version=$(dpkg-query -W -f '${Version}' ninesum)
zcat /usr/share/man/man1/ninesum.1.gz | grep "^\.TH " | grep -qF "\"ninesum ${version%-*}\"" ||
  fail "the manual's footer does not show version ${version%-*}"
[[ -s /usr/share/doc/ninesum/copyright ]] || fail "no copyright file"

# Real files: one spanning several read blocks, and the executable itself.
head -c 1000003 /dev/urandom >"$tmp/random.bin"
files=("$tmp/random.bin" "$exe")

# coreutils' tool under its real path; never a link to ninesum.
coreutils_tool() {
  local path
  path=$(realpath "/usr/bin/$1") || fail "no /usr/bin/$1"
  if [[ $path -ef $exe ]] || cmp -s "$path" "$exe"; then
    fail "/usr/bin/$1 ($path) is ninesum, not coreutils"
  fi
  [[ $(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr/bin/$1" 2>/dev/null) == coreutils:* ]] ||
    fail "/usr/bin/$1 does not belong to coreutils"
  echo "$path"
}

# witness TOOL FILE: the hex digest of FILE by a program other than ninesum.
witness() {
  local tool=$1 file=$2 bits
  case $tool in
    sha3sum*)
      bits=${tool#sha3sum}
      openssl dgst "-sha3-$bits" -r "$file" | cut -d' ' -f1 ;;
    *)
      "${coreutils[$tool]}" <"$file" | cut -d' ' -f1 ;;
  esac
}

echo "== the nine tools"
declare -A coreutils
for tool in md5sum sha1sum sha256sum sha384sum sha512sum; do
  coreutils[$tool]=$(coreutils_tool "$tool")
done
tools=(md5sum sha1sum sha256sum sha384sum sha512sum sha3sum224 sha3sum256 sha3sum384 sha3sum512)
for tool in "${tools[@]}"; do
  case $tool in
    sha3sum*) path=/usr/bin/$tool ;;
    *) path=/usr/lib/ninesum/bin/$tool ;;
  esac
  [[ $path -ef $exe ]] || fail "$path is not a hard link to $exe"
  grep -qxF "$path" "$tmp/files" || fail "dpkg -L does not list $path"
  for file in "${files[@]}"; do
    got=$("$path" "$file")
    want="$(witness "$tool" "$file")  $file"
    [[ $got == "$want" ]] || fail "$path $file printed '$got', expected '$want'"
  done
  echo "ok $path"
done

echo "== ninesum-check"
# The installed lists' verifier on lists that coreutils and ninesum wrote.
for tool in md5sum sha256sum sha512sum; do
  "${coreutils[$tool]}" "${files[@]}" >"$tmp/$tool.list"
done
/usr/bin/sha3sum256 "${files[@]}" >"$tmp/sha3sum256.list"
got=$(cat "$tmp"/*.list | /usr/bin/ninesum-check) || fail "ninesum-check failed: $got"
[[ $got == "$(for list in "$tmp"/*.list; do printf '%s: OK\n' "${files[@]}"; done)" ]] ||
  fail "ninesum-check printed '$got'"
grep -qxF /usr/bin/ninesum-check "$tmp/files" || fail "dpkg -L does not list /usr/bin/ninesum-check"
echo "ok /usr/bin/ninesum-check"
# The system's own tools are still the ones found first.
for tool in md5sum sha256sum; do
  [[ $(command -v "$tool") -ef ${coreutils[$tool]} ]] ||
    fail "$tool on PATH is no longer coreutils' after installing ninesum"
done

echo "== dpkg --purge"
dpkg --purge ninesum >"$tmp/purge.log" 2>&1 || {
  cat "$tmp/purge.log"
  fail "dpkg --purge failed"
}
installed=false
left=()
while IFS= read -r path; do
  [[ $path == /. ]] && continue
  [[ -e $path || -L $path ]] || continue
  # Directories shared with other packages (/usr, /usr/bin, ...) stay.
  if [[ -d $path && ! -L $path ]] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
  left+=("$path")
done <"$tmp/files"
((${#left[@]} == 0)) || fail "left behind after purge: ${left[*]}"
[[ ! -e /usr/lib/ninesum && ! -e /usr/share/doc/ninesum ]] || fail "package directories left behind"
echo "package checked: $(basename "$deb")"
