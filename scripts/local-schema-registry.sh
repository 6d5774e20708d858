#!/usr/bin/env bash
# Runs a real schema registry (in-memory storage) on loopback for development and tests.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
state="${ORVEK_REGISTRY_DIR:-$root/build/schema-registry}"
port="${ORVEK_SANDBOX_REGISTRY_PORT:-28081}"
version=2.6.13.Final
# A second instance (e.g. one serving https for a test) may share the first one's unpacked distribution.
dist="${ORVEK_REGISTRY_DIST:-$state/apicurio-registry-app-$version}"
# With a PKCS12 key store (and its password) the registry serves https only, on the same port.
tls_keystore="${ORVEK_REGISTRY_TLS_KEYSTORE:-}"
tls_password="${ORVEK_REGISTRY_TLS_PASSWORD:-}"
runner="$dist/apicurio-registry-app-$version-runner.jar"
pid_file="$state/registry.pid"
log_file="$state/registry.log"
if [ -n "$tls_keystore" ]; then scheme=https; else scheme=http; fi
probe_url="$scheme://127.0.0.1:$port/apis/ccompat/v7/subjects"

source "$root/scripts/lib/sandbox-common.sh"

is_running() {
  [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null
}

answers() {
  # Whether the registry answers, not whom it proves to be: the certificate is the caller's to check.
  curl -fsS -k -m 2 -o /dev/null "$probe_url" 2>/dev/null
}

# The distribution is a Maven artifact (~140 MB the first time, then from the local repository).
fetch() {
  [ -f "$runner" ] && return
  echo "local-schema-registry: fetching the registry $version with Maven"
  mkdir -p "$state"
  mvn -B -q dependency:unpack -Dartifact="io.apicurio:apicurio-registry-app:$version:tar.gz:all" \
    -DoutputDirectory="$state/unpacked" -Dmdep.markersDirectory="$state/markers" -Dmdep.overWriteReleases=true
  rm -rf "$dist"
  local jar
  jar="$(find "$state/unpacked" -name "apicurio-registry-app-$version-runner.jar" -print -quit)"
  [ -n "$jar" ] || { echo "local-schema-registry: the runner jar is missing from the distribution" >&2; exit 1; }
  mv "$(dirname "$jar")" "$dist"
  rm -rf "$state/unpacked"
}

wait_ready() {
  local i
  for i in $(seq 1 120); do
    answers && return 0
    is_running || break
    sleep 0.5
  done
  echo "local-schema-registry: it does not answer $probe_url; its last lines:" >&2
  tail -n 20 "$log_file" >&2 2>/dev/null || true
  return 1
}

start() {
  if is_running; then
    wait_ready || exit 1
    echo "local-schema-registry: already running (pid $(cat "$pid_file")) on port $port"
    return
  fi
  fetch
  mkdir -p "$state"
  : > "$log_file"
  local listen=(-Dquarkus.http.port="$port")
  if [ -n "$tls_keystore" ]; then
    listen=(-Dquarkus.http.ssl-port="$port" -Dquarkus.http.insecure-requests=disabled
      -Dquarkus.http.ssl.certificate.key-store-file="$tls_keystore"
      -Dquarkus.http.ssl.certificate.key-store-password="$tls_password")
  fi
  nohup "$(java_bin)" -Xms64m -Xmx256m -XX:+UseSerialGC \
    -Dquarkus.http.host=127.0.0.1 "${listen[@]}" -Dregistry.storage.kind=mem \
    -Dquarkus.log.level=WARN -jar "$runner" >>"$log_file" 2>&1 &
  echo $! > "$pid_file"
  if ! wait_ready; then
    stop >/dev/null 2>&1 || true
    exit 1
  fi
  echo "local-schema-registry: running (pid $(cat "$pid_file")) on $scheme://127.0.0.1:$port/apis/ccompat/v7"
}

stop() {
  if ! is_running; then
    rm -f "$pid_file"
    echo "local-schema-registry: not running"
    return
  fi
  local pid i
  pid="$(cat "$pid_file")"
  kill "$pid"
  for i in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  rm -f "$pid_file"
  echo "local-schema-registry: stopped"
}

status() {
  if is_running && answers; then
    echo "local-schema-registry: running (pid $(cat "$pid_file")) on port $port"
  else
    echo "local-schema-registry: not running"
    return 1
  fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) status ;;
  *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
