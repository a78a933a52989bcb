#!/usr/bin/env bash
# Installs everything, builds the release programs, writes the sample
# collection and runs veskara's resource probe on it (the game itself does
# not start yet): the probe prints the identity of the active pack, or why
# there is none, and its exit status.
#   tools/setup/run-sample.sh [SOURCE_CACHE_DIR [VESKARA_ARGUMENTS...]]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
veskara_install_deps "${1:-}"
build="$VESKARA_ROOT/build/release"
veskara_configure Release "$build" -DVESKARA_BUILD_TESTS=OFF -DVESKARA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
assets="$build/sample/assets"
user="$build/sample/user"
command=("$build/src/game/veskara" --assets "$assets" --user-data-root "$user" --resource-id veskara-sample
         --probe-resource "${@:2}")
echo "Running the resource probe on the sample collection in $assets"
echo "Command: ${command[*]}"
status=0
"${command[@]}" || status=$?
case "$status" in
  0) echo "veskara exited with status 0: the lines above are the active pack's identity" ;;
  4) echo "veskara exited with status 4: no pack is active yet; add --resource-id <id> to choose one" ;;
  *) echo "veskara exited with status $status" ;;
esac
exit "$status"
