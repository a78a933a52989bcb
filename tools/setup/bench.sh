#!/usr/bin/env bash
# Builds the benchmarks (release) and runs each one. Every figure is printed
# beside a baseline or the common alternative measured in the same run, and
# each program ends with the ratios: medians of five repetitions run in
# random order, so that a busy machine or the heap left by one benchmark
# does not favour the next. A program that fails (a benchmark it declares
# did not run) does not stop the others; the run ends with their list and
# exits non-zero.
#   tools/setup/bench.sh [SOURCE_CACHE_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
veskara_install_deps "${1:-}"
build="$VESKARA_ROOT/build/bench"
veskara_configure Release "$build" -DVESKARA_BUILD_TESTS=OFF -DVESKARA_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
failed=()
for b in "$build"/bench/bench_*; do
  [[ -x $b ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true ||
    failed+=("$(basename "$b")")
done
if ((${#failed[@]} > 0)); then
  echo "== programs that failed: ${#failed[@]}"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "== every benchmark program ran"
