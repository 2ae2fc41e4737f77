#!/usr/bin/env bash
# Measures a built ninesum against the tools it stands in for: coreutils'
# md5sum ... sha512sum, and "openssl dgst -sha3-N" for the SHA-3 tools, which
# coreutils lacks. Prints Markdown tables: throughput on one large file that
# sits in the page cache, a run over many small files, peak memory, and
# start-up time.
#
# Usage: bench/bench.sh [path/to/ninesum]        (default build/ninesum)
# Environment:
#   BENCH_SIZE_MB       size of the large file in MiB          (1024)
#   BENCH_RUNS          timed runs of each command, best kept  (3)
#   BENCH_SMALL_FILES   number of 4 KiB files                  (10000)
#   BENCH_STARTUP_RUNS  runs of each start-up measurement      (300)
#   TMPDIR              where the generated files go           (/tmp)
# Needs bash, coreutils and python3; uses openssl, hyperfine and GNU time
# (/usr/bin/time) when they are installed and says so when one is missing.
set -euo pipefail

readonly TOOLS=(md5sum sha1sum sha256sum sha384sum sha512sum
                sha3sum224 sha3sum256 sha3sum384 sha3sum512)
# Throughput ratios (ninesum / peer) the project aims for, per tool.
declare -A TARGET=([md5sum]=0.85 [sha1sum]=1.10 [sha256sum]=2.50
                   [sha384sum]=1.00 [sha512sum]=1.00 [sha3sum224]=1.00
                   [sha3sum256]=1.00 [sha3sum384]=1.00 [sha3sum512]=1.00)
readonly SMALL_TARGET=0.90
readonly MEMORY_TARGET_KIB=4096

ninesum=${1:-build/ninesum}
size_mb=${BENCH_SIZE_MB:-1024}
runs=${BENCH_RUNS:-3}
small_count=${BENCH_SMALL_FILES:-10000}
startup_runs=${BENCH_STARTUP_RUNS:-300}

die() { echo "bench.sh: $*" >&2; exit 1; }
note() { echo "$*" >&2; }

[[ -x $ninesum && -f $ninesum ]] || die "no executable at $ninesum (build first, or pass its path)"
ninesum=$(cd "$(dirname "$ninesum")" && pwd)/$(basename "$ninesum")
command -v python3 >/dev/null || die "python3 is needed for timing"
# The interpreter itself, not a version manager's shim in front of it, which
# can take a second to start.
python=$(python3 -c 'import sys; print(sys.executable)')
for n in "$size_mb" "$runs" "$small_count" "$startup_runs"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || die "sizes and counts must be positive integers, got '$n'"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ninesum-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
cd "$work"

# The runner starts each command directly (no shell), with standard input
# and output on /dev/null, alternating between the commands so that any
# disturbance from other load falls on all of them alike, and prints for
# each command its best wall time in seconds and its largest max RSS in KiB.
# Max RSS comes from GNU time when it is given: the rusage of a child that a
# python process spawns also counts the python process's own high-water mark,
# which the kernel carries over at exec, so it would hide a few MiB.
cat >run.py <<'EOF'
import os, sys, time

def run(argv, rss_file):
    if rss_file:
        argv = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + argv
    actions = [(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0)]
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    _, status, _ = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit("command failed: " + " ".join(argv[:8]))
    rss = int(open(rss_file).read().split()[-1]) if rss_file else 0
    return elapsed, rss

runs, rss_file = int(sys.argv[1]), sys.argv[2]
commands, current = [], []
for word in sys.argv[3:]:
    if word == ":::":
        commands.append(current)
        current = []
    else:
        current.append(word)
commands.append(current)
best = [float("inf")] * len(commands)
peak = [0] * len(commands)
for _ in range(runs):
    for i, argv in enumerate(commands):
        elapsed, rss = run(argv, rss_file)
        best[i] = min(best[i], elapsed)
        peak[i] = max(peak[i], rss)
for b, p in zip(best, peak):
    print(f"{b:.6f} {p}")
EOF

gnu_time=""
[[ -x /usr/bin/time ]] && /usr/bin/time -f %M -o time.out true 2>/dev/null && gnu_time=$work/time.out
[[ -n $gnu_time ]] || note "GNU time (/usr/bin/time) missing: peak memory not measured (apt-get install time)"
have_openssl_sha3=false
openssl dgst -sha3-256 /dev/null >/dev/null 2>&1 && have_openssl_sha3=true
$have_openssl_sha3 || note "openssl with SHA-3 missing: SHA-3 rows have no peer"

# The peer command for a tool, as words on one line; empty when there is none.
peer_of() {
  case $1 in
    sha3sum*) $have_openssl_sha3 && echo "openssl dgst -sha3-${1#sha3sum}" ;;
    *) command -v "$1" >/dev/null && echo "$1" ;;
  esac
  return 0
}

# The first hex digest that a command prints (coreutils and ninesum: first
# word; openssl: the word after "= ").
first_digest() {
  "$@" 2>/dev/null | head -n 1 | sed -e 's/^.*= //' -e 's/ .*//'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
mbps() { awk -v bytes="$1" -v s="$2" 'BEGIN { printf "%.0f\n", bytes / s / 1e6 }'; }
ms() { awk -v s="$1" -v d="${2:-3}" 'BEGIN { printf "%.*f\n", d, s * 1000 }'; }
meets() { awk -v a="$1" -v b="$2" 'BEGIN { print (a >= b ? "yes" : "**no**") }'; }

# --- Inputs -----------------------------------------------------------------

note "generating ${size_mb} MiB file and ${small_count} files of 4 KiB in $work"
big=$work/big.bin
head -c $((size_mb * 1048576)) /dev/urandom >"$big"
mkdir small
head -c $((small_count * 4096)) /dev/urandom | split -b 4096 -a 6 -d - small/f
sync
big_bytes=$(stat -c %s "$big")
cat "$big" >/dev/null
small_files=(small/*)
[[ ${#small_files[@]} -eq $small_count ]] || die "expected $small_count small files, found ${#small_files[@]}"

# A sample that crosses a read-block boundary, to check every tool's digest
# against its peer's before timing it.
head -c 100001 /dev/urandom >sample.bin
mismatches=()
for tool in "${TOOLS[@]}"; do
  peer=$(peer_of "$tool")
  [[ -n $peer ]] || continue
  # shellcheck disable=SC2086  # the peer is several words by design
  if [[ $(first_digest "$ninesum" "$tool" sample.bin) != "$(first_digest $peer sample.bin)" ]]; then
    mismatches+=("$tool")
  fi
done
[[ ${#mismatches[@]} -eq 0 ]] || note "DIGEST MISMATCH against the peer for: ${mismatches[*]}"

echo "## ninesum benchmark"
echo
echo "$(date -u +%Y-%m-%d), $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
     "$(sha256sum --version | head -n 1), $(openssl version 2>/dev/null || echo 'no openssl')."
echo "Best of $runs runs, files warm in the page cache; MB = 10^6 bytes;" \
     "ratio = ninesum throughput / peer throughput (higher is better)."
echo

# --- Large file throughput --------------------------------------------------

echo "### One ${size_mb} MiB file"
echo
echo "| Tool | Peer | ninesum MB/s | peer MB/s | Ratio | Target | Met |"
echo "|---|---|---:|---:|---:|---:|---|"
ninesum_peak=0
ninesum_peak_tool=""
for tool in "${TOOLS[@]}"; do
  note "large file: $tool (${SECONDS}s)"
  peer=$(peer_of "$tool")
  cat "$big" >/dev/null
  if [[ -z $peer ]]; then
    read -r t_n rss_n < <("$python" run.py "$runs" "$gnu_time" "$ninesum" "$tool" "$big")
    echo "| $tool | none | $(mbps "$big_bytes" "$t_n") | n/a | n/a | ${TARGET[$tool]} | n/a |"
  else
    # shellcheck disable=SC2086
    { read -r t_n rss_n; read -r t_p _; } < <("$python" run.py "$runs" "$gnu_time" \
        "$ninesum" "$tool" "$big" ::: $peer "$big")
    r=$(ratio "$t_p" "$t_n")
    echo "| $tool | \`$peer\` | $(mbps "$big_bytes" "$t_n") | $(mbps "$big_bytes" "$t_p") | $r | ${TARGET[$tool]} | $(meets "$r" "${TARGET[$tool]}") |"
  fi
  if ((rss_n > ninesum_peak)); then ninesum_peak=$rss_n; ninesum_peak_tool=$tool; fi
done
echo

# --- Many small files -------------------------------------------------------

echo "### ${small_count} files of 4 KiB in one invocation"
echo
# Whether this build expands a quoted pattern itself: then it prints one line
# per file.
pattern_lines=$("$ninesum" sha256sum 'small/*' 2>/dev/null | wc -l)
pattern_ok=false
[[ $pattern_lines -eq $small_count ]] && pattern_ok=true
echo "Operands: the shell's expansion of \`small/*\` for both; \"pattern\" passes \`'small/*'\` quoted, so that ninesum expands it itself."
echo
echo "| Tool | Peer | ninesum ms | peer ms | Ratio | ninesum pattern ms | Pattern ratio | Target | Met |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---|"
for tool in "${TOOLS[@]}"; do
  peer=$(peer_of "$tool")
  [[ -n $peer ]] || continue
  note "small files: $tool (${SECONDS}s)"
  cat "${small_files[@]}" >/dev/null
  # shellcheck disable=SC2086
  { read -r t_n _; read -r t_p _; } < <("$python" run.py "$runs" "" \
      "$ninesum" "$tool" "${small_files[@]}" ::: $peer "${small_files[@]}")
  r=$(ratio "$t_p" "$t_n")
  if $pattern_ok; then
    read -r t_pat _ < <("$python" run.py "$runs" "" "$ninesum" "$tool" 'small/*')
    pat_ms=$(ms "$t_pat" 1)
    pat_r=$(ratio "$t_p" "$t_pat")
  else
    pat_ms="n/a"
    pat_r="n/a"
  fi
  echo "| $tool | \`$peer\` | $(ms "$t_n" 1) | $(ms "$t_p" 1) | $r | $pat_ms | $pat_r | $SMALL_TARGET | $(meets "$r" "$SMALL_TARGET") |"
done
if ! $pattern_ok; then
  echo
  echo "Pattern column n/a: this build printed $pattern_lines lines for \`'small/*'\`, not $small_count."
fi
echo

# --- Peak memory ------------------------------------------------------------

echo "### Peak memory (max RSS) on the ${size_mb} MiB file"
echo
if [[ -n $gnu_time ]]; then
  read -r _ rss_cat < <("$python" run.py 3 "$gnu_time" cat "$big")
  read -r _ rss_true < <("$python" run.py 3 "$gnu_time" true)
  read -r _ rss_core < <("$python" run.py 1 "$gnu_time" sha256sum "$big")
  extra=$((ninesum_peak - rss_cat))
  echo "| Program | Max RSS KiB |"
  echo "|---|---:|"
  echo "| ninesum (largest of the nine tools: $ninesum_peak_tool) | $ninesum_peak |"
  echo "| coreutils \`sha256sum\` | $rss_core |"
  echo "| \`cat FILE\` (plain C program reading the file) | $rss_cat |"
  echo "| \`true\` | $rss_true |"
  echo
  echo "ninesum above \`cat\`: $extra KiB (target: under $MEMORY_TARGET_KIB KiB): $(meets $((MEMORY_TARGET_KIB - extra)) 1)."
else
  echo "Not measured: GNU time (/usr/bin/time) is not installed."
fi
echo

# --- Start-up ---------------------------------------------------------------

echo "### Start-up: \`sha256sum\` on empty standard input"
echo
note "start-up (${SECONDS}s)"
if command -v hyperfine >/dev/null; then
  # hyperfine gives the commands /dev/null as standard input.
  hyperfine -N --warmup 20 --runs "$startup_runs" --style none --export-json startup.json \
      "$ninesum sha256sum" "sha256sum" "true" >/dev/null 2>&1
  read -r s_n s_p s_t < <("$python" -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"], r[1]["median"], r[2]["median"])' startup.json)
  how="median of $startup_runs runs (hyperfine -N, 20 warm-up runs)"
else
  { read -r s_n _; read -r s_p _; read -r s_t _; } < <("$python" run.py "$startup_runs" "" \
      "$ninesum" sha256sum ::: sha256sum ::: true)
  how="best of $startup_runs runs (python posix_spawn; hyperfine not installed)"
fi
echo "| Command | ms |"
echo "|---|---:|"
echo "| \`ninesum sha256sum\` | $(ms "$s_n") |"
echo "| coreutils \`sha256sum\` | $(ms "$s_p") |"
echo "| \`true\` (floor: start and exit of a C program) | $(ms "$s_t") |"
echo
echo "Time ratio ninesum / coreutils: $(ratio "$s_n" "$s_p") (lower is better; $how)."
if [[ ${#mismatches[@]} -gt 0 ]]; then
  echo
  echo "**Digest mismatch against the peer for: ${mismatches[*]}**"
fi
