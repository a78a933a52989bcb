#!/usr/bin/env bash
# Builds from clean with the compiler cache off and reports where the time
# goes: the total, the compile and link time summed over steps, and the
# twenty slowest steps (translation units, precompiled headers, links).
#
#   tools/setup/build-times.sh [BUILD_TYPE [SOURCE_CACHE_DIR]]
#
# BUILD_TYPE is Sanitize (the test command's build, the default) or Release
# (the run command's). The build uses every core the process may use, so
#   taskset -c 0,1 tools/setup/build-times.sh
# shows what a 2-core machine takes. The build goes to build/times-<type>.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
type=${1:-Sanitize}
veskara_install_deps "${2:-}"
build="$VESKARA_ROOT/build/times-${type,,}"
rm -rf "$build"
export CCACHE_DISABLE=1
veskara_configure "$type" "$build" -DVESKARA_BUILD_BENCH=OFF
jobs=$(nproc)
start=$(date +%s.%N)
cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log"; exit 1; }
end=$(date +%s.%N)

# .ninja_log: start ms, end ms, mtime, output, command hash (one line per step).
awk -v wall="$(echo "$end - $start" | bc)" -v jobs="$jobs" -v type="$type" '
  NR > 1 {
    # A step with several outputs has one line per output.
    if (($1 " " $2 " " $5) in seen) next
    seen[$1 " " $2 " " $5] = 1
    d = ($2 - $1) / 1000; out = $4
    if (out ~ /\.(o|gch)$/) { compile += d; ncompile++ } else if (out !~ /\.(stamp|cmake|txt)$/) { link += d; nlink++ }
    printf "%9.2f %s\n", d, out
  }
  END {
    printf "%s build, %d jobs: %.0f s wall; %d compile steps %.0f s, %d other steps %.0f s (summed)\n",
           type, jobs, wall, ncompile, compile, nlink, link > "/dev/stderr"
  }' "$build/.ninja_log" 2>"$build/summary.txt" | sort -rn | head -n 20 >"$build/slowest.txt"
cat "$build/summary.txt"
echo "Twenty slowest steps (seconds):"
cat "$build/slowest.txt"
