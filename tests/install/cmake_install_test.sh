#!/usr/bin/env bash
# Installs the build tree into a temporary prefix (fresh, again, and as an
# upgrade) and once under DESTDIR, and checks each result: the executable, the manual page, and nine
# tool names that are hard links to the installed executable and compute
# their own digests.
# Usage: cmake_install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
tools=(md5sum sha1sum sha256sum sha384sum sha512sum sha3sum224 sha3sum256 sha3sum384 sha3sum512)
linked=' 创建了硬链接'
not_linked=' 创建链接错误'

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ninesum-cmake-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
unset DESTDIR

fail() {
  echo "FAIL: $*" >&2
  exit 1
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

# check_tree ROOT: ROOT/bin and ROOT/share/man/man1 as installed.
check_tree() {
  local bin=$1/bin man=$1/share/man/man1/ninesum.1
  [[ -x $bin/ninesum ]] || fail "$bin/ninesum is missing or not executable"
  [[ -f $man ]] || fail "$man is missing"
  cmp -s "$man" "$(dirname "$0")/../../docs/ninesum.1" || fail "$man differs from docs/ninesum.1"
  local inode
  inode=$(stat -c %i "$bin/ninesum")
  for tool in "${tools[@]}"; do
    [[ $(stat -c %i "$bin/$tool") == "$inode" ]] || fail "$bin/$tool is not a hard link to ninesum"
    local got want
    got=$(printf 'abc\n' | "$bin/$tool")
    if command -v openssl >/dev/null; then
      want=$(witness "$tool")
    else
      want=$(printf abc | "$bin/ninesum" "$tool")
    fi
    [[ $got == "$want" ]] || fail "$bin/$tool printed '$got', expected '$want'"
  done
}

# count TEXT FILE: lines of FILE containing TEXT.
count() { grep -cF -- "$1" "$2" || true; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/first.log" 2>&1 || {
  cat "$tmp/first.log"
  fail "first install failed"
}
check_tree "$prefix"
[[ $(count "$linked" "$tmp/first.log") == 9 ]] || {
  cat "$tmp/first.log"
  fail "first install did not report nine new links"
}
grep -qF "为 $prefix/bin/md5sum	<<===>>	$prefix/bin/ninesum$linked" "$tmp/first.log" ||
  fail "report line for md5sum missing"

# The names exist now: the report says so and the install still succeeds.
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/second.log" 2>&1 || {
  cat "$tmp/second.log"
  fail "second install failed"
}
[[ $(count "$not_linked" "$tmp/second.log") == 9 ]] || {
  cat "$tmp/second.log"
  fail "second install did not report nine existing names"
}
check_tree "$prefix"

# An upgrade: an installed executable that differs from the build's is
# replaced by a new file, and the links must follow it rather than keep
# running the old one. Another package's file under a tool name stays.
touch -d 2000-01-01 "$prefix/bin/ninesum"
rm "$prefix/bin/sha1sum"
printf 'not ours\n' >"$prefix/bin/sha1sum"
old_inode=$(stat -c %i "$prefix/bin/ninesum")
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/upgrade.log" 2>&1 || {
  cat "$tmp/upgrade.log"
  fail "upgrade install failed"
}
[[ $(stat -c %i "$prefix/bin/ninesum") != "$old_inode" ]] || fail "upgrade did not replace the executable"
[[ $(count "$linked" "$tmp/upgrade.log") == 8 && $(count "$not_linked" "$tmp/upgrade.log") == 1 ]] || {
  cat "$tmp/upgrade.log"
  fail "upgrade should relink eight names and report sha1sum as existing"
}
[[ $(cat "$prefix/bin/sha1sum") == "not ours" ]] || fail "upgrade touched a file it did not install"
rm "$prefix/bin/sha1sum"
ln "$prefix/bin/ninesum" "$prefix/bin/sha1sum"
check_tree "$prefix"

# Staging: the prefix is where the files will live, DESTDIR where they go now.
stage=$tmp/stage
DESTDIR=$stage "$cmake" --install "$build" --prefix /opt/ninesum-staged >"$tmp/staged.log" 2>&1 || {
  cat "$tmp/staged.log"
  fail "staged install failed"
}
check_tree "$stage/opt/ninesum-staged"
[[ $(count "$linked" "$tmp/staged.log") == 9 ]] || {
  cat "$tmp/staged.log"
  fail "staged install did not report nine new links"
}
echo "install trees checked"
