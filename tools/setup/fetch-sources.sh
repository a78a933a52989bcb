# Fetching of the dependency source tarballs, sourced by install-deps.sh and
# by its test (test-fetch.sh). Each tarball is pinned by its SHA-256; a file
# with any other checksum is never used, whichever route it came by.
#
# Routes, in order:
#   1. the source-cache folder given on the command line;
#   2. the archive's pool path of the source package (needs no index, so a
#      stale or moved-on suite does not matter);
#   3. the suite's source index through `apt-get source`, with the validity
#      check of its Release file turned off for that one call, then the
#      same in each later suite that may still carry the same version.
# The archive address is taken from the machine's own apt sources. All apt
# state for routes 2 and 3 lives in a private folder: the machine's apt
# configuration and lists are never changed.
#
# The caller sets deps_work (a scratch folder) and may set source_cache.

# Suites in release order; a tarball pinned to one of them may also be found
# in the ones after it while they carry the same upstream version.
deps_suites=(trixie forky sid)

deps_log() { printf '[deps] %s\n' "$*" >&2; }

deps_sha_ok() { # file, sha256
  [[ -f $1 ]] && echo "$2  $1" | sha256sum -c --status - 2>/dev/null
}

# Prints "<uri> <suite>" for every enabled binary or source entry of the apt
# sources under <etc dir>, in both the one-line and the deb822 format.
deps_apt_entries() { # etc dir
  local etc=$1 f
  for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    # deb [options] uri suite components...
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" || $1 == "deb-src" { print $2, $3 }'
  done
  for f in "$etc"/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb(-src)?( |$)/ && enabled != "no")
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print uris[u], suites[s]
        types = ""; enabled = ""; nu = 0; ns = 0
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key)
        if (key == "types")   { $1 = ""; types = $0 }
        if (key == "enabled") { enabled = tolower($2) }
        if (key == "uris")    { for (i = 2; i <= NF; i++) uris[++nu] = $i }
        if (key == "suites")  { for (i = 2; i <= NF; i++) suites[++ns] = $i }
      }
      END { flush() }' "$f"
  done
}

# The Debian archive address: VESKARA_DEBIAN_MIRROR when set (the test uses a
# local folder), else the apt source that serves the machine's own release.
deps_debian_mirror() { # [etc dir] [codename]
  if [[ -n ${VESKARA_DEBIAN_MIRROR:-} ]]; then
    echo "${VESKARA_DEBIAN_MIRROR%/}"
    return 0
  fi
  local etc=${1:-/etc/apt} codename=${2:-}
  [[ -n $codename ]] || codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  local entries uri
  entries=$(deps_apt_entries "$etc" | grep -E '^(https?|file):' || true)
  uri=$(awk -v c="$codename" '$2 == c { print $1; exit }' <<<"$entries")
  [[ -n $uri ]] || uri=$(awk '$1 ~ /\/debian\/?$/ { print $1; exit }' <<<"$entries")
  [[ -n $uri ]] || return 1
  echo "${uri%/}"
}

# Where a source package's files sit in the archive: pool/main/<l>/<package>,
# with "lib" packages grouped by their first four letters.
deps_pool_dir() { # source package
  local pkg=$1
  if [[ $pkg == lib?* ]]; then
    echo "pool/main/${pkg:0:4}/$pkg"
  else
    echo "pool/main/${pkg:0:1}/$pkg"
  fi
}

# Runs apt with its lists, cache and sources in <dir>, nothing of the machine's.
deps_private_apt() { # dir, apt program, args...
  local dir=$1 program=$2; shift 2
  "$program" -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts" \
    -o Dir::Etc::Preferences="$dir/preferences" -o Dir::Etc::PreferencesParts="$dir/parts" \
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" \
    -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="" \
    -o APT::Sandbox::User=root -o Acquire::Languages=none "$@"
}

# Downloads <uri> to <dest> through apt's own transports (so the machine's
# apt proxy settings hold), checked against the pinned checksum. On failure
# prints apt's reason.
deps_download() { # uri, dest, sha256
  local uri=$1 dest=$2 sum=$3 out
  rm -f "$dest"
  if out=$(/usr/lib/apt/apt-helper -o APT::Sandbox::User=root download-file "$uri" "$dest" "SHA256:$sum" 2>&1) \
     && deps_sha_ok "$dest" "$sum"; then
    # A file: URI leaves a link to the archive's copy; keep a real file.
    if [[ -L $dest ]]; then cp --remove-destination "$(readlink -f "$dest")" "$dest"; fi
    deps_sha_ok "$dest" "$sum" && return 0
    echo "the copied file has another checksum"
    rm -f "$dest"
    return 1
  fi
  rm -f "$dest"
  local reason
  reason=$(grep -m1 -E '^E: Failed to fetch' <<<"$out" | sed -E 's/^E: Failed to fetch +[^ ]+ +//')
  [[ -n $reason ]] || reason=$(grep -m1 -E '^E: ' <<<"$out" | sed 's/^E: //')
  echo "${reason:-apt-helper failed}"
  return 1
}

# Reads a suite's source index (validity check off for this call only) into
# a private apt folder, once per suite and run.
deps_suite_index() { # mirror, suite -> prints the private apt folder
  local mirror=$1 suite=$2 dir="$deps_work/apt-$2" out
  if [[ ! -f $dir/.ready ]]; then
    rm -rf "$dir"
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/parts"
    echo "deb-src [trusted=yes] $mirror $suite main" >"$dir/sources.list"
    if ! out=$(deps_private_apt "$dir" apt-get -o Acquire::Check-Valid-Until=false update 2>&1) \
       || grep -qE '^E: ' <<<"$out"; then
      { grep -E '^E: ' <<<"$out"; grep -E '^W: ' <<<"$out"; echo "E: apt-get update failed"; } \
        | head -n1 | sed -E 's/^(E|W): //'
      return 1
    fi
    touch "$dir/.ready"
  fi
  echo "$dir"
}

# Route 3 for one suite: the index names the tarball's location.
deps_fetch_from_suite() { # mirror, suite, package, file, sha256, dest
  local mirror=$1 suite=$2 pkg=$3 file=$4 sum=$5 dest=$6 dir uris line
  dir=$(deps_suite_index "$mirror" "$suite") || { echo "$dir"; return 1; }
  if ! uris=$(deps_private_apt "$dir" apt-get source --only-source --print-uris -qq "$pkg" 2>&1); then
    echo "$(grep -m1 -E '^E: ' <<<"$uris" | sed 's/^E: //')"
    return 1
  fi
  line=$(awk -v f="$file" '$2 == f { print; exit }' <<<"$uris")
  if [[ -z $line ]]; then
    local dsc
    dsc=$(awk '$2 ~ /\.dsc$/ { print $2; exit }' <<<"$uris")
    echo "$suite carries ${dsc:-another version of $pkg}, not $file"
    return 1
  fi
  if [[ $line != *" SHA256:$sum"* ]]; then
    echo "$suite lists $file with another checksum"
    return 1
  fi
  deps_download "$(awk '{ gsub(/\047/, "", $1); print $1 }' <<<"$line")" "$dest" "$sum"
}

# Fetches one pinned tarball into <dest dir>; on failure names every route
# tried with its error, and how to pass a source-cache folder.
deps_fetch_tarball() { # package, suite, file, sha256, dest dir
  local pkg=$1 suite=$2 file=$3 sum=$4 destdir=$5
  local dest="$destdir/$file" errors=() mirror reason s later=0
  mkdir -p "$destdir"
  if [[ -n ${source_cache:-} ]]; then
    if deps_sha_ok "$source_cache/$file" "$sum"; then
      cp "$source_cache/$file" "$dest"
      return 0
    elif [[ -f $source_cache/$file ]]; then
      errors+=("source cache $source_cache: $file there has another checksum")
    else
      errors+=("source cache $source_cache: no $file there")
    fi
  fi
  if ! mirror=$(deps_debian_mirror); then
    errors+=("Debian archive: no archive address in the apt sources")
  else
    local url
    url="$mirror/$(deps_pool_dir "$pkg")/$file"
    deps_log "fetching $file from $url"
    if reason=$(deps_download "$url" "$dest" "$sum"); then return 0; fi
    deps_log "  not from the pool: $reason"
    errors+=("archive pool $url: $reason")
    for s in "${deps_suites[@]}"; do
      [[ $s == "$suite" ]] && later=1
      ((later)) || continue
      deps_log "fetching $file through apt-get source $pkg from $s"
      if reason=$(deps_fetch_from_suite "$mirror" "$s" "$pkg" "$file" "$sum" "$dest"); then return 0; fi
      deps_log "  not from $s: $reason"
      errors+=("apt-get source $pkg from $s: $reason")
    done
  fi
  rm -f "$dest"
  deps_log "cannot get $file (SHA-256 $sum); routes tried:"
  local e
  for e in "${errors[@]}"; do deps_log "  - $e"; done
  deps_log "To build without the archive, put $file in a folder and pass that folder"
  deps_log "as the first argument, e.g. tools/setup/test-all.sh /path/to/tarballs"
  return 1
}
