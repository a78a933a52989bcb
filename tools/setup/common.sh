# Shared by the set-up scripts: installs the dependencies and configures a build.
# Usage inside a script: source common.sh; veskara_configure <build type> <build dir> [cmake args...]
set -euo pipefail
VESKARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

veskara_install_deps() { # [source cache]
  local out
  out=$("$VESKARA_ROOT/tools/setup/install-deps.sh" "${1:-}")
  VESKARA_DEPS_PREFIX=$(printf '%s\n' "$out" | sed -n 's/^VESKARA_DEPS_PREFIX=//p' | tail -n1)
  [[ -n $VESKARA_DEPS_PREFIX ]] || { echo "dependency installation gave no prefix" >&2; return 1; }
}

veskara_configure() { # build type, build dir, extra cmake args...
  local type=$1 dir=$2; shift 2
  cmake -S "$VESKARA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DVESKARA_DEPS_PREFIX="$VESKARA_DEPS_PREFIX" "$@" >/dev/null
}
