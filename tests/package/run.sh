#!/usr/bin/env bash
# Checks the built packages: the desktop entry and lintian, then installs, starts and removes them for real (root, Xvfb).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
version="$("$root/build/orvek/orvek" --version)"
version="${version#Orvek }"
deb="$root/build/package/orvek_${version}_amd64.deb"
tarball="$root/build/package/orvek-$version-linux-x86_64.tar.gz"
if [ ! -f "$deb" ] || [ ! -f "$tarball" ]; then
  echo "package tests: no packages of version $version in build/package; run 'make package' first" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "package tests: installing with dpkg needs root" >&2
  exit 1
fi
if dpkg-query -W orvek >/dev/null 2>&1; then
  echo "package tests: an orvek package is already installed here; the tests install and purge their own" >&2
  exit 1
fi

# The test purges what it installs; this covers a test binary that crashed half-way.
purge_leftover() {
  if dpkg-query -W orvek >/dev/null 2>&1; then dpkg -P orvek >/dev/null 2>&1 || true; fi
}
trap purge_leftover EXIT

desktop-file-validate "$root/packaging/linux/orvek.desktop"
lintian --fail-on error "$deb"
# The host starts its agent on the fixed port, so one such run at a time on this machine.
ORVEK_DEB="$deb" ORVEK_TARBALL="$tarball" flock /tmp/orvek-8090.lock \
  xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$root/build/host/orvek_package_test"
