#!/usr/bin/env bash
# stage-agent.sh on the build's JDK 17, the path of a machine without a JDK 25: the runtime it links is
# Java 17, it carries its class archive, and the agent started from the bundle (in its folder, as the host
# starts it) takes its own classes from that archive and answers its health check. A JDK named by
# ORVEK_AGENT_RUNTIME_JDK that is not one fails the staging before anything is linked.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../lib/agent-listening.sh
. "$root/scripts/lib/agent-listening.sh"
jar="$root/backend/agent/build/libs/orvek-agent.jar"
if [ ! -f "$jar" ]; then
  echo "stage-agent.test: $jar is missing; run 'make agent' first" >&2
  exit 1
fi
jdk17="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
checkout="$(mktemp -d)"
agent_pid=""
cleanup() {
  if [ -n "$agent_pid" ]; then kill "$agent_pid" 2>/dev/null || true; fi
  rm -rf "$checkout"
}
trap cleanup EXIT
install -D "$root/scripts/stage-agent.sh" "$checkout/scripts/stage-agent.sh"
for lib in agent-runtime-jdk.sh agent-listening.sh; do
  install -D "$root/scripts/lib/$lib" "$checkout/scripts/lib/$lib"
done
mkdir -p "$checkout/backend/agent/build/libs"
ln -s "$jar" "$checkout/backend/agent/build/libs/orvek-agent.jar"
bundle="$checkout/build/orvek/agent"

fail() {
  echo "stage-agent.test: $*" >&2
  exit 1
}

if output="$(ORVEK_AGENT_RUNTIME_JDK="$checkout" "$checkout/scripts/stage-agent.sh" 2>&1)"; then
  fail "a folder that is no JDK was accepted: $output"
fi
grep -q "is not a JDK" <<<"$output" || fail "a folder that is no JDK failed without saying so: $output"
[ ! -e "$bundle/runtime" ] || fail "a folder that is no JDK still got a runtime linked"

ORVEK_AGENT_RUNTIME_JDK="$jdk17" "$checkout/scripts/stage-agent.sh" >"$checkout/stage.log" 2>&1 ||
  fail "staging on $jdk17 failed: $(tail -20 "$checkout/stage.log")"
grep -q '^JAVA_VERSION="17' "$bundle/runtime/release" || fail "the runtime is not Java 17: $(cat "$bundle/runtime/release")"
[ -s "$bundle/runtime/lib/server/classes.jsa" ] || fail "no class archive: $(tail -20 "$checkout/stage.log")"

data="$checkout/data"
mkdir -p "$data"
(cd "$bundle" && ORVEK_AGENT_PORT=0 ORVEK_AGENT_DATA_DIR="$data" MALLOC_ARENA_MAX=2 \
  exec runtime/bin/java -Xlog:class+load=info -jar orvek-agent.jar >"$data/agent.log" 2>&1) &
agent_pid=$!
port="$(agent_listening_port "$data/agent.log" "$agent_pid")"
[ -n "$port" ] || fail "the staged agent did not start: $(tail -20 "$data/agent.log")"
curl -fs -o /dev/null "http://127.0.0.1:$port/actuator/health" || fail "the staged agent's health did not answer 2xx"
grep -q "app.orvek.agent.Main source: shared objects file" "$data/agent.log" ||
  fail "the agent's classes did not come from the archive: $(grep 'app.orvek.agent.Main ' "$data/agent.log")"
echo "stage-agent.test: staged on Java 17, the agent starts from its class archive"
