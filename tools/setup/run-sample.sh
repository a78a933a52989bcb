#!/usr/bin/env bash
# Installs everything, builds the release programs, writes the sample
# collection and runs veskara on it.
#   tools/setup/run-sample.sh [SOURCE_CACHE_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
veskara_install_deps "${1:-}"
build="$VESKARA_ROOT/build/release"
veskara_configure Release "$build" -DVESKARA_BUILD_TESTS=OFF -DVESKARA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
assets="$build/sample/assets"
echo "Running veskara on the sample collection in $assets"
status=0
"$build/src/game/veskara" --assets "$assets" --user-data-root "$build/sample/user" "$@" || status=$?
echo "veskara exited with status $status"
exit "$status"
