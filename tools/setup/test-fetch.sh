#!/usr/bin/env bash
# Runs the tarball fetch routes of install-deps.sh against a local archive laid
# out like Debian's (a pool, and dists/ whose Release files have expired), so a
# broken route shows without network. Run by CTest; exits non-zero on failure.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/veskara-fetch-test.XXXXXX")
export GNUPGHOME="$root/gnupg"
trap 'gpgconf --kill gpg-agent 2>/dev/null || true; rm -rf "$root"' EXIT
archive="$root/archive"
deps_work="$root/work"
mkdir -p "$deps_work" "$root/apt.conf.d" "$root/trusted.gpg.d"
mkdir -m 700 "$GNUPGHOME"
source "$here/fetch-sources.sh"

# apt configured as on a fresh machine, whatever this one's settings: Release
# files are checked for validity, and the test archive's key is the only one
# trusted (APT_CONFIG is read first, and here replaces the machine's parts).
printf '%s\n' "Dir::Etc::Parts \"$root/apt.conf.d\";" 'Dir::Etc::Main "/dev/null";' \
  "Dir::Etc::Trusted \"$root/trusted.gpg\";" "Dir::Etc::TrustedParts \"$root/trusted.gpg.d\";" \
  'Acquire::Check-Valid-Until "true";' >"$root/apt.conf"
export APT_CONFIG="$root/apt.conf"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Test Archive <archive@example.invalid>' ed25519 sign never
gpg --batch --export >"$root/trusted.gpg.d/test-archive.gpg"

passed=0 failed=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then
    passed=$((passed + 1)); echo "ok   $what"
  else
    failed=$((failed + 1)); echo "FAIL $what"
  fi
}

sha() { sha256sum "$1" | cut -d' ' -f1; }
size() { stat -c %s "$1"; }

# Makes an orig tarball and a .dsc for <package> <upstream> in <pool dir> and
# lists them in <suite>'s source index; prints the tarball's checksum.
add_source() { # suite, package, upstream version, pool dir (relative)
  local suite=$1 pkg=$2 up=$3 dir=$4
  local orig="${pkg}_${up}.orig.tar.gz" dsc="${pkg}_${up}-1.dsc"
  mkdir -p "$archive/$dir" "$root/src/$pkg-$up" "$archive/dists/$suite/main/source"
  if [[ ! -f $archive/$dir/$orig ]]; then
    echo "$pkg $up" >"$root/src/$pkg-$up/README"
    tar -czf "$archive/$dir/$orig" -C "$root/src" "$pkg-$up"
    echo "Source: $pkg" >"$archive/$dir/$dsc"
  fi
  local f
  {
    echo "Package: $pkg"
    echo "Binary: $pkg"
    echo "Version: $up-1"
    echo "Maintainer: Test <test@example.invalid>"
    echo "Architecture: any"
    echo "Format: 3.0 (quilt)"
    echo "Directory: $dir"
    echo "Files:"
    for f in "$dsc" "$orig"; do
      echo " $(md5sum "$archive/$dir/$f" | cut -d' ' -f1) $(size "$archive/$dir/$f") $f"
    done
    echo "Checksums-Sha256:"
    for f in "$dsc" "$orig"; do
      echo " $(sha "$archive/$dir/$f") $(size "$archive/$dir/$f") $f"
    done
    echo
  } >>"$archive/dists/$suite/main/source/Sources"
  sha "$archive/$dir/$orig"
}

# A Release file that expired a month ago, as a snapshot's testing suite has.
write_release() { # suite
  local d="$archive/dists/$1" index="main/source/Sources" LC_ALL=C
  {
    echo "Origin: Test"
    echo "Codename: $1"
    echo "Date: $(date -u -d '40 days ago' '+%a, %d %b %Y %H:%M:%S UTC')"
    echo "Valid-Until: $(date -u -d '33 days ago' '+%a, %d %b %Y %H:%M:%S UTC')"
    echo "Components: main"
    echo "SHA256:"
    echo " $(sha "$d/$index") $(size "$d/$index") $index"
  } >"$d/Release"
  gpg --batch --yes --clearsign -o "$d/InRelease" "$d/Release"
}

# ---------------------------------------------------------------- the archive
# luafake: in its pool, found without any index.
sum_pool=$(add_source forky luafake 1.0 pool/main/l/luafake)
# libstale and libmoved sit where their pool path cannot be guessed, so only
# the suites' indexes find them. forky has moved libmoved on to 2.0; sid still
# carries 1.0.
sum_stale=$(add_source forky libstale 3.1 pool/main/s/libstale-files)
add_source forky libmoved 2.0 pool/main/m/libmoved-files >/dev/null
sum_moved=$(add_source sid libmoved 1.0 pool/main/m/libmoved-files)
# luabad: the archive's file differs from the pinned one.
add_source forky luabad 1.0 pool/main/l/luabad >/dev/null
sum_bad=$(echo "the pinned tarball" | sha256sum | cut -d' ' -f1)
mkdir -p "$archive/dists/sid/main/source"
touch "$archive/dists/sid/main/source/Sources"
write_release forky
write_release sid
export VESKARA_DEBIAN_MIRROR="file:$archive"

# ---------------------------------------------------------------- cases
fetched_from() { # dest dir, file, sha256
  deps_sha_ok "$1/$2" "$3" && [[ ! -L $1/$2 ]]
}

# The fixture really is stale: apt refuses it while checking validity.
stale_refused() {
  local dir="$root/apt-check"
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts"
  echo "deb-src [trusted=yes] $VESKARA_DEBIAN_MIRROR forky main" >"$dir/sources.list"
  local out
  out=$(deps_private_apt "$dir" apt-get update 2>&1 || true)
  grep -q 'forky/InRelease is expired' <<<"$out"
}
check "the fixture's forky Release file has expired" stale_refused

run_fetch() { # source cache, package, suite, file, sha256, dest dir; its log goes to $root/log
  source_cache=$1 deps_fetch_tarball "$2" "$3" "$4" "$5" "$6" 2>"$root/log"
}

check "pool route: fetched" run_fetch "" luafake forky luafake_1.0.orig.tar.gz "$sum_pool" "$root/a"
check "pool route: the pinned file is in place" fetched_from "$root/a" luafake_1.0.orig.tar.gz "$sum_pool"
check "pool route: no suite index was read" test ! -e "$deps_work/apt-forky"

check "stale suite index: a tarball only its index locates is fetched" \
  run_fetch "" libstale forky libstale_3.1.orig.tar.gz "$sum_stale" "$root/b"
check "stale suite index: the pinned file is in place" fetched_from "$root/b" libstale_3.1.orig.tar.gz "$sum_stale"

check "later suite: the version forky moved on from is fetched from sid" \
  run_fetch "" libmoved forky libmoved_1.0.orig.tar.gz "$sum_moved" "$root/c"
check "later suite: the pinned file is in place" fetched_from "$root/c" libmoved_1.0.orig.tar.gz "$sum_moved"
check "later suite: the log says what forky carries now" grep -q 'forky carries libmoved_2.0-1.dsc' "$root/log"

mkdir -p "$root/cache-good" "$root/cache-bad"
cp "$archive/pool/main/l/luafake/luafake_1.0.orig.tar.gz" "$root/cache-good/"
echo "corrupt" >"$root/cache-bad/luafake_1.0.orig.tar.gz"
env_fetch() { # mirror, then as run_fetch
  local VESKARA_DEBIAN_MIRROR=$1; shift
  run_fetch "$@"
}
check "source cache: used before the archive" env_fetch "file:$root/no-archive" \
  "$root/cache-good" luafake forky luafake_1.0.orig.tar.gz "$sum_pool" "$root/d"
check "source cache: a copy with another checksum is passed over" \
  run_fetch "$root/cache-bad" luafake forky luafake_1.0.orig.tar.gz "$sum_pool" "$root/e"
check "source cache: the archive's pinned file replaced it" fetched_from "$root/e" luafake_1.0.orig.tar.gz "$sum_pool"

refused() { ! run_fetch "" luabad forky luabad_1.0.orig.tar.gz "$sum_bad" "$root/f"; }
check "wrong checksum on every route: the fetch fails" refused
check "wrong checksum on every route: no file is left" test ! -e "$root/f/luabad_1.0.orig.tar.gz"
for expected in 'cannot get luabad_1.0.orig.tar.gz' 'archive pool file:' 'apt-get source luabad from forky' \
                'apt-get source luabad from sid' 'first argument'; do
  check "failure message names: $expected" grep -qF "$expected" "$root/log"
done

# ---------------------------------------------------------------- archive address
etc="$root/etc-deb822"
mkdir -p "$etc/sources.list.d"
cat >"$etc/sources.list.d/debian.sources" <<'EOF'
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
EOF
echo "deb https://packages.example.org/apt stable main" >"$etc/sources.list.d/other.list"
echo "deb http://mirror.example.org/debian bookworm main" >"$etc/sources.list.d/off.list.disabled"
mirror_is() { [[ $(VESKARA_DEBIAN_MIRROR="" deps_debian_mirror "$1" bookworm) == "$2" ]]; }
check "archive address: deb822 sources, commented snapshot ignored" mirror_is "$etc" http://deb.debian.org/debian

etc="$root/etc-oneline"
mkdir -p "$etc/sources.list.d"
cat >"$etc/sources.list" <<'EOF'
# deb http://old.example.org/debian bookworm main
deb http://security.example.org/debian-security bookworm-security main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian.gpg] http://ftp.example.org/debian/ bookworm main contrib
EOF
check "archive address: one-line sources with options" mirror_is "$etc" http://ftp.example.org/debian

echo "$passed passed, $failed failed"
((failed == 0))
