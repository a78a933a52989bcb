#!/usr/bin/env bash
# Installs everything, builds with AddressSanitizer + UBSan and runs every test.
#   tools/setup/test-all.sh [SOURCE_CACHE_DIR]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
veskara_install_deps "${1:-}"
build="$VESKARA_ROOT/build/sanitize"
veskara_configure Sanitize "$build" -DVESKARA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
