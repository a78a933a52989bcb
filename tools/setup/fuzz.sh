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
#
# A harness that does not start (a dictionary libFuzzer cannot read, a
# missing program), ends early or finds a fault counts as failed; the others
# still run, and the script exits with 1 once all are done.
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
failed=()
started_at=$SECONDS
for name in "${names[@]}"; do
  harness="$build/fuzz/fuzz_$name"
  if [[ ! -x $harness ]]; then
    echo "no harness named $name" >&2
    summary+=("$(printf '%-18s FAILED: no such harness' "$name")")
    failed+=("$name")
    continue
  fi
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
  dictionary="$VESKARA_ROOT/fuzz/dictionaries/$name.dict"
  [[ -f $dictionary ]] || dictionary=
  [[ -z $dictionary ]] || options+=(-dict="$dictionary")
  ((jobs > 1)) && options+=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

  echo "== $name: ${seconds}s"
  before=$(find "$findings" -type f | wc -l)
  began=$SECONDS
  status=0
  "$harness" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || status=$?
  took=$((SECONDS - began))
  found=$(( $(find "$findings" -type f | wc -l) - before ))

  # The final statistics, or with FUZZ_JOBS the last status line of the forks.
  # A harness that never started has none of them.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  [[ -n $runs ]] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -n1 | tr -d '#' || true)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  [[ -n $speed ]] || speed=$( (grep -oE 'exec/s:? [0-9]+' "$log" || true) | tail -n1 | grep -oE '[0-9]+$' || true)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n1 || true)

  # Started: libFuzzer read the dictionary it was given and set out to fuzz
  # (its INITED line, or in fork mode the line that starts the forks).
  problem=
  if [[ -n $dictionary ]] && ! grep -qE '^Dictionary: [0-9]+ entries' "$log"; then
    problem="did not start: dictionary refused"
  elif ((found > 0)); then
    problem="findings $found"
  elif ! grep -qE '^#[0-9]+[[:space:]]+INITED|fuzzing in separate process' "$log"; then
    problem="did not start"
  elif ((status != 0)); then
    problem="exit status $status"
  fi
  line=$(printf '%-18s runs %-10s exec/s %-7s %-20s %4ss  ' "$name" "${runs:-?}" "${speed:-?}" \
         "${coverage:-cov: ?}" "$took")
  if [[ -n $problem ]]; then
    line+="FAILED: $problem"
    failed+=("$name")
    echo "$line"
    echo "   see $log$( ((found == 0)) || echo " and $findings")"
  else
    line+="findings 0"
    echo "$line"
  fi
  summary+=("$line")
done

echo
echo "== summary (${seconds}s per harness, $(( SECONDS - started_at ))s in all)"
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "${#failed[@]} of ${#names[@]} harnesses failed: ${failed[*]}" >&2
  exit 1
fi
