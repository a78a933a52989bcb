#!/usr/bin/env bash
# Installs everything Veskara needs on a Debian 12 machine (run as root).
#
#   tools/setup/install-deps.sh [SOURCE_CACHE_DIR]
#
# Debian packages come from apt. SDL 3, SDL3_image, SDL3_ttf and Lua 5.5 are
# not packaged for Debian 12: they are built from Debian's own source tarballs
# into a prefix outside the checkout, keyed by their versions and checksums, so
# that later runs (and other clones on the same machine) reuse it.
# Each tarball is fetched by the first route that gives it with its pinned
# checksum: the source-cache folder, the archive's pool, then the suites'
# source indexes (see fetch-sources.sh).
#
# Prints the prefix on its last line, as "VESKARA_DEPS_PREFIX=<path>".
set -euo pipefail

source_cache=${1:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
deps_root=${VESKARA_DEPS_ROOT:-/opt/veskara-deps}
jobs=$(nproc 2>/dev/null || echo 2)

log() { printf '[deps] %s\n' "$*" >&2; }

# ---------------------------------------------------------------- packages
apt_packages=(
  build-essential cmake ninja-build pkg-config ccache git xz-utils ca-certificates
  dpkg-dev file openssl
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  libcurl4-openssl-dev liblzo2-dev libzip-dev zlib1g-dev
  libfreetype-dev libharfbuzz-dev libpng-dev libjpeg-dev libwebp-dev libtiff-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols
  libegl-dev libgl-dev libgles-dev libdrm-dev libgbm-dev libdecor-0-dev
  libasound2-dev libpulse-dev libpipewire-0.3-dev libudev-dev libdbus-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev  # benchmark only: the peer library of bench_json
  xvfb xauth fonts-droid-fallback fonts-dejavu-core fonts-wqy-microhei locales lzop
  libinih-dev  # the INI benchmark's peer only
  gpg gpg-agent
  unzip python3 strace  # test-only: the save package tests check archives with unzip, zipinfo and zipfile; the updater tests end or fail its renames and removals with strace
  clang-14 libfuzzer-14-dev
)

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  log "installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale with a decimal comma, for tests that prove numbers are read and
# written independently of the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  log "generating the de_DE.UTF-8 locale"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || log "could not generate de_DE.UTF-8"
fi

# Earlier versions of this script added deb-src lists of testing suites to the
# machine's apt sources; once such a suite's Release file expires, every
# `apt-get update` fails. Sources are now read through a private apt folder.
for old_list in /etc/apt/sources.list.d/veskara-src-*.list; do
  [[ -f $old_list ]] || continue
  log "removing $old_list, left by an earlier version of this script"
  rm -f "$old_list"
done

# ---------------------------------------------------------------- sources
# name|debian source package|suite|tarball|sha256
sources=(
  "sdl|libsdl3|trixie|libsdl3_3.2.10+ds.orig.tar.xz|dede2b1f08d2a7c6c5ec558258de75c846c5e3ea5e5687f8b2f9d896c8467335"
  "sdl_image|libsdl3-image|trixie|libsdl3-image_3.2.4+ds.orig.tar.xz|7f689c5a95ad916cb8daca042b995ad136a6a1dc925f151d70ed4ce25dcc4614"
  "sdl_ttf|libsdl3-ttf|trixie|libsdl3-ttf_3.2.2+ds.orig.tar.xz|b10a1a0796955f48b766a87195a24523324b8dbf8c88d8626cfbfd050f8acfdf"
  "lua|lua5.5|forky|lua5.5_5.5.1.orig.tar.gz|1c4b4068d67061f2a2231ad2b5422e77acea1487ea9890f6320af614f4373dce"
)

# Bump when the way the libraries are configured or built changes.
build_recipe=1
# The prefix key changes whenever a tarball, the recipe or the Lua build file changes.
key=$( { printf '%s\n' "${sources[@]}" "recipe $build_recipe"; cat "$here/lua-CMakeLists.txt"; } \
       | sha256sum | cut -c1-16)
prefix="$deps_root/$key"

if [[ -f "$prefix/.complete" ]]; then
  log "dependency prefix up to date: $prefix"
  echo "VESKARA_DEPS_PREFIX=$prefix"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/veskara-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tarballs"

unpack() { # tarball -> prints the unpacked top folder
  local dest="$work/src/$1"
  mkdir -p "$dest"
  tar -xf "$work/tarballs/$2" -C "$dest"
  find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n1
}

rm -rf "$prefix.partial"
mkdir -p "$prefix.partial"
stage="$prefix.partial"

deps_work=$work
source "$here/fetch-sources.sh"
for entry in "${sources[@]}"; do
  IFS='|' read -r name pkg suite file sum <<<"$entry"
  deps_fetch_tarball "$pkg" "$suite" "$file" "$sum" "$work/tarballs"
done

cmake_build() { # source dir, build dir, extra args...
  local src=$1 bld=$2; shift 2
  cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DCMAKE_INSTALL_LIBDIR=lib "$@" >"$bld.configure.log" 2>&1 \
    || { tail -n 40 "$bld.configure.log" >&2; return 1; }
  cmake --build "$bld" -j "$jobs" >"$bld.build.log" 2>&1 || { tail -n 40 "$bld.build.log" >&2; return 1; }
  cmake --install "$bld" >/dev/null
}

log "building SDL 3 (a few minutes)"
sdl_src=$(unpack sdl libsdl3_3.2.10+ds.orig.tar.xz)
cmake_build "$sdl_src" "$work/build-sdl" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF \
  -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF -DSDL_X11=ON -DSDL_WAYLAND=ON \
  -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=ON

log "building SDL3_image"
img_src=$(unpack sdl_image libsdl3-image_3.2.4+ds.orig.tar.xz)
cmake_build "$img_src" "$work/build-img" -DBUILD_SHARED_LIBS=ON -DSDLIMAGE_VENDORED=OFF \
  -DSDLIMAGE_SAMPLES=OFF -DSDLIMAGE_TESTS=OFF -DSDLIMAGE_AVIF=OFF -DSDLIMAGE_JXL=OFF \
  -DSDLIMAGE_WEBP=ON -DSDLIMAGE_TIF=ON -DSDLIMAGE_PNG=ON -DSDLIMAGE_JPG=ON \
  -DSDLIMAGE_BACKEND_STB=OFF -DSDLIMAGE_DEPS_SHARED=OFF

log "building SDL3_ttf"
ttf_src=$(unpack sdl_ttf libsdl3-ttf_3.2.2+ds.orig.tar.xz)
cmake_build "$ttf_src" "$work/build-ttf" -DBUILD_SHARED_LIBS=ON -DSDLTTF_VENDORED=OFF \
  -DSDLTTF_SAMPLES=OFF -DSDLTTF_TESTS=OFF -DSDLTTF_HARFBUZZ=ON -DSDLTTF_PLUTOSVG=OFF

log "building Lua 5.5 as C++"
lua_src=$(unpack lua lua5.5_5.5.1.orig.tar.gz)
cp "$here/lua-CMakeLists.txt" "$lua_src/CMakeLists.txt"
cmake_build "$lua_src" "$work/build-lua"

touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
log "dependencies installed in $prefix"
echo "VESKARA_DEPS_PREFIX=$prefix"
