# fetch_verified URL INTEGRITY FOLDER: unpacks a downloaded tarball into FOLDER only when its bytes match
# INTEGRITY ("sha512-<base64>", the form the npm registry publishes), so a changed or damaged download is
# never installed. Sourced by install-deps.sh.
fetch_verified() {
  local url="$1" integrity="$2" into="$3" download actual
  download="$(mktemp)"
  if ! curl -fsSL -o "$download" "$url"; then
    rm -f "$download"
    echo "install-deps: could not download $url" >&2
    return 1
  fi
  actual="sha512-$(openssl dgst -sha512 -binary "$download" | base64 -w0)"
  if [ "$actual" != "$integrity" ]; then
    rm -f "$download"
    echo "install-deps: $url does not match its pinned checksum (got $actual)" >&2
    return 1
  fi
  tar -xzf "$download" -C "$into" --strip-components=1
  rm -f "$download"
}
