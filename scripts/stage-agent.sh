#!/usr/bin/env bash
# Stages the agent next to the host executable: build/orvek/agent/orvek-agent.jar and a jlink runtime with only the modules it needs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jar="$root/backend/agent/build/libs/orvek-agent.jar"
bundle="$root/build/orvek/agent"
runtime="$bundle/runtime"
# Class-data sharing: the classes one training start loaded, mapped by every later start instead of loaded again.
archive="$bundle/orvek-agent.jsa"

if [ ! -f "$jar" ]; then
  echo "stage-agent: $jar is missing; run 'make agent' first" >&2
  exit 1
fi

jdk="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
mkdir -p "$bundle"
# Copied only when it changed: the class archive is valid for exactly this file and its time stamp.
cmp -s "$jar" "$bundle/orvek-agent.jar" || install -m 0644 "$jar" "$bundle/orvek-agent.jar"

# A training start with the archive being recorded; the agent writes it when it ends on SIGTERM.
train_class_archive() {
  local data port=""
  data="$(mktemp -d)"
  ORVEK_AGENT_PORT=0 ORVEK_AGENT_DATA_DIR="$data" "$runtime/bin/java" \
    -XX:SharedArchiveFile="$runtime/lib/server/classes.jsa" -XX:ArchiveClassesAtExit="$archive.new" \
    -jar "$bundle/orvek-agent.jar" >"$data/agent.log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 240); do
    port="$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$data/agent.log" | grep -o '[0-9]*$' || true)"
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
  done
  if [ -n "$port" ]; then
    # The calls the interface makes first, so their classes are in the archive too.
    curl -fs -o /dev/null "http://127.0.0.1:$port/actuator/health" || true
    curl -fs -o /dev/null "http://127.0.0.1:$port/api/v1/clusters?page=0&size=100" || true
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  if [ -n "$port" ] && [ -s "$archive.new" ]; then
    mv "$archive.new" "$archive"
    echo "stage-agent: class archive recorded"
  else
    rm -f "$archive.new"
    echo "stage-agent: no class archive; the agent starts without one" >&2
  fi
  rm -rf "$data"
}

# Rebuild the runtime only when the jar, or how this script links it, changed since the last one was made.
stamp="$runtime/.built-from"
jar_sum="$(cat "$jar" "${BASH_SOURCE[0]}" | sha256sum | cut -d' ' -f1)"
if [ -x "$runtime/bin/java" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$jar_sum" ]; then
  if [ ! -f "$archive" ] || [ "$bundle/orvek-agent.jar" -nt "$archive" ]; then
    train_class_archive
  fi
  echo "stage-agent: runtime up to date"
  exit 0
fi

modules="$("$jdk/bin/jdeps" --ignore-missing-deps --multi-release 17 --print-module-deps "$jar")"
# Loaded through service lookup or reflection, which jdeps cannot see: EC ciphers for TLS,
# JMX for the Kafka client's metrics, Unsafe for compression codecs, DNS for bootstrap lookups.
modules="$(echo "$modules,jdk.crypto.ec,java.management,jdk.unsupported,jdk.naming.dns" | tr , '\n' | sort -u | paste -sd,)"
echo "stage-agent: linking a runtime with $modules"
rm -rf "$runtime" "$archive"
# The runtime maps the archive on every start; one that is missing or stale is skipped without a word.
"$jdk/bin/jlink" --add-modules "$modules" --strip-debug --no-header-files --no-man-pages \
  --compress=2 --add-options="-XX:SharedArchiveFile=$archive -Xlog:cds=off -Xlog:cds+dynamic=off" --output "$runtime"
# The runtime's own classes, the base the agent's archive is recorded on.
"$runtime/bin/java" -XX:SharedArchiveFile="$runtime/lib/server/classes.jsa" -Xshare:dump >/dev/null
echo "$jar_sum" > "$stamp"
"$runtime/bin/java" -version
train_class_archive
