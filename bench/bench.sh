#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
# Measures a built ninesum against the tools it stands in for: coreutils'
# md5sum ... sha512sum, and "openssl dgst -sha3-N" for the SHA-3 tools, which
# coreutils lacks. Prints Markdown tables: throughput on one large file that
# sits in the page cache, a run over many small files, standard input piped
# through cat, standard input that begins or ends with a long run of
# spaces, peak memory, and start-up time.
#
# The verifier, ninesum-check (beside ninesum), is measured against the
# system tools' own -c on the same lists.
#
# Usage: bench/bench.sh [path/to/ninesum]        (default build/ninesum)
# Environment:
#   BENCH_SIZE_MB       size of the large file in MiB          (1024)
#   BENCH_STDIN_MB      size of the piped standard input, MiB  (256)
#   BENCH_RUNS          timed runs of each command, best kept  (3)
#                       (the verifier's sections keep the median)
#   BENCH_SMALL_FILES   number of 4 KiB files                  (10000)
#   BENCH_STARTUP_RUNS  runs of each start-up measurement      (300)
#   BENCH_TOOLS         space-separated tools to measure       (all nine)
#   BENCH_CHECK_MB      size of the verifier's one large file  (256)
#   BENCH_CHECK_FILES   number of 8 MiB files it verifies      (64)
#   BENCH_CHECK_SMALL   number of 4 KiB files it verifies      (20000)
#   BENCH_TREE_MB       the large file of the verifier's tree rows (1024)
#   BENCH_B3_MB         the large file of the BLAKE3 rows, MiB (1024)
#   BENCH_TREE_DIR      the real tree it verifies   (the largest of /usr/lib,
#                       /usr/lib/x86_64-linux-gnu and /usr/share)
#   BENCH_SPIN_RUNS     runs of each row on the simulated spinning disk,
#                       best kept                              (2)
#   BENCH_ONLY          space-separated sections to run: file small stdin
#                       spaces memory startup check trees blake3
#                       producers spinning cold (all)
#   TMPDIR              where the generated files go           (/tmp)
# The spinning section (root only; skipped with a line saying why elsewhere)
# verifies lists on the simulated disk of bench/spinning_disk.sh with the
# page cache of the whole machine dropped before each run; the cold section
# (root only too) the same lists on the disk under TMPDIR.
# Peers are taken from /usr/bin and /bin only, never from PATH, and one that
# turns out to be ninesum itself (a link or a copy) is refused: installing
# ninesum's tool names earlier in PATH must not make it its own yardstick.
# Needs bash, coreutils and python3; uses openssl and GNU time
# (/usr/bin/time) when they are installed and says so when one is missing.
set -euo pipefail

ALL_TOOLS=(md5sum sha1sum sha256sum sha384sum sha512sum
           sha3sum224 sha3sum256 sha3sum384 sha3sum512)
read -ra TOOLS <<<"${BENCH_TOOLS:-${ALL_TOOLS[*]}}"
readonly ALL_TOOLS TOOLS
# Throughput ratios (ninesum / peer) the project aims for, per tool.
declare -A TARGET=([md5sum]=0.85 [sha1sum]=1.10 [sha256sum]=2.50
                   [sha384sum]=1.00 [sha512sum]=1.00 [sha3sum224]=1.00
                   [sha3sum256]=1.00 [sha3sum384]=1.00 [sha3sum512]=1.00)
readonly SMALL_TARGET=0.90
readonly MEMORY_TARGET_KIB=4096
# Standard input piped through cat: peer time / ninesum time, per tool.
declare -A STDIN_TARGET=([md5sum]=0.95 [sha1sum]=1.50 [sha256sum]=2.50
                         [sha384sum]=1.25 [sha512sum]=1.25 [sha3sum224]=1.10
                         [sha3sum256]=1.10 [sha3sum384]=1.10 [sha3sum512]=1.10)
# The verifier: peer time (TOOL -c) / ninesum-check time, one large file.
declare -A CHECK_TARGET=([md5sum]=1.00 [sha1sum]=1.50 [sha256sum]=2.50 [sha512sum]=1.25)
# Many files at once, where the lanes digest many per core: the 8 MiB files
# and the 4 KiB files. SHA-512 has no lanes: its one-file target times 1.7
# for the large files, and coreutils' own speed for the small ones.
declare -A CHECK_MANY_TARGET=([md5sum]=5.00 [sha1sum]=3.00 [sha256sum]=5.00 [sha512sum]=2.12)
declare -A CHECK_SMALL_TARGET=([md5sum]=2.50 [sha1sum]=2.50 [sha256sum]=3.00 [sha512sum]=1.00)
# Without --tool, a list whose files all match costs at most this much more
# than with it.
readonly CHECK_NO_TOOL_SLACK=1.10
# Lists of other producers, 64 files of 16 MiB: the producer's own -c time
# / ninesum-check time.
declare -A PRODUCER_TARGET=([xxh128]=1.50 [b2]=2.00)
# On the simulated spinning disk: sha256sum -c time / ninesum-check time.
declare -A SPIN_TARGET=([large-disk-order]=1.00 [large-reverse]=1.00 [small-disk-order]=1.00 [small-shuffled]=4.00)
# Standard input half of which is one run of spaces, at the start or at the
# end: peer time / ninesum time, at least. Trimming the run must cost no
# more than the peer spends digesting it. MD5 is where ninesum's digest is
# closest to coreutils' speed, so the cost of the scan shows most there.
readonly SPACES_TOOLS=(md5sum sha256sum)
readonly SPACES_TARGET=1.00
# Start-up: ninesum time / other time, at most.
readonly STARTUP_TARGET_CORE=0.85
readonly STARTUP_TARGET_TRUE=1.10

ninesum=${1:-build/ninesum}
size_mb=${BENCH_SIZE_MB:-1024}
stdin_mb=${BENCH_STDIN_MB:-256}
only=" ${BENCH_ONLY:-file small stdin spaces memory startup check trees blake3 producers spinning cold} "
b3_mb=${BENCH_B3_MB:-1024}
tree_mb=${BENCH_TREE_MB:-1024}
spin_runs=${BENCH_SPIN_RUNS:-2}
check_mb=${BENCH_CHECK_MB:-256}
check_files=${BENCH_CHECK_FILES:-64}
check_small=${BENCH_CHECK_SMALL:-20000}
runs=${BENCH_RUNS:-3}
small_count=${BENCH_SMALL_FILES:-10000}
startup_runs=${BENCH_STARTUP_RUNS:-300}

die() { echo "bench.sh: $*" >&2; exit 1; }
note() { echo "$*" >&2; }

[[ -x $ninesum && -f $ninesum ]] || die "no executable at $ninesum (build first, or pass its path)"
ninesum=$(cd "$(dirname "$ninesum")" && pwd)/$(basename "$ninesum")
# The file itself, for telling a peer that is ninesum under another name.
ninesum_real=$(readlink -f -- "$ninesum")
command -v python3 >/dev/null || die "python3 is needed for timing"
# The interpreter itself, not a version manager's shim in front of it, which
# can take a second to start.
python=$(python3 -c 'import sys; print(sys.executable)')
for tool in "${TOOLS[@]}"; do
  [[ " ${ALL_TOOLS[*]} " == *" $tool "* ]] || die "unknown tool in BENCH_TOOLS: '$tool'"
done
for n in "$size_mb" "$stdin_mb" "$runs" "$small_count" "$startup_runs" "$check_mb" "$check_files" "$check_small" \
  "$tree_mb" "$spin_runs" "$b3_mb"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || die "sizes and counts must be positive integers, got '$n'"
done

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ninesum-bench.XXXXXX")
spin_dir=""
# The simulated disk, where one was made, comes down before its directory goes.
cleanup() {
  if [[ -n $spin_dir ]]; then "$here/spinning_disk.sh" down "$spin_dir" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cd "$work"

# The runner starts each command directly (no shell), with standard output
# on /dev/null and standard input either on /dev/null or fed by `cat FILE`
# through a pipe, alternating between the commands so that any disturbance
# from other load falls on all of them alike. It prints for each command its
# best wall time in seconds, its largest max RSS in KiB and its median wall
# time. A piped run's time is from starting cat to the end of both.
# Max RSS comes from GNU time when it is given, wrapped around the measured
# command alone: the rusage of a child that a python process spawns also
# counts the python process's own high-water mark, which the kernel carries
# over at exec, so it would hide a few MiB.
cat >run.py <<'EOF'
import os, statistics, sys, time

def run(argv, stdin_file, rss_file):
    if rss_file:
        argv = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + argv
    out = (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0)
    start = time.perf_counter()
    if stdin_file == "-":
        feeder = None
        actions = [(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0), out]
    else:
        # os.pipe() gives close-on-exec ends; dup2 onto 0 or 1 clears it.
        r, w = os.pipe()
        feeder = os.posix_spawn("/bin/cat", ["cat", stdin_file], os.environ,
                                file_actions=[(os.POSIX_SPAWN_DUP2, w, 1)])
        actions = [(os.POSIX_SPAWN_DUP2, r, 0), out]
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    if feeder is not None:
        os.close(r)
        os.close(w)
    _, status, usage = os.wait4(pid, 0)
    if feeder is not None:
        _, feeder_status, _ = os.wait4(feeder, 0)
        status = status or feeder_status
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit("command failed: " + " ".join(argv[:8]))
    rss = int(open(rss_file).read().split()[-1]) if rss_file else 0
    return elapsed, rss, usage.ru_utime + usage.ru_stime

runs, rss_file, stdin_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
commands, current = [], []
for word in sys.argv[4:]:
    if word == ":::":
        commands.append(current)
        current = []
    else:
        current.append(word)
commands.append(current)
times = [[] for _ in commands]
cpu = [[] for _ in commands]
peak = [0] * len(commands)
for _ in range(runs):
    for i, argv in enumerate(commands):
        elapsed, rss, used = run(argv, stdin_file, rss_file)
        times[i].append(elapsed)
        cpu[i].append(used)
        peak[i] = max(peak[i], rss)
# RUN_CPU=1 adds a fourth column: the median CPU time (user and system).
for t, p, c in zip(times, peak, cpu):
    extra = f" {statistics.median(c):.6f}" if os.environ.get("RUN_CPU") else ""
    print(f"{min(t):.6f} {p} {statistics.median(t):.6f}{extra}")
EOF

gnu_time=""
[[ -x /usr/bin/time ]] && /usr/bin/time -f %M -o time.out true 2>/dev/null && gnu_time=$work/time.out
[[ -n $gnu_time ]] || note "GNU time (/usr/bin/time) missing: peak memory not measured (apt-get install time)"

want() { [[ $only == *" $1 "* ]]; }

# --- Peers ------------------------------------------------------------------

# True when the program at $1 is ninesum: the very file under test, or
# another build or copy, which answers -author with the makers' banner.
is_ninesum() {
  [[ $1 -ef $ninesum_real ]] && return 0
  local banner
  banner=$("$1" -author </dev/null 2>/dev/null | head -n 1) || true
  [[ $banner == "welcome to our website "* ]]
}

# The real path of program $1 from /usr/bin or /bin, which the system's own
# packages fill, whatever PATH says; empty when neither has it. A ninesum
# there (its tool names installed as links, say) ends the run: comparing
# ninesum with itself would print ratios of 1 that mean nothing.
system_program() {
  local dir real
  for dir in /usr/bin /bin; do
    [[ -f $dir/$1 && -x $dir/$1 ]] || continue
    real=$(readlink -f -- "$dir/$1")
    if is_ninesum "$real"; then
      die "$dir/$1 is ninesum ($real), not a peer to measure it against; remove ninesum's links from $dir, or install the peer (coreutils, openssl) there"
    fi
    echo "$real"
    return 0
  done
}

# The peer command for each tool, as words; none when there is no peer.
declare -A PEER=()
openssl_bin=$(system_program openssl)
if [[ -n $openssl_bin ]] && "$openssl_bin" dgst -sha3-256 /dev/null >/dev/null 2>&1; then
  for bits in 224 256 384 512; do PEER[sha3sum$bits]="$openssl_bin dgst -sha3-$bits"; done
else
  note "openssl with SHA-3 missing from /usr/bin and /bin: SHA-3 rows have no peer"
fi
for tool in md5sum sha1sum sha256sum sha384sum sha512sum; do
  program=$(system_program "$tool")
  if [[ -n $program ]]; then PEER[$tool]=$program; else note "no $tool in /usr/bin or /bin: its rows have no peer"; fi
done
true_bin=$(system_program true)
cat_bin=$(system_program cat)
[[ -n $true_bin && -n $cat_bin ]] || die "true and cat are needed in /usr/bin or /bin"
peer_of() { echo "${PEER[$1]:-}"; }
# The peer as the tables show it: its name, not the whole path.
shown() { local words; read -ra words <<<"$1"; words[0]=$(basename "${words[0]}"); echo "${words[*]}"; }

# The first hex digest that a command prints (coreutils and ninesum: first
# word; openssl: the word after "= ").
first_digest() {
  "$@" 2>/dev/null | head -n 1 | sed -e 's/^.*= //' -e 's/ .*//'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
mbps() { awk -v bytes="$1" -v s="$2" 'BEGIN { printf "%.0f\n", bytes / s / 1e6 }'; }
ms() { awk -v s="$1" -v d="${2:-3}" 'BEGIN { printf "%.*f\n", d, s * 1000 }'; }
meets() { awk -v a="$1" -v b="$2" 'BEGIN { print (a >= b ? "yes" : "**no**") }'; }
meets_at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "yes" : "**no**") }'; }

# --- Inputs -----------------------------------------------------------------

big=$work/big.bin
if want file || want memory; then
  note "generating a ${size_mb} MiB file in $work"
  head -c $((size_mb * 1048576)) /dev/urandom >"$big"
  big_bytes=$(stat -c %s "$big")
fi
if want small; then
  note "generating ${small_count} files of 4 KiB in $work"
  mkdir small
  head -c $((small_count * 4096)) /dev/urandom | split -b 4096 -a 6 -d - small/f
  small_files=(small/*)
  [[ ${#small_files[@]} -eq $small_count ]] || die "expected $small_count small files, found ${#small_files[@]}"
fi
piped=$work/stdin.bin
if want stdin; then
  note "generating ${stdin_mb} MiB for standard input in $work"
  head -c $((stdin_mb * 1048576)) /dev/urandom >"$piped"
  piped_bytes=$(stat -c %s "$piped")
fi
# The same size as the piped input: data that neither begins nor ends with
# white space, then half the size in spaces, and again the other way round.
spaces_tools=()
if want spaces; then
  for tool in "${SPACES_TOOLS[@]}"; do
    [[ " ${TOOLS[*]} " == *" $tool "* ]] && spaces_tools+=("$tool")
  done
fi
if [[ ${#spaces_tools[@]} -gt 0 ]]; then
  spaces_bytes=$((stdin_mb * 1048576 / 2))
  data_bytes=$((stdin_mb * 1048576 - spaces_bytes))
  note "generating $((data_bytes / 1048576)) MiB of data with $((spaces_bytes / 1048576)) MiB of spaces before and after it in $work"
  { printf x; head -c $((data_bytes - 2)) /dev/urandom; printf x; } >spaced.data
  head -c "$spaces_bytes" /dev/zero | tr '\0' ' ' >spaces.run
  cat spaces.run spaced.data >spaces-first.bin
  cat spaced.data spaces.run >spaces-last.bin
  rm spaces.run
fi
printf 'a' >one.byte
sync

# A sample that crosses a read-block boundary, to check every tool's digest
# against its peer's before timing it, as a file operand and on standard
# input. It neither begins nor ends with white space, which ninesum trims
# from standard input.
{ printf x; head -c 99999 /dev/urandom; printf x; } >sample.bin
mismatches=()
for tool in "${TOOLS[@]}"; do
  peer=$(peer_of "$tool")
  [[ -n $peer ]] || continue
  # shellcheck disable=SC2086  # the peer is several words by design
  if [[ $(first_digest "$ninesum" "$tool" sample.bin) != "$(first_digest $peer sample.bin)" ||
        $(first_digest "$ninesum" "$tool" <sample.bin) != "$(first_digest $peer <sample.bin)" ]]; then
    mismatches+=("$tool")
  fi
done
# Standard input less the spaces is the data: ninesum's digest of either
# spaced input must be the peer's of the data alone.
for tool in "${spaces_tools[@]}"; do
  peer=$(peer_of "$tool")
  [[ -n $peer ]] || continue
  # shellcheck disable=SC2086
  data_digest=$(first_digest $peer <spaced.data)
  for spaced in spaces-first.bin spaces-last.bin; do
    [[ $(first_digest "$ninesum" "$tool" <"$spaced") == "$data_digest" ]] || mismatches+=("$tool ($spaced)")
  done
done
[[ ${#mismatches[@]} -eq 0 ]] || note "DIGEST MISMATCH against the peer for: ${mismatches[*]}"

echo "## ninesum benchmark"
echo
echo "$(date -u +%Y-%m-%d), $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
     "$("${PEER[sha256sum]:-sha256sum}" --version | head -n 1), $("${openssl_bin:-openssl}" version 2>/dev/null || echo 'no openssl')."
peer_files=()
for tool in "${TOOLS[@]}"; do [[ -n ${PEER[$tool]:-} ]] && peer_files+=("${PEER[$tool]%% *}"); done
echo "Peers, resolved: $(printf '%s\n' "${peer_files[@]}" "$true_bin" | sort -u | paste -sd ' ')."
echo "Runs alternate between ninesum and its peer; files warm in the page cache; MB = 10^6 bytes."
echo

# --- Large file throughput --------------------------------------------------

ninesum_peak=0
ninesum_peak_tool=""
if want file; then
  echo "### One ${size_mb} MiB file"
  echo
  echo "Best of $runs runs. Ratio = ninesum throughput / peer throughput (higher is better)."
  echo
  echo "| Tool | Peer | ninesum MB/s | peer MB/s | Ratio | Target | Met |"
  echo "|---|---|---:|---:|---:|---:|---|"
  for tool in "${TOOLS[@]}"; do
    note "large file: $tool (${SECONDS}s)"
    peer=$(peer_of "$tool")
    cat "$big" >/dev/null
    if [[ -z $peer ]]; then
      read -r t_n rss_n _ < <("$python" run.py "$runs" "$gnu_time" - "$ninesum" "$tool" "$big")
      echo "| $tool | none | $(mbps "$big_bytes" "$t_n") | n/a | n/a | ${TARGET[$tool]} | n/a |"
    else
      # shellcheck disable=SC2086
      { read -r t_n rss_n _; read -r t_p _; } < <("$python" run.py "$runs" "$gnu_time" - \
          "$ninesum" "$tool" "$big" ::: $peer "$big")
      r=$(ratio "$t_p" "$t_n")
      echo "| $tool | \`$(shown "$peer")\` | $(mbps "$big_bytes" "$t_n") | $(mbps "$big_bytes" "$t_p") | $r | ${TARGET[$tool]} | $(meets "$r" "${TARGET[$tool]}") |"
    fi
    if ((rss_n > ninesum_peak)); then ninesum_peak=$rss_n; ninesum_peak_tool=$tool; fi
  done
  echo
fi

# --- Many small files -------------------------------------------------------

if want small; then
  echo "### ${small_count} files of 4 KiB in one invocation"
  echo
  # Whether this build expands a quoted pattern itself: then it prints one
  # line per file.
  pattern_lines=$("$ninesum" sha256sum 'small/*' 2>/dev/null | wc -l)
  pattern_ok=false
  [[ $pattern_lines -eq $small_count ]] && pattern_ok=true
  echo "Best of $runs runs. Operands: the shell's expansion of \`small/*\` for both; \"pattern\" passes \`'small/*'\` quoted, so that ninesum expands it itself." \
       "Ratio = peer time / ninesum time (higher is better)."
  echo
  echo "| Tool | Peer | ninesum ms | peer ms | Ratio | ninesum pattern ms | Pattern ratio | Target | Met |"
  echo "|---|---|---:|---:|---:|---:|---:|---:|---|"
  for tool in "${TOOLS[@]}"; do
    peer=$(peer_of "$tool")
    [[ -n $peer ]] || continue
    note "small files: $tool (${SECONDS}s)"
    cat "${small_files[@]}" >/dev/null
    # shellcheck disable=SC2086
    { read -r t_n _; read -r t_p _; } < <("$python" run.py "$runs" "" - \
        "$ninesum" "$tool" "${small_files[@]}" ::: $peer "${small_files[@]}")
    r=$(ratio "$t_p" "$t_n")
    if $pattern_ok; then
      read -r t_pat _ < <("$python" run.py "$runs" "" - "$ninesum" "$tool" 'small/*')
      pat_ms=$(ms "$t_pat" 1)
      pat_r=$(ratio "$t_p" "$t_pat")
    else
      pat_ms="n/a"
      pat_r="n/a"
    fi
    echo "| $tool | \`$(shown "$peer")\` | $(ms "$t_n" 1) | $(ms "$t_p" 1) | $r | $pat_ms | $pat_r | $SMALL_TARGET | $(meets "$r" "$SMALL_TARGET") |"
  done
  if ! $pattern_ok; then
    echo
    echo "Pattern column n/a: this build printed $pattern_lines lines for \`'small/*'\`, not $small_count."
  fi
  echo
fi

# --- Standard input -----------------------------------------------------------

if want stdin; then
  echo "### Standard input: ${stdin_mb} MiB piped through \`cat\`"
  echo
  echo "\`cat FILE | TOOL\` for ninesum and the peer (\`openssl dgst\` reads standard input too), best of $runs runs." \
       "Ratio = peer time / ninesum time (higher is better). Max RSS is the tool's alone, from GNU time;" \
       "the memory target is at most $MEMORY_TARGET_KIB KiB above the peer's."
  echo
  echo "| Tool | Peer | ninesum MB/s | peer MB/s | Ratio | Target | Met | ninesum max RSS KiB | peer max RSS KiB | Memory met |"
  echo "|---|---|---:|---:|---:|---:|---|---:|---:|---|"
  for tool in "${TOOLS[@]}"; do
    peer=$(peer_of "$tool")
    [[ -n $peer ]] || continue
    note "standard input: $tool (${SECONDS}s)"
    # shellcheck disable=SC2086
    { read -r t_n rss_n _; read -r t_p rss_p _; } < <("$python" run.py "$runs" "$gnu_time" "$piped" \
        "$ninesum" "$tool" ::: $peer)
    r=$(ratio "$t_p" "$t_n")
    if [[ -n $gnu_time ]]; then
      mem_met=$(meets $((rss_p + MEMORY_TARGET_KIB - rss_n)) 0)
    else
      rss_n="n/a" rss_p="n/a" mem_met="n/a"
    fi
    echo "| $tool | \`$(shown "$peer")\` | $(mbps "$piped_bytes" "$t_n") | $(mbps "$piped_bytes" "$t_p") | $r | ${STDIN_TARGET[$tool]} | $(meets "$r" "${STDIN_TARGET[$tool]}") | $rss_n | $rss_p | $mem_met |"
  done
  echo
fi

# --- Standard input with long white-space runs ------------------------------

if [[ ${#spaces_tools[@]} -gt 0 ]]; then
  echo "### Standard input: ${stdin_mb} MiB, half of it one run of spaces"
  echo
  echo "\`cat FILE | TOOL\` for ninesum and the peer, best of $runs runs: $((data_bytes / 1048576)) MiB of data with $((spaces_bytes / 1048576)) MiB of spaces" \
       "before it or after it. ninesum trims the spaces, the peer digests them. Ratio = peer time / ninesum time (higher is better)."
  echo
  echo "| Tool | Peer | Spaces | ninesum ms | peer ms | Ratio | Target | Met |"
  echo "|---|---|---|---:|---:|---:|---:|---|"
  for tool in "${spaces_tools[@]}"; do
    peer=$(peer_of "$tool")
    [[ -n $peer ]] || continue
    for where in first last; do
      note "spaces $where: $tool (${SECONDS}s)"
      cat "spaces-$where.bin" >/dev/null
      # shellcheck disable=SC2086
      { read -r t_n _; read -r t_p _; } < <("$python" run.py "$runs" "" "$work/spaces-$where.bin" \
          "$ninesum" "$tool" ::: $peer)
      r=$(ratio "$t_p" "$t_n")
      [[ $where == first ]] && place="at the start" || place="at the end"
      echo "| $tool | \`$(shown "$peer")\` | $place | $(ms "$t_n" 0) | $(ms "$t_p" 0) | $r | $SPACES_TARGET | $(meets "$r" "$SPACES_TARGET") |"
    done
  done
  echo
fi

# --- Peak memory ------------------------------------------------------------

if want memory; then
  echo "### Peak memory (max RSS) on the ${size_mb} MiB file"
  echo
  if [[ -n $gnu_time ]]; then
    if [[ -z $ninesum_peak_tool ]]; then
      ninesum_peak_tool=sha256sum
      read -r _ ninesum_peak _ < <("$python" run.py 1 "$gnu_time" - "$ninesum" sha256sum "$big")
    fi
    read -r _ rss_cat _ < <("$python" run.py 3 "$gnu_time" - "$cat_bin" "$big")
    read -r _ rss_true _ < <("$python" run.py 3 "$gnu_time" - "$true_bin")
    rss_core="n/a"
    [[ -n ${PEER[sha256sum]:-} ]] && read -r _ rss_core _ < <("$python" run.py 1 "$gnu_time" - "${PEER[sha256sum]}" "$big")
    extra=$((ninesum_peak - rss_cat))
    echo "| Program | Max RSS KiB |"
    echo "|---|---:|"
    echo "| ninesum (largest of the tools run: $ninesum_peak_tool) | $ninesum_peak |"
    echo "| coreutils \`sha256sum\` | $rss_core |"
    echo "| \`cat FILE\` (plain C program reading the file) | $rss_cat |"
    echo "| \`true\` | $rss_true |"
    echo
    echo "ninesum above \`cat\`: $extra KiB (target: under $MEMORY_TARGET_KIB KiB): $(meets $((MEMORY_TARGET_KIB - extra)) 1)."
  else
    echo "Not measured: GNU time (/usr/bin/time) is not installed."
  fi
  echo
fi

# --- Start-up ---------------------------------------------------------------

# Each pair runs in the same interleaved loop, so that load from other
# processes falls on all of them alike; the median of the runs is kept.
if want startup; then
  echo "### Start-up"
  echo
  note "start-up (${SECONDS}s)"
  core_sha256=${PEER[sha256sum]:-}
  core_md5=${PEER[md5sum]:-}
  [[ -n $core_sha256 && -n $core_md5 ]] || die "start-up rows need coreutils' sha256sum and md5sum"
  # Started from a copy in the scratch directory, whose path is as short as
  # the peers' in /usr/bin: the kernel's walk of a deep build path, and
  # of the longer /proc/self/exe, would otherwise be charged to ninesum.
  cp -- "$ninesum" ninesum.start
  { read -r _ _ s_sha; read -r _ _ c_sha; read -r _ _ s_md5; read -r _ _ c_md5; read -r _ _ s_true; } < <(
    "$python" run.py "$startup_runs" "" - \
      "$work/ninesum.start" sha256sum ::: "$core_sha256" ::: "$work/ninesum.start" md5sum one.byte ::: "$core_md5" one.byte ::: "$true_bin")
  echo "Median of $startup_runs interleaved runs of each command, standard input on /dev/null;" \
       "ninesum started from a copy at $work/ninesum.start, a path as deep as the peers'." \
       "Ratio = ninesum time / the other's time (lower is better)."
  echo
  echo "| Run | ninesum ms | other | other ms | Ratio | Target (at most) | Met |"
  echo "|---|---:|---|---:|---:|---:|---|"
  row() {
    local r
    r=$(ratio "$2" "$4")
    echo "| $1 | $(ms "$2") | $3 | $(ms "$4") | $r | $5 | $(meets_at_most "$r" "$5") |"
  }
  row "\`sha256sum\`, empty standard input" "$s_sha" "coreutils \`sha256sum\`" "$c_sha" "$STARTUP_TARGET_CORE"
  row "\`md5sum\`, a one-byte file" "$s_md5" "coreutils \`md5sum\`" "$c_md5" "$STARTUP_TARGET_CORE"
  row "\`sha256sum\`, empty standard input" "$s_sha" "\`true\` (start and exit of a C program)" "$s_true" "$STARTUP_TARGET_TRUE"
  echo
fi

# --- The verifier -------------------------------------------------------------

if want check; then
  checker=$(dirname "$ninesum")/ninesum-check
  [[ -x $checker ]] || die "no ninesum-check beside $ninesum"
  note "generating a ${check_mb} MiB file and ${check_files} files of 8 MiB in $work"
  mkdir check
  head -c $((check_mb * 1048576)) /dev/urandom >check/one.bin
  for ((i = 0; i < check_files; i++)); do head -c 8388608 /dev/urandom >"check/many$i.bin"; done
  mkdir check/small
  "$python" -c 'import os, sys
for i in range(int(sys.argv[1])): open(f"check/small/s{i:05d}", "wb").write(os.urandom(4096))' "$check_small"
  echo "### ninesum-check against \`TOOL -c\`"
  echo
  echo "The same list, written by the peer, verified as people type it: \`TOOL -c LIST\` against \`ninesum-check LIST\`," \
       "without \`--tool\`, the list named \`SUMS\` and as coreutils users name it (\`SHA256SUMS\` ...)." \
       "The \`--tool TOOL\` column is for reference. Median of $runs interleaved runs ($((3 * runs)) for the small files); output to /dev/null." \
       "Ratio = peer time / ninesum-check time without \`--tool\` (higher is better), on $(nproc) CPUs." \
       "Last column: without \`--tool\` over with it (at most $CHECK_NO_TOOL_SLACK)."
  echo
  echo "| Tool | Files | List | ninesum-check s | with --tool s | peer s | Ratio | Target | Met | no tool / tool |"
  echo "|---|---|---|---:|---:|---:|---:|---:|---|---:|"
  declare -A LIST_NAME=([md5sum]=MD5SUMS [sha1sum]=SHA1SUMS [sha256sum]=SHA256SUMS [sha512sum]=SHA512SUMS)
  for tool in md5sum sha1sum sha256sum sha512sum; do
    peer=$(peer_of "$tool")
    [[ -n $peer ]] || continue
    note "verifier: $tool (${SECONDS}s)"
    for set in one many small; do
      mkdir -p "lists/$set.$tool"
      case $set in
        one) (cd check && "$peer" one.bin) ;;
        many) (cd check && "$peer" many*.bin) ;;
        small) (cd check && "$peer" small/*) ;;
      esac >"lists/$set.$tool/SUMS"
      cp "lists/$set.$tool/SUMS" "lists/$set.$tool/${LIST_NAME[$tool]}"
      # A run over the small files lasts a few hundredths of a second: it
      # gets three times the runs, so that its median settles as well.
      set_runs=$runs
      case $set in
        one) target=${CHECK_TARGET[$tool]} files="1 of ${check_mb} MiB" ;;
        many) target=${CHECK_MANY_TARGET[$tool]} files="$check_files of 8 MiB" ;;
        small) target=${CHECK_SMALL_TARGET[$tool]} files="$check_small of 4 KiB" set_runs=$((3 * runs)) ;;
      esac
      for name in SUMS "${LIST_NAME[$tool]}"; do
        list=../lists/$set.$tool/$name
        cat check/*.bin >/dev/null
        (cd check/small && cat -- * >/dev/null)
        { read -r _ _ t_n; read -r _ _ t_t; read -r _ _ t_p; } < <(cd check && "$python" ../run.py "$set_runs" "" - \
            "$checker" "$list" ::: "$checker" --tool "$tool" "$list" ::: "$peer" -c "$list")
        r=$(ratio "$t_p" "$t_n")
        slack=$(ratio "$t_n" "$t_t")
        echo "| $tool | $files | \`$name\` | $(printf '%.3f' "$t_n") | $(printf '%.3f' "$t_t") | $(printf '%.3f' "$t_p") |" \
             "$r | $target | $(meets "$r" "$target") | $slack $(meets_at_most "$slack" "$CHECK_NO_TOOL_SLACK") |"
      done
    done
  done
  echo
  # A list of SHA3-256 lines under a name that says nothing: SHA-256 is
  # tried first, found wrong, and the file read again for the rest.
  mkdir -p lists/sha3
  (cd check && "$ninesum" sha3sum256 one.bin) >lists/sha3/SUMS
  (cd check && "$ninesum" sha3sum256 many*.bin) >lists/sha3/MANYSUMS
  note "verifier: SHA-3 lists under a plain name (${SECONDS}s)"
  echo "SHA3-256 lists named \`SUMS\`, which says nothing: each line tries SHA-256 first until one has matched" \
       "SHA3-256, then SHA3-256 first. Against \`--tool sha3sum256\`, median of $runs runs:"
  echo
  echo "| Files | ninesum-check s | with --tool s | no tool / tool |"
  echo "|---|---:|---:|---:|"
  for set in SUMS MANYSUMS; do
    files="1 of ${check_mb} MiB"
    [[ $set == MANYSUMS ]] && files="$check_files of 8 MiB"
    { read -r _ _ t_n; read -r _ _ t_t; } < <(cd check && "$python" ../run.py "$runs" "" - \
        "$checker" "../lists/sha3/$set" ::: "$checker" --tool sha3sum256 "../lists/sha3/$set")
    echo "| $files | $(printf '%.3f' "$t_n") | $(printf '%.3f' "$t_t") | $(ratio "$t_n" "$t_t") |"
  done
  echo
fi

# --- The verifier on trees as people have them ----------------------------------

# Times `commands...` (separated by :::) with run.py and CPU time: prints
# "wall cpu" per command, medians of $runs interleaved runs.
timed() {
  local dir=$1
  shift
  (cd "$dir" && RUN_CPU=1 "$python" "$work/run.py" "$runs" "" - "$@") | awk '{ print $3, $4 }'
}

# One row: a name, the peer's and ninesum-check's "wall cpu", a target.
tree_row() {
  local what=$1 peer_name=$2 target=$3 t_o c_o t_p c_p
  read -r t_o c_o <<<"$4"
  read -r t_p c_p <<<"$5"
  local r
  r=$(ratio "$t_p" "$t_o")
  echo "| $what | \`$peer_name\` | $(printf '%.3f / %.3f' "$t_o" "$c_o") | $(printf '%.3f / %.3f' "$t_p" "$c_p") |" \
       "$r | $target | $(meets "$r" "$target") |"
}

# --- The verifier on other producers' lists -----------------------------------

# xxh128sum's and b2sum's lists of 64 files of 16 MiB, each checked by its
# producer (single-threaded) and by ninesum-check as people type it: no
# --tool, the list named as the producer's users name it, and with a name
# that says nothing.
if want producers; then
  checker=$(dirname "$ninesum")/ninesum-check
  [[ -x $checker ]] || die "no ninesum-check beside $ninesum"
  xxh128=$(system_program xxh128sum)
  b2=$(system_program b2sum)
  note "producers: 64 files of 16 MiB (${SECONDS}s)"
  mkdir -p producers
  "$python" -c 'import os
for i in range(64): open(f"producers/p{i:02d}", "wb").write(os.urandom(16 << 20))'
  echo "### ninesum-check on other producers' lists"
  echo
  echo "64 files of 16 MiB, the list written by the producer and verified as people type it, without \`--tool\`." \
       "Time = median of $runs interleaved runs, wall seconds / CPU seconds (user and system), warm cache," \
       "$(nproc) CPUs. Ratio = the producer's \`-c\` time / ninesum-check time."
  echo
  echo "| List | Peer | ninesum-check s (wall / CPU) | peer s (wall / CPU) | Ratio | Target | Met |"
  echo "|---|---|---:|---:|---:|---:|---|"
  cat producers/p* >/dev/null
  if [[ -n $xxh128 ]]; then
    (cd producers && "$xxh128" p*) >producers/files.xxh128
    cp producers/files.xxh128 producers/CHECKSUMS
    for name in files.xxh128 CHECKSUMS; do
      mapfile -t t < <(timed producers "$checker" "$name" ::: "$xxh128" -c "$name")
      tree_row "XXH128, \`$name\`" "xxh128sum -c" "${PRODUCER_TARGET[xxh128]}" "${t[0]}" "${t[1]}"
    done
  else
    note "xxh128sum missing from /usr/bin and /bin: its rows are left out (apt-get install xxhash)"
  fi
  if [[ -n $b2 ]]; then
    (cd producers && "$b2" p*) >producers/B2SUMS
    cp producers/B2SUMS producers/checksums.txt
    for name in B2SUMS checksums.txt; do
      mapfile -t t < <(timed producers "$checker" "$name" ::: "$b2" -c "$name")
      tree_row "BLAKE2b-512, \`$name\`" "b2sum -c" "${PRODUCER_TARGET[b2]}" "${t[0]}" "${t[1]}"
    done
  fi
  echo
  rm -rf producers
fi

if want trees; then
  checker=$(dirname "$ninesum")/ninesum-check
  [[ -x $checker ]] || die "no ninesum-check beside $ninesum"
  sha256=$(system_program sha256sum)
  sha1=$(system_program sha1sum)
  md5=$(system_program md5sum)
  rhash_bin=$(system_program rhash)
  [[ -n $rhash_bin ]] || note "rhash missing from /usr/bin and /bin: its rows are left out (apt-get install rhash)"
  tree_dir=${BENCH_TREE_DIR:-}
  if [[ -z $tree_dir ]]; then
    most=0
    for d in /usr/lib /usr/lib/x86_64-linux-gnu /usr/share; do
      [[ -d $d ]] || continue
      size=$(du -sk "$d" 2>/dev/null | cut -f1)
      ((size > most)) && most=$size tree_dir=$d
    done
  fi
  note "trees: a ${tree_mb} MiB file among 20 000 of 4 KiB, 200 000 of 512 B, 64 of 16 MiB (${SECONDS}s)"
  mkdir -p trees/mixed/small trees/tiny trees/alt
  head -c $((tree_mb * 1048576)) /dev/urandom >trees/mixed/large.iso
  "$python" -c 'import os
for i in range(20000): open(f"trees/mixed/small/s{i:05d}", "wb").write(os.urandom(4096))
for i in range(200000): open(f"trees/tiny/t{i:06d}", "wb").write(os.urandom(512))
for i in range(64): open(f"trees/alt/a{i:02d}", "wb").write(os.urandom(16 << 20))'
  (cd trees/mixed && "$sha256" large.iso && find small -type f | sort | xargs "$sha256") >trees/mixed.sha256
  (cd trees/tiny && find . -type f | sort | xargs "$md5") >trees/tiny.md5
  (cd trees/mixed && "$sha256" large.iso) >trees/one.sha256
  (cd trees/mixed && "$sha1" large.iso) >trees/one.sha1
  (cd trees/mixed && "$ninesum" sha3sum256 large.iso) >trees/SUMS
  # Alternating SHA-256 and SHA3-256 lines, and the two halves apart.
  : >trees/alt.sums; : >trees/alt.even; : >trees/alt.odd
  for ((i = 0; i < 64; i++)); do
    if ((i % 2 == 0)); then
      line=$(cd trees/alt && "$sha256" "a$(printf %02d $i)")
      echo "$line" >>trees/alt.even
    else
      line=$(cd trees/alt && "$ninesum" sha3sum256 "a$(printf %02d $i)")
      echo "$line" >>trees/alt.odd
    fi
    echo "$line" >>trees/alt.sums
  done
  note "trees: listing $tree_dir (${SECONDS}s)"
  (cd "$tree_dir" && find . -type f -readable -size +0 -print0 2>/dev/null | sort -z |
     xargs -0 "$sha256" 2>/dev/null) >trees/real.sha256 || true
  # rhash reads no coreutils escapes (a name with a backslash or a line
  # feed): such lines would fail it, not measure it.
  grep -v '^\\' trees/real.sha256 >trees/real.plain || true
  mv trees/real.plain trees/real.sha256
  tree_files=$(wc -l <trees/real.sha256)
  warm() { (cd "$1" && find . -type f -print0 2>/dev/null | xargs -0 cat >/dev/null 2>&1) || true; }
  warm trees; warm "$tree_dir"

  echo "### ninesum-check on trees as people have them"
  echo
  echo "Lists as the peers write them, verified as people type them. Time = median of $runs interleaved runs," \
       "wall seconds / CPU seconds (user and system), warm cache, $(nproc) CPUs. Ratio = peer time / ninesum-check time."
  echo
  echo "| List | Peer | ninesum-check s (wall / CPU) | peer s (wall / CPU) | Ratio | Target | Met |"
  echo "|---|---|---:|---:|---:|---:|---|"
  note "trees: mixed (${SECONDS}s)"
  { read -r o; read -r p; } < <(timed trees/mixed "$checker" ../mixed.sha256 ::: "$sha256" -c ../mixed.sha256)
  tree_row "one ${tree_mb} MiB file among 20 000 of 4 KiB, SHA-256" "sha256sum -c" 4 "$o" "$p"
  note "trees: $tree_dir (${SECONDS}s)"
  real=$work/trees/real.sha256
  if [[ -n $rhash_bin ]]; then
    { read -r o; read -r p; read -r q; } < <(timed "$tree_dir" "$checker" "$real" ::: "$rhash_bin" --sha256 -c "$real" \
        ::: "$sha256" -c "$real")
    tree_row "\`$tree_dir\` ($tree_files files), SHA-256" "rhash --sha256 -c" 1.5 "$o" "$p"
  else
    { read -r o; read -r q; } < <(timed "$tree_dir" "$checker" "$real" ::: "$sha256" -c "$real")
  fi
  tree_row "\`$tree_dir\` ($tree_files files), SHA-256" "sha256sum -c" 4 "$o" "$q"
  note "trees: tiny files (${SECONDS}s)"
  { read -r o; read -r p; } < <(timed trees/tiny "$checker" ../tiny.md5 ::: "$md5" -c ../tiny.md5)
  tree_row "200 000 of 512 B, MD5" "md5sum -c" 1.8 "$o" "$p"
  if [[ -n $rhash_bin ]]; then
    note "trees: one large file against rhash (${SECONDS}s)"
    for algo in sha1 sha256; do
      { read -r o; read -r p; } < <(timed trees/mixed "$checker" "../one.$algo" ::: "$rhash_bin" "--$algo" -c "../one.$algo")
      tree_row "one ${tree_mb} MiB file, ${algo^^}" "rhash --$algo -c" 1.0 "$o" "$p"
    done
  fi
  echo
  note "trees: SHA3-256 under a plain name, and alternating lines (${SECONDS}s)"
  echo "Against ninesum-check itself: a SHA3-256 list named \`SUMS\` holding the ${tree_mb} MiB file, against the" \
       "same with \`--tool sha3sum256\` (ratio = that / this, at least 0.5); 64 files of 16 MiB listed with SHA-256" \
       "and SHA3-256 lines alternating, against its two halves verified apart (this / their sum, at most 1.3)."
  echo
  echo "| List | ninesum-check s (wall / CPU) | reference s (wall / CPU) | Ratio | Target | Met |"
  echo "|---|---:|---:|---:|---:|---|"
  { read -r o; read -r p; } < <(timed trees/mixed "$checker" ../SUMS ::: "$checker" --tool sha3sum256 ../SUMS)
  read -r t_o c_o <<<"$o"; read -r t_p c_p <<<"$p"
  r=$(ratio "$t_p" "$t_o")
  echo "| SHA3-256 \`SUMS\`, one ${tree_mb} MiB file | $(printf '%.3f / %.3f' "$t_o" "$c_o") |" \
       "$(printf '%.3f / %.3f' "$t_p" "$c_p") | $r | 0.5 | $(meets "$r" 0.5) |"
  { read -r o; read -r p; read -r q; } < <(timed trees/alt "$checker" ../alt.sums ::: "$checker" ../alt.even \
      ::: "$checker" ../alt.odd)
  read -r t_o c_o <<<"$o"; read -r t_p c_p <<<"$p"; read -r t_q c_q <<<"$q"
  halves=$(awk -v a="$t_p" -v b="$t_q" 'BEGIN { print a + b }')
  halves_cpu=$(awk -v a="$c_p" -v b="$c_q" 'BEGIN { print a + b }')
  r=$(ratio "$t_o" "$halves")
  echo "| 64 of 16 MiB, SHA-256 and SHA3-256 alternating | $(printf '%.3f / %.3f' "$t_o" "$c_o") |" \
       "$(printf '%.3f / %.3f' "$halves" "$halves_cpu") | $r | 1.3 | $(meets_at_most "$r" 1.3) |"
  echo
fi

# --- The verifier on b3sum's lists --------------------------------------------

if want blake3; then
  checker=$(dirname "$ninesum")/ninesum-check
  [[ -x $checker ]] || die "no ninesum-check beside $ninesum"
  b3sum_bin=$(system_program b3sum)
  if [[ -z $b3sum_bin ]]; then
    note "b3sum missing from /usr/bin and /bin: the BLAKE3 rows are left out (apt-get install b3sum)"
  else
    note "blake3: a ${b3_mb} MiB file, 64 of 16 MiB, 20 000 of 4 KiB (${SECONDS}s)"
    mkdir -p b3/one b3/many b3/small
    head -c $((b3_mb * 1048576)) /dev/urandom >b3/one/large.iso
    "$python" -c 'import os
for i in range(64): open(f"b3/many/m{i:02d}", "wb").write(os.urandom(16 << 20))
for i in range(20000): open(f"b3/small/s{i:05d}", "wb").write(os.urandom(4096))'
    for set in one many small; do
      (cd "b3/$set" && find . -type f | sort | xargs "$b3sum_bin") >"b3/$set.list"
      cp "b3/$set.list" "b3/$set/B3SUMS"
      cp "b3/$set.list" "b3/$set/SUMS"
    done
    # sha256sum's lists of the large files, for what racing BLAKE3 costs them.
    sha256_bin=$(system_program sha256sum)
    for set in one many; do
      (cd "b3/$set" && find . -type f -name '[lm]*' | sort | xargs "$sha256_bin") >"b3/$set/SHA256SUMS"
      cp "b3/$set/SHA256SUMS" "b3/$set/CHECKSUMS"
    done
    warm() { (cd "$1" && find . -type f -print0 | xargs -0 cat >/dev/null) || true; }
    warm b3
    echo "### ninesum-check on b3sum's lists"
    echo
    echo "Lists written by \`b3sum\`, verified as people type them (no \`--tool\`), named \`B3SUMS\` or \`SUMS\`." \
         "Time = median of $runs interleaved runs, wall seconds / CPU seconds, warm cache, $(nproc) CPUs." \
         "Ratio = \`b3sum --check\` time / ninesum-check time. b3sum maps its files and hashes one file on every core."
    echo
    echo "| List | Peer | ninesum-check s (wall / CPU) | peer s (wall / CPU) | Ratio | Target | Met |"
    echo "|---|---|---:|---:|---:|---:|---|"
    declare -A B3_WHAT=([one]="one ${b3_mb} MiB file" [many]="64 of 16 MiB" [small]="20 000 of 4 KiB")
    declare -A B3_TARGET=([one]=0.8 [many]=1.0 [small]=2)
    for set in one many small; do
      for name in B3SUMS SUMS; do
        note "blake3: $set, $name (${SECONDS}s)"
        { read -r o; read -r p; } < <(timed "b3/$set" "$checker" "$name" ::: "$b3sum_bin" --check "$name")
        tree_row "${B3_WHAT[$set]}, \`$name\`" "b3sum --check" "${B3_TARGET[$set]}" "$o" "$p"
      done
    done
    echo
    echo "What the race costs sha256sum's lists: the first 64-digit line of a list named \`CHECKSUMS\`" \
         "reads for SHA-256 while BLAKE3 is computed on the idle cores; named \`SHA256SUMS\` it is not raced." \
         "Ratio = the \`SHA256SUMS\` time / the \`CHECKSUMS\` time."
    echo
    echo "| List | Against | \`CHECKSUMS\` s (wall / CPU) | \`SHA256SUMS\` s (wall / CPU) | Ratio | Target | Met |"
    echo "|---|---|---:|---:|---:|---:|---|"
    for set in one many; do
      note "blake3: $set, sha256sum's list (${SECONDS}s)"
      { read -r o; read -r p; } < <(timed "b3/$set" "$checker" CHECKSUMS ::: "$checker" SHA256SUMS)
      tree_row "${B3_WHAT[$set]}, sha256sum's" "ninesum-check SHA256SUMS" 0.95 "$o" "$p"
    done
    echo
    taskset_bin=$(system_program taskset)
    if [[ -z $taskset_bin ]]; then
      note "taskset missing from /usr/bin and /bin: the one-core BLAKE3 rows are left out (apt-get install util-linux)"
    else
      echo "One core: the ${b3_mb} MiB file on each kernel (\`NINESUM_LANES\`), both tools held to one CPU with" \
           "\`taskset -c 0\`, against \`b3sum --num-threads 1 --check\`. Throughput = bytes / CPU seconds."
      echo
      echo "| Kernel | ninesum-check s (wall / CPU) | MB/s of CPU | b3sum s (wall / CPU) | MB/s of CPU | Ratio (CPU) |"
      echo "|---|---:|---:|---:|---:|---:|"
      bytes=$((b3_mb * 1048576))
      for lanes in off avx2 avx512; do
        note "blake3: one core, $lanes (${SECONDS}s)"
        { read -r o; read -r p; } < <(NINESUM_LANES=$lanes timed b3/one "$taskset_bin" -c 0 "$checker" B3SUMS ::: \
            "$taskset_bin" -c 0 "$b3sum_bin" --num-threads 1 --check B3SUMS)
        read -r t_o c_o <<<"$o"; read -r t_p c_p <<<"$p"
        echo "| $lanes | $(printf '%.3f / %.3f' "$t_o" "$c_o") | $(mbps "$bytes" "$c_o") |" \
             "$(printf '%.3f / %.3f' "$t_p" "$c_p") | $(mbps "$bytes" "$c_p") | $(ratio "$c_p" "$c_o") |"
      done
    fi
    echo
  fi
fi

# --- The verifier on a simulated spinning disk -------------------------------

# The four lists of the cold-cache rows, on the simulated disk and on
# this machine's own: 8 files of 32 MiB and 2000 of 16 KiB written one
# after the other into directory $1 (in disk order, on a fresh file
# system), listed in that order, in reverse and shuffled.
readonly DISK_LISTS=(large-disk-order large-reverse small-disk-order small-shuffled)
declare -A DISK_LIST_SHOWN=([large-disk-order]="8 x 32 MiB, in disk order" [large-reverse]="8 x 32 MiB, in reverse order"
                            [small-disk-order]="2000 x 16 KiB, in disk order" [small-shuffled]="2000 x 16 KiB, shuffled")
write_disk_lists() {
  local dir=$1 i
  mkdir -p "$dir/large" "$dir/small"
  for ((i = 0; i < 8; i++)); do head -c 33554432 /dev/urandom >"$dir/large/l$i"; done
  "$python" -c 'import os, sys
for i in range(2000): open(f"{sys.argv[1]}/s{i:04d}", "wb").write(os.urandom(16384))' "$dir/small"
  (cd "$dir" && "${PEER[sha256sum]}" large/l*) >"$dir/large-disk-order"
  tac "$dir/large-disk-order" >"$dir/large-reverse"
  (cd "$dir" && "${PEER[sha256sum]}" small/s*) >"$dir/small-disk-order"
  shuf --random-source=<(yes) "$dir/small-disk-order" >"$dir/small-shuffled"
  sync
}

# The faster of two runs' "SECONDS [SEEKS]": $1, the best so far (empty
# before the first), or $2.
faster() {
  if [[ -z $1 ]] || awk -v a="${2%% *}" -v b="${1%% *}" 'BEGIN { exit !(a < b) }'; then echo "$2"; else echo "$1"; fi
}

# Runs ninesum-check and sha256sum -c on list $2, interleaved, $spin_runs
# times each, through $1 (a function given the list and the command that
# prints the run's "SECONDS [SEEKS]"); sets best_n and best_p to the
# faster run of each. $3 says where, for the message of a run that fails.
best_of_runs() {
  local run=$1 list=$2 where=$3 got i
  best_n="" best_p=""
  for ((i = 0; i < spin_runs; i++)); do
    got=$("$run" "$list" "$checker") || die "ninesum-check $list failed $where"
    best_n=$(faster "$best_n" "$got")
    got=$("$run" "$list" "${PEER[sha256sum]}" -c) || die "sha256sum -c $list failed $where"
    best_p=$(faster "$best_p" "$got")
  done
}

if want spinning; then
  echo "### ninesum-check on a simulated spinning disk"
  echo
  checker=$(dirname "$ninesum")/ninesum-check
  spin=$here/spinning_disk.sh
  [[ -x $checker ]] || die "no ninesum-check beside $ninesum"
  if ! reason=$("$spin" check); then
    echo "Skipped: $reason. The simulated disk needs root, /dev/fuse, loop devices and python3-fusepy."
  elif [[ -z ${PEER[sha256sum]:-} ]]; then
    echo "Skipped: no sha256sum in /usr/bin or /bin."
  else
    note "spinning disk: setting up and filling it (${SECONDS}s)"
    spin_dir=$work/spin
    mnt=$("$spin" up "$spin_dir" 640)
    write_disk_lists "$mnt"
    echo "An ext4 file system on a loop device marked rotational (mq-deadline, read_ahead_kb 128), over" \
         "bench/spinning_disk.py: a single-head 7200 rpm disk, 150 MB/s, a read that does not start where the last" \
         "ended costs 2 ms + 8 ms x sqrt(distance / disk size) + 4.17 ms, one request at a time. The page cache is" \
         "dropped before every run (\`echo 3 > /proc/sys/vm/drop_caches\`). Best of $spin_runs runs, interleaved;" \
         "seeks as the disk counted them in that run. Ratio = \`sha256sum -c\` time / ninesum-check time (higher is better)."
    echo
    echo "| List | ninesum-check s | seeks | sha256sum -c s | seeks | Ratio | Target | Met |"
    echo "|---|---:|---:|---:|---:|---:|---:|---|"
    # One cold run of a command on list $1: "seconds seeks".
    cold_run() {
      local list=$1 before after seconds
      shift
      sync
      echo 3 >/proc/sys/vm/drop_caches
      before=$("$spin" seeks "$spin_dir")
      seconds=$( { TIMEFORMAT=%R; time (cd "$mnt" && "$@" "$list" >/dev/null 2>&1); } 2>&1 ) || return 1
      after=$("$spin" seeks "$spin_dir")
      echo "$seconds $((after - before))"
    }
    for list in "${DISK_LISTS[@]}"; do
      note "spinning disk: $list (${SECONDS}s)"
      best_of_runs cold_run "$list" "on the simulated disk"
      read -r t_n s_n <<<"$best_n"
      read -r t_p s_p <<<"$best_p"
      r=$(ratio "$t_p" "$t_n")
      echo "| ${DISK_LIST_SHOWN[$list]} | $t_n | $s_n | $t_p | $s_p | $r | ${SPIN_TARGET[$list]} | $(meets "$r" "${SPIN_TARGET[$list]}") |"
    done
    echo
  fi
fi

# --- The verifier from a cold cache on this machine's own disk ---------------

if want cold; then
  echo "### ninesum-check from a cold cache on this machine's own disk"
  echo
  checker=$(dirname "$ninesum")/ninesum-check
  [[ -x $checker ]] || die "no ninesum-check beside $ninesum"
  if [[ $(id -u) != 0 ]]; then
    echo "Skipped: not root, so the page cache cannot be dropped (\`/proc/sys/vm/drop_caches\`)."
  elif [[ -z ${PEER[sha256sum]:-} ]]; then
    echo "Skipped: no sha256sum in /usr/bin or /bin."
  else
    note "cold cache: writing the files (${SECONDS}s)"
    write_disk_lists cold
    disk=$(df --output=source "$work" | tail -1)
    echo "The lists of the simulated disk's rows on the disk under TMPDIR ($disk, queue/rotational" \
         "$(cat "/sys/class/block/$(basename "$disk")/queue/rotational" 2>/dev/null || echo unknown))." \
         "The page cache is dropped before every run (\`echo 3 > /proc/sys/vm/drop_caches\`). Best of $spin_runs" \
         "runs, interleaved. Ratio = \`sha256sum -c\` time / ninesum-check time (higher is better)."
    echo
    echo "| List | ninesum-check s | sha256sum -c s | Ratio | Target | Met |"
    echo "|---|---:|---:|---:|---:|---|"
    # One run of a command on list $1 from a cold cache: its seconds.
    cold_seconds() {
      local list=$1
      shift
      sync
      echo 3 >/proc/sys/vm/drop_caches
      { TIMEFORMAT=%R; time (cd cold && "$@" "$list" >/dev/null 2>&1); } 2>&1
    }
    for list in "${DISK_LISTS[@]}"; do
      note "cold cache: $list (${SECONDS}s)"
      best_of_runs cold_seconds "$list" "from a cold cache"
      r=$(ratio "$best_p" "$best_n")
      echo "| ${DISK_LIST_SHOWN[$list]} | $best_n | $best_p | $r | 1.0 | $(meets "$r" 1.0) |"
    done
    echo
  fi
fi

if [[ ${#mismatches[@]} -gt 0 ]]; then
  echo "**Digest mismatch against the peer for: ${mismatches[*]}**"
fi
