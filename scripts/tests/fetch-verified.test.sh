#!/usr/bin/env bash
# install-deps.sh's download check: a tarball whose bytes match the pinned integrity is unpacked; one that
# differs by a byte is refused and nothing of it lands.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/lib/fetch-verified.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/package/bin" "$work/good" "$work/bad"
echo 'echo tool' >"$work/package/bin/tool"
tar -czf "$work/tool.tgz" -C "$work" package
integrity="sha512-$(openssl dgst -sha512 -binary "$work/tool.tgz" | base64 -w0)"

fetch_verified "file://$work/tool.tgz" "$integrity" "$work/good"
[ -f "$work/good/bin/tool" ] || { echo "fetch-verified.test: a matching tarball was not unpacked"; exit 1; }

printf 'x' >>"$work/tool.tgz"
if fetch_verified "file://$work/tool.tgz" "$integrity" "$work/bad" 2>"$work/err"; then
  echo "fetch-verified.test: a changed tarball was accepted"; exit 1
fi
grep -q "does not match its pinned checksum" "$work/err" || { echo "fetch-verified.test: no reason given:"; cat "$work/err"; exit 1; }
[ -z "$(ls -A "$work/bad")" ] || { echo "fetch-verified.test: a refused tarball left files behind"; exit 1; }
echo "fetch-verified.test: matching downloads unpack, changed ones are refused"
