#!/usr/bin/env bash
# Runs every benchmark (or only the figure numbers given, e.g. "8" or "3,8") against the staged agent and a bench broker of its own, prints each figure with its goal and writes docs/benchmarks.md.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
bench="$root/build/bench"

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

started_broker=false
if ! scripts/local-kafka.sh status >/dev/null 2>&1; then
  scripts/local-kafka.sh start
  started_broker=true
fi
# Figure 11 browses Avro records against the sandbox schema registry.
started_registry=false
if ! scripts/local-schema-registry.sh status >/dev/null 2>&1; then
  scripts/local-schema-registry.sh start
  started_registry=true
fi
stop_broker() {
  if $started_registry; then scripts/local-schema-registry.sh stop; fi
  if $started_broker; then scripts/local-kafka.sh stop; fi
}
trap stop_broker EXIT

stamp="$bench/libs/.resolved"
if [ ! -f "$stamp" ] || [ "$stamp" -ot scripts/bench/pom.xml ]; then
  rm -rf "$bench/libs"
  mvn -B -q -f scripts/bench/pom.xml dependency:copy-dependencies -DoutputDirectory="$bench/libs" -DincludeScope=runtime
  touch "$stamp"
fi
rm -rf "$bench/classes"
javac -d "$bench/classes" -cp "$bench/libs/*" \
  tests/agent-faults/src/main/java/app/orvek/harness/*.java scripts/bench/src/app/orvek/bench/*.java

java -cp "$bench/classes:$bench/libs/*" app.orvek.bench.Bench "$root" "127.0.0.1:$ORVEK_SANDBOX_PLAINTEXT_PORT" "$@"
