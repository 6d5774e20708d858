#!/usr/bin/env bash
# Runs every benchmark (or only the figure numbers given, e.g. "8" or "3,8") against the staged agent and a bench broker of its own, prints each figure with its goal and writes docs/benchmarks.md.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

# The bench broker keeps its 10,000 topics, 1.2 M records and 10,000 consumer groups between runs, away from the shared sandbox.
export ORVEK_SANDBOX_DIR="$root/build/bench-sandbox"
export ORVEK_SANDBOX_PLAINTEXT_PORT="${ORVEK_BENCH_PLAINTEXT_PORT:-19092}"
export ORVEK_SANDBOX_SASL_PORT="${ORVEK_BENCH_SASL_PORT:-19093}"
export ORVEK_SANDBOX_SSL_PORT="${ORVEK_BENCH_SSL_PORT:-19094}"
export ORVEK_SANDBOX_CONTROLLER_PORT="${ORVEK_BENCH_CONTROLLER_PORT:-19095}"
export ORVEK_SANDBOX_SASL_SSL_PORT="${ORVEK_BENCH_SASL_SSL_PORT:-19096}"
export ORVEK_SANDBOX_MTLS_PORT="${ORVEK_BENCH_MTLS_PORT:-19097}"

if [ ! -x build/orvek/agent/runtime/bin/java ]; then
  echo "bench: build/orvek/agent is not staged; run 'make build' first" >&2
  exit 1
fi

# Only what this run started is stopped after it: a shared broker or registry that was merely slow to
# answer its status check on a busy machine is found "already running" by the start, and kept.
started_here() {
  local said
  said="$("$1" start)" || { echo "$said"; exit 1; }
  echo "$said"
  [[ "$said" != *"already running"* ]]
}
started_broker=false
if ! scripts/local-kafka.sh status >/dev/null 2>&1 && started_here scripts/local-kafka.sh; then
  started_broker=true
fi
# Figure 11 browses Avro records against the sandbox schema registry.
started_registry=false
if ! scripts/local-schema-registry.sh status >/dev/null 2>&1 && started_here scripts/local-schema-registry.sh; then
  started_registry=true
fi
stop_broker() {
  if $started_registry; then scripts/local-schema-registry.sh stop; fi
  if $started_broker; then scripts/local-kafka.sh stop; fi
}
trap stop_broker EXIT

# The programs and every jar they run with, built by Maven into scripts/bench/build/libs.
mvn -B -q -pl scripts/bench -am -DskipTests package
# The agent start from the installed package and from the tar.gz unpacked elsewhere, beside the build
# tree's: only as root, with the packages built, and never over an orvek installed by someone else.
version="$(build/orvek/orvek --version)"
version="${version#Orvek }"
deb="build/package/orvek_${version}_amd64.deb"
tarball="build/package/orvek-$version-linux-x86_64.tar.gz"
installed_here=false
remove_package() {
  if $installed_here; then dpkg -P orvek >/dev/null; fi
  stop_broker
}
trap remove_package EXIT
if [ -f "$deb" ] && [ -f "$tarball" ] && [ "$(id -u)" -eq 0 ] && { [ $# -eq 0 ] || [[ ",$1," == *,1,* ]]; }; then
  moved="$root/build/bench/run/moved copy"
  rm -rf "$moved" && mkdir -p "$moved"
  tar -xzf "$tarball" -C "$moved"
  export ORVEK_BENCH_MOVED_AGENT="$moved/orvek-$version/agent"
  # The package tests install and purge their own copy under this lock.
  if flock /tmp/orvek-8090.lock sh -c '! dpkg-query -W orvek >/dev/null 2>&1 && dpkg -i "$1" >/dev/null' _ "$deb"; then
    installed_here=true
    export ORVEK_BENCH_INSTALLED_AGENT=/opt/orvek/agent
  else
    echo "bench: orvek is already installed here or did not install; no installed-package figure" >&2
  fi
fi

java -cp "scripts/bench/build/libs/*" app.orvek.bench.Bench "$root" "127.0.0.1:$ORVEK_SANDBOX_PLAINTEXT_PORT" "$@"
