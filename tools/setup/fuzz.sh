#!/usr/bin/env bash
# Fuzzes every harness of fuzz/ in turn with libFuzzer, and prints for each
# the executions run, executions per second, coverage reached and findings.
#
#   tools/setup/fuzz.sh [SECONDS_PER_HARNESS] [HARNESS...]
#
# Default: 180 seconds for every harness. Builds with clang, AddressSanitizer
# and UBSan in build/fuzz (the rest of the project keeps g++). Each harness
# starts from its seeds, hand-written corpus and regression files, and keeps
# what it learns in build/fuzz/corpus/<name>, so a later run goes on from
# there. A finding is written to build/fuzz/findings/<name>/; once the fault
# is fixed, copy the input into fuzz/regressions/<name>/ so that the tests
# replay it from then on. FUZZ_JOBS (default 1, at most 3) runs that many
# fuzzing processes per harness.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=${1:-180}
shift || true
[[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 ]] || { echo "usage: fuzz.sh [SECONDS_PER_HARNESS] [HARNESS...]" >&2; exit 64; }
jobs=${FUZZ_JOBS:-1}
[[ $jobs =~ ^[1-3]$ ]] || { echo "FUZZ_JOBS must be 1, 2 or 3" >&2; exit 64; }

veskara_install_deps ""
build="$VESKARA_ROOT/build/fuzz"
veskara_configure Sanitize "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVESKARA_FUZZ=ON -DVESKARA_BUILD_TESTS=OFF -DVESKARA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target fuzz_all >/dev/null

if (($#)); then
  names=("$@")
else
  names=()
  for source in "$VESKARA_ROOT"/fuzz/harnesses/*/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi

# A quarantine smaller than the default keeps memory use and cache misses
# down (about twice the executions per second); freed blocks still stay
# poisoned for the rest of an input.
export ASAN_OPTIONS=quarantine_size_mb=32
export UBSAN_OPTIONS=print_stacktrace=1

summary=()
for name in "${names[@]}"; do
  harness="$build/fuzz/fuzz_$name"
  [[ -x $harness ]] || { echo "no harness named $name" >&2; exit 1; }
  corpus="$build/fuzz/corpus/$name"
  findings="$build/fuzz/findings/$name"
  log="$build/fuzz/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  inputs=("$corpus")
  for extra in "$build/fuzz/seeds/$name" "$VESKARA_ROOT/fuzz/corpus/$name" "$VESKARA_ROOT/fuzz/regressions/$name"; do
    [[ -d $extra ]] && inputs+=("$extra")
  done
  # The readers log every refusal; closing the harness's own output keeps the
  # fuzzer fast (its reports still reach the log). Inputs are capped at 16 KiB,
  # past what any reader needs to reach its deepest checks. A sprite of a few
  # hundred bytes may ask for the most pixels the decoders' caps allow, which
  # takes seconds under the sanitizers on a busy machine: the 30 s timeout
  # still catches a hang without reporting those.
  options=(-max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1 -close_fd_mask=3
           -max_len=16384 -rss_limit_mb=2560 -timeout=30)
  [[ -f $VESKARA_ROOT/fuzz/dictionaries/$name.dict ]] && options+=(-dict="$VESKARA_ROOT/fuzz/dictionaries/$name.dict")
  ((jobs > 1)) && options+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

  echo "== $name: ${seconds}s"
  before=$(find "$findings" -type f | wc -l)
  "$harness" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || true
  found=$(( $(find "$findings" -type f | wc -l) - before ))

  # The final statistics, or with FUZZ_JOBS the last status line of the forks.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  [[ -n $runs ]] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -n1 | tr -d '#')
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  [[ -n $speed ]] || speed=$(grep -oE 'exec/s:? [0-9]+' "$log" | tail -n1 | grep -oE '[0-9]+$')
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n1)
  line=$(printf '%-18s runs %-10s exec/s %-7s %-20s findings %s' "$name" "${runs:-?}" "${speed:-?}" \
         "${coverage:-cov: ?}" "$found")
  echo "$line"
  ((found == 0)) || echo "   see $findings and $log"
  summary+=("$line")
done

echo
echo "== summary (${seconds}s per harness)"
printf '%s\n' "${summary[@]}"
