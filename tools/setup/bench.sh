#!/usr/bin/env bash
# Builds the benchmarks (release) and runs each one; every figure is printed
# beside a baseline measured in the same run.
#   tools/setup/bench.sh [SOURCE_CACHE_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
veskara_install_deps "${1:-}"
build="$VESKARA_ROOT/build/bench"
veskara_configure Release "$build" -DVESKARA_BUILD_TESTS=OFF -DVESKARA_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
for b in "$build"/bench/bench_*; do
  [[ -x $b ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
