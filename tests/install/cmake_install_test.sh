#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# Installs the build tree into a temporary prefix (fresh, again, and as an
# upgrade from the older layout) and under DESTDIR (also on a noexec file
# system), and checks each
# result: the executable and manual page, the four sha3sum names beside
# ninesum, the five classic names only in lib/ninesum/bin, all hard links to
# the installed executable that compute their own digests, and an
# install_manifest.txt that lists every file so that removing what it lists
# leaves nothing behind.
# Usage: cmake_install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
own=(sha3sum224 sha3sum256 sha3sum384 sha3sum512)
classic=(md5sum sha1sum sha256sum sha384sum sha512sum)
classic_dir=lib/ninesum/bin

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ninesum-cmake-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
unset DESTDIR

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# install LOG [cmake --install arguments]: fails the test when it fails.
install() {
  local log=$tmp/$1
  shift
  "$cmake" --install "$build" "$@" >"$log" 2>&1 || {
    cat "$log"
    fail "cmake --install $* failed"
  }
}

# The digest of "abc" by an independent program, for the same algorithm.
witness() {
  local algorithm
  case $1 in
    md5sum) algorithm=md5 ;;
    sha3sum*) algorithm=sha3-${1#sha3sum} ;;
    *) algorithm=${1%sum} ;;
  esac
  printf abc | openssl dgst "-$algorithm" -r | cut -d' ' -f1
}

# check_link PATH EXE: PATH is a hard link to EXE and digests as its name says.
check_link() {
  local path=$1 exe=$2 tool got want
  tool=$(basename "$path")
  [[ $path -ef $exe ]] || fail "$path is not a hard link to $exe"
  got=$(printf 'abc\n' | "$path")
  if command -v openssl >/dev/null; then
    want=$(witness "$tool")
  else
    want=$(printf abc | "$exe" "$tool")
  fi
  [[ $got == "$want" ]] || fail "$path printed '$got', expected '$want'"
}

# check_tree ROOT: the layout under ROOT as installed.
check_tree() {
  local root=$1 bin=$1/bin man1=$1/share/man/man1
  [[ -x $bin/ninesum ]] || fail "$bin/ninesum is missing or not executable"
  cmp -s "$man1/ninesum.1" "$build/docs/ninesum.1" || fail "$man1/ninesum.1 differs from the build's page"
  cmp -s "$bin/ninesum-check" "$build/ninesum-check" || fail "$bin/ninesum-check is not the build's verifier"
  cmp -s "$man1/ninesum-check.1" "$build/docs/ninesum-check.1" || fail "$man1/ninesum-check.1 differs from the build's page"
  for tool in "${own[@]}"; do
    check_link "$bin/$tool" "$bin/ninesum"
    [[ $(readlink "$man1/$tool.1") == ninesum.1 ]] || fail "$man1/$tool.1 does not point to ninesum.1"
  done
  for tool in "${classic[@]}"; do
    check_link "$root/$classic_dir/$tool" "$bin/ninesum"
    [[ ! -e $bin/$tool ]] || fail "$bin/$tool shadows the system's $tool"
  done
}

# check_manifest STAGE ROOT: install_manifest.txt names exactly the files
# and links under STAGE/ROOT, without STAGE.
check_manifest() {
  local stage=$1 root=$2
  diff <(sort "$build/install_manifest.txt") \
       <(cd "$stage/" && find ".$root" ! -type d | sed 's/^\.//' | sort) ||
    fail "install_manifest.txt does not list exactly the installed files"
}

# uninstall STAGE ROOT: removes what the manifest lists; nothing may remain.
uninstall() {
  local stage=$1 root=$2 left
  # CMake writes the manifest without a final line feed.
  while IFS= read -r path || [[ -n $path ]]; do rm -f -- "$stage$path"; done <"$build/install_manifest.txt"
  left=$(find "$stage$root" ! -type d)
  [[ -z $left ]] || fail "left behind after removing the manifest's files: $left"
}

prefix=$tmp/prefix
install first.log --prefix "$prefix"
check_tree "$prefix"
check_manifest "" "$prefix"

# Installing again over itself.
install second.log --prefix "$prefix"
check_tree "$prefix"
check_manifest "" "$prefix"

# An upgrade from an installation that put every tool name in bin/: the
# new executable is a new file, the links follow it rather than keep
# running the old one, and the classic names leave bin/.
touch -d 2000-01-01 "$prefix/bin/ninesum"
for tool in "${classic[@]}"; do ln "$prefix/bin/ninesum" "$prefix/bin/$tool"; done
old_inode=$(stat -c %i "$prefix/bin/ninesum")
install upgrade.log --prefix "$prefix"
[[ $(stat -c %i "$prefix/bin/ninesum") != "$old_inode" ]] || fail "upgrade did not replace the executable"
check_tree "$prefix"
check_manifest "" "$prefix"

# Another package's file under a tool name is never replaced, and the
# installation says so and fails.
rm "$prefix/bin/sha3sum256"
printf 'not ours\n' >"$prefix/bin/sha3sum256"
if "$cmake" --install "$build" --prefix "$prefix" >"$tmp/conflict.log" 2>&1; then
  fail "install over another file named sha3sum256 succeeded"
fi
grep -qF "$prefix/bin/sha3sum256" "$tmp/conflict.log" || {
  cat "$tmp/conflict.log"
  fail "the failed install does not name the file in the way"
}
[[ $(cat "$prefix/bin/sha3sum256") == "not ours" ]] || fail "install replaced a file it did not install"
rm "$prefix/bin/sha3sum256"
install repaired.log --prefix "$prefix"
check_tree "$prefix"
uninstall "" "$prefix"

# A name held by another file in an empty prefix installs nothing at all:
# every name is checked before the executable, the manual or any link is
# put in place. Rows: the first link, the last link and the last manual
# page link, each held by a file or by a symbolic link of another package.
conflicts=(
  "bin/sha3sum224 file"
  "$classic_dir/sha512sum file"
  "share/man/man1/sha3sum512.1 symlink"
)
for row in "${conflicts[@]}"; do
  read -r name kind <<<"$row"
  fresh=$tmp/conflict-fresh
  rm -rf "$fresh"
  mkdir -p "$(dirname "$fresh/$name")"
  if [[ $kind == file ]]; then
    printf 'not ours\n' >"$fresh/$name"
  else
    ln -s other.1 "$fresh/$name"
  fi
  if "$cmake" --install "$build" --prefix "$fresh" >"$tmp/conflict-fresh.log" 2>&1; then
    fail "install into a prefix where $name is taken succeeded"
  fi
  grep -qF "$fresh/$name" "$tmp/conflict-fresh.log" || {
    cat "$tmp/conflict-fresh.log"
    fail "the failed install does not name $fresh/$name"
  }
  left=$(cd "$fresh" && find . ! -type d | sed 's|^\./||')
  [[ $left == "$name" ]] || fail "a conflict at $name left an installation behind: ${left//$'\n'/ }"
done

# Staging: the prefix is where the files will live, DESTDIR where they go
# now. The manifest names them as the installed system will see them.
stage=$tmp/stage
DESTDIR=$stage install staged.log --prefix /opt/ninesum-staged
check_tree "$stage/opt/ninesum-staged"
check_manifest "$stage" /opt/ninesum-staged
uninstall "$stage" /opt/ninesum-staged
# A staging area mounted noexec, as build systems often use: the links
# must be made all the same, since nothing there is run. The mount lives
# in a private mount namespace and goes away with it, so the tree is
# copied out to be checked.
if unshare --mount --map-root-user true 2>/dev/null; then
  unshare --mount --map-root-user bash -c '
    set -e
    mkdir "$1/noexec"
    mount -t tmpfs -o noexec tmpfs "$1/noexec"
    DESTDIR=$1/noexec "$2" --install "$3" --prefix /usr >"$1/noexec.log" 2>&1
    cp -a "$1/noexec/." "$1/noexec-copy"' _ "$tmp" "$cmake" "$build" || {
    cat "$tmp/noexec.log"
    fail "install into a noexec staging area failed"
  }
  check_tree "$tmp/noexec-copy/usr"
else
  echo "no private mount namespace here: noexec staging not checked"
fi
echo "install trees checked"
