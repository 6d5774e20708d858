#!/usr/bin/env bash
# Runs every suite (script tests, sandbox checks, host, host for Windows under wine, agent, fault tests, interface unit and
# browser tests) and fails if any fails. A suite whose build is missing fails the run before anything starts:
# skipped, it would pass untested.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The suites that start the agent start it as the app ships it: the staged jar on the staged runtime.
staged_jar=build/orvek/agent/orvek-agent.jar
staged_java=build/orvek/agent/runtime/bin/java
sandbox_classes=scripts/sandbox/build/classes
# Each suite's name and what it needs built; the Maven suites build themselves.
suite_builds=(
  "scripts backend/agent/build/libs/orvek-agent.jar"
  "sandbox $sandbox_classes/app/orvek/sandbox/SandboxCheck.class"
  "sandbox-faults $sandbox_classes/app/orvek/sandbox/SandboxFaultsCheck.class"
  "host build/host/CTestTestfile.cmake"
  "host-windows build/host-windows/orvek_tests.exe"
  "package build/host/orvek_package_test"
  "agent-faults $staged_jar $staged_java"
  "interface-unit interface/node_modules/.package-lock.json"
  "interface-e2e interface/node_modules/.package-lock.json interface/dist/orvek/browser/index.html $staged_jar $staged_java"
)
unbuilt=()
for entry in "${suite_builds[@]}"; do
  read -r name paths <<<"$entry"
  for path in $paths; do
    if [ ! -e "$path" ]; then
      echo "=== $name cannot run: $path is missing (make build)" >&2
      unbuilt+=("$name")
      break
    fi
  done
done
if ((${#unbuilt[@]})); then
  echo "=== failed, not built: ${unbuilt[*]}" >&2
  exit 1
fi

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

export ORVEK_AGENT_JAR="$root/$staged_jar"
export ORVEK_AGENT_JAVA="$root/$staged_java"
# The agent's own tests run on the JDK its runtime is linked from.
# shellcheck source=lib/agent-runtime-jdk.sh
. scripts/lib/agent-runtime-jdk.sh
agent_test_java="$(agent_runtime_jdk)/bin/java"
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

sandbox_classpath="$sandbox_classes:build/sandbox/libs/*"
script_tests() {
  local test
  for test in scripts/tests/*.test.sh; do "$test" || return 1; done
}
suite scripts script_tests
suite sandbox java -cp "$sandbox_classpath" app.orvek.sandbox.SandboxCheck build/sandbox/ssl
suite sandbox-faults java -cp "$sandbox_classpath" app.orvek.sandbox.SandboxFaultsCheck scripts/local-kafka.sh build/sandbox/libs
suite host ctest --test-dir build/host --output-on-failure
suite host-windows scripts/run-under-wine.sh build/host-windows/orvek_tests.exe
suite agent mvn -B -q -pl backend/agent -am verify -Djvm="$agent_test_java"
suite agent-faults mvn -B -q -pl tests/agent-faults -am verify
suite package tests/package/run.sh
suite interface-unit npm --prefix interface test
suite interface-e2e npm --prefix interface run e2e

echo "=== all suites took $((SECONDS - began)) s"
if ((${#failed[@]})); then
  echo "=== failed: ${failed[*]}" >&2
  exit 1
fi
