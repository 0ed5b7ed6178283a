#!/usr/bin/env bash
# Fetches a Debian source package with `apt-get source` and unpacks it into a folder of its own.
# Usage: scripts/fetch-source.sh PACKAGE[=VERSION] DEST
# With a version, that version is asked for first; when the archive no longer has it, the newest
# version the configured deb-src entries offer is fetched instead (the build checks what it got).
# DEST is left alone when it already holds an unpacked package; otherwise it is replaced whole.
set -euo pipefail
pkg="$1"
dest="$(realpath -m "$2")"
[ -f "$dest/.fetched" ] && exit 0
command -v dpkg-source >/dev/null || { echo "fetch-source: dpkg-source missing (scripts/install-deps.sh installs dpkg-dev)" >&2; exit 1; }
mkdir -p "$(dirname "$dest")"
tmp="$(mktemp -d "${dest%/}.tmp.XXXXXX")"
trap 'rm -rf "$tmp" "$tmp.log"' EXIT
fetched="$pkg"
if ! (cd "$tmp" && apt-get source -qq "$pkg" >/dev/null 2>"$tmp.log"); then
  if [ "${pkg#*=}" != "$pkg" ] && (cd "$tmp" && apt-get source -qq "${pkg%%=*}" >/dev/null 2>>"$tmp.log"); then
    fetched="${pkg%%=*}"
    echo "fetch-source: $pkg is no longer in the archive; fetched the newest ${pkg%%=*} instead" >&2
  else
    cat "$tmp.log" >&2
    echo "fetch-source: 'apt-get source $pkg' failed (is a deb-src entry configured? scripts/install-deps.sh writes one)" >&2
    exit 1
  fi
fi
src="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
[ -n "$src" ] || { echo "fetch-source: nothing unpacked for $pkg" >&2; exit 1; }
rm -rf "$dest"
mv "$src" "$dest"
echo "$fetched" > "$dest/.fetched"
