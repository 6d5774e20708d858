#!/usr/bin/env bash
# Stages the agent next to the host executable: build/orvek/agent/orvek-agent.jar and a jlink runtime with only the modules it needs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jar="$root/backend/agent/build/libs/orvek-agent.jar"
bundle="$root/build/orvek/agent"
runtime="$bundle/runtime"

if [ ! -f "$jar" ]; then
  echo "stage-agent: $jar is missing; run 'make agent' first" >&2
  exit 1
fi

jdk="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
mkdir -p "$bundle"
install -m 0644 "$jar" "$bundle/orvek-agent.jar"

# Rebuild the runtime only when the jar changed since the last one was made.
stamp="$runtime/.built-from"
jar_sum="$(sha256sum "$jar" | cut -d' ' -f1)"
if [ -x "$runtime/bin/java" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$jar_sum" ]; then
  echo "stage-agent: runtime up to date"
  exit 0
fi

modules="$("$jdk/bin/jdeps" --ignore-missing-deps --multi-release 17 --print-module-deps "$jar")"
# Loaded through service lookup or reflection, which jdeps cannot see: EC ciphers for TLS,
# JMX for the Kafka client's metrics, Unsafe for compression codecs, DNS for bootstrap lookups.
modules="$(echo "$modules,jdk.crypto.ec,java.management,jdk.unsupported,jdk.naming.dns" | tr , '\n' | sort -u | paste -sd,)"
echo "stage-agent: linking a runtime with $modules"
rm -rf "$runtime"
"$jdk/bin/jlink" --add-modules "$modules" --strip-debug --no-header-files --no-man-pages \
  --compress=2 --output "$runtime"
echo "$jar_sum" > "$stamp"
"$runtime/bin/java" -version
