#!/usr/bin/env bash
# Packages the staged bundle as build/package/orvek_<version>_amd64.deb and orvek-<version>-linux-x86_64.tar.gz.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bundle="$root/build/orvek"
packaging="$root/packaging/linux"
out="$root/build/package"
work="$out/work"

if [ ! -x "$bundle/orvek" ] || [ ! -f "$bundle/agent/orvek-agent.jar" ] || [ ! -x "$bundle/agent/runtime/bin/java" ]; then
  echo "package: the bundle in $bundle is incomplete; run 'make build' first" >&2
  exit 1
fi
# The version the host itself reports, so the package can never disagree with the program.
version="$("$bundle/orvek" --version)"
version="${version#Orvek }"
if [[ ! "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]]; then
  echo "package: '$bundle/orvek --version' gave '$version', not a dotted version" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work" "$out"

# The bundle as it runs: copied with its time stamps, which the class-data archive was recorded
# against (so no SOURCE_DATE_EPOCH either: dpkg-deb would clamp them).
copy_bundle() {
  mkdir -p "$1"
  cp -a "$bundle/orvek" "$bundle/agent" "$1/"
  rm -f "$1/agent/runtime/.built-from"
  # Symbols are no use to a user; the class-data archive does not depend on them.
  elf_files "$1" | xargs -0 strip --strip-unneeded --remove-section=.comment --remove-section=.note
  find "$1" -type f -perm 0444 -exec chmod 0644 {} +
}

elf_files() {
  local file
  while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then printf '%s\0' "$file"; fi
  done < <(find "$1" -type f -print0)
}

# Desktop entry and icon; the PNG sizes are drawn from the one SVG here.
install_desktop_files() {
  local usr="$1" size
  install -D -m 0644 "$packaging/orvek.desktop" "$usr/share/applications/orvek.desktop"
  install -D -m 0644 "$packaging/orvek.svg" "$usr/share/icons/hicolor/scalable/apps/orvek.svg"
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$usr/share/icons/hicolor/${size}x$size/apps"
    rsvg-convert -w "$size" -h "$size" "$packaging/orvek.svg" -o "$usr/share/icons/hicolor/${size}x$size/apps/orvek.png"
  done
}

build_deb() {
  local tree="$work/deb" name="orvek_${version}_amd64.deb"
  copy_bundle "$tree/opt/orvek"
  mkdir -p "$tree/usr/bin"
  ln -s /opt/orvek/orvek "$tree/usr/bin/orvek"
  install_desktop_files "$tree/usr"
  local doc="$tree/usr/share/doc/orvek"
  install -D -m 0644 "$packaging/debian/copyright" "$doc/copyright"
  printf 'orvek (%s) unstable; urgency=medium\n\n  * Orvek %s.\n\n -- Orvek maintainers <maintainers@orvek.dev>  %s\n' \
    "$version" "$version" "$(git -C "$root" log -1 --format=%cD)" | gzip -n -9 >"$doc/changelog.gz"
  install -D -m 0644 "$packaging/debian/lintian-overrides" "$tree/usr/share/lintian/overrides/orvek"

  # Dependencies from what the binaries link against; the runtime's own libraries come with it.
  local elves=() depends
  mapfile -d '' elves < <(elf_files "$tree/opt")
  mkdir -p "$work/shlibs/debian"
  printf 'Source: orvek\n\nPackage: orvek\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
  depends="$(cd "$work/shlibs" && dpkg-shlibdeps -O -S"$tree" \
    -l"$tree/opt/orvek/agent/runtime/lib" -l"$tree/opt/orvek/agent/runtime/lib/server" "${elves[@]}" 2>"$work/shlibdeps.log" |
    sed -n 's/^shlibs:Depends=//p')"
  if [ -z "$depends" ]; then
    echo "package: dpkg-shlibdeps found no dependencies" >&2
    cat "$work/shlibdeps.log" >&2
    exit 1
  fi

  mkdir -p "$tree/DEBIAN"
  sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$(du -sk --exclude=DEBIAN "$tree" | cut -f1)/" \
    -e "s/@DEPENDS@/$depends/" "$packaging/debian/control.in" >"$tree/DEBIAN/control"
  install -m 0755 "$packaging/debian/postrm" "$tree/DEBIAN/postrm"
  dpkg-deb --root-owner-group -Zgzip --build "$tree" "$out/$name" >/dev/null
  echo "package: $out/$name ($(du -h "$out/$name" | cut -f1))"
}

build_tarball() {
  local top="orvek-$version" name="orvek-$version-linux-x86_64.tar.gz"
  copy_bundle "$work/tar/$top"
  tar -C "$work/tar" --owner=0 --group=0 --numeric-owner --sort=name -czf "$out/$name" "$top"
  echo "package: $out/$name ($(du -h "$out/$name" | cut -f1))"
}

build_deb
build_tarball
rm -rf "$work"
