#!/usr/bin/env bash
# Installs everything, builds the release programs, writes the sample
# collection and starts the game on it: a window opens on the pack list,
# where the sample pack and the duel pack are offered; choosing one opens
# its title. The game's preferences and user data stay in the build folder, so
# later runs remember what earlier ones chose, as they would for a player.
# The game's log goes to build/release/sample/veskara.log (each run appends
# to it), the file to send with a report of a problem.
# Without a display it runs the resource probe instead (the identity of the
# active pack, or why there is none) and exits with the probe's status.
#   tools/setup/run-sample.sh [SOURCE_CACHE_DIR [VESKARA_ARGUMENTS...]]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
veskara_install_deps "${1:-}"
build="$VESKARA_ROOT/build/release"
# The test font has no Latin letters; the game's window draws the sample's
# Chinese texts, its numbers and the key names with a CJK font that has both.
veskara_configure Release "$build" -DVESKARA_BUILD_TESTS=OFF -DVESKARA_BUILD_BENCH=OFF \
  -DVESKARA_SAMPLE_COLLECTION_FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
cmake --build "$build" -j "$(nproc)"
assets="$build/sample/assets"
user="$build/sample/user"
# The preference folder (log, remembered pack) lives below XDG_DATA_HOME.
export XDG_DATA_HOME="$build/sample/preferences"
mkdir -p "$user" "$XDG_DATA_HOME"
command=("$build/src/game/veskara" --assets "$assets" --user-data-root "$user")

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "This machine has no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the game needs a window."
  echo "Running the resource probe on the sample collection instead."
  echo "For the headless check of the whole program run tools/setup/test-all.sh"
  command+=(--resource-id veskara-sample --probe-resource "${@:2}")
  echo "Command: ${command[*]}"
  status=0
  "${command[@]}" || status=$?
  case "$status" in
    0) echo "veskara exited with status 0: the lines above are the active pack's identity" ;;
    *) echo "veskara exited with status $status" ;;
  esac
  exit "$status"
fi

log="$build/sample/veskara.log"
command+=(--log-file "$log" "${@:2}")
echo "Starting the game on the sample collection in $assets"
echo "The game's log: $log"
echo "Command: XDG_DATA_HOME=$XDG_DATA_HOME ${command[*]}"
status=0
"${command[@]}" || status=$?
echo "veskara exited with status $status"
exit "$status"
