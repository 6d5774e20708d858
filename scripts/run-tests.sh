#!/usr/bin/env bash
# Runs every suite that exists (sandbox check, host, agent, interface unit and browser tests) and fails if any fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

started_sandbox=false
if ! scripts/local-kafka.sh status >/dev/null 2>&1; then
  scripts/local-kafka.sh start
  started_sandbox=true
fi
started_cluster=false
started_registry=false
stop_sandbox() {
  if $started_registry; then scripts/local-schema-registry.sh stop; fi
  if $started_cluster; then ORVEK_SANDBOX_BROKERS=3 scripts/local-kafka.sh stop; fi
  if $started_sandbox; then scripts/local-kafka.sh stop; fi
}
trap stop_sandbox EXIT
# The broker and health suites need a real three-node cluster beside the one-node sandbox.
if ! ORVEK_SANDBOX_BROKERS=3 scripts/local-kafka.sh status >/dev/null 2>&1; then
  ORVEK_SANDBOX_BROKERS=3 scripts/local-kafka.sh start
  started_cluster=true
fi
# The schema suites decode and produce against a real registry.
if ! scripts/local-schema-registry.sh status >/dev/null 2>&1; then
  scripts/local-schema-registry.sh start
  started_registry=true
fi

export ORVEK_AGENT_JAR="$root/backend/agent/build/libs/orvek-agent.jar"
failed=()
began=$SECONDS

suite() {
  local name="$1"
  shift
  local start=$SECONDS
  echo "=== $name"
  if "$@"; then
    echo "=== $name passed ($((SECONDS - start)) s)"
  else
    echo "=== $name FAILED ($((SECONDS - start)) s)"
    failed+=("$name")
  fi
}

suite sandbox java -cp "build/sandbox/libs/*" scripts/sandbox/SandboxCheck.java build/sandbox/ssl
suite sandbox-faults java -cp "build/sandbox/libs/*" scripts/sandbox/SandboxFaultsCheck.java scripts/local-kafka.sh build/sandbox/libs
[ -f build/host/CTestTestfile.cmake ] && suite host ctest --test-dir build/host --output-on-failure
[ -f backend/agent/pom.xml ] && suite agent mvn -B -q -f backend/agent/pom.xml verify
[ -f tests/agent-faults/pom.xml ] && suite agent-faults mvn -B -q -f tests/agent-faults/pom.xml verify
if [ -f interface/package.json ]; then
  suite interface-unit npm --prefix interface test
  suite interface-e2e npm --prefix interface run e2e
fi

echo "=== all suites took $((SECONDS - began)) s"
if ((${#failed[@]})); then
  echo "=== failed: ${failed[*]}" >&2
  exit 1
fi
